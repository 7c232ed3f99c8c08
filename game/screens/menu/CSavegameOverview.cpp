#include "screens/menu/CSavegameOverview.h"

#include "Simulation/Towns/ProductionData.h"
#include "Synchronisation/SavegameFile.h"
#include "app/CUserFiles.h"

#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "Win32System.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace NSavegameList {

std::uint64_t TimeKey(const SavegameTimestamp& t)
{
    const auto v = [](std::int32_t x) { return static_cast<std::int64_t>(x); };
    const std::int64_t key = ((v(t.day) * 24 + v(t.hour)) * 60 + v(t.minute)) * 60 + v(t.second) +
                             (v(t.year) * 12 + v(t.month)) * 2678400;
    return static_cast<std::uint64_t>(key);
}

bool CompareSavegameFiles(const SavegameFileInfo& a, const SavegameFileInfo& b)
{
    const std::uint64_t ka = TimeKey(a.time), kb = TimeKey(b.time);
    if (ka != kb)
        return ka > kb;
    return a.name < b.name;
}

unsigned ReadCodePage()
{
    try {
        const auto ini = NProduction::OpenDataIni("scripts\\game.ini");
        if (!ini)
            return DEFAULT_CODE_PAGE;
        return static_cast<unsigned>(ini->GetPrivateProfileIntA("Loca", "CodePage", DEFAULT_CODE_PAGE));
    } catch (const std::exception&) {
        return DEFAULT_CODE_PAGE;
    }
}

std::u16string NameText(const std::string& name, unsigned codePage)
{
    if (name.empty())
        return std::u16string();
    WCHAR buffer[MAX_NAME_BYTES + 1] = {};
    const int size = static_cast<int>(std::min(name.size(), MAX_NAME_BYTES));
    const int n = MultiByteToWideChar(codePage, 0, name.data(), size, buffer, static_cast<int>(MAX_NAME_BYTES));
    if (n > 0)
        return std::u16string(buffer, static_cast<std::size_t>(n));
    std::u16string wide;
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i)
        wide.push_back(static_cast<unsigned char>(name[i]));
    return wide;
}

bool NameBytes(const std::u16string& text, unsigned codePage, std::string& name)
{
    if (text.empty())
        return false;
    char buffer[MAX_NAME_BYTES + 1] = {};
    BOOL usedDefault = 0;
    const int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), buffer,
                                      static_cast<int>(MAX_NAME_BYTES), nullptr, codePage == CP_UTF8 ? nullptr : &usedDefault);
    if (n <= 0 || usedDefault)
        return false;
    std::string bytes(buffer, static_cast<std::size_t>(n));
    if (bytes.find('\0') != std::string::npos)
        return false;
    name = bytes;
    return true;
}

}  // namespace NSavegameList

namespace {

std::string SaveFolder()
{
    try {
        return GetUserFiles().FilePath(CUserFiles::SAVE);
    } catch (const NOrvane::CException&) {
        return std::string();
    }
}

bool LocalTime(const std::string& path, SavegameTimestamp& time)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::tm local{};
    const std::time_t seconds = st.st_mtime;
    if (!::localtime_r(&seconds, &local))
        return false;
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return true;
}

bool HasExtension(const std::string& file)
{
    const std::string ext = NSavegameFile::EXTENSION;
    if (file.size() <= ext.size())
        return false;
    for (std::size_t i = 0; i < ext.size(); ++i) {
        char c = file[file.size() - ext.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ext[i])
            return false;
    }
    return true;
}

// The existing savegame's path for a name (case-insensitive), or "" when there is none.
std::string ExistingPath(const char* name)
{
    if (!name)
        return std::string();
    const std::string path = NSavegameFile::SavePath(name);
    if (path.empty())
        return std::string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::string();
    return path;
}

}  // namespace

void ListSavegames(std::vector<SavegameFileInfo>& files)
{
    files.clear();
    const std::string folder = SaveFolder();
    if (folder.empty())
        return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (!HasExtension(file))
            continue;
        SavegameFileInfo info;
        if (!LocalTime(folder + file, info.time))
            continue;
        info.name = file.substr(0, file.size() - std::char_traits<char>::length(NSavegameFile::EXTENSION));
        if (!NSavegameFile::IsValidName(info.name))
            continue;
        files.push_back(std::move(info));
    }
    std::sort(files.begin(), files.end(), NSavegameList::CompareSavegameFiles);
}

bool SavegameExists(const char* name)
{
    return !ExistingPath(name).empty();
}

bool DeleteSavegame(const char* name)
{
    const std::string path = ExistingPath(name);
    return !path.empty() && std::remove(path.c_str()) == 0;
}

bool SavegameTime(const std::string& name, SavegameTimestamp& time)
{
    const std::string path = ExistingPath(name.c_str());
    return !path.empty() && LocalTime(path, time);
}
