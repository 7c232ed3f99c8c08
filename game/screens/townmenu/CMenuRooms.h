// The character rooms of the town menu: the pub with its card game, the governor's palace, the
// church and the market, each a tab window of the interface bar with a tab per character, and the
// construction menu with its building master. The menu owns it and forwards the rooms' openers
// here; a room is a window of the menu's table, and its pages stand until it closes.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include <cstdint>
#include <memory>
#include <string>

class CBaseControl;
class CGameMenu;
class CNPC;
class CNpcDialog;
class CTabControl;

class CMenuRooms {
public:
    explicit CMenuRooms(CGameMenu& menu);
    ~CMenuRooms();
    CMenuRooms(const CMenuRooms&) = delete;
    CMenuRooms& operator=(const CMenuRooms&) = delete;

    // The rooms of the current town; nothing when the room is open or the town is gone.
    void OpenPub();
    void OpenGovernorPalace();
    void OpenChurch();
    void OpenMarket();
    // The build menu's categories with the town's building master; the building tabs follow the
    // player's licence.
    void OpenConstructionMenu(bool licenceRequired);
    void FillConstructionTabs(bool withoutMaster);
    // The category tabs enabled as the player's licence allows, while the construction menu is open.
    void EnableConstructionTabs();
    // A character's talk changed or the character went: its page is refreshed, its tab disabled.
    void OnNPCDialogChanged(CNPCHandle npc);
    void OnNPCRemoved(CNPCHandle npc);
    void EndCharacterTalk();

    // A paid card game runs on the pub's card game page.
    bool CardGameRunning() const;
    // A battle's question closes the pub: a paid card game closed so gives the stake back.
    void MarkCardGameClosedByBattle();
    // The construction menu's page showed a building's page and went back to its help text.
    bool BuildMenuBackToHelp();
    CNpcDialog* CharacterPage() const { return m_characterPage.get(); }
    CBaseControl* CardGamePage() const { return m_cardGamePage.get(); }

private:
    CTabControl* OpenRoom(int windowIndex, const char* layout, int menu);
    void ConnectCharacterTabs(CTabControl* tabs);
    void AddCharacterTab(CTabControl* tabs, const CNPC& npc, const std::u16string& tip, int icon);
    // A tab of a text for the character when present; the first tab's key is kept in first.
    void AddRoomTab(CTabControl* tabs, const CNPC* npc, const char* text, int icon, std::int32_t& first);
    void FinishRoom(CTabControl* tabs, std::int32_t first);
    void PutCharacterIntoPage(CNPC& npc, CTabControl& tabs);
    void LogCharacterPage() const;
    void OnCharacterTabChanged(int key, int oldKey);
    void OnConstructionTabChanged(int key, int oldKey);

    CGameMenu& m_menu;
    std::unique_ptr<CNpcDialog> m_characterPage;
    std::unique_ptr<CBaseControl> m_cardGamePage;
    std::unique_ptr<CBaseControl> m_buildMenuPage;
};
