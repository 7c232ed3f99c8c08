/*
 * Opens, holds and closes the five battle-related dialogs of the game menu, with at most one of
 * each at a time. An opener builds its dialog in a local pointer, and moves it into its slot in
 * `SDialogs` only once creation has succeeded, so a failed one leaves the slot empty. Encounter
 * and troops close all other windows first and keep the menu's window counts by hand, which their
 * close methods must undo. The other three are entered in the menu's window table, whose close
 * callback empties the slot.
 */
#include "screens/townmenu/CMenuBattleDialogs.h"
#include "screens/ingame/TraderPortrait.h"
#include "screens/townmenu/CGameMenu.h"

#include "screens/interfacebar/CInterfaceBar.h"
#include "screens/interfacebar/CLandBattleHud.h"

#include "screens/logbook/CArtifactDisplay.h"
#include "screens/logbook/CBattleEncounterDialog.h"
#include "screens/logbook/CBattleEndDialog.h"
#include "screens/logbook/CPirateHideoutInfo.h"
#include "screens/logbook/CTownBattleTroopsDialog.h"

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Frontend2D/TextFormat.h"

#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <exception>
#include <memory>
#include <string>

// Owned through a shared pointer so that the close callbacks in the window table can hold it
// weakly and find out whether it still exists.
struct CMenuBattleDialogs::SDialogs {
    std::unique_ptr<CBattleEncounterDialog> encounter;
    std::unique_ptr<CTownBattleTroopsDialog> troops;
    std::unique_ptr<CBattleEndDialog> end;
    std::unique_ptr<CPirateHideoutInfo> hideout;
    std::unique_ptr<CArtifactDisplay> artefact;
};

namespace {

// Reads the root's rectangle, so it needs a created dialog and is called after placing, when the
// logged position is the one in use.
void LogOpened(const std::string& what, CBaseControl& dialog)
{
    NOrvane::Log().Write(4, ("GameMenu: " + what + " open at " + ScreenRectText(dialog.GetRoot()) + "\n").c_str());
}

void LogFault(const char* what, const std::exception& e)
{
    NOrvane::Log().Write(1, (std::string("GameMenu: no ") + what + ": " + e.what() + "\n").c_str());
}

// The dialog taken out of its slot, its modal background gone, destroyed.
template <class T>
void DestroyHeld(std::unique_ptr<T>& slot)
{
    // Emptying the slot first means that anything called back during the teardown already sees the
    // dialog as closed, and a second call returns at the next test.
    std::unique_ptr<T> d = std::move(slot);
    if (!d)
        return;
    d->SetModal(false);
    if (d->GetRoot() != nullptr)
        d->Destroy();
}

}  // namespace

// Registers an already filled slot under `window`. The member pointer tells the callback which
// slot to empty, and the callback captures neither `this` nor the dialog, so it still works, doing
// no more than logging, after the dialogs are gone. `what` is copied into the log text up front.
template <class T>
void CMenuBattleDialogs::EnterInTable(int window, std::unique_ptr<T> SDialogs::*slot, const char* what, bool modal)
{
    const std::weak_ptr<SDialogs> held = m_dialogs;
    const std::string closed = std::string("GameMenu: ") + what + " closed\n";
    m_menu.OpenWindow(
        static_cast<CGameMenu::EWindow>(window),
        [held, slot, closed] {
            if (const std::shared_ptr<SDialogs> d = held.lock())
                DestroyHeld((*d).*slot);
            NOrvane::Log().Write(4, closed.c_str());
        },
        modal);
}

CMenuBattleDialogs::CMenuBattleDialogs(CGameMenu& menu) : m_menu(menu), m_dialogs(std::make_shared<SDialogs>())
{
}

CMenuBattleDialogs::~CMenuBattleDialogs() = default;

// Encounter ---------------------------------------------------------------------------------------

CBattleEncounterDialog* CMenuBattleDialogs::OpenEncounter(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                                                          std::uint32_t flag)
{
    SDialogs& w = *m_dialogs;
    // A dialog already open is returned unchanged; the new kind and the other arguments are
    // ignored.
    if (w.encounter)
        return w.encounter.get();
    // Closing the windows can end the menu itself. The weak token is taken beforehand and tested
    // afterwards, before `m_menu` or the slots are touched again.
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    m_menu.CloseAllWindowsForBattle();
    if (alive.expired())
        return nullptr;
    auto dialog = std::make_unique<CBattleEncounterDialog>();
    dialog->SetKind(kind);
    dialog->portrait = &GetTraderPortraitPath;
    try {
        dialog->Create(nullptr);
        if (dialog->GetRoot() == nullptr)
            return nullptr;
        dialog->FillSituationTexts(first, second, flag);
    } catch (const std::exception& e) {
        LogFault("encounter dialog", e);
        // Creation may have failed halfway, so the root is destroyed only if it exists. The counts
        // have not been raised yet and need no undoing.
        if (dialog->GetRoot() != nullptr)
            dialog->Destroy();
        return nullptr;
    }
    // Counted by hand because this dialog does not go through `EnterInTable`. Each `true` here
    // needs its `false` in `CloseEncounter`.
    m_menu.CountOpenWindow(true);
    NResolutionLayout::PlaceDialog(dialog.get(), false);
    dialog->GetRoot()->ToFront();
    dialog->Show(true);
    dialog->SetModal(true);
    m_menu.CountModalWindow(true);
    LogOpened("encounter dialog of kind " + std::to_string(kind), *dialog);
    w.encounter = std::move(dialog);
    return w.encounter.get();
}

