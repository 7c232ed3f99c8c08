// The town menu's battle dialogs: the encounter dialog in its four kinds, the town battle's troops
// dialog, the battle end dialog, the pirate hideout's information window and the artefact display.
// The menu owns it and forwards its battle operations here; it counts the dialogs among the menu's
// windows and registers the ones the menu closes all at once in the menu's window table.
#pragma once

#include <cstdint>
#include <memory>

class CArtifactDisplay;
class CBattleEncounterDialog;
class CBattleEndDialog;
class CGameMenu;
class CPirateHideoutInfo;
class CTownBattleTroopsDialog;

class CMenuBattleDialogs {
public:
    explicit CMenuBattleDialogs(CGameMenu& menu);
    ~CMenuBattleDialogs();
    CMenuBattleDialogs(const CMenuBattleDialogs&) = delete;
    CMenuBattleDialogs& operator=(const CMenuBattleDialogs&) = delete;

    // The encounter dialog of the kind (`CBattleEncounterDialog::SEA` ...) over the two parties and
    // the flag: the open one unchanged, else the menu's other windows closed first and a new one
    // modal; null when its screen cannot be built or closing the windows ended the menu.
    CBattleEncounterDialog* OpenEncounter(std::int32_t kind, std::uint32_t first, std::uint32_t second,
                                          std::uint32_t flag);
    void CloseEncounter();
    CBattleEncounterDialog* Encounter() const;
    // The troops dialog of a town and the player's attacking convoy, opened like the encounter.
    CTownBattleTroopsDialog* OpenTroops(std::uint32_t town, std::uint32_t convoy);
    void CloseTroops();
    CTownBattleTroopsDialog* Troops() const;
    // The windows of the menu's table: each opens only when none of its kind is open.
    CBattleEndDialog* OpenBattleEnd();
    CBattleEndDialog* BattleEnd() const;
    void OpenHideoutInfo(std::uint32_t island);
    CPirateHideoutInfo* HideoutInfo() const;
    CArtifactDisplay* OpenArtefactDisplay();
    CArtifactDisplay* ArtefactDisplay() const;

    // The dialogs themselves; the window table's close steps hold it weakly.
    struct SDialogs;

private:
    // Counts the dialog in its slot among the menu's windows of the table: closing the window
    // destroys the dialog and logs "GameMenu: <what> closed".
    template <class T>
    void EnterInTable(int window, std::unique_ptr<T> SDialogs::*slot, const char* what, bool modal);

    CGameMenu& m_menu;
    std::shared_ptr<SDialogs> m_dialogs;
};
