/*
 * Turns simulation values such as amounts, dates, ranks and names into UTF-16 display texts.
 * Nearly all wording comes from the string table through LoadText and FillText, so code here
 * chooses a text id, formats the numbers and passes them as arguments. LoadFormatTexts fills one
 * shared set of symbols, formats and separators, which InTextSymbol, SymbolForm, FormatNumber and
 * FormatDecimal read without loading it themselves. It must therefore run before they are used,
 * and again after ForgetFormatTexts. Values out of range mostly give a fixed error text or an
 * empty one instead of failing.
 */
#include "Simulation/TextFormat.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CCaptain.h"
#include "Simulation/Convoys/CKonvoi.h"

#include "Src/CStringManager.h"
#include "Src/VelLibEngine.h"

#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Endings of text ids, not display texts: MonthName puts a prefix before them, so month 3 with
// "ID_MONAT_" loads "ID_MONAT_MAERZ".
const char* const kMonths[12] = {"JANUAR", "FEBRUAR", "MAERZ",     "APRIL",   "MAI",      "JUNI",
                                 "JULI",   "AUGUST",  "SEPTEMBER", "OKTOBER", "NOVEMBER", "DEZEMBER"};

// The position is the symbol index that callers pass as a plain number: 0 and 1 in FormatBarrels
// and FormatGoldInText, 2 and 7 in the icon forms, 11 to 15 from CaptainRankSymbol. A key inserted
// in the middle would shift all symbols after it.
const char* const kSymbolKeys[IN_TEXT_SYMBOLS] = {"INTEXT_FASS",
                                                  "INTEXT_GOLD",
                                                  "INTEXT_GOLD_3X",
                                                  "INTEXT_NATION_ENGLAND",
                                                  "INTEXT_NATION_FRANKREICH",
                                                  "INTEXT_NATION_HOLLAND",
                                                  "INTEXT_NATION_SPANIEN",
                                                  "INTEXT_EINWOHNER",
                                                  "INTEXT_HAUS",
                                                  "INTEXT_KANONE",
                                                  "INTEXT_SCHIFF",
                                                  "INTEXT_CAPTAIN_RANG_0",
                                                  "INTEXT_CAPTAIN_RANG_1",
                                                  "INTEXT_CAPTAIN_RANG_2",
                                                  "INTEXT_CAPTAIN_RANG_3",
                                                  "INTEXT_CAPTAIN_RANG_4",
                                                  "INTEXT_MANN",
                                                  "INTEXT_PLUS",
                                                  "INTEXT_MINUS",
                                                  "INTEXT_KNOTEN",
                                                  "INTEXT_FLASCHENPOST",
                                                  "INTEXT_SCHATZKISTE",
                                                  "INTEXT_SCHIFFBRUCH",
                                                  "INTEXT_TREIBGUT",
                                                  "INTEXT_MISSION",
                                                  "INTEXT_BONUSSHIP"};

constexpr std::size_t kBuffer = 2048;

// The texts LoadFormatTexts holds for the program's life.
struct SFormatTexts {
    std::array<std::u16string, IN_TEXT_SYMBOLS> symbols;
    // These two defaults keep number formatting working before LoadFormatTexts and after
    // ForgetFormatTexts. They are also what a refused table format falls back to.
    std::u16string number = u"%d";
    std::u16string numberIcon = u"%s%s";
    std::u16string bold;
    std::u16string black;
    std::u16string thousands;
    std::u16string decimal;
    // Tells Thousands whether the held separator can be used as it is.
    bool loaded = false;
};

// A function-local static is built on first use, so the texts also exist for a caller that runs
// during static initialisation.
SFormatTexts& Held()
{
    static SFormatTexts texts;
    return texts;
}

