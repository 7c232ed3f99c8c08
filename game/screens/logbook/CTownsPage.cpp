/*
 * Each visible Update walks all towns, adds a row for every known one that has none yet, and
 * writes the total population. Rows are keyed by the town's handle value and hold only that
 * handle, so SortEntries and FillEntry resolve the town anew and must cope with one that is gone.
 * Update itself never removes a row.
 */
#include "screens/logbook/CTownsPage.h"

#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/InterfaceParts.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"
#include "screens/logbook/LogbookParts.h"
#include "services/CUserFiles.h"

#include "Drawables/CSlider.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>

namespace {

constexpr const char* NATION_FLAGS[6] = {"images\\interface\\nation00.aim",       "images\\interface\\nation01.aim",
                                         "images\\interface\\nation02.aim",       "images\\interface\\nation03.aim",
                                         "images\\interface\\nation_piraten.aim", "-userflag-"};

// The cast holds because Update adds nothing but TownEntryRecord. A town that does not resolve
// counts as 0 and sorts to the end.
std::uint16_t PopulationOf(const CScrollListEntry* e)
{
    const CStadt* t = static_cast<const TownEntryRecord*>(e)->town.Resolve();
    return t != nullptr ? t->GetPopulation() : 0;
}

}  // namespace

CTownsPage::CTownsPage() = default;

CTownsPage::~CTownsPage() = default;

std::string CTownsPage::FlagPath(std::uint32_t townFlags, std::uint8_t nation)
{
    if ((townFlags & TOWN_PLAYER_TOWN) != 0)
        return GetUserFiles().FilePath(CUserFiles::RUN) + "0.bmp";
    // The remainder keeps any nation value inside the six-entry table; 7, for example, takes the
    // flag of nation 1.
    return NATION_FLAGS[nation % 6];
}

void CTownsPage::Create(NVelLib::CObject* parent)
{
    if (SetupFromFile(parent, SCREEN) == nullptr)
        return;
    auto* bar = CreateControl<NVelLib::CSlider>("LOS_Scrollbar", "CSlider");
    auto* area = CreateControl<CScrollObject>("LOS_ScrollDrawable", "CScrollObject");
    SetListLayout(0, NVelLib::CPoint(0, 0), false, 0, false);
    SetEntryTemplate(NLogbookParts::LoadEntryTemplate(ENTRY_SCREEN, GetRoot()));
    AttachScrollbar(area, bar);
    m_total = CreateControl<NVelLib::CTextBoxEx>("LOS_gesamt", "CTextBoxEx");
}

void CTownsPage::Destroy()
{
    Reset();
    m_total = nullptr;
    CBaseControl::Destroy();
}

void CTownsPage::Update()
{
    if (GetRoot() == nullptr || !GetRoot()->IsVisible())
        return;
    std::int32_t total = 0;
    bool added = false;
    for (CStadt* t = g_Towns.GetFirst(); t != nullptr; t = g_Towns.GetNext(t->GetHandle())) {
        // The sum is taken before the filter below, so towns the player does not know count too: a
        // known town of 3000 and an unknown one of 2000 give one row and a total of 5000.
        total += t->GetPopulation();
        const auto id = std::int32_t(t->GetHandle().GetValue());
        if ((t->GetFlags() & TOWN_KNOWN) == 0 || EntryById(id) != nullptr)
            continue;
        auto* record = new TownEntryRecord;
        record->town = t->GetHandle();
        // The list keeps the record only if it accepts the entry; a refused one still belongs to
        // this loop and is deleted here.
        if (AddEntry(id, record, true, false))
            added = true;
        else
            delete record;
    }
    // One Refresh after the loop covers all new rows, and none is needed when nothing was added.
    if (added)
        Refresh();
    NInterfaceParts::SetText(m_total, FormatNumberIconBlack(total));
    if (added)
        NOrvane::Log().Write(
            1, FormatText("Chronicle: towns page %d towns, population %d\n", int(Entries().size()), int(total)));
}

void CTownsPage::SortEntries()
{
    std::vector<CScrollListEntry*>& entries = EntryOrder();
    // Largest population first. std::sort is not stable, so towns of equal size may stand in
    // either order.
    std::sort(entries.begin(), entries.end(),
              [](const CScrollListEntry* a, const CScrollListEntry* b) { return PopulationOf(a) > PopulationOf(b); });
}

void CTownsPage::FillEntry(CScrollListEntry* entry)
{
    const CStadtHandle town = static_cast<const TownEntryRecord*>(entry)->town;
    const CStadt* t = town.Resolve();
    if (t == nullptr)
        return;
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOS_StadtName"), TownNameText(town));
    // If the control is absent or of another class, only the flag is skipped; the texts below are
    // still written.
    if (auto* flag = dynamic_cast<CDynamicImg*>(FindEntryControl(entry->id, "LOS_Nation"))) {
        const std::string path = FlagPath(t->GetFlags(), t->GetNation());
        // The image is loaded again only when there is no texture yet or the path differs, for
        // example after the town changed its nation.
        if (flag->GetTexture() == nullptr || flag->FileName() != path) {
            // This tests the same bit as FlagPath, so the player's picture path always goes to the
            // disk loader and the table's paths to LoadImage.
            const bool own = (t->GetFlags() & TOWN_PLAYER_TOWN) != 0;
            if (own ? flag->LoadImageFromDisk(path) : flag->LoadImage(path)) {
                int w = 0;
                int h = 0;
                flag->Size(w, h);
                flag->SetRect(NVelLib::CRect(0, 0, h, w));
            }
        }
    }
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOS_Einwohner"), FormatNumberIconBlack(t->GetPopulation()));
    NInterfaceParts::SetText(FindEntryControl(entry->id, "LOS_Wohlstand"), FormatWealth(t->GetWealth()));
}
