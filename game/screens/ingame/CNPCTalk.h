// The town's characters in the running game until the town menu's rooms and the dialog screen
// exist: a key opens the tavern (or the palace) of the town in view as a message box listing its
// characters; a chosen character's conversation runs page by page in message boxes over the
// characters' own protocol (StartDialog, DialogData, the arrows, ProcessAnswer, EndDialog). The
// page's panel shows as the selected entry's name with two arrow buttons.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CObject.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <string>

class CGameMenu;
class CGenericDialog;
class CNPC;
class CNPCDialogData;

namespace NVelLib {
class CVantorraClient;
}

class CNPCTalk : public NVelLib::CObject {
public:
    // The key of the tavern ('T').
    static constexpr unsigned KEY_TAVERN = 'T';
    // The key of the palace ('P').
    static constexpr unsigned KEY_PALACE = 'P';
    // The key of the market ('A').
    static constexpr unsigned KEY_MARKET = 'A';

    explicit CNPCTalk(CGameMenu& menu);
    ~CNPCTalk() override;

    // The key in this client opens the tavern of the town in view.
    void Install(NVelLib::CVantorraClient* client);
    void Reset();

    // The tavern's characters of the town; false when the town does not exist or no box opens.
    bool OpenTavern(CStadtHandle town);
    // The palace's characters: the governor, the viceroy, the daughter, the building master, the
    // treasurer and the general.
    bool OpenPalace(CStadtHandle town);
    // The market's characters (the bride, a mission's market trader).
    bool OpenMarket(CStadtHandle town);
    // Starts the conversation of the player with the character and shows its first page.
    bool Talk(CNPCHandle npc);
    // Ends the running conversation and closes its box.
    void EndTalk();
    CNPCHandle GetPartner() const { return m_partner; }
    // The box shown (a list or a page), null when none.
    CGenericDialog* GetBox() const;
    // Whether the running game's talk shows a box: the waiting questions wait for it.
    static bool ShowsBox();

    // The page's buttons, then the arrows and the close button, in the box's order.
    void PressButton(std::size_t index);

    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

private:
    struct SAction {
        enum EKind { TALK, ANSWER, PREVIOUS, NEXT, CHOOSE, CLOSE } kind;
        std::int32_t value;
    };
    bool OpenRoom(CStadtHandle town, std::uint32_t place);
    void ShowPage();
    // The choices of a page's panel as buttons: the treasurer's loans, the viceroy's sites.
    void AddChoices(const CNPC& npc, const CNPCDialogData& page);
    // The lines of the treasurer's loans under the text, one each (markup: "<N>" breaks a line).
    static std::u16string ChoiceLines(const CNPC& npc, const CNPCDialogData& page);
    CGenericDialog* OpenBox(const std::u16string& caption, const std::u16string& text);
    void AddAction(const std::u16string& text, bool enabled, SAction action);
    void Run(SAction action);
    void CloseBox();
    void OnChanged(CNPCHandle npc);
    void OnDestroyed(CNPCHandle npc);

    CGameMenu& m_menu;
    NVelLib::CVantorraClient* m_client = nullptr;
    CGenericDialog* m_box = nullptr;
    CNPCHandle m_partner;
    std::vector<SAction> m_actions;
    int m_buttonKind = 2;
    sigc::connection m_changed;
    sigc::connection m_destroyed;
    // Cut when the driver dies, so that a late click reaches nothing.
    std::shared_ptr<bool> m_alive;
};