// Widens byte by byte, which is right for the digits, signs and points printed here. The cast
// through unsigned char keeps a byte above 127 from being sign-extended into a value such as
// 0xFFE4.
std::u16string Ascii(const char* text)
{
    std::u16string out;
    for (; *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return out;
}

// The format must take exactly one int. The buffer holds any 32-bit value, whose longest form is
// the 11 characters of -2147483648; a longer result would be cut off.
std::u16string Printed(const char* format, std::int32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return Ascii(text);
}

// Months count from 1 here, while FormatMonthName takes them from 0. Any other month gives an
// empty text, so a date with a bad month is still built, without its month name.
std::u16string MonthName(const char* prefix, std::int32_t month)
{
    if (month < 1 || month > 12)
        return {};
    return LoadText(std::string(prefix) + kMonths[month - 1]);
}

// Before LoadFormatTexts the separator is read from the table at each call.
const std::u16string& Thousands()
{
    // The result refers to the shared texts, so it must not be kept across LoadFormatTexts or
    // ForgetFormatTexts.
    SFormatTexts& held = Held();
    if (!held.loaded)
        held.thousands = LoadText("IDTM_FORMAT_LOCALE_SEP");
    return held.thousands;
}

// Joins a finished number and a symbol with the held two-string format. The number is passed as
// text because it already has its separators; the icon stays in a local so that its pointer is
// valid during the call.
std::u16string SymbolForm(const std::u16string& number, int symbol)
{
    const std::u16string icon = InTextSymbol(static_cast<std::uint32_t>(symbol));
    return FormatWText(Held().numberIcon, number.c_str(), icon.c_str());
}

std::u16string IndexedText(const char* format, std::int32_t index)
{
    return LoadText(FormatIndexedName(format, index, 0));
}

}  // namespace

// Gives an empty text while there is no string manager, so callers need no check of their own.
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

// The result lives in one static buffer that the next call overwrites: copy it before formatting
// again, and do not share it between threads. A null format counts as an empty one.
const char* FormatText(const char* format, ...)
{
    static char buffer[kBuffer];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format != nullptr ? format : "", args);
    va_end(args);
    // vsnprintf returns the length the whole text would need, so a text that was cut off is
    // noticed here. The longest one accepted has 2046 characters.
    if (n < 0 || static_cast<std::size_t>(n) + 1 >= kBuffer)
        return "-error-";
    return buffer;
}

// Copies the text into a static buffer of its own, separate from FormatText's, and the pointer is
// good until the next call. A failed or too long text gives the error text and leaves the buffer
// as it was.
const char16_t* HoldWideText(const std::u16string& text, bool failed)
{
    static char16_t buffer[kBuffer];
    if (failed || text.size() + 1 >= kBuffer)
        return u"-error-";
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return buffer;
}

// Reduces a format to the letters of the values it takes and compares them in order: "%s%s" gives
// "ss", and "%05d %%" gives "d". This guards printf against a table text that would read arguments
// nobody passed. Anything outside the small accepted grammar is refused, including precision, "*"
// and length modifiers such as "%ld".
bool WideFormatTakes(const std::u16string& format, const std::string& conversions)
{
    std::string seen;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        // A lone percent sign at the end has no conversion letter.
        if (++i >= format.size())
            return false;
        if (format[i] == u'%')
            continue;
        // Flags and then width digits are skipped, since they change the layout but not the number
        // or type of arguments.
        while (i < format.size() && (format[i] == u'-' || format[i] == u'0' || format[i] == u'+' || format[i] == u' '))
            ++i;
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9')
            ++i;
        if (i >= format.size())
            return false;
        const char16_t letter = format[i];
        // All integer conversions count as "d", because each takes one int-sized argument.
        if (letter == u'd' || letter == u'i' || letter == u'u' || letter == u'x' || letter == u'X')
            seen.push_back('d');
        else if (letter == u's')
            seen.push_back('s');
        else
            return false;
    }
    return seen == conversions;
}

// Prints the sum of both numbers into a text id, so the format takes a single int. The addition is
// unsigned because signed overflow would be undefined. Ids are cut at 127 characters.
std::string FormatIndexedName(const char* format, std::int32_t a, std::int32_t b)
{
    char text[128];
    std::snprintf(text, sizeof text, format,
                  static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)));
    return text;
}

