// What every letter and chronicle class shares: its type id and category, its registration
// with the letter handler (create and load functions), the template that gives its Create and
// its save code, and the names its texts are built from.
#pragma once

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/TextFormat.h"

#include "OrvaneException.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

template <std::uint32_t TYPE, std::uint32_t CATEGORY>
class TLetterClass : public CLetterBase {
public:
    static constexpr std::uint32_t TYPE_ID = TYPE;

    explicit TLetterClass(CLetterHandle own) : CLetterBase(own, TYPE) {}

    std::uint32_t GetCategory() const override { return CATEGORY; }
    std::uint32_t GetVariant() const override { return 1; }
};

// Registers a class by its TYPE_ID with its static Create and the handler's load function.
template <class T>
bool RegisterLetterClass(CLetterHandler& handler)
{
    return handler.RegisterType(T::TYPE_ID, &T::Create, &CLetterHandler::LoadLetter<T>);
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

// A letter or chronicle class T is its fields, its texts and its fill:
// - `template <class V> void Fields(V& v)`: its own fields behind the common record (none when
//   it declares no Fields);
// - GetText and GetSubject;
// - `void Fill(const CreateData& d)` (or `bool Fill`, false when no letter is made): the class's
//   own checks (`Refuse` throws its "<NAME>::Create : ..." text), its fields from the create data
//   and its filing (`Post*` or `PostChronicle`).
// T names itself in NAME and gives its CreateData, whose first field is the type id. The
// template gives Create, with the type check of the create data and its failure text ("<NAME>::
// Create : received invalid create data class"; a class that takes any create data sets
// CHECKS_CREATE_TYPE false), and the save code.
template <class T, std::uint32_t TYPE, std::uint32_t CATEGORY>
class TLetter : public TLetterClass<TYPE, CATEGORY> {
public:
    struct CreateData {
        std::uint32_t type = TYPE;
    };
    static constexpr bool CHECKS_CREATE_TYPE = true;

    explicit TLetter(CLetterHandle own) : TLetterClass<TYPE, CATEGORY>(own) {}

    // The object is made before the class's own checks; one that a check refuses is destroyed
    // unfiled.
    static CLetterBase* Create(CLetterHandle handle, const void* data)
    {
        if constexpr (T::CHECKS_CREATE_TYPE) {
            if (NLetterText::CreateDataClass(data) != TYPE)
                Refuse("received invalid create data class");
        }
        const auto& d = *static_cast<const typename T::CreateData*>(data);
        std::unique_ptr<T> letter(new T(handle));
        if constexpr (std::is_same_v<decltype(letter->Fill(d)), bool>) {
            if (!letter->Fill(d))
                return nullptr;
        } else {
            letter->Fill(d);
        }
        return letter.release();
    }

    [[noreturn]] static void Refuse(const char* what)
    {
        NLetterText::Fail((std::string(T::NAME) + "::Create : " + what).c_str());
    }

    void MemoryWrite(CMemStream& stream) const override
    {
        CFieldWriter writer(stream);
        const_cast<TLetter&>(*this).Record(writer);
    }
    void MemoryRead(CMemStream& stream, std::uint32_t version) override
    {
        CFieldReader reader(stream, version);
        Record(reader);
    }

    template <class V>
    void Fields(V& /*v*/)
    {
    }

private:
    template <class V>
    void Record(V& v)
    {
        this->CommonFields(v);
        static_cast<T&>(*this).Fields(v);
    }
};

template <class T, std::uint32_t TYPE>
using TChronicle = TLetter<T, TYPE, LETTER_CATEGORY_CHRONICLE>;
