/*
 * Stacks caption, body text, optional content, button bar and foot line inside a root drawable and
 * fits root and parts to one another. BindParts looks the parts up by style-prefixed names after
 * each way of creating the dialog. Changed layout settings and added buttons run UpdateLayout,
 * which either resizes the root to the parts or lets a too tall body scroll, and then ArrangeParts
 * sets the positions; setting a text or the content leaves the layout to a later call. Buttons are
 * copies of templates on a screen that dialogs share and count themselves in and out of.
 */
#include "Frontend2D/Drawables/CGenericDialog.h"

#include "Frontend2D/DialogStyles.h"
#include "Frontend2D/DialogTextParts.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "Frontend2D/ResolutionLayout.h"

#include "Drawables/CButton.h"
#include "Drawables/CSlider.h"
#include "Drawables/CStatic.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "Support/CAnimation.h"

#include "OrvaneException.h"

#include <cstdio>
#include <memory>

namespace {

// Both arrays are indexed by the button kind, 0 to 2, that AddButton takes.
const char* const kTemplates[3] = {"AGD_TmplBtn_Short", "AGD_TmplBtn_Mid", "AGD_TmplBtn_Long"};
const char* const kTemplateClasses[3] = {"CIconButton", "CButton", "CButton"};

// The shared button-bar screen: loaded by the first dialog that needs it and destroyed when the
// last dialog holding it lets it go, so that no dialog pulls it away from another.
struct SButtonBarScreen {
    NVelLib::CDrawable* screen = nullptr;
    std::weak_ptr<void> alive;
    int users = 0;
};

SButtonBarScreen& BarScreen()
{
    static SButtonBarScreen bar;
    return bar;
}

bool Shown(const NVelLib::CDrawable* d)
{
    return d != nullptr && d->IsVisible();
}

int WidthOf(const NVelLib::CDrawable* d)
{
    int w = 0;
    int h = 0;
    d->Size(w, h);
    return w;
}

int HeightOf(const NVelLib::CDrawable* d)
{
    int w = 0;
    int h = 0;
    d->Size(w, h);
    return h;
}

NVelLib::CPoint PosOf(const NVelLib::CDrawable* d)
{
    NVelLib::CPoint p;
    d->Pos(p);
    return p;
}

}  // namespace

CGenericDialog::CGenericDialog() = default;

CGenericDialog::~CGenericDialog()
{
    ReleaseButtonBarScreen();
}

std::string CGenericDialog::NewMessageBoxName()
{
    static std::uint64_t serial = 0;
    char name[40];
    // The serial is written in hexadecimal and starts at 1: MsgBox_1_ comes first and MsgBox_1a_
    // is the 26th. A name has at most 24 characters, so it fits the buffer.
    std::snprintf(name, sizeof name, "MsgBox_%llx_", static_cast<unsigned long long>(++serial));
    return name;
}

std::string CGenericDialog::PartName(const std::string& part) const
{
    return ComposeChildName(std::string(NDialogStyles::DialogStyle(m_style).prefix) + "_" + part);
}

// A caller's own screen need not hold the style's standard parts, so BindParts(true) skips the
// lookups that require them.
NVelLib::CDrawable* CGenericDialog::Setup(const std::string& file, NVelLib::CObject* parent)
{
    NVelLib::CDrawable* root = CScrollListControl::Setup(file, parent);
    BindParts(true);
    return root;
}

void CGenericDialog::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, NDialogStyles::DialogStyle(m_style).screenFile);
    BindParts(false);
}

void CGenericDialog::CreateFromTemplate(const std::string& instanceName, NVelLib::CObject* parent)
{
    CScrollListControl::CreateFromScreen(instanceName, NDialogStyles::DialogStyle(m_style).screenFile, parent);
    BindParts(false);
}

void CGenericDialog::CreateFromScreen(const std::string& instanceName, const std::string& file,
                                      NVelLib::CObject* parent)
{
    CScrollListControl::CreateFromScreen(instanceName, file, parent);
    BindParts(true);
}

void CGenericDialog::AcquireButtonBarScreen()
{
    // One dialog counts once, however often its parts are bound.
    if (m_holdsButtonBar)
        return;
    SButtonBarScreen& bar = BarScreen();
    // An expired token means that the screen has not been loaded yet or has been destroyed; it is
    // then found by name or loaded afresh, and the count starts over.
    if (bar.alive.expired()) {
        bar.users = 0;
        bar.screen = FindDrawable(CBaseControl::ScreenBaseName(kButtonBarFile));
        if (bar.screen == nullptr)
            bar.screen = NResolutionLayout::LoadLayoutScreen(kButtonBarFile);
        bar.alive = bar.screen->AliveToken();
    }
    ++bar.users;
    m_holdsButtonBar = true;
}

