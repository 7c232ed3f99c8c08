// The chronicle's first page: the world's news (the letter handler's chronicle entries), newest
// first, each with its date, caption, a symbol by the entry's type and its text. A second entry of
// the same day goes without its date heading, 40 pixels higher. Entries are keyed by their letter
// handle; Update adds the new ones and removes those whose entry is gone.
#pragma once

#include "Frontend2D/Drawables/CScrollListControl.h"

#include <cstdint>
#include <string>

class CScrollObject;

struct ChronicleEntryRecord : CScrollListEntry {
    std::uint32_t typeId = 0;
    std::uint8_t relation = 0;  // a relation entry's relation (1 war)
    std::uint8_t day = 0;
    std::uint8_t month = 0;
    std::uint16_t year = 0;
    std::u16string caption;
    std::u16string text;
};

class CChronicleEventsPage : public CScrollListControl {
public:
    static constexpr const char* SCREEN = "CHRONIK_ENTRIES_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "CHRONIK_EINTRAG_800x600.screen";
    static constexpr int GAP = 15;
    static constexpr int SAME_DAY_RISE = 40;

    CChronicleEventsPage();
    ~CChronicleEventsPage() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    std::int32_t LayoutEntries() override;
    void SortEntries() override;
    void FillEntry(CScrollListEntry* entry) override;

    // The symbol's name of an entry type (a relation entry by its relation), empty for none.
    static std::string SymbolOf(std::uint32_t typeId, std::uint8_t relation);

private:
    void ShowNoEntryText();

    NVelLib::CDrawable* m_template = nullptr;
};
