/*
 * Builds a message box from a screen root, two text boxes and a row of buttons. The caption and
 * the text live in members, so they can be set before or after Create; ShowTexts copies them to
 * whichever boxes exist. Buttons are kept in the order they were added, and a click reaches its
 * action through Press by that index. A button gets a drawable only if the root exists when it is
 * added.
 */
#include "screens/menu/CMenuMessageBox.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/ResolutionLayout.h"
#include "screens/menu/CMenuSignFace.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include <cstdio>

CMenuMessageBox::CMenuMessageBox() = default;

CMenuMessageBox::~CMenuMessageBox()
{
    *m_alive = false;
}

void CMenuMessageBox::Create(NVelLib::CObject* parent)
{
    if (GetRoot() || !NVelLib::g_pDrawableFab)
        return;
    // The serial keeps the names of successive boxes apart, and the parts build on them: the third
    // box is "MsgBox_3_", its caption "MsgBox_3__Caption" and its first button "MsgBox_3__Btn_0".
    static unsigned serial = 0;
    char name[40];
    std::snprintf(name, sizeof name, "MsgBox_%u_", ++serial);
    NVelLib::CDrawable* root = NVelLib::g_pDrawableFab->CreateTypeRaw("CScreen", name, parent);
    if (!root)
        return;
    root->SetSize(WIDTH, HEIGHT);
    root->Create();
    SetRoot(root);
    CMenuSignFace::Attach(root, 0);
    m_captionBox = Line(root, "_Caption", 16, false);
    m_textBox = Line(root, "_Text", 60, true);
    ShowTexts();
    NResolutionLayout::PlaceDialogRoot(root, true);
    root->ToFront();
}

NVelLib::CDrawable* CMenuMessageBox::Line(NVelLib::CDrawable* root, const char* part, int y, bool body)
{
    // The caption is one line, the body text wraps over the lines of its box.
    NVelLib::CDrawable* box =
        NVelLib::g_pDrawableFab->CreateTypeRaw(body ? "CTextBoxEx" : "CTextBox", (root->GetName() + part).c_str(), root);
    if (!box)
        return nullptr;
    box->SetPos(20, y);
    // The width leaves 20 on both sides: 440 - 40 = 400, starting at x 20.
    box->SetSize(WIDTH - 40, body ? 80 : 32);
    if (auto* line = dynamic_cast<NVelLib::CTextBox*>(box))
        line->HorAlign(NVelLib::CTextBox::HA_CENTER);
    if (auto* text = dynamic_cast<NVelLib::CTextBoxEx*>(box))
        text->HorAlign(NVelLib::CTextBox::HA_CENTER);
    box->Create();
    return box;
}

void CMenuMessageBox::ShowTexts()
{
    if (m_captionBox) {
        CMenuSignFace::Label(m_captionBox, m_caption, false);
        m_captionBox->Show(m_captionShown);
    }
    if (m_textBox)
        CMenuSignFace::Label(m_textBox, m_text, true);
}

void CMenuMessageBox::Destroy()
{
    // The pointers are dropped before the controls go, so that a later SetCaption or SetText only
    // stores its text.
    m_captionBox = nullptr;
    m_textBox = nullptr;
    m_buttons.clear();
    CMenuControl::Destroy();
}

// The kind is ignored. The enabled flag reaches only the drawable; Press does not look at it.
void CMenuMessageBox::AddButton(int, const std::u16string& text, bool enabled, std::function<void()> onClick)
{
    SButton b;
    b.text = text;
    b.onClick = std::move(onClick);
    if (GetRoot() && NVelLib::g_pDrawableFab) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_Btn_%zu", GetRoot()->GetName().c_str(), m_buttons.size());
        b.drawable = static_cast<CIconButton*>(NVelLib::g_pDrawableFab->CreateTypeRaw("CIconButton", name, GetRoot()));
        if (b.drawable) {
            b.drawable->Create();
            b.drawable->SetSize(BUTTON_WIDTH, BUTTON_HEIGHT);
            b.drawable->Text(text);
            b.drawable->Enable(enabled);
            CMenuSignFace::Attach(b.drawable, 0);
            // The box holds the one lasting shared pointer, so the weak one expires with the box
            // and a late click does nothing.
            const std::weak_ptr<bool> alive = m_alive;
            // An index and not a pointer to the entry, because the vector may move its entries as
            // it grows.
            const std::size_t index = m_buttons.size();
            b.drawable->sig_clicked.connect([this, alive, index] {
                if (!alive.expired())
                    Press(index);
            });
        }
    }
    m_buttons.push_back(std::move(b));
    LayoutButtons();
}

void CMenuMessageBox::LayoutButtons()
{
    const int n = static_cast<int>(m_buttons.size());
    // The space left over is split evenly before, between and after the buttons: for two, (440 -
    // 360) / 3 = 26, which puts them at x 26 and 232; a single one stands at 130.
    const int gap = n > 0 ? (WIDTH - n * BUTTON_WIDTH) / (n + 1) : 0;
    for (int i = 0; i < n; ++i)
        if (m_buttons[static_cast<std::size_t>(i)].drawable)
            m_buttons[static_cast<std::size_t>(i)].drawable->SetPos(gap + i * (BUTTON_WIDTH + gap),
                                                                     HEIGHT - BUTTON_HEIGHT - 16);
}

void CMenuMessageBox::Press(std::size_t index)
{
    // Destroy empties the list, so an index from before it can be out of range here.
    if (index >= m_buttons.size())
        return;
    // The action may close and delete the box: it runs on a copy.
    const std::function<void()> action = m_buttons[index].onClick;
    if (action)
        action();
}