void CGenericDialog::ReleaseButtonBarScreen()
{
    if (!m_holdsButtonBar)
        return;
    m_holdsButtonBar = false;
    SButtonBarScreen& bar = BarScreen();
    // With two holders the first release brings the count to 1 and stops here; the second goes on
    // to destroy the screen.
    if (bar.alive.expired() || --bar.users > 0)
        return;
    // The shared record is emptied first, so that code run by Destroy does not find a screen that
    // is about to go.
    NVelLib::CDrawable* screen = bar.screen;
    bar.screen = nullptr;
    bar.alive.reset();
    bar.users = 0;
    if (screen->IsCreated())
        screen->Destroy();
}

NVelLib::CDrawable* CGenericDialog::RequiredPart(const std::string& part, const std::string& className) const
{
    return RequireDrawable(PartName(part), className);
}

NVelLib::CDrawable* CGenericDialog::OptionalPart(const std::string& part) const
{
    return FindDrawable(PartName(part));
}

void CGenericDialog::BindParts(bool ownScreen)
{
    AcquireButtonBarScreen();
    for (int kind = 0; kind < 3; ++kind)
        RequireDrawable(kTemplates[kind], kTemplateClasses[kind])->Show(false);
    if (!ownScreen) {
        m_caption = RequiredPart("Caption", "CTextBox");
        m_captionBg = OptionalPart("CaptionBg");
        m_body = RequiredPart("TextBox", "CTextBoxEx");
        m_footLine = RequiredPart("FootLine", "CTextBoxEx");
        m_background = static_cast<NVelLib::CStatic*>(RequiredPart("Bg", "CStatic"));
        m_right = dynamic_cast<CIconButton*>(OptionalPart("Right"));
        m_left = dynamic_cast<CIconButton*>(OptionalPart("Left"));
        m_bgImage = dynamic_cast<NVelLib::CStatic*>(OptionalPart("BgImg"));
        if (m_right != nullptr) {
            const NVelLib::CPoint at(4, 6);
            m_right->SetIcon(0, 29, &at, true, true);
            m_right->sig_clicked.connect([this] { OnRightButton(); });
        }
        if (m_left != nullptr) {
            const NVelLib::CPoint at(5, 6);
            m_left->SetIcon(0, 30, &at, true, true);
            m_left->sig_clicked.connect([this] { OnLeftButton(); });
        }
    }
    m_buttonBar = OptionalPart("ButtonBar");
    // A screen without a bar gets a plain 391 x 35 one, hidden until a button is added; without
    // any bar AddButton returns kNoButton.
    if (m_buttonBar == nullptr && NVelLib::g_pDrawableFab != nullptr && GetRoot() != nullptr) {
        m_buttonBar = NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawable", PartName("ButtonBar").c_str(), GetRoot());
        if (m_buttonBar != nullptr) {
            m_buttonBar->Create();
            m_buttonBar->SetSize(391, 35);
            m_buttonBar->Show(false);
        }
    }
    m_darkBg = OptionalPart("DarkBg");
    ShowArrows(false);
    if (m_footLine != nullptr)
        m_footLine->Show(false);
    if (m_bgImage != nullptr)
        m_bgImage->Show(false);
    SetText(u"");
    for (const char* part : {"Scrollbar", "ScrollDrawable"})
        if (NVelLib::CDrawable* d = OptionalPart(part))
            d->Show(false);
}

void CGenericDialog::Destroy()
{
    ReleaseButtonBarScreen();
    Reset();
    CScrollListControl::Destroy();
}

void CGenericDialog::Reset()
{
    // RemoveButtons works through the part pointers and turns scrolling off, so ForgetParts has to
    // come after it.
    RemoveButtons();
    CScrollListControl::Reset();
    ForgetParts();
    m_margin = 20;
}

void CGenericDialog::ForgetParts()
{
    m_caption = nullptr;
    m_body = nullptr;
    m_captionBg = nullptr;
    m_background = nullptr;
    m_content = nullptr;
    m_footLine = nullptr;
    m_buttonBar = nullptr;
    m_darkBg = nullptr;
}

void CGenericDialog::OnRightButton()
{
}
void CGenericDialog::OnLeftButton()
{
}

void CGenericDialog::SetCaption(const std::u16string& text)
{
    if (m_caption != nullptr)
        NDialogTextParts::SetText(m_caption, text);
    if (m_captionBg != nullptr)
        m_captionBg->Show(!text.empty());
}

