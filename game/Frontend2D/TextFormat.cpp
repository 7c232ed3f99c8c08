#include "Frontend2D/TextFormat.h"

#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"

#include "Src/CStringManager.h"

#include <cstdio>
#include <vector>

namespace {

const char* const kMonths[12] = {"JANUAR", "FEBRUAR", "MAERZ",     "APRIL",   "MAI",      "JUNI",
                                 "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};

std::u16string Digits(std::uint32_t value, bool padded)
{
    char text[16];
    std::snprintf(text, sizeof text, padded ? "%03u" : "%u", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Decimal(std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string Printed(const char* format, std::int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string MonthName(const char* prefix, std::int32_t month)
{
    if (month < 1 || month > 12)
        return {};
    return LoadText(std::string(prefix) + kMonths[month - 1]);
}

}  // namespace

std::u16string LoadText(const std::string& textId)
{
    std::u16string out;
    if (NVelLib::g_pStringMgr != nullptr)
        NVelLib::g_pStringMgr->LoadStringRes(textId, out);
    return out;
}

std::u16string FillText(const std::string& textId, std::initializer_list<std::u16string> args)
{
    if (NVelLib::g_pStringMgr == nullptr)
        return {};
    return NVelLib::g_pStringMgr->LoadStringResFillRet(textId, std::vector<std::u16string>(args));
}

std::string FormatIndexedName(const char* format, std::int32_t a, std::int32_t b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a + b);
    return text;
}

void FormatNumberGrouped(std::u16string& out, std::int32_t value)
{
    out.clear();
    std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    if (magnitude == 0) {
        out = u"0";
        return;
    }
    const std::u16string separator = LoadText("IDTM_FORMAT_LOCALE_SEP");
    while (magnitude != 0) {
        const std::uint32_t group = magnitude % 1000;
        magnitude /= 1000;
        out.insert(0, Digits(group, magnitude != 0));
        if (magnitude != 0)
            out.insert(0, separator);
    }
    if (value < 0)
        out.insert(0, u"-");
}

std::u16string NumberGroupedText(std::int32_t value)
{
    std::u16string out;
    FormatNumberGrouped(out, value);
    return out;
}

void FormatGold(std::u16string& out, std::int32_t amount)
{
    out = FillText("ID_GELDFORMAT_GS", {NumberGroupedText(amount)});
}

void FormatGoldInline(std::u16string& out, std::int32_t amount)
{
    out = FillText("ID_FORMAT_INTEXT_GOLD", {NumberGroupedText(amount)});
}

void FormatBarrelsInline(std::u16string& out, std::int32_t amount)
{
    out = FillText("IDTM_FORMAT_FASS_COL", {NumberGroupedText(amount)});
}

void FormatBarrels(std::u16string& out, std::int32_t amount)
{
    FormatBarrelsInline(out, amount);
}

void FormatDate(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    out = FillText("ID_DATUM_FORMAT", {Decimal(day), MonthName("ID_MONAT_", month), Decimal(year)});
}

void FormatDateShort(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    out = FillText("ID_DATUM_ABK_FORMAT", {Decimal(day), MonthName("ID_MONAT_ABK_", month), Decimal(year)});
}

void FormatDateNumeric(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    // Two digits of the year (modulo 1000 would show 1650 as "650").
    out = FillText("IDTM_DATUM_NUM_FORMAT", {Printed("%02d", day), Printed("%02d", month), Printed("%02d", year % 100)});
}

std::u16string FormatTimeHHMM(std::int32_t hours, std::uint8_t minutes)
{
    return FillText("IDTM_FORMAT_TIME_HHMM", {Printed("%02d", hours), Printed("%02d", minutes)});
}

std::u16string DateText(std::uint32_t worldTime)
{
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(worldTime, day, month, year);
    std::u16string out;
    FormatDate(out, day, month, year);
    return out;
}

std::u16string DateTextShort(std::uint32_t worldTime)
{
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(worldTime, day, month, year);
    std::u16string out;
    FormatDateShort(out, day, month, year);
    return out;
}

std::u16string FormatReputation(std::int32_t level)
{
    if (level < 0 || level > 3)
        return u"Invalid";
    return LoadText(FormatIndexedName("IDTM_ANSEHEN_%d", level, 0));
}

void FormatRank(std::u16string& out, std::uint32_t rank)
{
    if (rank > 16) {
        out = u"Invalid rang";
        return;
    }
    out = LoadText(FormatIndexedName("IDTM_RANG_%02d", std::int32_t(rank), 0));
}

void FormatTraderFullName(std::u16string& out, CHaendlerHandle trader)
{
    out.clear();
    const CHaendler* object = trader.Resolve();
    if (object == nullptr || !object->IsInUse())
        return;
    std::u16string rank;
    std::u16string first;
    std::u16string last;
    g_Names.FormatName(CNames::KIND_RANK, object->GetRank(), rank);
    g_Names.FormatName(CNames::KIND_FIRST_NAME, object->GetFirstNameId(), first);
    g_Names.FormatName(CNames::KIND_LAST_NAME, object->GetLastNameId(), last);
    out = FillText("ID_NAMEFORMAT_TRADER_RFL", {rank, first, last});
}

std::u16string FormatMsgBoxTownLink(CStadtHandle town)
{
    std::u16string name;
    g_Names.GetTownName(town, name);
    return FillText("IDTM_FORMAT_MSGBOX_LINK", {LoadText("FONT_BLACK_14"), name, LoadText("FONT_BOLD_14")});
}

std::u16string FormatMsgBoxLink(CConvoyHandle convoy)
{
    std::u16string name;
    g_Names.FormatConvoyName(convoy, name);
    return FillText("IDTM_FORMAT_MSGBOX_LINK", {LoadText("FONT_BLACK_14"), name, LoadText("FONT_BOLD_14")});
}
