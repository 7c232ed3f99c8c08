// The board of the menu pages: a column of hanging signs, one per button of the page, that drop
// in one after the other from above the screen with small bounces and a sideways sway while the
// board itself swings, and that are lifted away together when the page changes. Pages enable,
// disable and click its buttons by id.
#pragma once

#include "Frontend2D/CPathMover.h"
#include "screens/menu/CMenuControl.h"

#include <sigc++/sigc++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CIconButton;

class CMenuBoard : public CMenuControl {
public:
    static constexpr const char* SCREEN = "MENU_AUSWAHL_TAFEL_800x600.screen";
    static constexpr const char* SHORT_TEMPLATE = "MAT_TmplMenuBtn_short";
    static constexpr const char* LONG_TEMPLATE = "MAT_TmplMenuBtn_long";
    static constexpr int OVERLAP = 22;
    static constexpr int LAST_GAP = 20;
    static constexpr int START_Y = -45;
    static constexpr int HIT_TOP_SHORT = 40;
    static constexpr int HIT_TOP_LONG = 60;
    static constexpr int SFX_DROP = 82, SFX_DROP_MANY = 83, SFX_LIFT = 81, SFX_CLICK = 91;
    enum : std::uint8_t { COMING_IN = 0, LEAVING = 1, SHOWN = 2, HIDDEN = 3 };

    CMenuBoard();
    ~CMenuBoard() override;

    void Create(NVelLib::CObject* parent) override;
    void Destroy() override;
    void Update() override;
    void Reset() override;

    void AddButton(int id, bool isLong, const std::u16string& text, std::function<void()> onClick);
    void EnableButton(int id, bool enabled);
    // The button's action as a click would run it (without the click sound).
    void ClickButton(int id);
    void ClearButtons();
    bool IsAnimating() const { return m_state == COMING_IN || m_state == LEAVING; }
    // Neither the board nor a sign moves, and no cleared sign waits to be freed.
    bool IsAtRest() const;
    // Writes each sign of the page to the log: its id, its text and whether it takes clicks.
    void LogSigns() const;
    void AnimateIn();
    void AnimateOut();
    void LayoutButtons();

    std::uint8_t State() const { return m_state; }
    int StackHeight() const { return m_stackHeight; }
    std::size_t ButtonCount() const { return m_buttons.size(); }
    // The button of an id, or null.
    CIconButton* Button(int id) const;
    // The ids in the order added.
    std::vector<int> ButtonIds() const;
    const CPathMover& BoardMover() const { return m_boardMover; }
    const CPathMover* ButtonMover(int id) const;

    sigc::signal<void()> shown;
    sigc::signal<void()> hidden;

private:
    struct SEntry {
        int id = -1;
        CIconButton* button = nullptr;
        std::unique_ptr<CPathMover> mover;
        std::function<void()> onClick;
        std::u16string text;
    };
    void StartNextButton(std::size_t entry);
    void OnShown();
    void OnHidden();
    void MoveRoot(const NVelLib::CPoint& p);

    std::vector<std::unique_ptr<SEntry>> m_buttons;
    // Entries of cleared buttons, freed at the next Update (a mover may be inside its signal).
    std::vector<std::unique_ptr<SEntry>> m_graveyard;
    std::uint32_t m_generation = 0;
    CIconButton* m_short = nullptr;
    CIconButton* m_long = nullptr;
    CPathMover m_boardMover;
    std::uint8_t m_state = HIDDEN;
    int m_stackHeight = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