void LoadFormatTexts()
{
    SFormatTexts& held = Held();
    for (int i = 0; i < IN_TEXT_SYMBOLS; ++i)
        held.symbols[static_cast<std::size_t>(i)] = LoadText(kSymbolKeys[i]);
    // The formats become printf formats: one that does not take exactly its values is not used.
    held.number = LoadText("IDTM_FORMAT_NUMBER");
    // The check comes right after loading, so FormatNumber can hand the held format to printf
    // without testing it again.
    if (!WideFormatTakes(held.number, "d"))
        held.number = u"%d";
    held.numberIcon = LoadText("IDTM_FORMAT_NUMBER_ICON");
    if (!WideFormatTakes(held.numberIcon, "ss"))
        held.numberIcon = u"%s%s";
    held.bold = LoadText("FONT_BOLD_14");
    held.black = LoadText("FONT_BLACK_14");
    held.thousands = LoadText("IDTM_FORMAT_LOCALE_SEP");
    held.decimal = LoadText("IDTM_FORMAT_KOMMA");
    held.loaded = true;
}

// Puts back the defaults and clears the loaded mark. Symbols and the decimal separator then stay
// empty until LoadFormatTexts runs again, while Thousands goes back to reading the table.
void ForgetFormatTexts()
{
    Held() = SFormatTexts{};
}

std::u16string InTextSymbol(std::uint32_t index)
{
    // Only the low byte selects the symbol, so 256 means the same as 0.
    const std::uint32_t i = index & 0xFFu;
    if (i >= static_cast<std::uint32_t>(IN_TEXT_SYMBOLS))
        return u"error intext symbol";
    return Held().symbols[i];
}

// Splits the magnitude into groups of three digits and joins them from the highest down. For
// -1234567 the groups are 567, 234 and 1, written as minus, 1, separator, 234, separator, 567.
void FormatNumberGrouped(std::u16string& out, std::int32_t value)
{
    out.clear();
    // Negating in unsigned arithmetic also works for the lowest value, whose magnitude 2147483648
    // does not fit an int32. That magnitude needs four groups, 2, 147, 483 and 648, which is the
    // most the array must hold.
    std::uint32_t magnitude = value < 0 ? 0u - std::uint32_t(value) : std::uint32_t(value);
    if (magnitude == 0) {
        out = u"0";
        return;
    }
    // The groups from the lowest, joined at the end (no insertion at the front).
    std::u16string groups[4];
    int count = 0;
    while (magnitude != 0) {
        const std::uint32_t group = magnitude % 1000;
        magnitude /= 1000;
        // The magnitude is already divided here, so nonzero means higher groups follow and this
        // one needs its leading zeros: 1005 gives "005" and then "1".
        groups[count++] = Printed(magnitude != 0 ? "%03d" : "%d", static_cast<std::int32_t>(group));
    }
    const std::u16string& separator = Thousands();
    if (value < 0)
        out.push_back(u'-');
    for (int i = count - 1; i >= 0; --i) {
        out += groups[i];
        if (i > 0)
            out += separator;
    }
}

std::u16string NumberGroupedText(std::int32_t value)
{
    std::u16string out;
    FormatNumberGrouped(out, value);
    return out;
}

std::u16string FormatNumber(std::int32_t value, bool grouped)
{
    if (grouped)
        return NumberGroupedText(value);
    return FormatWText(Held().number, value);
}

void FormatTextIdNumber(const std::string& textId, std::u16string& out, std::int32_t value)
{
    out = FillText(textId, {NumberGroupedText(value)});
}

void FormatGold(std::u16string& out, std::int32_t amount)
{
    FormatTextIdNumber("ID_GELDFORMAT_GS", out, amount);
}

void FormatGoldInline(std::u16string& out, std::int32_t amount)
{
    FormatTextIdNumber("ID_FORMAT_INTEXT_GOLD", out, amount);
}

