// The town menu's message boxes, owned by the main game state: what the question popups are
// shown in. The rest of the town menu (its bar, its windows and special dialogs) comes with the
// in-game screen; until then this is all of it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CGenericDialog;

class CGameMenu {
public:
    CGameMenu();
    ~CGameMenu();
    CGameMenu(const CGameMenu&) = delete;
    CGameMenu& operator=(const CGameMenu&) = delete;

    // A message box of the game's dialog (style 0) under a new instance name: in front, modal as
    // asked, the foot line hidden, margin 20, the text and caption set and the height fitted to
    // them, placed where the layout puts dialogs (in the middle without a layout). Its close
    // request closes it. Null when the dialog screen cannot be built (logged).
    CGenericDialog* ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool modal);
    // Closes the box, or the newest one for null. The box may be the one whose button is being
    // clicked: its drawables go at the window manager's next frame.
    void CloseMessageBox(CGenericDialog* box = nullptr);
    // Closes every window of the menu (for now its message boxes).
    void CloseAllWindows(bool flag);
    void Reset();

    std::size_t MessageBoxCount() const { return m_boxes.size(); }
    bool HasMessageBox(const CGenericDialog* box) const
    {
        for (const auto& b : m_boxes)
            if (b.get() == box)
                return true;
        return false;
    }
    CGenericDialog* NewestMessageBox() const { return m_boxes.empty() ? nullptr : m_boxes.back().get(); }

private:
    std::vector<std::unique_ptr<CGenericDialog>> m_boxes;
    // Cut when the menu dies, so that a late close request of a box reaches nothing.
    std::shared_ptr<bool> m_alive;
};
