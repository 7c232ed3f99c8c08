// What every letter and chronicle class shares: its type id and category, its registration
// with the letter handler (create and load functions), and the names its texts are built from.
#pragma once

#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Events/Letters/CLetterHandler.h"

#include "OrvaneException.h"

#include <cstdint>
#include <cstring>
#include <string>

template <std::uint32_t TYPE, std::uint32_t CATEGORY>
class TLetterClass : public CLetterBase {
public:
    static constexpr std::uint32_t TYPE_ID = TYPE;

    explicit TLetterClass(CLetterHandle own) : CLetterBase(own, TYPE) {}

    std::uint32_t GetCategory() const override { return CATEGORY; }
    std::uint32_t GetVariant() const override { return 1; }
};

template <std::uint32_t TYPE>
using TChronicleClass = TLetterClass<TYPE, LETTER_CATEGORY_CHRONICLE>;

// Registers a class by its TYPE_ID with its static Create and the handler's load function.
template <class T>
bool RegisterLetterClass()
{
    return GetLetterHandler().RegisterType(T::TYPE_ID, &T::Create, &CLetterHandler::LoadLetter<T>);
}

namespace NLetterText {

// The type id in front of every create-data record.
inline std::uint32_t CreateDataClass(const void* data)
{
    std::uint32_t id = 0;
    std::memcpy(&id, data, sizeof id);
    return id;
}

[[noreturn]] inline void Fail(const char* text)
{
    throw NOrvane::CException(0, "%s", text);
}

inline std::u16string Name(std::uint8_t kind, std::uint32_t index)
{
    std::u16string out;
    g_Names.FormatName(kind, std::uint16_t(index > 0xffff ? 0xffff : index), out);
    return out;
}

inline std::u16string TownName(CStadtHandle town)
{
    std::u16string out;
    g_Names.GetTownName(town, out);
    return out;
}

inline std::u16string NationName(std::uint32_t nation)
{
    return Name(CNames::KIND_NATION, nation);
}

// "first last" of a first-name and a surname index.
inline std::u16string FullName(std::uint32_t first, std::uint32_t last)
{
    return Name(CNames::KIND_FIRST_NAME, first) + u" " + Name(CNames::KIND_LAST_NAME, last);
}

inline std::u16string RankText(std::uint32_t rank)
{
    std::u16string out;
    FormatRank(out, rank);
    return out;
}

inline std::u16string Grouped(std::int32_t value)
{
    return NumberGroupedText(value);
}

inline std::u16string GoldInline(std::int32_t amount)
{
    std::u16string out;
    FormatGoldInline(out, amount);
    return out;
}

inline std::u16string Barrels(std::int32_t amount)
{
    std::u16string out;
    FormatBarrelsInline(out, amount);
    return out;
}

// The player's display name and rank; empty and 0 without a player.
inline std::u16string PlayerName()
{
    std::u16string out;
    if (const CHaendler* player = GetPlayerHandle().Resolve())
        player->FormatName(out);
    return out;
}

inline std::uint8_t PlayerRank()
{
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? player->GetRank() : 0;
}

inline std::u16string Decimal(std::uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace NLetterText
