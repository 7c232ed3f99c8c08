// The logbook's production problems: one row per town where the player's trading office has a
// production problem, by town name, with up to five of the six problem symbols centred in the
// row (raw material short, the town too poor to produce, jobs unfilled, more barrels than room,
// a workshop kind below full pay, a workshop unfinished). Double-clicking a row asks the town menu
// to enter that town (townChosen). Without problems it tells apart a player without production
// from one whose productions all run well.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include <sigc++/sigc++.h>

#include <cstdint>

class CKontor;

struct CProductionEntryRecord : CScrollListEntry {
    std::uint8_t flags = 0;
    CStadtHandle town;
};

class CProductionProblemsPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "PRODUKTION_PAGE_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "PRODUKTIONS_EINTRAG_800x600.screen";
    static constexpr std::uint8_t RAW_MATERIAL_SHORT = 0x01;
    static constexpr std::uint8_t TOWN_TOO_POOR = 0x02;
    static constexpr std::uint8_t JOBS_UNFILLED = 0x04;
    static constexpr std::uint8_t STORE_OVERFULL = 0x08;
    static constexpr std::uint8_t PAY_REDUCED = 0x10;
    static constexpr std::uint8_t WORKSHOP_UNFINISHED = 0x20;
    static constexpr int SYMBOLS = 6;
    static constexpr int SLOTS = 5;

    CProductionProblemsPage();
    ~CProductionProblemsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;
    void OnEntryHoverOn(CScrollListEntry* entry) override;
    void OnEntryHoverOff(CScrollListEntry* entry) override;

    // The problem bits of the office in its town.
    static std::uint8_t GetProblems(const CKontor& office);
    // The x of symbol k of count shown in a container of width w (symbols of width s).
    static int SymbolX(int w, int count, int k, int s);

    // The town of an activated row.
    sigc::signal<void(std::uint32_t)> townChosen;

private:
    void OnEntryActivated(CScrollListEntry* entry);
    void ShowNoProblems(bool empty);
};