void CMenuBattleDialogs::CloseEncounter()
{
    // Without this test a second close would lower both counts again.
    if (!m_dialogs->encounter)
        return;
    DestroyHeld(m_dialogs->encounter);
    m_menu.CountModalWindow(false);
    m_menu.CountOpenWindow(false);
    NOrvane::Log().Write(4, "GameMenu: encounter dialog closed\n");
}

// Null while closed. The slot keeps ownership, so the pointer is good only until the dialog is
// closed.
CBattleEncounterDialog* CMenuBattleDialogs::Encounter() const
{
    return m_dialogs->encounter.get();
}

// Town battle troops ------------------------------------------------------------------------------

CTownBattleTroopsDialog* CMenuBattleDialogs::OpenTroops(std::uint32_t town, std::uint32_t convoy)
{
    SDialogs& w = *m_dialogs;
    // As with the encounter, an open dialog keeps the town and convoy it was filled with.
    if (w.troops)
        return w.troops.get();
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    m_menu.CloseAllWindowsForBattle();
    if (alive.expired())
        return nullptr;
    auto dialog = std::make_unique<CTownBattleTroopsDialog>();
    try {
        dialog->Create(nullptr);
        if (dialog->GetRoot() == nullptr)
            return nullptr;
        dialog->GetRoot()->ToFront();
        dialog->Show(true);
        // The land battle's display, when it is up, shows the split as the player sets it.
        dialog->sideNumbers.connect([this](int side, std::uint32_t sabres, std::uint32_t muskets,
                                           std::uint32_t sabreMen, std::uint32_t musketMen) {
            // Bar and display are looked up at each signal rather than captured, since either may
            // be absent at that moment. Connecting before `Fill` lets numbers sent during the
            // filling through too.
            CInterfaceBar* bar = m_menu.GetInterfaceBar();
            if (CLandBattleHud* hud = bar ? bar->GetLandBattleHud() : nullptr)
                hud->SetSideValues(side, sabres, muskets, sabreMen, musketMen);
        });
        // The convoy goes first here, the reverse of this method's parameters; both raw values are
        // wrapped in object handles before becoming typed ones.
        dialog->Fill(CConvoyHandle(CObjectHandle(convoy)), CStadtHandle(CObjectHandle(town)));
    } catch (const std::exception& e) {
        LogFault("troops dialog", e);
        if (dialog->GetRoot() != nullptr)
            dialog->Destroy();
        return nullptr;
    }
    // Reached only when filling has succeeded, so a dialog that threw is never counted.
    // `CloseTroops` takes both counts back.
    m_menu.CountOpenWindow(true);
    dialog->SetModal(true);
    m_menu.CountModalWindow(true);
    NResolutionLayout::PlaceDialog(dialog.get(), false);
    std::uint32_t musketeers = 0, swordsmen = 0;
    dialog->GetTroops(musketeers, swordsmen);
    LogOpened("troops dialog of " + std::to_string(musketeers) + " musketeers and " + std::to_string(swordsmen) +
                  " swordsmen (limits " + std::to_string(dialog->MusketLimit()) + " and " +
                  std::to_string(dialog->CutlassLimit()) + ", arrows " +
                  (dialog->LeftButton()->IsEnabled() ? "enabled" : "disabled") + ", left at " +
                  ScreenRectText(dialog->LeftButton()) + ", right at " + ScreenRectText(dialog->RightButton()) +
                  ", ok at " + ScreenRectText(dialog->OkButton()) + ")",
              *dialog);
    w.troops = std::move(dialog);
    return w.troops.get();
}

void CMenuBattleDialogs::CloseTroops()
{
    if (!m_dialogs->troops)
        return;
    DestroyHeld(m_dialogs->troops);
    m_menu.CountModalWindow(false);
    m_menu.CountOpenWindow(false);
    NOrvane::Log().Write(4, "GameMenu: troops dialog closed\n");
}

CTownBattleTroopsDialog* CMenuBattleDialogs::Troops() const
{
    return m_dialogs->troops.get();
}

// Battle end --------------------------------------------------------------------------------------