void FormatBarrelsInline(std::u16string& out, std::int32_t amount)
{
    FormatTextIdNumber("IDTM_FORMAT_FASS_COL", out, amount);
}

// The in-text form takes its whole layout from one table text, while the other joins the number
// with symbol 1 through the held format and so depends on LoadFormatTexts.
std::u16string FormatGoldInText(std::int32_t amount, bool inText)
{
    if (inText) {
        std::u16string out;
        FormatGoldInline(out, amount);
        return out;
    }
    return SymbolForm(NumberGroupedText(amount), 1);
}

std::u16string FormatBarrels(std::int32_t amount, bool inText)
{
    if (inText) {
        std::u16string out;
        FormatBarrelsInline(out, amount);
        return out;
    }
    return SymbolForm(NumberGroupedText(amount), 0);
}

std::u16string FormatNumberIconBold(std::int32_t value)
{
    return SymbolForm(NumberGroupedText(value), 2);
}

std::u16string FormatNumberIconBlack(std::int32_t value)
{
    return SymbolForm(NumberGroupedText(value), 7);
}

// Rounds by itself, then prints and swaps the point for the held separator. A half goes upwards:
// 1.25 with one decimal becomes floor(12.5 + 0.5) / 10 = 1.3, and -1.25 becomes -1.2. The result
// always carries symbol 0.
std::u16string FormatDecimal(float value, int decimals)
{
    // Decimals beyond what a float carries print nothing new.
    const int places = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    char format[16];
    // Builds the format for the clamped number of places, for example "%.2f" for 2; the doubled
    // percent sign prints as one.
    std::snprintf(format, sizeof format, "%%.%if", places);
    std::int64_t power = 1;
    for (int i = 0; i < places; ++i)
        power *= 10;
    const double rounded = std::floor(double(value) * double(power) + 0.5) / double(power);
    // Large enough for the biggest float, which has 39 digits before the point, with nine
    // decimals.
    char text[400];
    std::snprintf(text, sizeof text, format, rounded);
    std::u16string out = Ascii(text);
    const std::u16string& separator = Held().decimal;
    if (separator != u".") {
        const std::size_t point = out.find(u'.');
        // With no decimals there is no point to replace.
        if (point != std::u16string::npos)
            out.replace(point, 1, separator);
    }
    return SymbolForm(out, 0);
}

std::u16string FormatPercent(std::int32_t value)
{
    return FillText("IDTM_FORMAT_PERCENT", {Printed("%i", value)});
}

std::u16string FormatRelation(std::int32_t a, std::int32_t b)
{
    return FillText("IDTM_FORMAT_RELATION", {NumberGroupedText(a), NumberGroupedText(b)});
}

std::u16string FormatFromTo(std::int32_t a, std::int32_t b)
{
    return FillText("IDTM_FORMAT_FROMTO", {NumberGroupedText(a), NumberGroupedText(b)});
}

void FormatDate(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    out = FillText("ID_DATUM_FORMAT", {Printed("%d", day), MonthName("ID_MONAT_", month), Printed("%d", year)});
}

void FormatDateShort(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    out = FillText("ID_DATUM_ABK_FORMAT", {Printed("%d", day), MonthName("ID_MONAT_ABK_", month), Printed("%d", year)});
}

void FormatDateNumeric(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year)
{
    // Two digits of the year (modulo 1000 would show 1650 as "650").
    out =
        FillText("IDTM_DATUM_NUM_FORMAT", {Printed("%02d", day), Printed("%02d", month), Printed("%02d", year % 100)});
}

// Packs the day into bits 0 to 7, the month into bits 8 to 15 and the year into the upper 16. 5
// March 1650 is 5 + 3 * 256 + 1650 * 65536 = 108135173. The DateText functions unpack the same
// layout, so both sides must change together.
std::uint32_t PackedDate(std::uint32_t worldTime)
{
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    CWelt::CalcDate(worldTime, day, month, year);
    return std::uint32_t(day) | std::uint32_t(month) << 8 | std::uint32_t(year) << 16;
}

