/*
 * Keeps a scrolling list of towns in step with the state of the player's offices. Update walks the
 * towns, gets each office's bit mask from GetProblems and adds, refills or removes the row whose
 * id is the town's handle value; FillEntry then turns the mask into placed symbols. The rows are
 * records allocated in Update, and the casts from CScrollListEntry rely on the list holding
 * nothing but CProductionEntryRecord. Create has to run first, because Update does nothing without
 * a root and the rest looks its controls up by name.
 */
#include "screens/logbook/CProductionProblemsPage.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CGoods.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CHaendlerInfo.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CGewerbe.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CSlider.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <vector>

namespace {

// The name is fetched from the town's handle on each call and not kept in the record. SortEntries
// and FillEntry both go through here, so the order and the shown text agree.
std::u16string NameOf(const CScrollListEntry* e)
{
    std::u16string name;
    GetTownName(name, static_cast<const CProductionEntryRecord*>(e)->town);
    return name;
}

}  // namespace

CProductionProblemsPage::CProductionProblemsPage() = default;

CProductionProblemsPage::~CProductionProblemsPage() = default;

// A result of 0 means no problem at all, which Update takes as the sign that the town needs no
// row.
std::uint8_t CProductionProblemsPage::GetProblems(const CKontor& office)
{
    std::uint8_t flags = 0;
    const CGoods& store = office.GetGoods();
    // The stock has to cover one day's need: with a daily need of 5, 4 units in store set the bit
    // and 5 do not. Goods without a daily need are passed over, so an empty store alone is no
    // problem.
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
        if (store.GetDailyRawMaterials(g) > 0 && store.GetUnits(g) < store.GetDailyRawMaterials(g))
            flags |= RAW_MATERIAL_SHORT;
    const CGewerbe* first = office.GetEnterprises().GetFirst();
    const CStadt* town = office.GetEnterprises().GetTown().Resolve();
    // Wealth counts only where the office has at least one enterprise, so an office without
    // production does not report a poor town.
    if (first != nullptr && town != nullptr && town->GetWealth() < 4)
        flags |= TOWN_TOO_POOR;
    std::int32_t missing = 0;
    for (const CGewerbe* node = first; node != nullptr; node = node->GetNext()) {
        // Jobs are scaled by productivity before the workers are compared: 30 jobs at 50 percent
        // make 15, so 12 workers leave 3 missing. The floor of 0 keeps a surplus in one enterprise
        // from hiding a gap in another.
        missing += std::max<std::int32_t>(0, std::int32_t(node->GetJobs()) * node->GetProductivity() / 100 -
                                                 node->GetWorkers());
        if (node->GetProductivity() < 100)
            flags |= PAY_REDUCED;
        if (node->GetUnfinished() != 0)
            flags |= WORKSHOP_UNFINISHED;
    }
    if (std::uint16_t(missing) != 0)
        flags |= JOBS_UNFILLED;
    if (office.GetOverflowBarrels() != 0)
        flags |= STORE_OVERFULL;
    return flags;
}

// The container is cut into SLOTS equal slots and the used ones are centred as a block. With w
// 200, count 3 and s 30, a slot is 40 wide and the block starts at 40, so symbol 1 lands at 40 +
// 40 + 5 = 85.
int CProductionProblemsPage::SymbolX(int w, int count, int k, int s)
{
    const int slot = w / SLOTS;
    const int start = (w - slot * count) / 2;
    return start + k * slot + (slot - s) / 2;
}

void CProductionProblemsPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    CreateControl("LOP_MsgTxtEx", "CTextBoxEx");
    CreateControl("LOP_HeadTxt", "CTextBoxEx");
    auto* bar = CreateControl<NVelLib::CSlider>("LOP_Scrollbar", "CSlider");
    auto* area = CreateControl<CScrollObject>("LOP_ScrollDrawable", "CScrollObject");
    CreateControl("LOP_NoProblems_Image", "CStatic");
    SetListLayout(5, NVelLib::CPoint(0, 10), false, 0, true);
    AttachScrollbar(area, bar);
    SetEntryTemplate(NLogbookParts::LoadEntryTemplate(ENTRY_SCREEN, GetRoot()));
    EnableInput(true);
    // The handler captures this, so it tests the token first and does nothing once the token has
    // expired.
    const std::weak_ptr<void> alive = AliveToken();
    signalActivated.connect([this, alive](CScrollListEntry* e) {
        if (!alive.expired())
            OnEntryActivated(e);
    });
    ShowNoProblems(Entries().empty());
    if (NVelLib::CDrawable* highlight = OptionalControl("LOP_HighLight"))
        highlight->Show(false);
}

void CProductionProblemsPage::Destroy()
{
    Reset();
    CBaseControl::Destroy();
}

void CProductionProblemsPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    const CHaendlerHandle player = GetPlayerHandle();
    bool changed = false;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        if ((t->GetFlags() & TOWN_KNOWN) == 0)
            continue;
        // The handle's value is the row id, which ties one row to one town and lets the next
        // Update find it again.
        const auto id = std::int32_t(t->GetHandle().GetValue());
        const CKontor* office = FindKontor(player, t->GetHandle());
        auto* row = static_cast<CProductionEntryRecord*>(EntryById(id));
        // A town without an office also yields 0, so its row goes when the player's office there
        // is gone.
        const std::uint8_t flags = office != nullptr ? GetProblems(*office) : 0;
        if (row != nullptr) {
            if (flags != 0) {
                if (row->flags != flags) {
                    row->flags = flags;
                    FillEntry(row);
                    changed = true;
                }
            } else {
                RemoveEntry(id, false);
                ShowNoProblems(Entries().empty());
                changed = true;
            }
        } else if (flags != 0) {
            auto* record = new CProductionEntryRecord;
            record->town = t->GetHandle();
            record->flags = flags;
            // The record belongs to the list once AddEntry accepts it; if it is refused, it is
            // still owned here and has to be deleted.
            if (AddEntry(id, record, true, false))
                changed = true;
            else
                delete record;
            ShowNoProblems(Entries().empty());
        }
    }
    // One Refresh after the loop serves all the changes of this pass, and a pass without changes
    // skips it.
    if (changed) {
        Refresh();
        NOrvane::Log().Write(1, FormatText("Logbook: problems page %d towns\n", int(Entries().size())));
    }
    ShowNoProblems(Entries().empty());
}

// Names compare by UTF-16 code unit, not by a language's alphabet, so a name beginning with an
// umlaut comes after those beginning with z.
void CProductionProblemsPage::SortEntries()
{
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    std::sort(entries.begin(), entries.end(),
              [](const CScrollListEntry* a, const CScrollListEntry* b) { return NameOf(a) < NameOf(b); });
}

void CProductionProblemsPage::FillEntry(CScrollListEntry* entry)
{
    const auto* r = static_cast<const CProductionEntryRecord*>(entry);
    std::vector<NVelLib::CDrawable*> shown;
    // Every symbol is hidden first, so none is left over from an earlier mask. Lower bits take the
    // slots first: with all six bits set, 0x20 finds five symbols collected and stays hidden.
    for (int i = 0; i < SYMBOLS; ++i) {
        NVelLib::CDrawable* symbol = FindEntryControl(entry->id, FormatIndexedName("LOP_Symbol_%02d", i, 0));
        if (symbol == nullptr)
            continue;
        symbol->Show(false);
        if ((r->flags & (1u << i)) != 0 && shown.size() < std::size_t(SLOTS))
            shown.push_back(symbol);
    }
    if (NVelLib::CDrawable* container = FindEntryControl(entry->id, "LOP_SymbolContainer")) {
        int w = 0;
        int h = 0;
        container->Size(w, h);
        NVelLib::CPoint at;
        container->Pos(at);
        // Here k counts the shown symbols, not the bits: mask 0x11 puts symbols 0 and 4 at places
        // 0 and 1 of 2. The container's own position is added because SymbolX is relative to its
        // left edge.
        for (std::size_t k = 0; k < shown.size(); ++k) {
            int sw = 0;
            int sh = 0;
            shown[k]->Size(sw, sh);
            shown[k]->SetPos(at.x + SymbolX(w, int(shown.size()), int(k), sw), at.y + (h - sh) / 2);
            shown[k]->Show(true);
        }
    }
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOP_TownName"), NameOf(entry));
}

void CProductionProblemsPage::OnEntryHoverOn(CScrollListEntry* entry)
{
    for (const char* part : {"LOP_HighLight", "LOP_HlFrame"})
        if (NVelLib::CDrawable* d = FindEntryControl(entry->id, part))
            d->Show(true);
}

void CProductionProblemsPage::OnEntryHoverOff(CScrollListEntry* entry)
{
    for (const char* part : {"LOP_HighLight", "LOP_HlFrame"})
        if (NVelLib::CDrawable* d = FindEntryControl(entry->id, part))
            d->Show(false);
}

void CProductionProblemsPage::OnEntryActivated(CScrollListEntry* entry)
{
    if (entry == nullptr)
        return;
    const CStadtHandle town = static_cast<const CProductionEntryRecord*>(entry)->town;
    NOrvane::Log().Write(1, FormatText("Logbook: problem town %u chosen\n", unsigned(town.GetValue())));
    // The town menu's handler may close the logbook and this page with it.
    townChosen.emit(town.GetValue());
}

// The message, its image and the heading swap places on the same condition. The text is chosen
// only when the list is empty and the player's info can be reached; otherwise the box keeps the
// text it had.
void CProductionProblemsPage::ShowNoProblems(bool empty)
{
    auto* message = RequireDrawable("LOP_MsgTxtEx", "CTextBoxEx");
    message->Show(empty);
    const CHaendler* player = GetPlayerHandle().Resolve();
    if (empty && player != nullptr && player->GetInfo() != nullptr)
        NInterfaceParts::SetText(message, LoadText(player->GetInfo()->workshops != 0 ? "IDTM_LOP_ALL_PRODUCTIONS_OK"
                                                                                     : "IDTM_LOP_NO_PRODUCTION"));
    RequireDrawable("LOP_HeadTxt", "CTextBoxEx")->Show(!empty);
    RequireDrawable("LOP_NoProblems_Image", "CStatic")->Show(empty);
}
