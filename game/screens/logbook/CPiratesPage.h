// The chronicle's pirates: every pirate island strong enough to be heard of, the player's own
// island, and the pirates whose island is gone while the player still has a reward to collect on
// them. Each entry shows the pirate's name, the island's founding date, its hideout (or the
// player island's meeting town), its convoys and ships out at sea, the reward or the player's
// loot share, and the pirate's flag; the most ships come first. Entries are keyed by the island's
// handle, or by the pirate's index (0-29) for a pirate without an island.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <string>

class CPiratesIsland;

struct PirateEntryRecord : CScrollListEntry {
    std::u16string name;
    std::uint8_t convoys = 0;
    std::uint16_t ships = 0;
    std::int32_t value = 0;
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    std::uint32_t growth = 0;
    bool playerIsland = false;
    bool known = false;
    CStadtHandle meetingTown;
    std::int32_t pirateIndex = -1;
    bool islandless = false;
};

class CPiratesPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "CHRONIK_PIRATEN_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "PIRATEN_EINTRAG_800x600.screen";
    static constexpr const char* PLAYER_FLAG = "images\\interface\\piraten\\spielerpirat.aim";
    // An island is heard of once its growth is above this.
    static constexpr std::uint32_t KNOWN_GROWTH = 170;

    CPiratesPage();
    ~CPiratesPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;

    static bool IsListed(const CPiratesIsland& island);
    // The entry's figures from the island as it is now (the player's reward from his account).
    static void FillRecord(PirateEntryRecord& record, const CPiratesIsland& island);
    // The entry of a pirate whose island is gone, with the reward still owed on him.
    static void FillIslandlessRecord(PirateEntryRecord& record, std::uint8_t pirateIndex, std::int32_t reward);
    // The texts of the place column: its caption and its value.
    static std::string PlaceCaptionId(const PirateEntryRecord& record);
    static std::u16string PlaceText(const PirateEntryRecord& record);
    // The flag picture ("" for none).
    static std::string FlagPath(const PirateEntryRecord& record);

private:
    void ShowNoEntries();
    bool HasPirateIndex(std::int32_t index) const;

    int m_logged = -1;
};