std::u16string DateText(std::uint32_t packed)
{
    std::u16string out;
    FormatDate(out, packed & 0xFF, (packed >> 8) & 0xFF, packed >> 16);
    return out;
}

std::u16string DateTextShort(std::uint32_t packed)
{
    std::u16string out;
    FormatDateShort(out, packed & 0xFF, (packed >> 8) & 0xFF, packed >> 16);
    return out;
}

std::u16string DateTextNumeric(std::uint32_t packed)
{
    std::u16string out;
    FormatDateNumeric(out, packed & 0xFF, (packed >> 8) & 0xFF, packed >> 16);
    return out;
}

// Takes the month from 0 to 11 and adds one for MonthName, so 0 gives the short name of January.
std::u16string FormatMonthName(std::int32_t month)
{
    if (month < 0 || month > 11)
        return u"error";
    return MonthName("ID_MONAT_ABK_", month + 1);
}

std::u16string FormatTimeHHMM(std::int32_t hours, std::uint8_t minutes)
{
    return FillText("IDTM_FORMAT_TIME_HHMM", {Printed("%02d", hours), Printed("%02d", minutes)});
}

std::u16string FormatReputation(std::int32_t level)
{
    if (level < 0 || level > 3)
        return u"Invalid";
    return IndexedText("IDTM_ANSEHEN_%d", level);
}

std::u16string FormatRenown(std::uint8_t level)
{
    if (level > 9)
        return u"Invalid ruf";
    return IndexedText("IDTM_RUF_%02d", level);
}

// Ranks 0 to 16 have a text; rank 5 loads "IDTM_RANG_05".
void FormatRank(std::u16string& out, std::uint32_t rank)
{
    if (rank > 16) {
        out = u"Invalid rang";
        return;
    }
    out = IndexedText("IDTM_RANG_%02d", static_cast<std::int32_t>(rank));
}

std::u16string FormatRank(std::uint8_t rank, bool withLevel)
{
    std::u16string title;
    FormatRank(title, rank);
    // An invalid rank returns its error text alone, without being wrapped in the level form.
    if (!withLevel || rank > 16)
        return title;
    return FillText("IDTM_RANG_M_LEVEL", {title, NumberGroupedText(rank)});
}

std::u16string FormatWealth(std::uint8_t level)
{
    // The table counts from 1, so level 0 loads "IDTM_WOHLSTAND_01".
    return LoadText(FormatIndexedName("IDTM_WOHLSTAND_%02d", level, 1));
}

std::u16string FormatBuildingState(std::uint8_t state)
{
    return IndexedText("IDTM_GEBAEUDE_BETRIEB_%02d", state);
}

std::u16string FormatGoodName(std::uint8_t good)
{
    return IndexedText("IDTM_WARE_%02d", good);
}

std::u16string FormatShipType(std::uint8_t type)
{
    return IndexedText("IDTM_SCHIFFSTYPE_%02d", type);
}

void FormatNationName(std::u16string& out, std::uint8_t nation)
{
    if (nation > 3) {
        out = u"Invalid";
        return;
    }
    out = IndexedText("ID_NATION_%d", nation);
}

std::u16string FormatAmmo(std::uint8_t kind)
{
    static const char* const keys[7] = {"IDT_IFB_ENTERMESSER", "IDT_IFB_MUSKETEN",     "IDT_IFB_MASSIVKUGELN",
                                        "IDT_IFB_STREUKUGELN", "IDT_IFB_KETTENKUGELN", "IDT_IFB_KANONENZAHL",
                                        "IDT_MATROSEN"};
    if (kind < 7)
        return LoadText(keys[kind]);
    // Kinds 7 and 19 share one ware text. Kinds 8 to 18 and those above 19 have none and give the
    // error text.
    if (kind == 7 || kind == 19)
        return LoadText("IDTM_WARE_19");
    return u"error: FormatAmmo()";
}

