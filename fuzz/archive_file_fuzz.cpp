// The archive file reader and the file finder over a data file of any bytes and any name: opens,
// seeks from every origin by offsets the input gives, reads in pieces, and lists the archive by
// patterns the input gives. Reads never pass the file's end and positions stay within it.
#include "Simulation/CArchiveFile.h"

#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NTestSupport::CFuzzArchive& archive = NTestSupport::CFuzzArchive::Get(
        "archive_file", std::vector<std::string>{"data/input.bin", "DefaultLogos/logo_a.bmp"});
    archive.Put(data, size);
    CArchiveFile file;
    if (file.Open("DATA\\Input.bin")) {
        const std::uint32_t length = file.Length();
        if (length != size)
            __builtin_trap();
        std::vector<std::uint8_t> buffer(64);
        for (std::size_t i = 0; i + 5 <= size && i < 200; i += 5) {
            std::int32_t offset = 0;
            std::memcpy(&offset, data + i, 4);
            const std::uint32_t at = file.Seek(offset, data[i + 4] % 5);
            if (at > length || file.Position() != at)
                __builtin_trap();
            const std::uint32_t n = file.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
            if (n > length - at)
                __builtin_trap();
        }
        file.Close();
    }
    // Patterns from the input: whatever they hold, the listing is sorted and each name matches.
    const std::string pattern(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64));
    CFileFinder finder;
    if (finder.FindFirst(pattern)) {
        std::string last = finder.GetFilePath();
        while (finder.FindNext()) {
            const std::string next = finder.GetFilePath();
            if (next < last || !CFileFinder::Matches(next, finder.Pattern()))
                __builtin_trap();
            last = next;
        }
    }
    for (const char* fixed : {"*", "data/*.bin", "DefaultLogos\\logo_*.bmp", "*?*?*?*"}) {
        if (finder.FindFirst(fixed))
            while (finder.FindNext())
                ;
    }
    return 0;
}