void CGenericDialog::SetText(const std::u16string& text)
{
    // Kept even without a body, and read again when SetTextScrolling puts the text back into the
    // screen's own box.
    m_bodyText = text;
    if (m_body == nullptr)
        return;
    // The height is cut to 5 first and then set from the new text: a layout 40 high gives 45.
    m_body->SetSize(WidthOf(m_body), 5);
    NDialogTextParts::SetText(m_body, text);
    m_body->SetSize(WidthOf(m_body), NDialogTextParts::LaidOutHeight(m_body) + 5);
}

void CGenericDialog::SetFootLine(const std::u16string& text)
{
    if (m_footLine == nullptr)
        return;
    NDialogTextParts::SetText(m_footLine, text);
    m_footLine->SetSize(WidthOf(m_footLine), NDialogTextParts::LaidOutHeight(m_footLine) + 5);
}

void CGenericDialog::ShowFootLine(bool show)
{
    if (m_footLine != nullptr)
        m_footLine->Show(show);
}

void CGenericDialog::SetContent(NVelLib::CDrawable* content)
{
    // The dialog does not own the content: RemoveButtons just drops the pointer. Here it is
    // centred across only, so a 300 wide content in a 400 wide root goes to x = 50; ArrangeParts
    // sets y later.
    m_content = content;
    if (content != nullptr && GetRoot() != nullptr)
        content->SetPos((WidthOf(GetRoot()) - WidthOf(content)) / 2, 0);
}

void CGenericDialog::ShowCaption(bool show)
{
    if (m_caption == nullptr || m_captionBg == nullptr)
        return;
    m_caption->Show(show);
    m_captionBg->Show(show);
    UpdateLayout();
}

void CGenericDialog::ShowArrows(bool show)
{
    if (m_right != nullptr)
        m_right->Show(show);
    if (m_left != nullptr)
        m_left->Show(show);
}

bool CGenericDialog::SetBgImage(const std::string& animation)
{
    if (m_bgImage == nullptr || !m_bgImage->GetAnimation().Load(animation))
        return false;
    const NVelLib::CRect size = m_bgImage->GetAnimation().GetSize();
    m_bgImage->SetSize(size.Width(), size.Height());
    return true;
}

void CGenericDialog::ShowBgImage(bool show)
{
    if (m_bgImage != nullptr)
        m_bgImage->Show(show);
}

void CGenericDialog::SetMargin(std::int32_t margin)
{
    m_margin = margin;
    UpdateLayout();
}

void CGenericDialog::SetLayoutMode(std::int32_t mode)
{
    m_layoutMode = mode;
    UpdateLayout();
}

void CGenericDialog::SetAutoHeight(bool on)
{
    m_autoHeight = on;
    if (on)
        UpdateLayout();
}

void CGenericDialog::SetHeight(std::int32_t height)
{
    // With automatic height on, UpdateLayout replaces this height with the one it works out.
    FitHeight(height);
    UpdateLayout();
}

std::int32_t CGenericDialog::FitHeight(std::int32_t height)
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return height;
    // Read before the root is resized, as the dark background grows by the difference: when the
    // root goes from 200 to 240, a dark background 150 high becomes 190.
    const int previous = HeightOf(root);
    if (!Shown(m_background)) {
        root->SetSize(WidthOf(root), height);
        return height;
    }
    // Behind a visible background the height is stepped, so the result may differ from the height
    // asked for.
    const std::int32_t result = NDialogStyles::SteppedHeight(m_style, height, m_roundUp);
    root->SetSize(WidthOf(root), result);
    m_background->SetSize(WidthOf(root), result);
    if (m_darkBg != nullptr)
        m_darkBg->SetSize(WidthOf(m_darkBg), HeightOf(m_darkBg) + result - previous);
    return result;
}

