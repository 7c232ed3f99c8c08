// The town menu's message boxes closed together: by the window changes (the closable ones) and by
// the menu's reset (all of them).
#include "screens/townmenu/CGameMenu.h"

#include "Frontend2D/Drawables/CGenericDialog.h"

#include <memory>

void CGameMenu::CloseMessageBoxes(bool all)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The first box that qualifies is looked up anew each time: closing one may close others or
    // end the menu itself.
    for (;;) {
        CGenericDialog* next = nullptr;
        for (const auto& box : m_boxes)
            if (all || IsBoxClosable(box.get())) {
                next = box.get();
                break;
            }
        if (next == nullptr)
            return;
        CloseMessageBox(next);
        if (alive.expired())
            return;
    }
}
