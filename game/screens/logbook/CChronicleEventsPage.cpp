/*
 * Mirrors the letter handler's chronicle list into a scroll list, with one heap record for each
 * listed entry. Update compares the handles of both sides, adds what is new, removes what is gone
 * and asks for one Refresh if anything changed. The list's hooks do the rest: SortEntries puts the
 * newest first, FillEntry writes a record into its row, and LayoutEntries stacks the rows.
 * LayoutEntries compares direct neighbours only, so its day grouping depends on the sorted order.
 */
#include "screens/logbook/CChronicleEventsPage.h"

#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CWelt.h"
#include "Simulation/Events/Letters/CChronicleNationRelations.h"
#include "Simulation/Events/Letters/CLetterHandler.h"
#include "screens/logbook/LogbookParts.h"

#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t KIND_CHRONICLE = 4;

struct SSymbol {
    std::uint32_t type;
    const char* name;
};

// Rows are grouped by symbol and not sorted by type, so SymbolOf scans them one by one. Type 20 is
// absent because its symbol also depends on the relation.
constexpr SSymbol SYMBOLS[] = {{16, "Tm2_ChronikSymbol_Stadt_Seuche"},
                               {17, "Tm2_ChronikSymbol_Stadt_Goldfund"},
                               {18, "Tm2_ChronikSymbol_Flotte"},
                               {19, "Tm2_ChronikSymbol_Stadt"},
                               {45, "Tm2_ChronikSymbol_Stadt"},
                               {46, "Tm2_ChronikSymbol_Stadt"},
                               {51, "Tm2_ChronikSymbol_Stadt"},
                               {52, "Tm2_ChronikSymbol_Stadt"},
                               {58, "Tm2_ChronikSymbol_Stadt"},
                               {22, "Tm2_ChronikSymbol_Pirat_versenkt"},
                               {32, "Tm2_ChronikSymbol_Pirat_versenkt"},
                               {23, "Tm2_ChronikSymbol_Pirat"},
                               {29, "Tm2_ChronikSymbol_Pirat"},
                               {30, "Tm2_ChronikSymbol_Pirat"},
                               {31, "Tm2_ChronikSymbol_Pirat"},
                               {33, "Tm2_ChronikSymbol_Pirat"},
                               {24, "Tm2_ChronikSymbol_Stadt_Hungersnot"},
                               {25, "Tm2_ChronikSymbol_Stadt_Angriff"},
                               {37, "Tm2_ChronikSymbol_Stadt_Angriff"},
                               {26, "Tm2_ChronikSymbol_Militaeraktion"},
                               {34, "Tm2_ChronikSymbol_Militaeraktion"},
                               {49, "Tm2_ChronikSymbol_Militaeraktion"},
                               {35, "Tm2_ChronikSymbol_Militaerkonvoi_versenkt"},
                               {36, "Tm2_ChronikSymbol_Stadt_Ratte"},
                               {38, "Tm2_ChronikSymbol_Stadt_Pirat"},
                               {48, "Tm2_ChronikSymbol_Stadt_Pirat"},
                               {39, "Tm2_ChronikSymbol_Stadt_Eingeborene"},
                               {40, "Tm2_ChronikSymbol_Sturm"},
                               {41, "Tm2_ChronikSymbol_Stadt_Feuer"}};

std::uint32_t KeyOf(const ChronicleEntryRecord& r)
{
    return NLogbookParts::DateKey(r.day, r.month, r.year);
}

bool SameDay(const ChronicleEntryRecord& a, const ChronicleEntryRecord& b)
{
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

}  // namespace

CChronicleEventsPage::CChronicleEventsPage() = default;

CChronicleEventsPage::~CChronicleEventsPage() = default;

std::string CChronicleEventsPage::SymbolOf(std::uint32_t typeId, std::uint8_t relation)
{
    // Relation 1 gets the military symbol, every other value the dove, including the default 0 of
    // a record without a relation.
    if (typeId == 20)
        return relation == 1 ? "Tm2_ChronikSymbol_Militaeraktion" : "Tm2_ChronikSymbol_Friedenstaube";
    for (const SSymbol& s : SYMBOLS)
        if (s.type == typeId)
            return s.name;
    // FillEntry takes the empty name as a sign to leave the row's image as it is.
    return std::string();
}

void CChronicleEventsPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    auto* bar = CreateControl<NVelLib::CSlider>("CHE_Scrollbar", "CSlider");
    auto* area = CreateControl<CScrollObject>("CHE_ScrollDrawable", "CScrollObject");
    CreateControl("CHE_NoEntry_1", "CTextBoxEx");
    CreateControl("CHE_MsgBg", "CStatic");
    SetListLayout(GAP, NVelLib::CPoint(0, 10), false, 0, false);
    // The template is loaded with the page's root, so this has to come after SetupFromFile has
    // succeeded.
    m_template = NLogbookParts::LoadEntryTemplate(ENTRY_SCREEN, GetRoot());
    SetEntryTemplate(m_template);
    AttachScrollbar(area, bar);
    ShowNoEntryText();
}

void CChronicleEventsPage::Destroy()
{
    Reset();
    m_template = nullptr;
    CBaseControl::Destroy();
}

void CChronicleEventsPage::ShowNoEntryText()
{
    const bool empty = Entries().empty();
    CreateControl("CHE_NoEntry_1", "CTextBoxEx")->Show(empty);
    CreateControl("CHE_MsgBg", "CStatic")->Show(empty);
}

