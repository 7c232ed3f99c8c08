/*
 * Builds, loads, saves and copies a widget of five child drawables, and swaps its main button for
 * the list box and background when the button is pressed. CreateDrawable fills the object from a
 * file through LoadProperties, CreateDrawableRaw through the drawable factory; both hand it out
 * only when all five children exist. OnCreate then connects the main button to Clicked, which
 * toggles through showLB. Loading and saving share one child order: button, list, background, up,
 * down.
 */
#include "Drawables/CButtonPullDown.h"

#include "Drawables/CButton.h"
#include "Drawables/CListBox.h"
#include "Drawables/CStatic.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <cstdlib>
#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VelButtonPullDown";
}  // namespace

CButtonPullDown::CButtonPullDown(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

// Deletes no child itself: the children are made with this object as their parent and go with it.
CButtonPullDown::~CButtonPullDown() = default;

const std::string& CButtonPullDown::ClassName() const
{
    return ClassNames::CButtonPullDown;
}

// Nulls the pointers after the deletes, so that the null tests elsewhere hold and a second call
// does nothing.
void CButtonPullDown::DeleteChildren()
{
    delete m_lb;
    delete m_btn;
    delete m_up;
    delete m_down;
    delete m_bg;
    m_lb = nullptr;
    m_btn = m_up = m_down = nullptr;
    m_bg = nullptr;
}

bool CButtonPullDown::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    const std::uint32_t version = file.Version().value;
    bool result = true;
    try {
        CWidgetRecord r(RecordSize);
        if (!r.Read(file, GetName(), kSource, 50))
            return false;
        // Records below version 9 carry no flags; m_flags then stays 0 and the background is not
        // fitted to the list.
        if (version >= 9)
            m_flags = r.U32(260);
        // The file is read in sequence, so these calls must keep the order in which SaveProperties
        // writes.
        m_btn = CreateChildOf<CButton>(this, file);
        m_lb = CreateChildOf<CListBox>(this, file);
        if (version >= 9)
            m_bg = CreateChildOf<CStatic>(this, file);
        else
            m_bg = static_cast<CStatic*>(CStatic::CreateDrawableRaw(GetName() + "_bg", this));
        // The up and down buttons are stored from version 12 on, the background from version 9. A
        // version 10 file thus gives three children from the file and two raw ones.
        if (version >= 12) {
            m_up = CreateChildOf<CButton>(this, file);
            m_down = CreateChildOf<CButton>(this, file);
        } else {
            m_up = static_cast<CButton*>(CButton::CreateDrawableRaw(GetName() + "_btnup", this));
            m_down = static_cast<CButton*>(CButton::CreateDrawableRaw(GetName() + "_btndown", this));
        }
    } catch (const NOrvane::CException&) {
        DeleteChildren();
        return false;
    }
    // One missing child fails the whole load; CreateDrawable then drops the object with the
    // children it has.
    if (!m_btn || !m_lb || !m_bg || !m_up || !m_down)
        result = false;
    if (version >= 9 && (m_flags & PD_BG_FITS_LIST) && m_bg && m_lb) {
        const CRect& lr = m_lb->Rect();
        // The absolute difference gives a positive size even with swapped edges: left 120 and
        // right 20 give 100.
        m_bg->SetSize(std::abs(lr.right - lr.left), std::abs(lr.bottom - lr.top));
        CPoint p;
        m_lb->Pos(p);
        m_bg->SetPos(p);
    }
    return result;
}