CBattleEndDialog* CMenuBattleDialogs::OpenBattleEnd()
{
    SDialogs& w = *m_dialogs;
    // Unlike the encounter, a second call yields null rather than the open dialog, so a caller can
    // tell that nothing new was opened. Both the slot and the menu's table must be free.
    if (w.end || m_menu.IsWindowOpen(CGameMenu::BATTLE_END_DIALOG))
        return nullptr;
    auto dialog = std::make_unique<CBattleEndDialog>();
    try {
        dialog->Create(nullptr);
    } catch (const std::exception& e) {
        LogFault("battle end dialog", e);
        if (dialog->GetRoot() != nullptr)
            dialog->Destroy();
        return nullptr;
    }
    if (dialog->GetRoot() == nullptr)
        return nullptr;
    dialog->Show(true);
    dialog->SetModal(true);
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    // The request goes to the menu instead of emptying the slot here, so that the table entry is
    // closed too. The token is tested first because `m_menu` is reached through `this`.
    dialog->ConnectCloseRequest([this, alive] {
        if (!alive.expired())
            m_menu.CloseBattleEndDialog();
    });
    NResolutionLayout::PlaceDialog(dialog.get(), false);
    dialog->GetRoot()->ToFront();
    // The slot is filled before the table entry is made, because the close callback looks for the
    // dialog there. After the move `dialog` is null, hence `w.end` from here on.
    w.end = std::move(dialog);
    EnterInTable(CGameMenu::BATTLE_END_DIALOG, &SDialogs::end, "battle end dialog", true);
    LogOpened("battle end dialog", *w.end);
    return w.end.get();
}

CBattleEndDialog* CMenuBattleDialogs::BattleEnd() const
{
    return m_dialogs->end.get();
}

// Pirate hideout ----------------------------------------------------------------------------------

void CMenuBattleDialogs::OpenHideoutInfo(std::uint32_t islandValue)
{
    SDialogs& w = *m_dialogs;
    if (w.hideout || m_menu.IsWindowOpen(CGameMenu::PIRATE_HIDEOUT_INFO))
        return;
    const CObjectHandle h(islandValue);
    // A value of another object type becomes a default island handle instead of being cast
    // blindly; the window still opens with it.
    const CIslandHandle island = h.GetTypeId() == CIslandHandle::TYPE_ID ? CIslandHandle(h) : CIslandHandle();
    auto info = std::make_unique<CPirateHideoutInfo>();
    try {
        info->Create(nullptr);
        if (info->GetRoot() == nullptr)
            return;
        info->Show(true);
        info->SetIsland(island);
        info->Update();
    } catch (const std::exception& e) {
        LogFault("hideout information", e);
        if (info->GetRoot() != nullptr)
            info->Destroy();
        return;
    }
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    info->ConnectCloseRequest([this, alive] {
        if (!alive.expired())
            m_menu.ClosePirateHideoutInfo();
    });
    NResolutionLayout::PlaceDialog(info.get(), false);
    info->GetRoot()->ToFront();
    w.hideout = std::move(info);
    // Entered as not modal, matching the missing `SetModal(true)` above, so this window does not
    // block the others.
    EnterInTable(CGameMenu::PIRATE_HIDEOUT_INFO, &SDialogs::hideout, "hideout information", false);
    LogOpened("hideout information of island " + std::to_string(island.GetValue()), *w.hideout);
}

CPirateHideoutInfo* CMenuBattleDialogs::HideoutInfo() const
{
    return m_dialogs->hideout.get();
}

// Artefact display ----------------------------------------------------------------------------------

CArtifactDisplay* CMenuBattleDialogs::OpenArtefactDisplay()
{
    SDialogs& w = *m_dialogs;
    // Returns the open display, as the encounter and troops openers do, but does not close the
    // other windows first.
    if (w.artefact)
        return w.artefact.get();
    auto display = std::make_unique<CArtifactDisplay>();
    try {
        display->Create(nullptr);
    } catch (const std::exception& e) {
        LogFault("artefact display", e);
        if (display->GetRoot() != nullptr)
            display->Destroy();
        return nullptr;
    }
    if (display->GetRoot() == nullptr)
        return nullptr;
    const std::weak_ptr<bool> alive = m_menu.m_alive;
    // The button's handler closes through the menu, with the same token test as the close requests
    // above.
    display->AddButton(2, LoadText("IDTM_CLOSE"), true, [this, alive] {
        if (!alive.expired())
            m_menu.CloseArtefactDisplay();
    });
    display->Show(true);
    display->SetModal(true);
    NResolutionLayout::PlaceDialog(display.get(), false);
    display->GetRoot()->ToFront();
    w.artefact = std::move(display);
    // The modal argument has to agree with the `SetModal(true)` above, as the menu learns of it
    // only here.
    EnterInTable(CGameMenu::ARTEFACT_DISPLAY, &SDialogs::artefact, "artefact display", true);
    LogOpened("artefact display", *w.artefact);
    return w.artefact.get();
}

CArtifactDisplay* CMenuBattleDialogs::ArtefactDisplay() const
{
    return m_dialogs->artefact.get();
}
