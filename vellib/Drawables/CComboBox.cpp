/*
 * Runs a combo box of an edit box, a button and a list, draws an animation behind them and passes
 * item changes on to the list. LoadProperties reads a fixed-size record with the animation's name
 * and then the three children, in the order SaveProperties writes them, and connects the button to
 * Clicked. The item methods answer true whatever the list did, so a caller that needs the outcome
 * must ask the list. m_animLoaded decides whether the animation is drawn, started or stopped.
 */
#include "Drawables/CComboBox.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CTextBox.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CRenderData.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VelComboBox";
constexpr std::size_t kNameField = 264;
}  // namespace

CComboBox::CComboBox(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CComboBox::~CComboBox() = default;

const std::string& CComboBox::ClassName() const
{
    return ClassNames::CComboBox;
}

// Keeps the name even when loading fails, so that SaveProperties writes it back. False means
// either no name or a failed load; AnimationName tells the two apart.
bool CComboBox::Animation(const std::string& name)
{
    m_animName = name;
    // Cleared first, so that after a change to no name the earlier animation is no longer drawn.
    m_animLoaded = false;
    if (name == RESNAME_NONE || name.empty())
        return false;
    m_animLoaded = m_animation.Load(name);
    if (m_animLoaded) {
        // The animation takes the size the box has now, so the box must have its size before this
        // call.
        int w = 0, h = 0;
        Size(w, h);
        m_animation.SetSize(w, h);
    }
    return m_animLoaded;
}

// Nulls the pointers as well, since the other methods test them before use.
void CComboBox::DeleteChildren()
{
    delete m_edit;
    delete m_button;
    delete m_list;
    m_edit = nullptr;
    m_button = nullptr;
    m_list = nullptr;
}

bool CComboBox::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    try {
        CWidgetRecord r(RecordSize);
        // Set before the read, so that a name field the read leaves untouched means no animation.
        r.Text(4, RESNAME_NONE, kNameField);
        if (!r.Read(file, GetName(), kSource, 60))
            return false;
        // The result is not tested: without its animation the box still loads.
        Animation(r.Text(4, kNameField));
        m_edit = CreateChildOf<CEditBox>(this, file);
        m_button = CreateChildOf<CButton>(this, file);
        m_list = CreateChildOf<CListBox>(this, file);
    } catch (const NOrvane::CException&) {
        DeleteChildren();
        return false;
    }
    // A part that cannot be made is left out and never touched; a file cut short is refused.
    if (file.ReadPastEnd()) {
        DeleteChildren();
        m_edit = nullptr;
        m_button = nullptr;
        m_list = nullptr;
        return false;
    }
    // The button may have been left out above, and then there is nothing to connect.
    if (m_button)
        m_button->sig_clicked.connect(sigc::mem_fun(*this, &CComboBox::Clicked));
    return true;
}

void CComboBox::CreateCurrentProp(CWidgetRecord& record) const
{
    record.U32(0, RecordSize);
    // An empty name is stored as the name for "none", which Animation turns away in the same
    // manner on loading.
    record.Text(4, m_animName.empty() ? RESNAME_NONE : m_animName, kNameField);
}

bool CComboBox::SaveProperties(CVelFile& file)
{
    // Stricter than loading, which tolerates a missing part: a box that lacks one cannot be saved,
    // because the children are stored by order alone.
    if (!CDrawable::SaveProperties(file) || !g_pDrawableFab || !m_edit || !m_button || !m_list)
        return false;
    CWidgetRecord r(RecordSize);
    CreateCurrentProp(r);
    if (!r.Write(file, GetName(), kSource, 95))
        return false;
    try {
        for (CDrawable* d :
             {static_cast<CDrawable*>(m_edit), static_cast<CDrawable*>(m_button), static_cast<CDrawable*>(m_list)})
            if (!g_pDrawableFab->SaveType(d->ClassName().c_str(), d, file))
                return false;
    } catch (const NOrvane::CException&) {
        return false;
    }
    return true;
}

