// The amount key over open windows: the trade window's and the transfer window's unit buttons
// follow the amount the key steps to.
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"
#include "Simulation/Convoys/CConvoyGoods.h"
#include "Simulation/Kontor/CKontor.h"
#include "screens/ingame/CConvoyShipSelection.h"
#include "screens/townmenu/GameMenuTradeWindows.h"
#include "screens/trade/CGoodsTransferScreen.h"
#include "screens/trade/CShipTransferScreen.h"

#include "TransferSeaMapWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using AmountStep = NTransferTest::CTransferSeaMapWorld;

TEST_F(AmountStep, TheTradeWindowsUnitButtonFollowsTheStep)
{
    CKonvoi& convoy = PlayerConvoy(town, 1);
    CreateKontor(CHaendlerHandle(player), town);
    screen->GetSelection()->SelectConvoy(convoy.GetHandle());
    menu.OpenTradeScreen(town.GetValue());
    CTradeWindow* trade = menu.TradeWindows().trade.get();
    ASSERT_NE(trade, nullptr);
    ASSERT_EQ(trade->UnitsGroup().Count(), 3);
    // The rows run on from one another: from 1 the key gives 10, 100, then 1 again, and the fourth
    // row shows that it keeps going after the wrap. The button is the amount's place among 1, 10
    // and 100.
    const struct {
        std::int32_t units;
        int button;
    } steps[] = {{10, 1}, {100, 2}, {1, 0}, {10, 1}};
    // The amount is shared by the windows and outlives each test, so every test sets its own start
    // before stepping.
    CTradeWindow::UnitsPerClick() = 1;
    trade->SetUnits(1);
    for (const auto& s : steps) {
        menu.StepAmountUnits();
        EXPECT_EQ(CTradeWindow::UnitsPerClick(), s.units);
        EXPECT_EQ(trade->UnitsGroup().SelectedIndex(), s.button) << s.units;
    }
}

TEST_F(AmountStep, TheTransferWindowFollowsTheStepAndWithoutAHundredButtonTakesTen)
{
    CKonvoi& a = PlayerConvoy(town, 1);
    CKonvoi& b = PlayerConvoy(town, 1);
    CConvoyGoods(a).AddGoods(2, 10);
    // The town transfer has its three buttons.
    ASSERT_NE(menu.OpenGoodsTransfer(town.GetValue(), a.GetHandle().GetValue()), nullptr);
    CGoodsTransferScreen* transfer = menu.TradeWindows().goodsTransfer.get();
    ASSERT_NE(transfer, nullptr);
    ASSERT_EQ(transfer->UnitsGroup().Count(), 3);
    // Starting at 10, the first step reaches the third button and the second wraps to the first.
    CTradeWindow::UnitsPerClick() = 10;
    transfer->SetUnits(10);
    menu.StepAmountUnits();
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 100);
    EXPECT_EQ(transfer->UnitsGroup().SelectedIndex(), 2);
    menu.StepAmountUnits();
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 1);
    EXPECT_EQ(transfer->UnitsGroup().SelectedIndex(), 0);
    menu.CloseAllWindows(false);
    h.Frame();

    // The transfer after a boarding shows 1, 10 and "all": a step to a hundred stays at ten.
    auto loot = std::make_unique<CGoodsTransferScreen>();
    // The mode is set before Create, and the group counted below then has two buttons instead of
    // three.
    loot->mode = CGoodsTransferScreen::MODE_LOOT;
    loot->Create(parent);
    loot->SetConvoys(a.GetHandle(), b.GetHandle());
    ASSERT_EQ(loot->UnitsGroup().Count(), 2);
    // The loot window goes into the menu's slot by hand, so that the step finds it there. The move
    // leaves loot empty, hence the pointer is fetched again.
    menu.TradeWindows().goodsTransfer = std::move(loot);
    transfer = menu.TradeWindows().goodsTransfer.get();
    CTradeWindow::UnitsPerClick() = 10;
    transfer->SetUnits(10);
    menu.StepAmountUnits();
    // The shared amount itself stays at 10, not just the button shown.
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 10);
    EXPECT_EQ(transfer->UnitsGroup().SelectedIndex(), 1);
    // Put in by hand, the window is also taken down by hand, while the slot still owns it.
    transfer->Destroy();
    menu.TradeWindows().goodsTransfer.reset();
}

TEST_F(AmountStep, WithoutOpenWindowsOnlyTheSharedAmountSteps)
{
    // Starting at 100 tests the wrap to 1 with no button group to follow it.
    CTradeWindow::UnitsPerClick() = 100;
    menu.StepAmountUnits();
    EXPECT_EQ(CTradeWindow::UnitsPerClick(), 1);
}

}  // namespace
