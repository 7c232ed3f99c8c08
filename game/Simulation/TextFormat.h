// The game's text formatting: every text comes from the string tables by its text id,
// values are inserted through the numbered placeholders (%1, %2, ...) in the order given,
// numbers are grouped by the language's separator, amounts carry a small in-text symbol, and
// out-of-range values give fixed fallback texts. Without a string manager every table text is
// empty. FormatText and FormatWText print into two static buffers of 2048 characters, valid
// until the next call of the same function. The forms that measure a font or name a key are the
// interface's (Frontend2D/TextFormat.h).
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/StringHelpers.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The text of a text id.
std::u16string LoadText(const std::string& textId);
// The text of a text id with its placeholders filled by the arguments in order.
std::u16string FillText(const std::string& textId, std::initializer_list<std::u16string> args);

// Static buffers: the printed text, or "-error-" when it needs 2047 characters or more.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The wide form, through the library's formatter (wide strings are passed as char16_t*).
const char16_t* HoldWideText(const std::u16string& text, bool failed);
template <class... Args>
const char16_t* FormatWText(const std::u16string& format, const Args&... args)
{
    std::u16string out;
    try {
        NVelLib::std_wsprintf(out, format.c_str(), args...);
    } catch (const NVelLib::CSFPrintfException&) {
        return HoldWideText(out, true);
    }
    return HoldWideText(out, false);
}
// True when the wide format holds exactly the conversions given, in order ('d' an integer: d i u
// x X; 's' a wide string), with only flags and a width between '%' and the letter ("%%" is text).
bool WideFormatTakes(const std::u16string& format, const std::string& conversions);

// The format printed with the one integer a + b (text ids such as "ID_CHRONICLES_GAMESTART_%02d").
std::string FormatIndexedName(const char* format, std::int32_t a, std::int32_t b);

// Reads the held format texts (the 26 in-text symbols, the number formats, the font switches and
// the separators) from the string tables loaded now. A number format without exactly its one
// integer, or a symbol format without exactly its two strings, is replaced by a plain one.
void LoadFormatTexts();
// Drops the held texts: the separator is read from the tables at each call again and the number
// formats are the plain ones, as before the first LoadFormatTexts.
void ForgetFormatTexts();
// The held symbol of index 0-25 (its low byte), else "error intext symbol".
std::u16string InTextSymbol(std::uint32_t index);
constexpr int IN_TEXT_SYMBOLS = 26;

// Numbers.
void FormatNumberGrouped(std::u16string& out, std::int32_t value);
std::u16string NumberGroupedText(std::int32_t value);
std::u16string FormatNumber(std::int32_t value, bool grouped);
void FormatTextIdNumber(const std::string& textId, std::u16string& out, std::int32_t value);
void FormatGold(std::u16string& out, std::int32_t amount);
void FormatGoldInline(std::u16string& out, std::int32_t amount);
void FormatBarrelsInline(std::u16string& out, std::int32_t amount);
std::u16string FormatGoldInText(std::int32_t amount, bool inText);
std::u16string FormatBarrels(std::int32_t amount, bool inText);
std::u16string FormatNumberIconBold(std::int32_t value);
std::u16string FormatNumberIconBlack(std::int32_t value);
// Rounded half up to the decimals, the decimal separator in place of the point, with the barrel.
std::u16string FormatDecimal(float value, int decimals);
std::u16string FormatPercent(std::int32_t value);
std::u16string FormatRelation(std::int32_t a, std::int32_t b);
std::u16string FormatFromTo(std::int32_t a, std::int32_t b);

// Dates and times; a month outside 1-12 has an empty name.
void FormatDate(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
void FormatDateShort(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
// Day, month and year modulo 100, each with two digits.
void FormatDateNumeric(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
// A packed date: byte 0 day, byte 1 month, bytes 2-3 the year.
std::u16string DateText(std::uint32_t packed);
std::u16string DateTextShort(std::uint32_t packed);
std::u16string DateTextNumeric(std::uint32_t packed);
// The packed date of a world time.
std::uint32_t PackedDate(std::uint32_t worldTime);
// The abbreviated name of month 0-11, else "error".
std::u16string FormatMonthName(std::int32_t month);
std::u16string FormatTimeHHMM(std::int32_t hours, std::uint8_t minutes);

// Texts by index.
std::u16string FormatReputation(std::int32_t level);
std::u16string FormatRenown(std::uint8_t level);
void FormatRank(std::u16string& out, std::uint32_t rank);
std::u16string FormatRank(std::uint8_t rank, bool withLevel);
std::u16string FormatWealth(std::uint8_t level);
std::u16string FormatBuildingState(std::uint8_t state);
std::u16string FormatGoodName(std::uint8_t good);
std::u16string FormatShipType(std::uint8_t type);
void FormatNationName(std::u16string& out, std::uint8_t nation);
std::u16string FormatAmmo(std::uint8_t kind);

// Names.
std::u16string FormatFullName(const std::u16string& first, const std::u16string& last);
std::u16string FormatPersonName(std::uint16_t firstName, std::uint16_t lastName);
bool GetTownName(std::u16string& out, CStadtHandle town);
std::u16string TownNameText(CStadtHandle town);
std::u16string FormatConvoyName(CConvoyHandle convoy);
std::u16string FormatMsgBoxTownLink(CStadtHandle town);
std::u16string FormatMsgBoxLink(CConvoyHandle convoy);
std::u16string FormatTraderName(CHaendlerHandle trader);
// "ID_NAMEFORMAT_TRADER_RFL" with the trader's rank title, first name and last name; empty when
// the trader does not resolve.
void FormatTraderFullName(std::u16string& out, CHaendlerHandle trader);
std::u16string FormatCaptainName(CCaptainHandle captain, bool withRankSymbol);
// The rank symbol index (11-15) of three skill levels.
int CaptainRankSymbol(std::uint8_t a, std::uint8_t b, std::uint8_t c);