std::uint8_t CGenericDialog::AddButton(int kind, const std::u16string& text, bool enabled,
                                       const sigc::slot<void()>& slot)
{
    if (kind < 0 || kind > 2 || m_buttonBar == nullptr || NVelLib::g_pDrawableFab == nullptr)
        return kNoButton;
    NVelLib::CDrawable* source = FindDrawable(kTemplates[kind]);
    if (source == nullptr)
        return kNoButton;
    char part[24];
    std::snprintf(part, sizeof part, "AGD_Btn_%02d", static_cast<int>(m_buttons.size()));
    auto* button = dynamic_cast<NVelLib::CButton*>(NVelLib::g_pDrawableFab->CreateTypeCopy(
        source->ClassName().c_str(), PartName(part).c_str(), m_buttonBar, source));
    if (button == nullptr)
        return kNoButton;
    button->Create();
    button->Show(true);
    button->Enable(enabled);
    button->Text(text);
    button->sig_clicked.connect(slot);
    m_buttonBar->Show(true);
    m_buttons.push_back(button);
    // Spread over the bar: one cell each, centred in it, all at the new button's height.
    const int count = static_cast<int>(m_buttons.size());
    // For a 391 wide bar with two buttons 100 wide, a cell is 195 and the buttons stand at 47 and
    // 195 + 47 = 242. Adding a button therefore moves the earlier ones.
    const int cell = WidthOf(m_buttonBar) / count;
    const int y = (HeightOf(m_buttonBar) - HeightOf(button)) / 2;
    for (int i = 0; i < count; ++i)
        m_buttons[static_cast<std::size_t>(i)]->SetPos(
            i * cell + (cell - WidthOf(m_buttons[static_cast<std::size_t>(i)])) / 2, y);
    m_buttonBar->Show(true);
    UpdateLayout();
    return static_cast<std::uint8_t>(count - 1);
}

NVelLib::CButton* CGenericDialog::GetButton(std::uint8_t index) const
{
    return index < m_buttons.size() ? m_buttons[index] : nullptr;
}

void CGenericDialog::DestroyButtonDrawables()
{
    std::vector<NVelLib::CButton*> buttons;
    // After the swap GetButton returns null, so nothing reached during Destroy can pick up a
    // button that is going.
    buttons.swap(m_buttons);
    for (NVelLib::CButton* b : buttons)
        b->Destroy();
}

void CGenericDialog::RemoveButtons()
{
    DestroyButtonDrawables();
    if (m_buttonBar != nullptr)
        m_buttonBar->Show(false);
    SetTextScrolling(false, 250);
    m_content = nullptr;
}

void CGenericDialog::UpdateLayout()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    // ArrangeParts starts from the same expression; the two must stay alike or the height will not
    // match the positions.
    const std::int32_t top = Shown(m_captionBg) ? PosOf(m_captionBg).y + HeightOf(m_captionBg) + 10 : m_margin + 10;
    const std::int32_t total =
        top + (Shown(m_content) ? HeightOf(m_content) + 10 : 0) + (Shown(m_body) ? HeightOf(m_body) + 10 : 0) +
        (Shown(m_buttonBar) ? HeightOf(m_buttonBar) : 0) + m_margin + (Shown(m_footLine) ? HeightOf(m_footLine) : 0);
    if (m_autoHeight) {
        FitHeight(total);
    } else {
        const int rootHeight = HeightOf(root);
        // An overrun of up to 15 pixels is tolerated: in a root of 300, a total of 315 stays as it
        // is and 320 scrolls.
        if (static_cast<std::uint32_t>(total - 15) > static_cast<std::uint32_t>(rootHeight) && Shown(m_body)) {
            // The body gives up the overrun, except for 10 pixels: a body of 200, a root of 300
            // and a total of 320 give 190. It is stored here because SetTextScrolling returns at
            // once when scrolling is already on, and ArrangeParts reads it.
            m_visibleHeight = HeightOf(m_body) + rootHeight + 10 - total;
            SetTextScrolling(true, m_visibleHeight);
        } else {
            SetTextScrolling(false, 250);
        }
    }
    ArrangeParts();
}

void CGenericDialog::ArrangeParts()
{
    NVelLib::CDrawable* root = GetRoot();
    if (root == nullptr)
        return;
    const int H = HeightOf(root);
    const int W = WidthOf(root);
    int y = Shown(m_captionBg) ? PosOf(m_captionBg).y + HeightOf(m_captionBg) + 10 : m_margin + 10;
    auto placeContent = [&] {
        if (Shown(m_content)) {
            m_content->SetPos(PosOf(m_content).x, y);
            y += HeightOf(m_content) + 10;
        }
    };
    auto placeBody = [&] {
        // While scrolling, the body sits inside the scroll area, so the area takes its place in
        // the stack.
        if (m_textScrolling) {
            PlaceScrollArea(y, m_visibleHeight);
            y += m_visibleHeight + 10;
        } else if (Shown(m_body)) {
            m_body->SetPos(PosOf(m_body).x, y);
            y += HeightOf(m_body) + 10;
        }
    };
    // Mode 1 puts the content above the body; every other value puts the body first.
    if (m_layoutMode == 1) {
        placeContent();
        placeBody();
    } else {
        placeBody();
        placeContent();
    }
    const int foot = Shown(m_footLine) ? HeightOf(m_footLine) : 0;
    if (m_layoutMode == 2) {
        if (Shown(m_footLine))
            m_footLine->SetPos(PosOf(m_footLine).x, y);
        if (Shown(m_buttonBar))
            m_buttonBar->SetPos((W - WidthOf(m_buttonBar)) / 2, H - m_margin - HeightOf(m_buttonBar));
    } else {
        if (Shown(m_buttonBar))
            m_buttonBar->SetPos((W - WidthOf(m_buttonBar)) / 2, H - m_margin - foot - HeightOf(m_buttonBar));
        if (Shown(m_footLine))
            m_footLine->SetPos(PosOf(m_footLine).x, H - m_margin - foot);
    }
    // Centred between caption and bar, hence after the bar is placed: with a caption ending at 40,
    // a bar at 230 and an image 100 high, its top is 85.
    if (Shown(m_bgImage)) {
        const int imageTop = m_caption != nullptr ? PosOf(m_caption).y + HeightOf(m_caption) : 0;
        const int bottom = Shown(m_buttonBar) ? PosOf(m_buttonBar).y : H;
        m_bgImage->SetPos((W - WidthOf(m_bgImage)) / 2, imageTop + (bottom - imageTop - HeightOf(m_bgImage)) / 2);
    }
}