void CComboBox::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CComboBox*>(target);
    if (!t || t == this)
        return;
    t->m_animLoaded = m_animLoaded;
    if (m_button && t->m_button)
        m_button->Copy(t->m_button);
    if (m_edit && t->m_edit)
        m_edit->Copy(t->m_edit);
    if (m_list && t->m_list)
        m_list->Copy(t->m_list);
    // Animation, name and m_animLoaded go over together, because the flag lets the target draw and
    // start the animation without loading it.
    t->m_animation.Copy(m_animation);
    t->m_animName = m_animName;
}

CDrawable* CComboBox::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CComboBox> c(new CComboBox(name, parent, ID_NONE));
    if (!c->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 140, 0u, name);
        return nullptr;
    }
    c->Initialized(true);
    return c.release();
}

CDrawable* CComboBox::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    std::unique_ptr<CComboBox> c(new CComboBox(name, parent, ID_NONE));
    c->Initialized(true);
    c->m_edit = static_cast<CEditBox*>(CEditBox::CreateDrawableRaw(name + "_edit", c.get()));
    c->m_button = static_cast<CButton*>(CButton::CreateDrawableRaw(name + "_button", c.get()));
    // The names derive from the owner's: "combo" gets "combo_edit", "combo_button" and
    // "combo_listbox".
    c->m_list = static_cast<CListBox*>(CListBox::CreateDrawableRaw(name + "_listbox", c.get()));
    // A raw edit box and button are always made; the list is refused without the factory.
    if (!c->m_list)
        return nullptr;
    return c.release();
}

void CComboBox::Clicked()
{
    if (!m_list)
        return;
    // Show can run a handler that deletes the box, so the token is taken before it and tested
    // before Invalidate.
    const std::weak_ptr<void> alive = AliveToken();
    m_list->Show(!m_list->IsVisible());
    if (!alive.expired())
        Invalidate();
}

// Makes a row of the item's height, 20 for a top of 10 and a bottom of 30, and sets the item only
// if InsertRow answers 1. A refused insert thus leaves the existing cells alone.
bool CComboBox::InsertItem(int index, const CTextBox* item)
{
    if (!m_list || !item)
        return true;
    // The list's results are not passed on: a refused item is simply not in the list.
    if (m_list->InsertRow(index, std::abs(item->Rect().bottom - item->Rect().top)) == 1)
        m_list->SetEntry(0, index, const_cast<CTextBox*>(item));
    return true;
}

bool CComboBox::AddItem(const CTextBox* item)
{
    if (!m_list)
        return true;
    // The row goes to the end, and its index is read after the add: with three rows before, the
    // item lands in row 3. A null item still adds a row, whereas InsertItem then adds none.
    m_list->AddRow(-1);
    if (item)
        m_list->SetEntry(0, m_list->RowCount() - 1, const_cast<CTextBox*>(item));
    return true;
}

bool CComboBox::DeleteItem(int index)
{
    if (m_list)
        m_list->RemoveRow(index);
    return true;
}

void CComboBox::OnDraw(CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    CRenderData* data = event->RenderData();
    if (!m_animLoaded || !data || !data->m_pRenderer2D)
        return;
    // Set before the animation is drawn, so that no colour from an earlier drawing stays in force.
    data->m_pRenderer2D->SetColor(0xffffffffu);
    CPoint origin;
    m_animation.DrawAt(data, origin);
}

void CComboBox::OnShow(CShowEvent*)
{
    // A repeated show event does not start a running animation again.
    if (m_animLoaded && !m_animation.IsRunning())
        m_animation.Start(true);
}

void CComboBox::OnHide(CShowEvent*)
{
    if (m_animLoaded && m_animation.IsRunning())
        m_animation.Stop();
}

}  // namespace NVelLib
