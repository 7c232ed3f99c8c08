/*
 * Builds message boxes, keeps them in a list ordered from oldest to newest, and takes them down
 * again. ShowMessageBox puts a box into the list before wiring its close request, and
 * CloseMessageBox is where a box leaves the list, whether the request, another caller or
 * CloseAllWindows asks for it. Reset and the destructor empty the list through the same path.
 */
#include "screens/ingame/CGameMenu.h"

#include "Frontend2D/Drawables/CGenericDialog.h"
#include "Frontend2D/ResolutionLayout.h"
#include "Src/CDrawable.h"

#include "OrvaneLogging.h"

#include <algorithm>
#include <exception>
#include <utility>

CGameMenu::CGameMenu() : m_alive(std::make_shared<bool>(true))
{
}

CGameMenu::~CGameMenu()
{
    // Cut before Reset, so a close request raised while the boxes go down finds the token expired
    // and doesn't enter CloseMessageBox a second time.
    m_alive.reset();
    Reset();
}

CGenericDialog* CGameMenu::ShowMessageBox(const std::u16string& caption, const std::u16string& text, bool modal)
{
    auto box = std::make_unique<CGenericDialog>();
    try {
        box->CreateFromTemplate(CGenericDialog::NewMessageBoxName(), nullptr);
    } catch (const std::exception& e) {
        NOrvane::Log().Write(1, (std::string("GameMenu: no message box: ") + e.what() + "\n").c_str());
        box->Destroy();
        return nullptr;
    }
    if (!box->GetRoot())
        return nullptr;
    CGenericDialog* shown = box.get();
    m_boxes.push_back(std::move(box));
    shown->ShowFootLine(false);
    shown->SetModal(modal);
    shown->SetMargin(20);
    const std::weak_ptr<bool> alive = m_alive;
    shown->ConnectCloseRequest([this, alive, shown] {
        if (!alive.expired())
            CloseMessageBox(shown);
    });
    shown->SetText(text);
    shown->SetCaption(caption);
    shown->SetAutoHeight(true);
    NResolutionLayout::PlaceDialog(shown, NResolutionLayout::GetLayoutRect("TMPL_Dialoge").Height() <= 1);
    shown->GetRoot()->Show(true);
    shown->GetRoot()->ToFront();
    return shown;
}

void CGameMenu::CloseMessageBox(CGenericDialog* box)
{
    if (m_boxes.empty())
        return;
    // An unknown pointer finds nothing and is ignored, so closing the same box twice does no harm.
    // With boxes A, B and C, null picks C.
    auto it = box ? std::find_if(m_boxes.begin(), m_boxes.end(), [box](const auto& b) { return b.get() == box; })
                  : m_boxes.end() - 1;
    if (it == m_boxes.end())
        return;
    // Taken out first: the box's own destroyed signal may lead back here.
    std::unique_ptr<CGenericDialog> closing = std::move(*it);
    m_boxes.erase(it);
    closing->SetModal(false);
    closing->Destroy();
}

void CGameMenu::CloseAllWindows(bool)
{
    while (!m_boxes.empty())
        CloseMessageBox(nullptr);
}

void CGameMenu::Reset()
{
    CloseAllWindows(false);
}
