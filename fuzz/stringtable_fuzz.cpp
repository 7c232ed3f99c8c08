// The string-table reader on arbitrary bytes, from memory and from the archives: a table whose
// count, offsets or lengths do not fit is refused; lookups of any id stay inside the table.
#include "Src/CW32StringManager.h"

#include "datagen/VelDataWriters.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One manager gets the same bytes twice, directly from memory and as the script file in the
// archive folder. Put comes first, so the file already holds this input when its directory is
// added. Lookups then asks for ids taken from the raw bytes, whether or not the table was
// accepted. The seeds are sound tables plus copies of one of them, each cut short or changed in a
// single field.
NTestSupport::CFuzzArchive& Input()
{
    return NTestSupport::CFuzzArchive::Get("stringtable_fuzz", "scripts/Global.res");
}

// Little-endian: FE FF FF FF gives -2. The top byte is made unsigned before the shift, as a value
// of 0x80 or more shifted by 24 does not fit an int.
std::int32_t GetI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Ids stand at the start of 16-byte records behind a 4-byte count, and at most 64 are tried. An
// input of 40 bytes gives three, at 4, 20 and 36; the last needs just its four id bytes.
void Lookups(NVelLib::CW32StringManager& mgr, const std::uint8_t* data, std::size_t size)
{
    std::u16string out;
    char16_t buffer[8];
    // Every id the bytes name, and a few more.
    for (std::size_t at = 4; at + 4 <= size && at < 4 + 16 * 64; at += 16) {
        const auto id = static_cast<std::uint32_t>(GetI32(data + at));
        mgr.LoadStringRes(id, out);
        // The capacity in characters, not bytes: 16 / 2 = 8. It is set afresh for each id.
        std::uint32_t length = sizeof buffer / sizeof buffer[0];
        mgr.LoadStringRes(id, buffer, length);
        // The second text filled in has the form of a placeholder itself.
        mgr.LoadStringResFill(id, &out, u"a", u"%1", nullptr);
    }
    for (std::uint32_t id : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
        mgr.LoadStringRes(id, out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("stringtable_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "global.res",
                                NVelData::StringTableBytes(std::vector<std::pair<std::string, std::u16string>>{
                                    {"ID_TOTAL", u"Total: %1 of %2"}, {"ID_HELLO", u"Hello"}, {"ID_E", u""}}));
    NTestSupport::WriteFuzzSeed(seeds, "negative.res",
                                NVelData::StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>>{
                                    {0x80000000u, u"low"}, {0xFFFFFFFEu, u"-2"}, {7u, u"%%1%99"}}));
    // One table for each fault a table is refused with.
    const std::string good =
        NVelData::StringTableBytes(std::vector<std::pair<std::uint32_t, std::u16string>>{{1u, u"aaaa"}, {2u, u"bb"}});
    // Overwrites four bytes of a copy, low byte first, so good stays intact and each seed carries
    // one fault.
    const auto with = [&good](std::size_t at, std::int32_t v) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i)
            bad[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return bad;
    };
    NTestSupport::WriteFuzzSeed(seeds, "fault_too_short", good.substr(0, 3));
    NTestSupport::WriteFuzzSeed(seeds, "fault_negative_count", with(0, -1));
    // The count still says two, but only the first record and half of the second remain.
    NTestSupport::WriteFuzzSeed(seeds, "fault_records_past_end", good.substr(0, 4 + 16 + 8));
    NTestSupport::WriteFuzzSeed(seeds, "fault_text_outside", with(4 + 4, 0x7FFFFFF0));
    NTestSupport::WriteFuzzSeed(seeds, "fault_odd_text", with(4 + 12, 3));
    // The second record's id becomes 0, below the first one's 1.
    NTestSupport::WriteFuzzSeed(seeds, "fault_ids_out_of_order", with(4 + 16, 0));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    Input();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    NVelLib::CW32StringManager mgr;
    mgr.Add("MEMORY", data, static_cast<std::uint32_t>(size));
    mgr.AddScriptDir("scripts", true);
    // Even sizes turn the reporting on, odd ones off, so inputs reach both settings.
    mgr.ReportMissingStrings(size % 2 == 0);
    Lookups(mgr, data, size);
    return 0;
}
