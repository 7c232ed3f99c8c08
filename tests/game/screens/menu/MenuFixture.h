// The menu on the demo data set in the library's test client: the screens, the game's drawable
// types, the test clock, and recorders for the menu's music and state switches.
#pragma once

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Synchronisation/CGameFlow.h"
#include "Synchronisation/CGameInfo.h"
#include "screens/menu/CMainMenu.h"
#include "screens/menu/CMenuBoard.h"
#include "screens/menu/CMenuList.h"

#include "Drawables/CButton.h"
#include "Drawables/CTextBox.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace NMenuTest {

struct CMenuFixture {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    std::vector<std::string> switches;
    std::vector<int> volumes;
    int musicStops = 0;
    int quits = 0;
    int viewMode = 1;  // the sea map
    std::vector<std::u16string> messages;
    std::uint8_t volume = 200;
    CMainMenu::SHooks saved = CMainMenu::Hooks();

    CMenuFixture()
    {
        NGameDrawableTypes::RegisterStartMenuTypes(*NVelLib::g_pDrawableFab);
        CMainMenu::SHooks& hooks = CMainMenu::Hooks();
        hooks.musicVolume = [this] { return volume; };
        hooks.setMusicVolume = [this](std::uint8_t v) {
            volume = v;
            volumes.push_back(v);
        };
        hooks.stopMusic = [this] { ++musicStops; };
        hooks.switchTo = [this](const char* s) { switches.emplace_back(s); };
        hooks.quit = [this] { ++quits; };
        hooks.viewMode = [this] { return viewMode; };
        hooks.tellMessage = [this](const std::u16string& text) { messages.push_back(text); };
        TheGameStates().SetStartMenuPage(1);
    }
    ~CMenuFixture()
    {
        CMainMenu::Hooks() = saved;
        g_GameFlow.Reset();
        g_GameInfo.Reset();
    }
    // Frames of 20 ms (the menu's update, then the client's frame) until the condition holds or
    // the time runs out; the milliseconds it took.
    int RunUntil(CMainMenu& menu, const std::function<bool()>& done, int limitMs = 20000)
    {
        int t = 0;
        while (!done() && t < limitMs) {
            menu.Update();
            h.Frame(20);
            t += 20;
        }
        return t;
    }
    // The message box's button as a click runs it.
    static void PressBoxButton(CMainMenu& menu, int index)
    {
        CGenericDialog* box = menu.MessageBox();
        NVelLib::CButton* button = box ? box->GetButton(static_cast<std::uint8_t>(index)) : nullptr;
        ASSERT_NE(button, nullptr);
        button->sig_clicked.emit();
    }
    static bool Shown(CMainMenu& menu, int page)
    {
        return menu.CurrentPage() == page && menu.Board() && menu.Board()->State() == CMenuBoard::SHOWN &&
               !menu.Sequencer().IsRunning();
    }
};

// The rows of a menu list against the list screen's row styles, as a selection leaves them: each
// text of the entry screen's parts has the ink and the backing of its row's style (the selected
// row's, else the odd one for the first, third ... row and the even one for the others), and the
// three looks differ.
struct SRowStyleNames {
    const char* selected;
    const char* odd;
    const char* even;
};
inline void ExpectRowLooks(CMenuList& list, std::initializer_list<const char*> parts, const SRowStyleNames& names)
{
    const auto style = [](const char* name) {
        return dynamic_cast<NVelLib::CTextBox*>(CBaseControl::FindDrawable(name));
    };
    NVelLib::CTextBox* selected = style(names.selected);
    NVelLib::CTextBox* odd = style(names.odd);
    NVelLib::CTextBox* even = style(names.even);
    ASSERT_TRUE(selected && odd && even);
    EXPECT_FALSE(selected->IsVisible() || odd->IsVisible() || even->IsVisible());
    EXPECT_NE(odd->BackColour(), even->BackColour());
    EXPECT_NE(selected->BackColour(), odd->BackColour());
    EXPECT_NE(selected->BackColour(), even->BackColour());
    for (std::size_t row = 0; row < list.Entries().size(); ++row) {
        const CScrollListEntry* entry = list.Entries()[row];
        NVelLib::CTextBox* look = entry == list.SelectedEntry() ? selected : row % 2 == 0 ? odd : even;
        for (const char* part : parts) {
            auto* text = dynamic_cast<NVelLib::CTextBox*>(list.RowControl(entry->id, part));
            ASSERT_NE(text, nullptr) << part;
            EXPECT_EQ(text->BackColour(), look->BackColour()) << "row " << row << " " << part;
            EXPECT_EQ(text->Colour(0), look->Colour(0)) << "row " << row << " " << part;
            EXPECT_TRUE(text->IsVisible()) << "row " << row << " " << part;
        }
    }
}

}  // namespace NMenuTest
