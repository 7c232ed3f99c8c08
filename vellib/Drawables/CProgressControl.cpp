/*
 * Builds a composite of a decrease button, a progress bar and an increase button, and turns button
 * clicks into steps of the bar. The children come from the file right after the control's own
 * record, or are made raw by CreateDrawableRaw. OnCreate connects the clicks, so the buttons step
 * nothing before it has run. The control keeps no value itself; the bar holds it.
 */
#include "Drawables/CProgressControl.h"

#include "Drawables/CButton.h"
#include "Drawables/CProgressBar.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <memory>

namespace NVelLib {

namespace {
constexpr const char* kSource = "VelProgressControl";

void Log(unsigned line, const char* format, const std::string& name)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::ERROR, kSource, line, format, name);
}
}  // namespace

CProgressControl::CProgressControl(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

// The slots capture this, so they are cut before the object goes.
CProgressControl::~CProgressControl()
{
    m_incClicked.disconnect();
    m_decClicked.disconnect();
}

const std::string& CProgressControl::ClassName() const
{
    return ClassNames::CProgressControl;
}

// Reads the value back from the bar's fill and asks for one more; the bar ignores a result above
// its maximum.
void CProgressControl::StepUp()
{
    if (m_bar)
        m_bar->Value(m_bar->Value() + 1);
}

void CProgressControl::StepDown()
{
    if (m_bar)
        m_bar->Value(m_bar->Value() - 1);
}

void CProgressControl::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    // Old connections go first, so a second create event doesn't make one click step twice.
    m_incClicked.disconnect();
    m_decClicked.disconnect();
    if (m_inc)
        m_incClicked = m_inc->sig_clicked.connect([this] { StepUp(); });
    if (m_dec)
        m_decClicked = m_dec->sig_clicked.connect([this] { StepDown(); });
}

bool CProgressControl::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    // The record's bytes are not used, but they have to be read to bring the file to the first
    // child.
    CWidgetRecord r(RecordSize);
    try {
        file.Read(r.Data(), RecordSize);
    } catch (const CVFBaseException&) {
        return false;
    }
    return true;
}

void CProgressControl::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CProgressControl*>(target);
    if (!t || t == this)
        return;
    // Each child is copied into its counterpart, and only where both sides have one.
    if (m_inc && t->m_inc)
        m_inc->Copy(t->m_inc);
    if (m_bar && t->m_bar)
        m_bar->Copy(t->m_bar);
    if (m_dec && t->m_dec)
        m_dec->Copy(t->m_dec);
}

CDrawable* CProgressControl::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    std::unique_ptr<CProgressControl> c(new CProgressControl(name, parent, ID_NONE));
    if (!c->LoadProperties(file)) {
        Log(100, "(%s): Couldn't load ProgressControl Properties!\n", name);
        return nullptr;
    }
    // LoadChildren logs its own failures; the unique_ptr destroys the control on either early
    // return.
    if (!c->LoadChildren(file))
        return nullptr;
    c->Initialized(true);
    return c.release();
}

CDrawable* CProgressControl::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    std::unique_ptr<CProgressControl> c(new CProgressControl(name, parent, ID_NONE));
    c->m_inc = static_cast<CButton*>(CButton::CreateDrawableRaw(name + "_bin", c.get()));
    c->m_bar = static_cast<CProgressBar*>(CProgressBar::CreateDrawableRaw(name + "_pb", c.get()));
    c->m_dec = static_cast<CButton*>(CButton::CreateDrawableRaw(name + "_bde", c.get()));
    c->Initialized(true);
    return c.release();
}

}  // namespace NVelLib

namespace NVelLib {

// Reads the children in their file order: decrease button, bar, increase button. On a failure it
// deletes those already made and clears the pointers, so no member is left pointing at a deleted
// child.
bool CProgressControl::LoadChildren(CVelFile& file)
{
    auto fail = [&](unsigned line, const char* text) {
        Log(line, text, GetName());
        for (CDrawable* d : std::initializer_list<CDrawable*>{m_inc, m_dec, m_bar})
            delete d;
        m_inc = m_dec = nullptr;
        m_bar = nullptr;
        return false;
    };
    try {
        if (!(m_dec = CreateChildOf<CButton>(this, file)))
            return fail(130, "(%s): Couldn't load ProgressControl Element DecreaseButton!\n");
        if (!(m_bar = CreateChildOf<CProgressBar>(this, file)))
            return fail(135, "(%s): Couldn't load ProgressControl Element ProgressBar!\n");
        if (!(m_inc = CreateChildOf<CButton>(this, file)))
            return fail(140, "(%s): Couldn't load ProgressControl Element IncreaseButton!\n");
    } catch (const NOrvane::CException&) {
        return fail(145, "(%s): Couldn't load ProgressControl Element IncreaseButton!\n");
    }
    return true;
}

}  // namespace NVelLib
