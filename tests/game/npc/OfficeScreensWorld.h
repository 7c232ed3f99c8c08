// The office world on the demo data's screens, for the character dialog and the rooms: the window
// harness with the game's drawable types, the demo texts, and a key table of the test's own in
// place of the game's while the test runs.
#pragma once

#include "game/npc/OfficeWorld.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

namespace NOfficeTest {

class COfficeScreensWorld : public COfficeWorld {
protected:
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    NVelLib::CW32StringManager strings;
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    CHotKeyTable keys;
    CHotKeyTable* previousKeys = g_pHotKeys;

    void SetUp() override
    {
        COfficeWorld::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        g_pHotKeys = &keys;
    }
    void TearDown() override
    {
        g_pHotKeys = previousKeys;
        NVelLib::g_pStringMgr = previousStrings;
        COfficeWorld::TearDown();
    }
};

}  // namespace NOfficeTest
