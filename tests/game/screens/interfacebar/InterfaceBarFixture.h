// The interface bar on the demo data's screens over a small world: the player with a convoy of
// ships, the real control interface under the bar's root. The missions' "OnGameMenu" events are
// recorded as the interface raises them.
#pragma once

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CBattleConst.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Convoys/CSchiff.h"
#include "Simulation/Events/Messages/CMessageSystem.h"
#include "screens/ingame/CGameScreen.h"
#include "screens/ingame/GameMenuEvents.h"
#include "screens/interfacebar/CControlInterface.h"
#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/townmenu/CGameMenu.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CW32StringManager.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/EconomyFixture.h"
#include "support/TraderFixture.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace NTestSupport {

// Keeps an interface bar running between SetUp and TearDown over the economy test's world, with
// two traders who have money and can be given convoys. Menu events raised in between are copied
// into a list, which a test compares with the events it expects. SetUp swaps the global string
// manager and loads global battle constants, so TearDown takes the bar down first and only then
// puts those globals back.
struct SMenuEvent {
    std::uint32_t menu, sub, opened;
    std::int32_t value1, value2;
    bool operator==(const SMenuEvent&) const = default;
};

inline void PrintTo(const SMenuEvent& e, std::ostream* os)
{
    *os << "(" << e.menu << "," << e.sub << "," << e.opened << "," << e.value1 << "," << e.value2 << ")";
}

// The in-game menu over a game screen that is the game's own for as long as both live.
struct SMenuOnGameScreen {
    CGameMenu menu;
    CGameScreen screen;
    // Both members are complete before this body runs and still alive in the destructor's body, so
    // the registered screen exists for the whole registration. Two of these at once would
    // overwrite each other's pointer.
    SMenuOnGameScreen() { SetGameScreen(&screen); }
    ~SMenuOnGameScreen() { SetGameScreen(nullptr); }
    SMenuOnGameScreen(const SMenuOnGameScreen&) = delete;
    SMenuOnGameScreen& operator=(const SMenuOnGameScreen&) = delete;
};

class CInterfaceBarTest : public CEconomyTest {
protected:
    CVelHarness h;
    CDataFolder data;
    NVelLib::CW32StringManager strings;
    // Read while the fixture is constructed, before SetUp points the global at strings, so it
    // still holds the manager that TearDown has to put back.
    NVelLib::CStringManager* previousStrings = NVelLib::g_pStringMgr;
    CInterfaceBar* bar = nullptr;
    CHaendler* player = nullptr;
    CHaendler* other = nullptr;
    std::vector<SMenuEvent> events;
    sigc::connection recording;

    void SetUp() override
    {
        CEconomyTest::SetUp();
        strings.AddScriptDir("scripts", true);
        NVelLib::g_pStringMgr = &strings;
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CBattleConst::Load();
        GetMessageSystem().Reset();
        player = &NewTrader(CHaendler::KIND_PLAYER, 100000, true);
        other = &NewTrader(2, 100000, true);
        // Connected before the bar exists, so events raised while it is being created land in the
        // list too.
        recording = NGameMenuEvents::Raised().connect(
            [this](std::uint32_t m, std::uint32_t s, std::uint32_t o, std::int32_t a, std::int32_t b) {
                events.push_back({m, s, o, a, b});
            });
        bar = new CInterfaceBar;
        bar->Create(nullptr);
        bar->ShowMessagePanel(true);
        bar->ShowControlInterface(true);
        h.Frame();
    }
    void TearDown() override
    {
        // Comes first, so nothing raised while the bar is taken down is recorded.
        recording.disconnect();
        if (bar != nullptr) {
            bar->Destroy();
            delete bar;
        }
        h.Frame();
        GetMessageSystem().Reset();
        CBattleConst::Reset();
        // strings dies with the fixture, so the global must stop pointing at it here.
        NVelLib::g_pStringMgr = previousStrings;
        SetPlayerHandle(CHaendlerHandle());
        CEconomyTest::TearDown();
    }
    CControlInterface& Panel() { return *bar->GetControlInterface(); }
    // A convoy of the owner with ships of the given types.
    CKonvoi& NewConvoy(const CHaendler& owner, std::initializer_list<std::uint8_t> types, std::uint32_t type)
    {
        // The returned reference is to the entry in g_Convoys, not to a copy. The ships get the
        // owner's handle but an empty town handle, in line with the state at sea; an empty type
        // list gives a convoy without ships.
        CKonvoi& k = *g_Convoys.Get(g_Convoys.Alloc());
        k.Type = type;
        k.Owner = owner.GetHandle().GetValue();
        k.State = SHIPSTATE_ONSEA;
        for (std::uint8_t t : types)
            k.AddShip(CreateSchiff(CStadtHandle(), owner.GetHandle(), t));
        return k;
    }
    static std::u16string TextOf(const NVelLib::CDrawable* d) { return NInterfaceParts::Text(d); }
};

}  // namespace NTestSupport
