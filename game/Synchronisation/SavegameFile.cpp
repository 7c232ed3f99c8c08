/*
 * Turns a savegame or route name into a path in a user folder, and writes and reads whole files
 * there. UserFilePath checks the name before it touches the disc and answers an empty string for a
 * refused one. WriteReplacing builds the new contents beside the target and swaps them in by a
 * rename; ReadWhole goes through the archive library. The only state kept between calls is the
 * test hook.
 */
#include "Synchronisation/SavegameFile.h"

#include "services/CUserFiles.h"

#include "OrvaneArchive.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace NSavegameFile {

namespace {

std::function<bool()> g_interrupt;

// Changes only A to Z; bytes of accented letters stay as they are, so their case still counts in a
// comparison.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

bool IsValidName(const std::string& name)
{
    if (name.empty() || name.size() > MAX_NAME_BYTES || name[0] == '.')
        return false;
    if (name.find("..") != std::string::npos)
        return false;
    // Taken as unsigned, so that bytes from 0x80 up, as in UTF-8 names, don't count as negative
    // and fail the test against 0x20.
    for (const unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

std::string SavePath(const std::string& name)
{
    return UserFilePath(CUserFiles::SAVE, name, EXTENSION);
}

std::string UserFilePath(int folderKind, const std::string& name, const char* extension)
{
    if (!IsValidName(name))
        return "";
    const std::string folder = GetUserFiles().FilePath(folderKind);
    // Names match without regard to case, as on the original's file system: an existing file
    // of that name in another case is the one meant.
    const std::string wanted = Lower(name + extension);
    // With the error code, a folder that cannot be opened gives no entries instead of an
    // exception, and the plain path below is the answer.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        if (Lower(file) == wanted)
            return folder + file;
    }
    return folder + name + extension;
}

bool WriteReplacing(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const std::string temp = path + ".part";
    // A left-over temporary file goes first; whatever stands there (a link planted to make us
    // truncate its target) is removed, never followed, and a new file is created exclusively.
    ::unlink(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    // A write may take fewer bytes than asked, so each round goes on from what is done.
    for (std::size_t done = 0; ok && done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so that the final name never stands for contents still on their
    // way to disc.
    ok = ok && ::fsync(fd) == 0;
    // close stands first in the condition: it must run even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    if (ok && g_interrupt)
        ok = g_interrupt();
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself is on disc only once the folder is.
    const auto cut = path.find_last_of('/');
    // "/a/b.tm2" gives "/a", "/b.tm2" gives "/" and "b.tm2" gives ".".
    const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

void SetInterruptForTest(std::function<bool()> beforeRename)
{
    g_interrupt = std::move(beforeRename);
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    const auto cut = path.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : path.substr(0, cut);
    const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    const arc_container c = arc_CreateContainerEx("userfile", ARC_MODE_DISC_FIRST);
    if (!c)
        return false;
    bool ok = false;
    const void* data = nullptr;
    std::uint32_t size = 0;
    if (arc_SetDiscFolder(c, folder.c_str()) && arc_CreateMemMapped(c, file.c_str(), &data, &size)) {
        // Copied while the mapping is held; the pointer is not used after the release.
        bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
        arc_ReleaseMemMapped(c, file.c_str());
        ok = true;
    }
    arc_ReleaseContainer(c);
    return ok;
}

}  // namespace NSavegameFile
