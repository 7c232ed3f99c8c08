// The small window about one pirate hideout: the pirate's portrait flag on both sides, his name,
// the date from which the hideout is active, how many convoys and ships belong to it in all and
// how many lie in its harbour, and its cannon towers. Not modal; its close button asks the town
// menu to close it. Every Update reads the island anew; a hideout that is gone keeps the texts.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

class CPirateHideoutInfo : public CBaseControl {
public:
    static constexpr const char* SCREEN = "PIRATENVERSTECK_INFO_800x600.screen";

    // A screen that cannot be set up leaves the window without a root (Update does nothing).
    void Create(NVelLib::CObject* parent) override;
    void Update() override;
    void SetIsland(CIslandHandle island) { m_island = island; }
    CIslandHandle Island() const { return m_island; }

    // The portrait of a hideout's pirate: the player's own, or the pirate's by his number.
    static std::string PortraitOf(bool playersIsland, std::uint8_t pirate);

private:
    CIslandHandle m_island;
};
