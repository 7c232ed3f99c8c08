// The ship transfer screen: ships move by drag and drop between two columns, two convoys (the
// boarded one and the player's after a boarding, mode 1; two of the player's convoys in one town,
// mode 2) or the player's ships lying in a town's harbour and a convoy (mode 3). A convoy's last
// ship leaving it empties the convoy, which the screen asks about first; a convoy takes at most
// ten ships. The harbour column stacks ships of one type once it holds more than ten.
//
// Ships are kept by handle: every refresh rebuilds both columns from the simulation, and the
// drag and the open questions remember ships, never entries.
#pragma once

#include "Frontend2D/Drawables/CBaseControl.h"
#include "Simulation/Templates/CObjectHandle.h"

#include "Src/CPoint.h"
#include "Src/CRect.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace NVelLib {
class CDrawable;
class CEvent;
class CTextBox;
}  // namespace NVelLib

class ITownMenu;
class CGenericDialog;
class CIconButton;
class CKonvoi;
class CProgressBarEx;
class CStaticEx;

class CShipTransferScreen : public CBaseControl {
public:
    enum EMode : std::int32_t { MODE_LOOT = 1, MODE_CONVOYS = 2, MODE_HARBOUR = 3 };
    static constexpr const char* SCREEN = "SCHIFFSTRANSFER_800x600.screen";
    static constexpr const char* ENTRY_SCREEN = "TRANSFER_SCHIFF_800x600.screen";
    static constexpr int COLUMN_PLACES = 10;
    static constexpr int NORMAL_CURSOR = 155;
    static constexpr int DRAG_CURSOR = 157;

    struct Entry {
        CSchiffHandle ship;
        NVelLib::CDrawable* drawable = nullptr;
        std::weak_ptr<void> drawableAlive;
        CProgressBarEx* bars[3] = {};
        CStaticEx* symbol = nullptr;
        NVelLib::CTextBox* count = nullptr;
        std::int32_t stack = 1;
    };

    CShipTransferScreen();
    ~CShipTransferScreen() override;

    void SetConvoys(CConvoyHandle left, CConvoyHandle right);
    void SetMode(std::int32_t mode);
    void SetHarbour(CStadtHandle town, CConvoyHandle convoy);
    // The menu whose message boxes ask the questions (the main game's when none is set).
    void SetGameMenu(ITownMenu* menu) { m_menu = menu; }

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;
    bool EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event) override;

    void CheckConvoysTogether();
    // The transfer of one ship: the entry of the ship in the column it leaves.
    void MoveShip(CSchiffHandle ship, bool toRight, bool ask, bool updateLists);
    void OnAllButton();

    std::int32_t Mode() const { return m_mode; }
    const std::vector<std::unique_ptr<Entry>>& Column(bool right) const { return right ? m_right : m_left; }
    const std::vector<CSchiffHandle>& HarbourShips() const { return m_harbour; }
    CSchiffHandle DraggedShip() const { return m_dragged; }
    CGenericDialog* OpenQuestion() const { return m_question; }
    NVelLib::CDrawable* Target(bool right) const { return right ? m_targetRight : m_targetLeft; }
    CIconButton* AllButton() const { return m_allButton; }

private:
    CKonvoi* LeftKonvoi() const;
    CKonvoi* RightKonvoi() const;
    ITownMenu& Menu() const;
    void RemoveEntries();
    void AddShipEntry(CSchiffHandle ship, bool right);
    Entry* FindEntry(CSchiffHandle ship, bool* right = nullptr) const;
    Entry* EntryOfDrawable(NVelLib::CObject* target) const;
    void SortColumn(bool right);
    void LayoutColumn(bool right);
    void LayoutColumns();
    void DrawEntry(Entry& entry) const;
    void StartDrag(Entry& entry, const NVelLib::CPoint& cursor);
    void Drop(const NVelLib::CPoint& cursor);
    bool InTarget(NVelLib::CDrawable* target, const NVelLib::CPoint& p) const;
    void ShowFullMessage();
    void CloseQuestion();
    void Ask(const std::u16string& text, bool yesNo, CSchiffHandle ship, bool toRight);
    void LeaveClient();

    CConvoyHandle m_leftConvoy;
    CConvoyHandle m_rightConvoy;
    CStadtHandle m_town;
    NVelLib::CDrawable* m_template = nullptr;
    std::weak_ptr<void> m_templateAlive;
    std::vector<std::unique_ptr<Entry>> m_left;
    std::vector<std::unique_ptr<Entry>> m_right;
    std::vector<CSchiffHandle> m_harbour;
    NVelLib::CDrawable* m_targetLeft = nullptr;
    NVelLib::CDrawable* m_targetRight = nullptr;
    CSchiffHandle m_dragged;
    NVelLib::CDrawable* m_titleLeft = nullptr;
    NVelLib::CDrawable* m_titleRight = nullptr;
    CIconButton* m_allButton = nullptr;
    std::int32_t m_mode = MODE_CONVOYS;
    NVelLib::CPoint m_grab;
    NVelLib::CRect m_bounds;
    bool m_stacking = false;
    ITownMenu* m_menu = nullptr;
    CGenericDialog* m_question = nullptr;
    NVelLib::CObject* m_client = nullptr;
    sigc::connection m_clientDeleted;
};
