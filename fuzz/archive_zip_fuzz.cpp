// The archive stand-in's zip reader on damaged zip files: indexing, reading every entry and
// enumerating must never crash or read out of bounds.
#include "FuzzOverlay.h"
#include "support/ZipWriter.h"

#include "OrvaneArchive.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Builds a small valid zip that each input is laid over, so that damage lands in a real archive
// structure. The result goes to a per-process temporary file, and if it validates and can be
// appended, each listed name is opened, read and memory-mapped. The container is released before
// the file is deleted.
std::vector<std::uint8_t> Base()
{
    NFixture::CZipWriter zip;
    zip.Add("Data/Waren.ini", "[Waren]\r\nWeizen=1\r\n");
    // This backslash name and the parent-folder name below take the indexer through unusual paths.
    zip.Add("scripts\\Global.res", std::string(64, '\x01'));
    zip.Add("../escape.txt", "x");
    return zip.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<std::uint8_t> base = Base();
    const std::vector<std::uint8_t> bytes = FuzzOverlay(base, data, size, "PK", 2);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tm2-zip-fuzz-" + std::to_string(getpid()) + ".zip");
    {
        // The inner scope closes the stream, so the bytes are on disk before the archive is
        // opened.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    const arc_container c = arc_CreateContainerEx("VELLIB_CONT", ARC_MODE_ARCHIVES_ONLY);
    if (arc_ValidateArchive(file.c_str()) && arc_AppendArchive(c, file.c_str())) {
        const arc_iterator it = arc_GetFirstFileStart(c);
        char name[512];
        while (arc_GetNextFileName(it, name, sizeof name)) {
            const arc_file f = arc_CreateFile(c, name);
            if (f) {
                // One byte more than the stated length is requested, 65 for a 64-byte entry, so
                // the read must stop at the entry's end; an empty entry still gets a real buffer.
                std::vector<char> buffer(arc_FileLength(f) + 1);
                arc_Read(f, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
                arc_ReleaseFile(f);
            }
            const void* mapped = nullptr;
            std::uint32_t mappedSize = 0;
            if (arc_CreateMemMapped(c, name, &mapped, &mappedSize))
                arc_ReleaseMemMapped(c, name);
        }
        arc_GetFileNameEnd(it);
    }
    arc_ReleaseContainer(c);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return 0;
}