std::function<void(bool)>& CGenericDialog::ViewKeysLock()
{
    // One function shared by all dialogs, returned by reference so that it can be assigned; while
    // it is empty, SetTextScrolling skips the calls.
    static std::function<void(bool)> lock;
    return lock;
}

// Swaps the body between the screen's own text box and an entry of the scroll list. Turning on
// makes entry 1 from the own box, hides that box and points m_body at the entry's control; turning
// off goes back to the own box and ignores visibleHeight.
void CGenericDialog::SetTextScrolling(bool on, std::int32_t visibleHeight)
{
    if (on == m_textScrolling)
        return;
    if (on) {
        auto* area = dynamic_cast<CScrollObject*>(OptionalPart("ScrollDrawable"));
        auto* bar = dynamic_cast<NVelLib::CSlider*>(OptionalPart("Scrollbar"));
        m_visibleHeight = visibleHeight;
        if (area == nullptr || bar == nullptr || m_body == nullptr)
            return;
        AttachScrollbar(area, bar);
        SetListLayout(0, NVelLib::CPoint(0, 0), true, 0, false);
        area->Show(true);
        bar->Show(true);
        // Set ahead of the entry's creation and taken back if that fails, which leaves m_body on
        // the own box.
        m_textScrolling = true;
        NVelLib::CDrawable* own = m_body;
        if (!AddEntryFromDrawable(1, own, new CScrollListEntry, true)) {
            m_textScrolling = false;
            return;
        }
        own->Show(false);
        m_body = FindEntryControl(1, "");
        if (m_body != nullptr)
            m_body->SetPos(0, 0);
        PlaceScrollArea(PosOf(area).y, visibleHeight);
        if (ViewKeysLock())
            ViewKeysLock()(true);
        return;
    }
    if (ViewKeysLock())
        ViewKeysLock()(false);
    m_textScrolling = false;
    m_visibleHeight = 0;
    NVelLib::CDrawable* area = OptionalPart("ScrollDrawable");
    NVelLib::CDrawable* bar = OptionalPart("Scrollbar");
    if (area == nullptr || bar == nullptr)
        return;
    const std::u16string text = m_bodyText;
    // m_body leaves the entry's control before RemoveAllEntries, so it does not point at a removed
    // entry.
    m_body = RequiredPart("TextBox", "CTextBoxEx");
    m_body->Show(true);
    SetText(text);
    RemoveAllEntries();
    bar->Show(false);
    area->Show(false);
}

void CGenericDialog::PlaceScrollArea(std::int32_t y, std::int32_t height)
{
    // Area and bar get the same y and keep their own x. Both are required here; SetTextScrolling
    // has looked for them before it turns scrolling on.
    auto* area = static_cast<CScrollObject*>(RequiredPart("ScrollDrawable", "CScrollObject"));
    NVelLib::CDrawable* bar = RequiredPart("Scrollbar", "CSlider");
    SetAreaSize(NVelLib::CRect(0, 0, height, WidthOf(area)));
    area->SetPos(PosOf(area).x, y);
    bar->SetPos(PosOf(bar).x, y);
    m_visibleHeight = height;
}

// Gives x, y, width and height in that order, as in "10 20 300 200", with x and y absolute, and
// "-" for no drawable.
std::string ScreenRectText(NVelLib::CDrawable* d)
{
    if (!d)
        return "-";
    const NVelLib::CPoint at = d->RelToAbs(NVelLib::CPoint(0, 0));
    int w = 0, h = 0;
    d->Size(w, h);
    return std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(w) + " " + std::to_string(h);
}
