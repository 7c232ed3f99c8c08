// Code-page conversion on arbitrary bytes: byte 0 picks the page (the ANSI page, 1250, 1252,
// 65001 or one not served), the rest is the text, read as narrow bytes and as UTF-16 units. The
// needed size is the size written, a buffer one unit short is refused, nothing is written past
// the buffer, and 1252 text comes back byte for byte.
#include "Src/StringHelpers.h"
#include "support/FuzzSeeds.h"

#include "Win32System.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("codepage_fuzz");
    NTestSupport::WriteFuzzSeed(seeds, "1252",
                                std::string("\x02L\xfc"
                                            "beck \x80 \x9f \x81",
                                            12));
    NTestSupport::WriteFuzzSeed(seeds, "utf8",
                                std::string("\x03L\xc3\xbc"
                                            "beck \xe2\x82\xac \xf0\x9f\x98\x80 \xc3",
                                            19));
    NTestSupport::WriteFuzzSeed(seeds, "1250", std::string("\x01\x8a\x9a\xe8", 4));
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    static const UINT pages[] = {0, 1250, 1252, 65001, 437};
    const UINT page = pages[data[0] % 5];
    const std::string narrow(reinterpret_cast<const char*>(data + 1), size - 1);
    const int length = static_cast<int>(narrow.size());

    const int needed = MultiByteToWideChar(page, 0, narrow.data(), length, nullptr, 0);
    if (needed > 0) {
        std::vector<WCHAR> wide(static_cast<std::size_t>(needed) + 1, 0xBEEF);
        if (MultiByteToWideChar(page, 0, narrow.data(), length, wide.data(), needed) != needed ||
            wide[needed] != 0xBEEF)
            __builtin_trap();
        if (needed > 1 && MultiByteToWideChar(page, 0, narrow.data(), length, wide.data(), needed - 1) != 0)
            __builtin_trap();  // a buffer too small is refused
        const int back = WideCharToMultiByte(page, 0, wide.data(), needed, nullptr, 0, nullptr, nullptr);
        if (back > 0) {
            std::vector<char> bytes(static_cast<std::size_t>(back) + 1, '\x5a');
            if (WideCharToMultiByte(page, 0, wide.data(), needed, bytes.data(), back, nullptr, nullptr) != back ||
                bytes[static_cast<std::size_t>(back)] != '\x5a')
                __builtin_trap();
        }
    }
    // The same bytes as UTF-16 units (unpaired surrogates included) to narrow text.
    std::u16string units;
    for (std::size_t i = 1; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::string out = NVelLib::WStringToString(units, page);
    (void)NVelLib::StringToWString(out, page);
    if (page == 1252) {
        // Every byte 1252 defines comes back as it went, up to the first 0 (where the helpers
        // end a text).
        std::string defined;
        for (const char c : narrow.substr(0, narrow.find('\0'))) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
                defined.push_back(c);
        }
        if (NVelLib::WStringToString(NVelLib::StringToWString(defined, 1252), 1252) != defined)
            __builtin_trap();
    }
    return 0;
}