std::u16string FormatFullName(const std::u16string& first, const std::u16string& last)
{
    return FillText("IDTM_FORMAT_NAME", {first, last});
}

std::u16string FormatPersonName(std::uint16_t firstName, std::uint16_t lastName)
{
    std::u16string first;
    std::u16string last;
    g_Names.FormatName(CNames::KIND_FIRST_NAME, firstName, first);
    g_Names.FormatName(CNames::KIND_LAST_NAME, lastName, last);
    return FormatFullName(first, last);
}

// Answers true only when there is a name to show: a town that does not resolve and an empty name
// both give false, with the output empty.
bool GetTownName(std::u16string& out, CStadtHandle town)
{
    out.clear();
    if (town.Resolve() == nullptr)
        return false;
    g_Names.GetTownName(town, out);
    return !out.empty();
}

std::u16string TownNameText(CStadtHandle town)
{
    std::u16string out;
    GetTownName(out, town);
    return out;
}

std::u16string FormatConvoyName(CConvoyHandle convoy)
{
    std::u16string out;
    if (convoy.Resolve() != nullptr)
        g_Names.FormatConvoyName(convoy, out);
    return out;
}

// The two font texts are read from the table at each call, not from the held copies, so the link
// also works before LoadFormatTexts.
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

// A handle without a trader in use gives a visible error text, whereas FormatTraderFullName leaves
// its output empty in that case.
std::u16string FormatTraderName(CHaendlerHandle trader)
{
    const CHaendler* object = trader.Resolve();
    if (object == nullptr || !object->IsInUse())
        return u"error: FormatTraderName";
    return FormatPersonName(object->GetFirstNameId(), object->GetLastNameId());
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

// Maps the sum of three skills onto symbols 11 to 15, the five captain ranks, with integer
// division. A sum of 3 gives 12 / 15 = 0 and symbol 11, 4 gives 12, 8 gives 13, 12 gives 14 and 15
// gives 15. Sums up to 18 stay on the last rank; 19 would already reach symbol 16, which is no
// rank.
int CaptainRankSymbol(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    const std::uint8_t sum = static_cast<std::uint8_t>(a + b + c);
    return sum * 4 / 15 + 11;
}

std::u16string FormatCaptainName(CCaptainHandle captain, bool withRankSymbol)
{
    const CCaptain* record = captain.Resolve();
    if (record == nullptr || !record->IsInUse())
        return u"error";
    std::u16string name;
    // Ids below 100 count as ordinary names. If both are, the full name is used; if only the last
    // name is, it may be a buccaneer's name id; otherwise the name stays empty.
    if (record->LastName < 100 && record->FirstName < 100) {
        std::u16string first;
        std::u16string last;
        g_Names.FormatName(CNames::KIND_FIRST_NAME, record->FirstName, first);
        g_Names.FormatName(CNames::KIND_LAST_NAME, record->LastName, last);
        name = FormatFullName(first, last);
    } else if (record->LastName < 100) {
        // A captain known by a buccaneer's name alone: a warship's captain who sails or sailed as a
        // buccaneer, or one the player holds captive after a duel.
        const CKonvoi* convoy = record->GetConvoy();
        // Without a convoy the kind is 0, and the last condition then decides by whether the
        // captain is captive.
        const std::uint32_t kind = convoy != nullptr ? convoy->GetDisplayKind() : 0;
        if (kind == CONVOY_MILITARY || kind == CONVOY_BUCCANEER || (convoy == nullptr && record->IsCaptive()))
            g_Names.FormatName(CNames::KIND_BUCCANEER, record->LastName, name);
    }
    if (!withRankSymbol)
        return name;
    // The symbol is added even when no name was found.
    const int symbol = CaptainRankSymbol(record->Navigation, record->Barter, record->Combat);
    return FillText("IDTM_FORMAT_CAPTAIN", {name, InTextSymbol(static_cast<std::uint32_t>(symbol))});
}