bool CButtonPullDown::SaveProperties(CVelFile& file)
{
    // The base part is written before the children are tested, so after a false the file must not
    // be taken as unchanged.
    if (!CDrawable::SaveProperties(file) || !g_pDrawableFab || !m_btn || !m_lb || !m_bg || !m_up || !m_down)
        return false;
    CWidgetRecord r(RecordSize);
    r.U32(260, m_flags);
    if (!r.Write(file, GetName(), kSource, 90))
        return false;
    try {
        // The casts give the braced list one element type, which a range-for over different
        // pointer types needs.
        for (CDrawable* d :
             {static_cast<CDrawable*>(m_btn), static_cast<CDrawable*>(m_lb), static_cast<CDrawable*>(m_bg),
              static_cast<CDrawable*>(m_up), static_cast<CDrawable*>(m_down)})
            if (!g_pDrawableFab->SaveType(d->ClassName().c_str(), d, file))
                return false;
    } catch (const NOrvane::CException&) {
        return false;
    }
    return true;
}

// Copies child into child. Nothing is created in the target: a pair with one side missing is
// skipped.
void CButtonPullDown::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CButtonPullDown*>(target);
    if (!t || t == this)
        return;
    if (m_btn && t->m_btn)
        m_btn->Copy(t->m_btn);
    if (m_up && t->m_up)
        m_up->Copy(t->m_up);
    if (m_down && t->m_down)
        m_down->Copy(t->m_down);
    if (m_lb && t->m_lb)
        m_lb->Copy(t->m_lb);
    if (m_bg && t->m_bg)
        m_bg->Copy(t->m_bg);
    t->reorder();
}

CDrawable* CButtonPullDown::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // The unique_ptr frees the half-built object on a failed load or an exception, until release
    // gives it up.
    std::unique_ptr<CButtonPullDown> p(new CButtonPullDown(name, parent, ID_NONE));
    if (!p->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 130, 0u, name);
        return nullptr;
    }
    p->Initialized(true);
    p->reorder();
    return p.release();
}

CDrawable* CButtonPullDown::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    std::unique_ptr<CButtonPullDown> p(new CButtonPullDown(name, parent, ID_NONE));
    // Names a child after its owner, such as "menu_btn" for "menu". Without a factory the result
    // is null, and the test below refuses the object.
    auto raw = [&](const char* type, const char* suffix) {
        return g_pDrawableFab ? g_pDrawableFab->CreateTypeRaw(type, (name + suffix).c_str(), p.get()) : nullptr;
    };
    p->m_btn = dynamic_cast<CButton*>(raw(ClassNames::CButton.c_str(), "_btn"));
    p->m_lb = dynamic_cast<CListBox*>(raw(ClassNames::CListBox.c_str(), "_lb"));
    p->m_bg = dynamic_cast<CStatic*>(raw(ClassNames::CStatic.c_str(), "_bg"));
    p->m_up = dynamic_cast<CButton*>(raw(ClassNames::CButton.c_str(), "_btnup"));
    p->m_down = dynamic_cast<CButton*>(raw(ClassNames::CButton.c_str(), "_btndown"));
    if (!p->m_btn || !p->m_lb || !p->m_bg || !p->m_up || !p->m_down)
        return nullptr;  // the children go with the pull-down button
    p->Initialized(true);
    p->reorder();
    return p.release();
}

void CButtonPullDown::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    if (m_btn)
        m_btn->sig_pressed.connect(sigc::mem_fun(*this, &CButtonPullDown::Clicked));
    // Sets the starting state: main button shown, list and background hidden.
    showLB(false);
}

void CButtonPullDown::showLB(bool show)
{
    // The token is tested before m_lb or m_bg is read, because these members are gone together
    // with a deleted object.
    const std::weak_ptr<void> alive = AliveToken();
    // Each change may run a handler that deletes the pull-down button.
    if (m_btn)
        m_btn->Show(!show);
    if (!alive.expired() && m_lb)
        m_lb->Show(show);
    if (!alive.expired() && m_bg)
        m_bg->Show(show);
}

// Takes the new state from the list's visibility, not from a flag of its own, so the toggle stays
// right after the owner has closed the list.
void CButtonPullDown::Clicked()
{
    if (m_lb)
        showLB(!m_lb->IsVisible());
}

}  // namespace NVelLib