void CChronicleEventsPage::Update()
{
    // A hidden page skips the work and loses nothing by it: the next visible Update compares the
    // whole list again.
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    CLetterHandler& letters = GetLetterHandler();
    bool changed = false;
    std::vector<std::int32_t> present;
    for (const CLetterHandle& handle : letters.GetChronicleList()) {
        CLetterBase* entry = letters.Get(handle);
        if (entry == nullptr || entry->GetCategory() != KIND_CHRONICLE)
            continue;
        const auto id = std::int32_t(handle.GetValue());
        // The id is noted before the test for an existing row. Noted after it, rows already listed
        // would be missing from present and would be removed below.
        present.push_back(id);
        if (EntryById(id) != nullptr)
            continue;
        auto* record = new ChronicleEntryRecord;
        record->typeId = entry->GetTypeId();
        // Only relation entries carry a relation; the others keep the record's 0.
        if (const auto* relations = dynamic_cast<const CChronicleNationRelations*>(entry))
            record->relation = relations->GetRelation();
        entry->GetText(record->text);
        entry->GetSubject(record->caption);
        CWelt::CalcDate(entry->GetDate(), record->day, record->month, record->year);
        // An accepted record belongs to the list from here on; a refused one is still the page's
        // and is deleted.
        if (AddEntry(id, record, true, false))
            changed = true;
        else
            delete record;
    }
    // Entries whose chronicle entry is gone leave by set difference.
    std::vector<std::int32_t> gone;
    // The ids are collected first, because RemoveEntry changes the very list this loop walks.
    for (const CScrollListEntry* e : Entries())
        if (std::find(present.begin(), present.end(), e->id) == present.end())
            gone.push_back(e->id);
    for (std::int32_t id : gone)
        RemoveEntry(id, false);
    changed = changed || !gone.empty();
    ShowNoEntryText();
    // One Refresh covers all the additions and removals of this pass, and an unchanged list costs
    // none.
    if (changed) {
        Refresh();
        NOrvane::Log().Write(1, FormatText("Chronicle: events page %d entries\n", int(Entries().size())));
    }
}

void CChronicleEventsPage::SortEntries()
{
    // A larger date key sorts first. Entries of one day compare equal, and std::sort promises no
    // order among them. The casts hold because Update adds only ChronicleEntryRecord objects to
    // this list.
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    std::sort(entries.begin(), entries.end(), [](const CScrollListEntry* a, const CScrollListEntry* b) {
        return KeyOf(*static_cast<const ChronicleEntryRecord*>(a)) >
               KeyOf(*static_cast<const ChronicleEntryRecord*>(b));
    });
}

void CChronicleEventsPage::FillEntry(CScrollListEntry* entry)
{
    const auto* r = static_cast<const ChronicleEntryRecord*>(entry);
    std::u16string date;
    FormatDateShort(date, r->day, r->month, r->year);
    NInterfaceParts::SetText(FindEntryControl(entry->id, "CHE_TmplHead"), date);
    NInterfaceParts::SetText(FindEntryControl(entry->id, "CHE_TmplCaption"), r->caption);
    // Stays 0 if the row has no image control, so the text alone then decides the height.
    int imageBottom = 0;
    if (auto* image = dynamic_cast<NVelLib::CStatic*>(FindEntryControl(entry->id, "CHE_ImageTmpl"))) {
        const std::string symbol = SymbolOf(r->typeId, r->relation);
        if (!symbol.empty())
            image->Animation("scripts\\" + symbol + ".anim");
        NVelLib::CPoint at;
        image->Pos(at);
        int w = 0;
        int h = 0;
        image->Size(w, h);
        imageBottom = at.y + h;
    }
    const int height = NLogbookParts::FitTextHeight(entry, FindEntryControl(entry->id, "CHE_TmplText"), r->text,
                                                    m_template, "CHE_TmplText");
    // The row must reach below its image even if the text is short. An image at y 20 with height
    // 64 ends at 84; with a text result of 60 the row is set to 84, with 120 it stays as it is.
    // The width is read first so that it can be passed back unchanged.
    if (entry->drawable != nullptr && imageBottom > height) {
        int w = 0;
        int h = 0;
        entry->drawable->Size(w, h);
        entry->drawable->SetSize(w, imageBottom);
    }
}

std::int32_t CChronicleEventsPage::LayoutEntries()
{
    // With no extra gaps, a first row of height 100 sits at 10 and moves y to 10 + 100 + 15 = 125.
    // A second row of the same day rises to 85; with height 80 it leaves y at 180. That is also
    // the result after two rows, so the returned height includes the gap after the last row.
    std::int32_t y = 10;
    const ChronicleEntryRecord* before = nullptr;
    for (CScrollListEntry* e : Entries()) {
        const auto* r = static_cast<const ChronicleEntryRecord*>(e);
        const bool same = before != nullptr && SameDay(*before, *r);
        NVelLib::CDrawable* head = FindEntryControl(e->id, "CHE_TmplHead");
        NVelLib::CDrawable* headBg = FindEntryControl(e->id, "CHE_TmplHeadBg");
        // The heading is set both ways, because a row that was second of its day can become the
        // first after an entry is added or removed.
        if (head != nullptr)
            head->Show(!same);
        if (headBg != nullptr)
            headBg->Show(!same);
        // Rising by the same amount takes back the space that the hidden heading still occupies at
        // the top of the row.
        if (same)
            y -= SAME_DAY_RISE;
        if (e->drawable != nullptr) {
            NVelLib::CPoint at;
            e->drawable->Pos(at);
            e->drawable->SetPos(at.x, y);
            int w = 0;
            int h = 0;
            e->drawable->Size(w, h);
            y += h;
        }
        // The gap is added even for an entry without a drawable, and the entry still counts as the
        // neighbour for the next date comparison.
        y += e->extraGap + GAP;
        before = r;
    }
    return y;
}
