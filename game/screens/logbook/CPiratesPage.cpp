/*
 * Keeps a scroll list of pirates in step with the world without rebuilding it. An entry is either
 * an island, with the island's handle value as its id, or a pirate without a listed island but
 * with a bounty, with the pirate's index as its id. Update first drops islands that are gone, then
 * refreshes, adds or removes the existing ones, and last handles the bounties, which depend on the
 * island entries being settled. The Fill functions copy the game state into records, and FillEntry
 * turns a record into the texts and flag of its row.
 */
#include "screens/logbook/CPiratesPage.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <vector>

namespace {

// An index outside the pirate names, or no player, gives 0, which Update treats as no bounty.
std::int32_t RewardOf(std::uint8_t pirateIndex)
{
    if (pirateIndex >= CPiratesIsland::NAMES)
        return 0;
    const CHaendler* player = GetPlayerHandle().Resolve();
    return player != nullptr ? player->GetAccount().GetBounty(pirateIndex) : 0;
}

std::u16string PirateName(std::uint8_t pirateIndex)
{
    std::u16string name;
    g_Names.FormatName(CNames::KIND_PIRATE, pirateIndex, name);
    return name;
}

}  // namespace

CPiratesPage::CPiratesPage() = default;

CPiratesPage::~CPiratesPage() = default;

bool CPiratesPage::IsListed(const CPiratesIsland& island)
{
    // The player's own islands are listed at any strength, others only once they have grown beyond
    // KNOWN_GROWTH.
    return island.IsPlayerIsland() || island.GetStrength() > KNOWN_GROWTH;
}

void CPiratesPage::FillRecord(PirateEntryRecord& record, const CPiratesIsland& island)
{
    std::uint16_t convoys = 0;
    std::uint16_t ships = 0;
    island.CountConvoys(convoys, ships);
    // The record holds the convoys in one byte, so larger counts stop at 255; a plain cast would
    // turn 300 into 44.
    record.convoys = std::uint8_t(std::min<std::uint16_t>(convoys, 255));
    record.ships = ships;
    record.growth = island.GetStrength();
    CWelt::CalcDate(island.GetActiveSince(), record.day, record.month, record.year);
    record.playerIsland = island.IsPlayerIsland();
    record.islandless = false;
    if (record.playerIsland) {
        // The player's island is named after its founder; its name bytes are a first and a
        // last name, not a pirate's.
        record.name = FormatPersonName(island.FirstNameId, island.NameIndex);
        // The share is unsigned and is limited to the largest signed value; 3000000000 would
        // otherwise turn negative.
        record.value = std::int32_t(std::min<std::uint32_t>(island.GetPendingBootyShare(), 0x7fffffff));
        record.meetingTown = island.GetTown();
        record.known = false;
        // The name byte of a player's island is no pirate's number. With -1 HasPirateIndex cannot
        // mistake the island for the home of a pirate.
        record.pirateIndex = -1;
        return;
    }
    record.name = island.NameIndex != 255 ? PirateName(island.NameIndex) : std::u16string();
    record.value = RewardOf(island.NameIndex);
    // Records are refilled in place, so the fields that only a player's island uses are cleared
    // too.
    record.meetingTown = CStadtHandle();
    record.known = island.IsKnown();
    record.pirateIndex = island.NameIndex;
}

// Sets no date: FillEntry shows IDTM_NIL_VALUE instead for an entry without an island.
void CPiratesPage::FillIslandlessRecord(PirateEntryRecord& record, std::uint8_t pirateIndex, std::int32_t reward)
{
    record.name = PirateName(pirateIndex);
    record.islandless = true;
    record.value = reward;
    record.playerIsland = false;
    record.known = false;
    record.pirateIndex = pirateIndex;
    record.convoys = 0;
    record.ships = 0;
}

std::string CPiratesPage::PlaceCaptionId(const PirateEntryRecord& record)
{
    return record.playerIsland ? "IDTM_CHP_TREFFPUNKT" : "IDTM_CHP_VERSTECK";
}

std::u16string CPiratesPage::PlaceText(const PirateEntryRecord& record)
{
    if (record.playerIsland) {
        std::u16string town;
        GetTownName(town, record.meetingTown);
        return town;
    }
    return LoadText(record.islandless ? "IDTM_CHP_DESTROYED"
                    : record.known    ? "IDTM_CHP_BEKANNT"
                                      : "IDTM_CHP_UNBEKANNT");
}

std::string CPiratesPage::FlagPath(const PirateEntryRecord& record)
{
    if (record.playerIsland)
        return PLAYER_FLAG;
    // The empty path means no picture, and FillEntry then leaves the flag unloaded. Index 3 gives
    // pirat03.aim.
    if (record.pirateIndex < 0 || record.pirateIndex >= CPiratesIsland::NAMES)
        return std::string();
    return FormatText("images\\interface\\piraten\\pirat%02d.aim", int(record.pirateIndex));
}

void CPiratesPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    auto* bar = CreateControl<NVelLib::CSlider>("CHP_Scrollbar", "CSlider");
    auto* area = CreateControl<CScrollObject>("CHP_ScrollDrawable", "CScrollObject");
    SetListLayout(10, NVelLib::CPoint(0, 10), false, 0, true);
    AttachScrollbar(area, bar);
    SetEntryTemplate(NLogbookParts::LoadEntryTemplate(ENTRY_SCREEN, GetRoot()));
    // The list is still empty here, so the empty-view text stands until Update adds an entry.
    ShowNoEntries();
}

