// What the town menu keeps of its tab windows whose tabs choose pages or modes rather than
// buildings (the logbook, the chronicle, the convoy list and the trade screen) and of the
// transfer window: the tab controls the menu owns, their pages and the connections it holds.
// The trade screen and the transfer window lie in the interface bar's tab window, which the bar
// owns; their pages are the menu's.
#pragma once

#include <sigc++/sigc++.h>

#include <memory>
#include <vector>

class CBaseControl;
class CConvoyListScreen;
class CGoodsTransferScreen;
class CShipTransferScreen;
class CTabControl;
class CTradeWindow;

struct STradeWindowState {
    STradeWindowState();
    ~STradeWindowState();

    std::unique_ptr<CTabControl> logbook;
    std::vector<std::unique_ptr<CBaseControl>> logbookPages;
    std::unique_ptr<CTabControl> chronicle;
    std::vector<std::unique_ptr<CBaseControl>> chroniclePages;
    std::unique_ptr<CTabControl> convoyList;
    std::unique_ptr<CConvoyListScreen> convoyListPage;
    std::unique_ptr<CTradeWindow> trade;
    sigc::connection tradeConvoy;
    std::unique_ptr<CGoodsTransferScreen> goodsTransfer;
    std::unique_ptr<CShipTransferScreen> shipTransfer;
};
