// The interface's text helpers used by the letters, the chronicle entries and the messages: every
// text comes from the string tables by its text id, values are inserted through the numbered
// placeholders (%1, %2, ...) in the order given, and numbers are grouped by the locale
// separator. Without a string manager every text is empty.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <initializer_list>
#include <string>

// The text of a text id.
std::u16string LoadText(const std::string& textId);
// The text of a text id with its placeholders filled by the arguments in order.
std::u16string FillText(const std::string& textId, std::initializer_list<std::u16string> args);

// The format printed with the one integer a + b (text ids such as "ID_CHRONICLES_GAMESTART_%02d").
std::string FormatIndexedName(const char* format, std::int32_t a, std::int32_t b);

// The number in digits, groups of three joined by the text of "IDTM_FORMAT_LOCALE_SEP", sign kept.
void FormatNumberGrouped(std::u16string& out, std::int32_t value);
std::u16string NumberGroupedText(std::int32_t value);

void FormatGold(std::u16string& out, std::int32_t amount);
void FormatGoldInline(std::u16string& out, std::int32_t amount);
void FormatBarrelsInline(std::u16string& out, std::int32_t amount);
// The column form of a barrel amount (the same text as the inline form).
void FormatBarrels(std::u16string& out, std::int32_t amount);

// "ID_DATUM_FORMAT" / "ID_DATUM_ABK_FORMAT" with the day, the month's (abbreviated) name and the year.
void FormatDate(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
void FormatDateShort(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
// Day, month and year modulo 100, each with two digits ("IDTM_DATUM_NUM_FORMAT").
void FormatDateNumeric(std::u16string& out, std::int32_t day, std::int32_t month, std::int32_t year);
// Hours and minutes, each with two digits ("IDTM_FORMAT_TIME_HHMM").
std::u16string FormatTimeHHMM(std::int32_t hours, std::uint8_t minutes);
// The date of a world time.
std::u16string DateText(std::uint32_t worldTime);
std::u16string DateTextShort(std::uint32_t worldTime);

// "IDTM_ANSEHEN_%d" for levels 0-3, else "Invalid".
std::u16string FormatReputation(std::int32_t level);
// "IDTM_RANG_%02d" for ranks 0-16, else "Invalid rang".
void FormatRank(std::u16string& out, std::uint32_t rank);

// "ID_NAMEFORMAT_TRADER_RFL" with the trader's rank title, first name and last name; empty when
// the trader does not resolve.
void FormatTraderFullName(std::u16string& out, CHaendlerHandle trader);

// A town's or a convoy's name as a link of a message box: "IDTM_FORMAT_MSGBOX_LINK" with the
// black font switch, the name and the bold font switch.
std::u16string FormatMsgBoxTownLink(CStadtHandle town);
std::u16string FormatMsgBoxLink(CConvoyHandle convoy);
