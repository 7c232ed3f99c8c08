/*
 * Turns slot numbers into newly made pages and passes the windows' events on to them, so that the
 * windows need to know pages only as CBaseControl. The functions that take a page find its real
 * type with dynamic_cast, and null or a page of another type is quietly ignored.
 */
#include "screens/logbook/LogbookPages.h"

#include "screens/logbook/CBalancePage.h"
#include "screens/logbook/CChronicleEventsPage.h"
#include "screens/logbook/CCompanyPage.h"
#include "screens/logbook/CLogbookMessagesPage.h"
#include "screens/logbook/CMapPiecesPage.h"
#include "screens/logbook/CNationsPage.h"
#include "screens/logbook/CPiratesPage.h"
#include "screens/logbook/CProductionProblemsPage.h"
#include "screens/logbook/CStatisticsPage.h"
#include "screens/logbook/CSuccessesPage.h"
#include "screens/logbook/CTownsPage.h"
#include "screens/logbook/CTradeRoutesPage.h"

namespace NLogbookPages {

// The page is only constructed here; the caller owns it and still has to call Create. A slot
// outside 0 to 6 gives null, which the caller must test for.
std::unique_ptr<CBaseControl> MakeLogbookPage(std::size_t slot)
{
    switch (slot) {
    case 0:
        return std::make_unique<CLogbookMessagesPage>();
    case 1:
        return std::make_unique<CCompanyPage>();
    case 2:
        return std::make_unique<CBalancePage>();
    case 3:
        return std::make_unique<CProductionProblemsPage>();
    case 4:
        return std::make_unique<CSuccessesPage>();
    case 5:
        return std::make_unique<CTradeRoutesPage>();
    case 6:
        return std::make_unique<CMapPiecesPage>();
    default:
        return nullptr;
    }
}

// Numbered separately from the logbook: slot 3 is the towns page here and the problems page there.
std::unique_ptr<CBaseControl> MakeChroniclePage(std::size_t slot)
{
    switch (slot) {
    case 0:
        return std::make_unique<CChronicleEventsPage>();
    case 1:
        return std::make_unique<CNationsPage>();
    case 2:
        return std::make_unique<CPiratesPage>();
    case 3:
        return std::make_unique<CTownsPage>();
    case 4:
        return std::make_unique<CStatisticsPage>();
    default:
        return nullptr;
    }
}

void ConnectProblemTown(CBaseControl* problemsPage, const std::function<void(std::uint32_t)>& slot)
{
    if (auto* page = dynamic_cast<CProductionProblemsPage*>(problemsPage))
        page->townChosen.connect(slot);
}

void ConnectSuccesses(CBaseControl* successesPage, ITownMenu* menu)
{
    if (auto* page = dynamic_cast<CSuccessesPage*>(successesPage))
        page->SetGameMenu(menu);
}

std::int32_t LogbookStartTab()
{
    // Both mission modes lead to 0x222; which of the two is shown is decided in OnLogbookTab.
    return CLogbookMessagesPage::GetNewestEntryMode() == CLogbookMessagesPage::MODE_LETTERS ? 0x111 : 0x222;
}

void OnLogbookTab(CBaseControl* messagesPage, std::int32_t key)
{
    auto* page = dynamic_cast<CLogbookMessagesPage*>(messagesPage);
    if (page == nullptr)
        return;
    // Tab 0x222 serves two modes. It shows the done missions only if the newest entry is one; with
    // an open mission or a letter as the newest entry it shows the open missions.
    if (key == 0x111)
        page->SetMode(CLogbookMessagesPage::MODE_LETTERS);
    else if (key == 0x222)
        page->SetMode(CLogbookMessagesPage::GetNewestEntryMode() == CLogbookMessagesPage::MODE_DONE_MISSIONS
                          ? CLogbookMessagesPage::MODE_DONE_MISSIONS
                          : CLogbookMessagesPage::MODE_OPEN_MISSIONS);
}

void OnChronicleTab(CBaseControl* statisticsPage, std::int32_t key)
{
    // An unknown key is not ignored: 0x111, for example, sets KIND_NONE and so replaces the
    // statistic shown before.
    if (auto* page = dynamic_cast<CStatisticsPage*>(statisticsPage))
        page->SetStatistic(key == 0xcc   ? CStatisticsPage::KIND_INHABITANTS
                           : key == 0xdd ? CStatisticsPage::KIND_TOWNS
                           : key == 0xee ? CStatisticsPage::KIND_GOODS
                                         : CStatisticsPage::KIND_NONE);
}

}  // namespace NLogbookPages
