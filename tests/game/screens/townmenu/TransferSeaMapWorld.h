// The transfer world with the in-game screen over the town menu, the game's own screen, on the sea
// map; the first of the world's towns at hand.
#pragma once

#include "screens/ingame/CGameScreen.h"

#include "../trade/TransferFixture.h"

#include <memory>

namespace NTransferTest {

struct CTransferSeaMapWorld : CTransferWorld {
    std::unique_ptr<CGameScreen> screen;
    CStadtHandle town;

    void SetUp() override
    {
        CTransferWorld::SetUp();
        town = towns[0];
        screen = std::make_unique<CGameScreen>();
        screen->Init(&menu);
        SetGameScreen(screen.get());
        screen->SetViewMode(CGameScreen::SEA_MAP);
        h.Frame();
    }
    void TearDown() override
    {
        menu.Reset();
        if (screen)
            screen->Shutdown();
        SetGameScreen(nullptr);
        screen.reset();
        h.Frame();
        CTransferWorld::TearDown();
    }
};

}  // namespace NTransferTest
