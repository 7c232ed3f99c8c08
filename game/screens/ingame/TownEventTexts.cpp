/*
 * Turns a town's flags, alert byte and warnings into texts for the player. GetTownEventStatus
 * reduces them to one status number, which BuildTownEventText turns into a text, reading the town
 * again for the details. The citizen remarks take a separate path: DrawCitizenRemark rolls a topic
 * and a wording, and CitizenRemark finds the text. An empty string means there is nothing to say.
 */
#include "screens/ingame/TownEventTexts.h"

#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Towns/CStadt.h"

#include <cstdlib>

namespace NTownEventTexts {

// Null is a normal answer for kinds without a text here; QueueEventKey relies on it to go on to
// its other tests.
const char* EventKindKey(std::uint8_t kind)
{
    switch (kind) {
    case 2:
        return "IDT_EVENT_LAGERVERNICHTUNG";
    case 3:
        return "IDT_EVENT_WAREN_WEG";
    case 4:
        return "IDT_EVENT_SIEDLER_WEG";
    case 5:
        return "IDT_EVENT_WAREN";
    case 7:
        return "IDT_EVENT_TRADER";
    default:
        return nullptr;
    }
}

namespace {

// The town's event byte values with a text of their own.
const char* QueueEventKey(const CStadt& town)
{
    const std::uint32_t flags = town.GetFlags();
    const std::uint8_t byte = town.GetAlertState();
    // The alert byte wins over the flags: a byte of 3 during a strike gives the text for 3, not
    // the strike's.
    if (const char* key = EventKindKey(byte))
        return key;
    if ((flags & TOWN_STRIKE) != 0 || byte == 8)
        return "IDT_EVENT_IGM";
    if ((flags & TOWN_CROPS_LOST) != 0 || byte == 11)
        return "IDT_EVENT_ERNTE";
    if (byte == 6 || byte == 10)
        return "IDT_EVENT_SPREAD_PLAGUE";
    if (byte == 9)
        return "IDT_EVENT_RATS";
    return "IDT_EVENT_MILITARY";
}

std::u16string Variant(const std::string& key, int variant)
{
    // Variant 1 is the plain key; any other value takes the key ending in _A, so both texts must
    // exist.
    return LoadText(variant == 1 ? key : key + "_A");
}

}  // namespace

// The order of the tests is the priority, not the size of the numbers: a town with both plague and
// gold reports 2, and rats (7) come before the alert byte (0). The result -1 means no event, for
// which BuildTownEventText gives an empty text.
std::int32_t GetTownEventStatus(const CStadt& town)
{
    const std::uint32_t flags = town.GetFlags();
    if ((flags & (TOWN_ATTACKED_FROM_SEA | TOWN_ATTACKED_FROM_LAND)) != 0)
        return 1;
    if ((flags & TOWN_PLAGUE) != 0)
        return 2;
    if ((flags & TOWN_STARVATION) != 0)
        return 3;
    if ((flags & TOWN_RATS) != 0)
        return 7;
    if (town.GetAlertState() != 0 || (flags & (TOWN_STRIKE | TOWN_CROPS_LOST)) != 0)
        return 0;
    if ((town.GetWarnings() & WARN_CONVOY) != 0)
        return 5;
    if ((flags & TOWN_GOLD) != 0)
        return 4;
    if (town.GetStormDays() != 0)
        return 8;
    return -1;
}

std::u16string BuildTownEventText(const CStadt& town, std::int32_t status)
{
    switch (status) {
    case 0:
        return LoadText(QueueEventKey(town));
    case 1:
        // Attacked from both sides: the sea side's text.
        return LoadText((town.GetFlags() & TOWN_ATTACKED_FROM_SEA) != 0 ? "IDT_EVENT_ATTACK_SEASIDE"
                                                                        : "IDT_EVENT_ATTACK_LANDSIDE");
    case 2:
        return LoadText("IDT_EVENT_SEUCHE");
    case 3:
        return LoadText("IDT_EVENT_HUNGER");
    case 4:
        return LoadText("IDT_EVENT_GOLDFUND");
    case 5:
        return LoadText("IDT_EVENT_SCHATZFLOTTE");
    case 7:
        return LoadText("IDT_EVENT_RATTEN");
    case 8:
        return LoadText("IDT_EVENT_STURM");
    default:
        return std::u16string();
    }
}

std::u16string CitizenRemark(CStadtHandle handle, CHaendlerHandle player, int topic, int variant)
{
    const CStadt* town = handle.Resolve();
    const CHaendler* trader = g_Traders.Get(player);
    if (town == nullptr || trader == nullptr || !trader->IsInUse())
        return std::u16string();
    // Topic 0 always returns from this block. A value of 20 or more names no good, and the citizen
    // then says that nothing is lacking.
    if (topic == 0) {
        const std::uint8_t needed = town->GetWatchedGood();
        if (needed < 20)
            return FillText(variant == 1 ? "ID_STADT_BUERGER_WAREKNAPP" : "ID_STADT_BUERGER_WAREKNAPP_A",
                            {FormatGoodName(needed)});
        return Variant("ID_STADT_BUERGER_ALLESVORHANDEN", variant);
    }
    // If none of these events applies, topic 1 falls through to the reputation remark, which is
    // also what topic 2 gets.
    if (topic == 1) {
        const std::uint32_t flags = town->GetFlags();
        if ((flags & TOWN_PLAGUE) != 0)
            return LoadText("ID_STADT_BUERGER_SEUCHE");
        if ((flags & TOWN_STARVATION) != 0)
            return LoadText("ID_STADT_BUERGER_HUNGERSNOT");
        if ((flags & TOWN_GOLD) != 0)
            return LoadText("ID_STADT_BUERGER_GOLDFUND");
        if ((town->GetWarnings() & WARN_CONVOY) != 0)
            return LoadText("ID_STADT_BUERGER_SCHATZFLOTTE");
    }
    const std::int32_t level = trader->GetRepLevel(town->GetNation());
    // Levels other than 1, 2 and 3, negative ones included, use the text for 0.
    const char* key = level == 3   ? "ID_STADT_BUERGER_ANSEHEN_3"
                      : level == 2 ? "ID_STADT_BUERGER_ANSEHEN_2"
                      : level == 1 ? "ID_STADT_BUERGER_ANSEHEN_1"
                                   : "ID_STADT_BUERGER_ANSEHEN_0";
    return Variant(key, variant);
}

std::u16string DrawCitizenRemark(CStadtHandle town, CHaendlerHandle player)
{
    // Returning before the draws leaves the shared rand() sequence untouched when no remark is
    // possible.
    if (town.Resolve() == nullptr || g_Traders.Get(player) == nullptr)
        return std::u16string();
    // Topic is 0 to 2 and variant 0 or 1. The event texts under topic 1 have a single wording and
    // ignore the variant.
    const int topic = std::rand() % 3;
    const int variant = std::rand() & 1;
    return CitizenRemark(town, player, topic, variant);
}

}  // namespace NTownEventTexts