void CPiratesPage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CPiratesPage::ShowNoEntries()
{
    const bool empty = Entries().empty();
    RequireDrawable("CHP_NoEntry_1", "CTextBoxEx")->Show(empty);
    RequireDrawable("CHP_MsgBg", "CStatic")->Show(empty);
}

bool CPiratesPage::HasPirateIndex(std::int32_t index) const
{
    return std::any_of(Entries().begin(), Entries().end(), [index](const CScrollListEntry* e) {
        // The cast relies on this page adding nothing but PirateEntryRecords to its list.
        return static_cast<const PirateEntryRecord*>(e)->pirateIndex == index;
    });
}

void CPiratesPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    // An island that is gone leaves the list: its pirate may come back as one without an island.
    std::vector<std::int32_t> gone;
    // The ids are collected first and removed afterwards, because RemoveEntry changes the list
    // being walked. Entries without an island are passed over: their id is a pirate index and not
    // a handle.
    for (const CScrollListEntry* e : Entries())
        if (!static_cast<const PirateEntryRecord*>(e)->islandless &&
            CIslandHandle(CObjectHandle(std::uint32_t(e->id))).Resolve() == nullptr)
            gone.push_back(e->id);
    for (const std::int32_t id : gone) {
        RemoveEntry(id, true);
        ShowNoEntries();
    }
    for (CPiratesIsland* island = g_Islands.GetFirst(); island != nullptr;
         island = g_Islands.GetNext(island->GetHandle())) {
        const auto id = std::int32_t(island->GetHandle().GetValue());
        if (auto* record = static_cast<PirateEntryRecord*>(EntryById(id))) {
            if (IsListed(*island)) {
                FillRecord(*record, *island);
                FillEntry(record);
                Refresh();
            } else {
                // An island that still exists but has shrunk to KNOWN_GROWTH or less leaves the
                // list again.
                RemoveEntry(id, true);
                ShowNoEntries();
            }
        } else if (IsListed(*island)) {
            auto* added = new PirateEntryRecord;
            FillRecord(*added, *island);
            // The list takes over the record when AddEntry succeeds; if it refuses, the record
            // still belongs to this function and is deleted here.
            if (AddEntry(id, added, true, true))
                ShowNoEntries();
            else
                delete added;
        }
    }
    for (std::uint8_t i = 0; i < CPiratesIsland::NAMES; ++i) {
        const std::int32_t reward = RewardOf(i);
        // A pirate gets such an entry if he has a bounty, has none yet and no listed island bears
        // his index. When the island of pirate 5 is gone, the first step has already removed its
        // entry, so with a bounty on him he returns under id 5 in the same Update.
        if (reward != 0 && EntryById(i) == nullptr && !HasPirateIndex(i)) {
            auto* added = new PirateEntryRecord;
            FillIslandlessRecord(*added, i, reward);
            if (AddEntry(i, added, true, true))
                ShowNoEntries();
            else
                delete added;
        } else if (reward == 0 && EntryById(i) != nullptr) {
            // Once the bounty is back to 0, nothing keeps a pirate without an island in the list.
            RemoveEntry(i, true);
            ShowNoEntries();
        }
    }
    // Update runs repeatedly, so the count is logged only when it differs from the last one
    // logged.
    if (int(Entries().size()) != m_logged) {
        m_logged = int(Entries().size());
        NOrvane::Log().Write(1, FormatText("Chronicle: pirates page %d entries\n", m_logged));
    }
}

void CPiratesPage::SortEntries()
{
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    // Most ships first. The comparison must stay strict for std::sort, and entries with equal ship
    // counts have no fixed order.
    std::sort(entries.begin(), entries.end(), [](const CScrollListEntry* a, const CScrollListEntry* b) {
        return static_cast<const PirateEntryRecord*>(a)->ships > static_cast<const PirateEntryRecord*>(b)->ships;
    });
}

void CPiratesPage::FillEntry(CScrollListEntry* entry)
{
    const auto& r = *static_cast<const PirateEntryRecord*>(entry);
    const auto text = [&](const char* part, const std::u16string& value) {
        NInterfaceParts::SetText(FindEntryControl(r.id, part), value);
    };
    text("CHP_Name", r.name);
    // The date is packed with the day in the low byte, the month in the next and the year above
    // them: day 3, month 5, year 1650 gives 3 + 1280 + 108134400 = 108135683.
    text("CHP_DatumTxt", r.islandless ? LoadText("IDTM_NIL_VALUE")
                                      : DateTextShort(std::uint32_t(r.day) | (std::uint32_t(r.month) << 8) |
                                                      (std::uint32_t(r.year) << 16)));
    text("CHP_Ort", LoadText(PlaceCaptionId(r)));
    text("CHP_OrtTxt", PlaceText(r));
    text("CHP_KonvoiCnt", FormatNumber(r.convoys, true));
    text("CHP_ShipCnt", FormatNumber(r.ships, true));
    text("CHP_BeuteTxt", FormatGoldInText(r.value, false));
    text("CHP_Beute", LoadText(r.playerIsland ? "IDTM_CHP_BEUTEANTEIL" : "IDTM_CHP_BELOHUNG"));
    // The picture is loaded only while the flag has no texture, so refilling the row on later
    // updates does not load it again. A missing control, or one of another type, makes the cast
    // null and is skipped.
    if (auto* flag = dynamic_cast<CDynamicImg*>(FindEntryControl(r.id, "CHP_PiratenFlagge"));
        flag != nullptr && flag->GetTexture() == nullptr) {
        const std::string path = FlagPath(r);
        if (!path.empty() && flag->LoadImage(path)) {
            int w = 0;
            int h = 0;
            flag->Size(w, h);
            flag->SetRect(NVelLib::CRect(0, 0, h, w));
        }
    }
}
