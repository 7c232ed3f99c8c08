// The format-text interpreter behind std_sprintf and std_wsprintf on format texts from outside
// (texts of the string tables are formats): any text with any of the argument lists must format
// within the 4095-character limit or throw CSFPrintfException, never read an argument that is
// not there or write past its result.
#include "Src/StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string format(reinterpret_cast<const char*>(data), size);
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::string out;
    std::u16string wout;
    try {
        NVelLib::std_sprintf(out, format.c_str());
        NVelLib::std_sprintf(out, format.c_str(), 42, "text", -7);
        NVelLib::std_sprintf(out, format.c_str(), u"wide", 3.5, 'c', std::uint32_t(0xffffffffu));
    } catch (const NVelLib::CSFPrintfException&) {
    }
    try {
        NVelLib::std_wsprintf(wout, wide.c_str(), 42, u"text", "narrow", 1.25);
    } catch (const NVelLib::CSFPrintfException&) {
    }
    if (out.size() > NVelLib::kFormatLimit || wout.size() > NVelLib::kFormatLimit)
        __builtin_trap();
    return 0;
}
