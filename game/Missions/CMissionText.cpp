// Mission texts: a text id's text with its placeholders "@<code>$<variable>$" filled from the
// mission's instance table.
#include "Missions/CMission.h"

#include "Missions/Script/CScriptContext.h"
#include "Missions/Script/ScriptValues.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/TextFormat.h"

#include "Src/CStringManager.h"
#include "Src/VelLibGlobals.h"

namespace {

// The index is cut to 16 bits, so a script's -1 asks for name 65535 and 65537 asks for name 1.
std::u16string Name(std::uint8_t kind, std::int32_t index)
{
    std::u16string out;
    g_Names.FormatName(kind, std::uint16_t(index), out);
    return out;
}

// Turns one placeholder into text and leaves the stack as it found it. The code decides whether
// the variable must be a number or a table, and GetTableVar checks for that type.
std::u16string Expand(lua_State* L, int instance, char code, const std::string& variable)
{
    const bool table = code == 'N' || code == 'l' || code == 'r' || code == 'M' || code == 'd';
    static const std::string known = "gaIDTCAsFLBnSRGPNlrMd";
    if (known.find(code) == std::string::npos)
        return u"???";
    GetTableVar(L, instance, variable.c_str(), table ? ELuaType::TABLE : ELuaType::NUMBER);
    const int value = lua_gettop(L);
    std::u16string out;
    if (!table) {
        const std::int32_t n = LuaToNumber(L, value);
        const std::uint32_t u = std::uint32_t(n);
        switch (code) {
        case 'g':
            FormatGoldInline(out, n);
            break;
        case 'a':
            FormatBarrelsInline(out, n);
            break;
        case 'I':
            FormatNumberGrouped(out, n);
            break;
        case 'D':
            out = DateText(PackedDate(u));
            break;
        case 'T':
            g_Names.GetTownName(CStadtHandle(u), out);
            break;
        case 'C':
            g_Names.FormatConvoyName(CConvoyHandle(u), out);
            break;
        case 'A':
            FormatTraderFullName(out, CHaendlerHandle(u));
            break;
        case 's':
            // A handle that leads to no trader gives an empty text instead of an error.
            if (const CHaendler* trader = CHaendlerHandle(u).Resolve()) {
                FormatRank(out, trader->GetRank());
                out += u" ";
                out += Name(CNames::KIND_LAST_NAME, trader->GetLastNameId());
            }
            break;
        case 'F':
            out = Name(CNames::KIND_FIRST_NAME, n);
            break;
        case 'L':
            out = Name(CNames::KIND_LAST_NAME, n);
            break;
        case 'B':
            out = Name(CNames::KIND_BUCCANEER, n);
            break;
        case 'n':
            out = Name(CNames::KIND_NATION, n);
            break;
        case 'S':
            out = Name(CNames::KIND_SHIP_TYPE, n);
            break;
        case 'R':
            out = Name(CNames::KIND_RANK, n);
            break;
        case 'G':
            out = Name(CNames::KIND_GOOD, n);
            break;
        case 'P':
            out = Name(CNames::KIND_PIRATE, n);
            break;
        }
    } else if (code == 'N') {
        const std::int32_t first = ReadTableField(L, value, "FN", true);
        const std::int32_t last = ReadTableField(L, value, "LN", true);
        out = Name(CNames::KIND_FIRST_NAME, first);
        // A last name of 255 stands for none: FN 12 with LN 255 gives the first name alone,
        // without a trailing space.
        if (last != 255) {
            out += u" ";
            out += Name(CNames::KIND_LAST_NAME, last);
        }
    } else {
        const std::int32_t x = ReadTableField(L, value, "X", false);
        const std::int32_t y = ReadTableField(L, value, "Y", false);
        std::int32_t fine = 0, coarse = 0;
        // The position yields two indices. The codes 'l', 'r' and 'M' use the fine one, and 'd'
        // uses the coarse one for a direction.
        CWelt::GetPosDescrIdx(std::int16_t(x), std::int16_t(y), fine, coarse);
        if (code == 'l' || code == 'r')
            g_Names.GetMapPosName(std::uint32_t(fine), out, code == 'r');
        else if (code == 'M')
            out = g_Names.GetMapPosText(std::uint32_t(fine));
        else
            out = g_Names.GetMapDirName(std::uint32_t(coarse));
    }
    lua_settop(L, value - 1);
    return out;
}

}  // namespace

// When the string manager is absent or does not load the id, the text is returned before any Lua
// work, so the caller gets a visible message and no exception from here.
std::u16string CMission::FormatText(const std::string& textId) const
{
    std::u16string text = u"ERROR LOADING STRING!";
    if (NVelLib::g_pStringMgr == nullptr || !NVelLib::g_pStringMgr->LoadStringRes(textId.c_str(), text))
        return text;
    std::u16string out;
    MissionScriptContext().Protected([&] {
        lua_State* L = MissionScriptContext().State();
        const int instance = PushInstanceTable();
        std::size_t i = 0;
        while (i < text.size()) {
            const char16_t c = text[i];
            // In \"@T$HOME$\" the '@' is at 0 and the first '$' at 2, the search from 3 finds the
            // closing '$' at 7, the variable is \"HOME\" and reading goes on at 8. An '@' without
            // this form, or without a closing '$', is copied as ordinary text.
            if (c == u'@' && i + 2 < text.size() && text[i + 2] == u'$') {
                const std::size_t end = text.find(u'$', i + 3);
                if (end != std::u16string::npos) {
                    std::string variable;
                    for (std::size_t k = i + 3; k < end; ++k)
                        variable.push_back(char(text[k]));
                    // The filled-in text goes straight to the output and is not scanned again, so
                    // an '@' inside a name cannot start another placeholder. The code and the
                    // variable name are narrowed to char, so they have to be plain ASCII.
                    out += Expand(L, instance, char(text[i + 1]), variable);
                    i = end + 1;
                    continue;
                }
            }
            out += c;
            ++i;
        }
    });
    return out;
}
