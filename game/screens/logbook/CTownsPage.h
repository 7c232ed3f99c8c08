// The chronicle's town list: every town the player has discovered, the most populous first, with
// its name, its nation's flag (the player's own flag for a town of his), its population and its
// wealth level; below the list the population of all the world's towns, discovered or not.
// Entries are keyed by the town handle and never removed by Update.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <string>

namespace NVelLib {
class CTextBoxEx;
}

struct TownEntryRecord : CScrollListEntry {
    CStadtHandle town;
};

class CTownsPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "STAEDTE_PAGE_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "STADT_ENTRY_800x600.screen";

    CTownsPage();
    ~CTownsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;

    // The flag picture of a town: the player's own flag file for his town, else the nation's.
    static std::string FlagPath(std::uint32_t townFlags, std::uint8_t nation);

private:
    NVelLib::CTextBoxEx* m_total = nullptr;
};
