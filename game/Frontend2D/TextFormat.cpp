/*
 * Builds names and tool tips from text templates through FillText. The person variant resolves two
 * name numbers to strings and leaves the fitting to FormatShortName, which measures each candidate
 * with the global renderer.
 */
#include "Frontend2D/TextFormat.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Simulation/CNames.h"

#include "Src/VelLibEngine.h"
#include "Support/CFont.h"

std::u16string FormatShortName(const std::u16string& first, const std::u16string& last, int maxWidth,
                               const NVelLib::CFont* font)
{
    const std::u16string full = FormatFullName(first, last);
    // Without a font nothing can be measured, so maxWidth is ignored; a width exactly equal to
    // maxWidth still fits.
    if (font == nullptr || first.empty() || font->GetStrLen(NVelLib::g_pRenderer2D, full.c_str()) <= maxWidth)
        return full;
    const std::u16string initial = FillText("IDTM_FORMAT_SHORTNAME", {first.substr(0, 1), last});
    // The last name is returned unmeasured, so the result can still be wider than maxWidth.
    if (font->GetStrLen(NVelLib::g_pRenderer2D, initial.c_str()) > maxWidth)
        return last;
    return initial;
}

std::u16string FormatShortPersonName(std::uint16_t firstName, std::uint16_t lastName, int maxWidth,
                                     const NVelLib::CFont* font)
{
    std::u16string first;
    std::u16string last;
    g_Names.FormatName(CNames::KIND_FIRST_NAME, firstName, first);
    g_Names.FormatName(CNames::KIND_LAST_NAME, lastName, last);
    return FormatShortName(first, last, maxWidth, font);
}

std::u16string FormatTooltipWithShortcut(const std::string& textId, int hotKey)
{
    // Without a hot key table the key is empty, but the template is still filled.
    const std::u16string key = g_pHotKeys != nullptr ? g_pHotKeys->KeyName(hotKey) : std::u16string();
    return FillText("IDT_SCTT", {LoadText(textId), key});
}
