/*
 * Collects the registered entries, runs them in name order and gives them the shared helpers for
 * reading sources and writing results. Entries add themselves during static initialisation, and
 * Generate works on a sorted copy of that list. The manifest is written last, so a run stopped by
 * an exception does not write a new one.
 */
#include "datagen/DemoData.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace NDemoData {

namespace {
std::vector<SEntry>& Registry()
{
    // A local static is built on first use, so registrations from other source files work whatever
    // order their initialisers run in.
    static std::vector<SEntry> entries;
    return entries;
}
}  // namespace

bool RegisterEntry(const char* name, EntryFunction run)
{
    Registry().push_back(SEntry{name, run});
    return true;
}

std::vector<SEntry> Entries()
{
    std::vector<SEntry> entries = Registry();
    std::sort(entries.begin(), entries.end(), [](const SEntry& a, const SEntry& b) { return a.name < b.name; });
    return entries;
}

void Generate(const SContext& context)
{
    std::filesystem::create_directories(context.output);
    // The manifest names the source folder by its own name: the data set records no path of the
    // machine that built it.
    std::string manifest =
        "Demo data set generated from " + context.source.lexically_normal().filename().string() + "/ by tm2datagen\n";
    for (const auto& entry : Entries()) {
        try {
            entry.run(context);
        } catch (const std::exception& e) {
            // The rethrow adds the entry's name; the remaining entries do not run.
            throw std::runtime_error("demo data entry '" + entry.name + "': " + e.what());
        }
        manifest += entry.name + "\n";
    }
    WriteBytes(context.output / "DemoData.txt", manifest);
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ForEachDataLine(const std::string& text, const std::string& source,
                     const std::function<void(std::istringstream& words, const LineFault& fail)>& line)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string one; std::getline(lines, one);) {
        ++number;
        // The file is read in binary, so Windows line ends leave a carriage return that would
        // stick to the last word.
        if (!one.empty() && one.back() == '\r')
            one.pop_back();
        const std::size_t first = one.find_first_not_of(' ');
        if (first == std::string::npos || one[first] == '#')
            continue;
        // The line's number lives on in fail, which throws "source:number: why".
        std::istringstream words(one);
        line(words, [&](const std::string& why) {
            throw std::runtime_error(source + ":" + std::to_string(number) + ": " + why);
        });
    }
}

std::string DiscName(std::string name)
{
    for (char& c : name)
        if (c == '\\')
            c = '/';
    return name;
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    const auto temp = file.string() + ".tmp";
    {
        // Written under a temporary name and renamed once complete, so a failed write leaves an
        // existing file untouched.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
    std::filesystem::rename(temp, file);
}

}  // namespace NDemoData
