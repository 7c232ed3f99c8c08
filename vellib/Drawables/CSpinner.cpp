/*
 * Keeps an integer within a range, shows it as text in an edit box and reports changes through
 * signals. A click goes through Increment or Decrement, which set the value with CurVal and then
 * emit sig_inc or sig_dec. Typing goes through sig_edit_change and, once editing ends,
 * sig_edit_end; both emit sig_value. The child widgets come from LoadChildren or CreateDrawableRaw
 * and are hooked up in OnCreate, so a child set after that call stays unconnected until OnCreate
 * runs again.
 */
#include "Drawables/CSpinner.h"

#include "Drawables/CButton.h"
#include "Drawables/CEditBox.h"
#include "Drawables/CStatic.h"
#include "Drawables/CWidgetRecord.h"
#include "Src/CDrawableFactory.h"
#include "Src/CLogger.h"
#include "Src/CVelFile.h"
#include "Src/VelLibConstants.h"
#include "Src/VelLibGlobals.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace NVelLib {

// Signals carry copies of members (int{m_value}): a slot may delete the widget, and the slots
// connected after it still read their argument.
namespace {
constexpr const char* kSource = "VelSpinner";

void Log(unsigned line, const char* format, const std::string& name)
{
    if (g_pLogger)
        g_pLogger->Add(CLogger::ERROR, kSource, line, format, name);
}
}  // namespace

CSpinner::CSpinner(const std::string& name, CObject* parent, int id) : CDrawable(name, parent, id)
{
}

CSpinner::~CSpinner()
{
    // The connected lambdas capture `this`, so they are cut here before the members they use go
    // away.
    m_incClicked.disconnect();
    m_decClicked.disconnect();
    m_editChanged.disconnect();
    m_editBegun.disconnect();
    m_editEnded.disconnect();
}

const std::string& CSpinner::ClassName() const
{
    return ClassNames::CSpinner;
}

void CSpinner::CurVal(int v)
{
    // Wrapping jumps to the opposite end and drops the overshoot: with a range of 0 to 10, both 11
    // and 13 become 0, and -1 becomes 10. Without wrapping the same inputs give 10, 10 and 0.
    if (Wrap()) {
        if (v < m_min)
            v = m_max;
        if (v > m_max)
            v = m_min;
    } else {
        v = v < m_min ? m_min : (v > m_max ? m_max : v);
    }
    m_value = v;
    ShowValue();
}

void CSpinner::ShowValue()
{
    if (!m_edit)
        return;
    const std::string digits = std::to_string(m_value);
    m_edit->Text(std::u16string(digits.begin(), digits.end()));
}

int CSpinner::EditNumber() const
{
    if (!m_edit)
        return 0;
    const std::u16string& t = m_edit->Text();
    std::size_t i = 0;
    while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    // Capping at 2147483648 on each digit keeps the product far inside long long however long the
    // text is. The cap is one above the largest int so that "-2147483648" survives negation
    // exactly, while a positive "2147483648" is brought down to 2147483647 by the final clamp.
    long long n = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        n = std::min<long long>(n * 10 + (t[i] - u'0'), 1LL << 31);
    n = negative ? -n : n;
    return static_cast<int>(std::clamp<long long>(n, INT32_MIN, INT32_MAX));
}

int CSpinner::TypedValue(int value) const
{
    // Here -1 is a marker for "read the edit box", not a value. With a range of 0 to 10, an
    // argument of -5 gives 0, while -1 with "25" in the box gives 10.
    const int v = value == -1 ? EditNumber() : value;
    return v < m_min ? m_min : (v > m_max ? m_max : v);
}

void CSpinner::sig_edit_change()
{
    // Reports the number as typed, neither clamped nor stored in m_value. With a maximum of 10,
    // typing 25 emits 25 here; sig_edit_end later stores and emits 10.
    sig_value.emit(EditNumber());
}

void CSpinner::sig_edit_end()
{
    int v = EditNumber();
    // Typed values are clamped even when SP_WRAP is set; only CurVal wraps.
    v = v < m_min ? m_min : (v > m_max ? m_max : v);
    m_value = v;
    // The token is taken before ShowValue because the spinner may be gone when that call returns;
    // m_value and sig_value are touched only if it still exists.
    const std::weak_ptr<void> alive = AliveToken();
    ShowValue();
    if (!alive.expired())
        sig_value.emit(int{m_value});
}

void CSpinner::Increment()
{
    CurVal(m_value + m_incStep);
    // Set before the signal goes out, so that a slot of sig_inc can already ask ChangedByButton.
    m_flags |= SP_BYBUTTON;
    emit_inc();
}

void CSpinner::Decrement()
{
    CurVal(m_value - m_decStep);
    m_flags |= SP_BYBUTTON;
    emit_dec();
}

void CSpinner::emit_inc()
{
    sig_inc.emit(int{m_value});
}

void CSpinner::emit_dec()
{
    sig_dec.emit(int{m_value});
}

void CSpinner::OnCreate(CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    // Dropping the old connections first keeps a repeated OnCreate from connecting twice, which
    // would make one click step the value twice.
    m_incClicked.disconnect();
    m_decClicked.disconnect();
    for (CButton* b : {m_inc, m_dec}) {
        if (!b)
            continue;
        b->Repeat(true);
        b->RepeatRate(200);
        b->RepeatDelay(600);
    }
    if (m_inc)
        m_incClicked = m_inc->sig_clicked.connect([this] { Increment(); });
    if (m_dec)
        m_decClicked = m_dec->sig_clicked.connect([this] { Decrement(); });
    m_editChanged.disconnect();
    m_editBegun.disconnect();
    m_editEnded.disconnect();
    if (m_edit) {
        m_edit->NAllowedChars(CEditBox::NonDigitChars());
        m_editChanged = m_edit->sig_text_changed.connect([this] { sig_edit_change(); });
        m_editBegun = m_edit->sig_focus_gained.connect([this] { sig_edit_begin(); });
        m_editEnded = m_edit->sig_edit_ended.connect([this] { sig_edit_end(); });
        m_edit->ToFront();
    }
}

bool CSpinner::LoadProperties(CVelFile& file)
{
    if (!CDrawable::LoadProperties(file))
        return false;
    CWidgetRecord r(RecordSize);
    if (!r.Read(file, GetName(), kSource, 180))
        return false;
    // The range and flags are the only fields taken from the record; the flags replace the current
    // ones whole, wrap bit included. The steps are set to 1 below.
    Range(r.I32(8), r.I32(12));
    m_flags = r.U32(16);
    if (!LoadChildren(file))
        return false;
    m_incStep = m_decStep = 1;
    return true;
}

void CSpinner::DefaultProperties()
{
    m_min = 0;
    m_max = 10;
    Wrap(false);
    m_incStep = m_decStep = 1;
}

void CSpinner::Copy(CDrawable* target) const
{
    CDrawable::Copy(target);
    auto* t = dynamic_cast<CSpinner*>(target);
    if (!t || t == this)
        return;
    // Flags and range go first because CurVal wraps or clamps against the target's own settings;
    // copying 50 into a target still limited to 10 would lose it.
    t->m_flags = m_flags;
    t->Range(m_min, m_max);
    t->CurVal(m_value);
    t->m_incStep = m_incStep;
    t->m_decStep = m_decStep;
    if (m_inc && t->m_inc)
        m_inc->Copy(t->m_inc);
    if (m_dec && t->m_dec)
        m_dec->Copy(t->m_dec);
    if (m_back && t->m_back)
        m_back->Copy(t->m_back);
    if (m_edit && t->m_edit)
        m_edit->Copy(t->m_edit);
    // Shown again after the edit box was copied, so that the target's text matches its own value.
    t->ShowValue();
}

CDrawable* CSpinner::CreateDrawable(const std::string& name, CObject* parent, CVelFile& file)
{
    // The unique_ptr destroys a half-loaded spinner on failure or exception; on success release
    // hands ownership on.
    std::unique_ptr<CSpinner> s(new CSpinner(name, parent, ID_NONE));
    if (!s->LoadProperties(file)) {
        if (g_pLogger)
            g_pLogger->Add(CLogger::ERROR, kSource, 230, 0u, name);
        return nullptr;
    }
    s->Initialized(true);
    return s.release();
}

CDrawable* CSpinner::CreateDrawableRaw(const std::string& name, CObject* parent)
{
    std::unique_ptr<CSpinner> s(new CSpinner(name, parent, ID_NONE));
    // Raw parts are always made (only memory running out stops them, and that throws); they go
    // with the spinner.
    s->m_dec = static_cast<CButton*>(CButton::CreateDrawableRaw(name + "_bde", s.get()));
    s->m_edit = static_cast<CEditBox*>(CEditBox::CreateDrawableRaw(name + "_eb", s.get()));
    s->m_inc = static_cast<CButton*>(CButton::CreateDrawableRaw(name + "_bin", s.get()));
    s->m_back = static_cast<CStatic*>(CStatic::CreateDrawableRaw(name + "_back", s.get()));
    s->Initialized(true);
    s->ShowValue();
    return s.release();
}

bool CSpinner::LoadChildren(CVelFile& file)
{
    // Undoes a partial load: deletes whichever children exist (deleting null does nothing) and
    // clears the pointers so none dangles.
    auto fail = [&](unsigned line, const char* text) {
        Log(line, text, GetName());
        for (CDrawable* d : std::initializer_list<CDrawable*>{m_inc, m_dec, m_back, m_edit})
            delete d;
        m_inc = m_dec = nullptr;
        m_back = nullptr;
        m_edit = nullptr;
        return false;
    };
    try {
        // The file order depends on the version and must be followed exactly. From 7 on it is
        // decrease, increase, background, edit box; before that it is decrease, edit box,
        // increase, with no background stored, so an empty one is created.
        const bool v7 = file.Version().value >= 7;
        if (!(m_dec = CreateChildOf<CButton>(this, file)))
            return fail(200, "(%s): Couldn't load Spinner Element DecreaseButton!\n");
        if (v7) {
            if (!(m_inc = CreateChildOf<CButton>(this, file)))
                return fail(205, "(%s): Couldn't load Spinner Element IncreaseButton!\n");
            if (!(m_back = CreateChildOf<CStatic>(this, file)))
                return fail(210, "(%s): Couldn't create Spinner Element Background!\n");
        }
        if (!(m_edit = CreateChildOf<CEditBox>(this, file)))
            return fail(215, "(%s): Couldn't load Spinner Element Editbox!\n");
        if (!v7) {
            if (!(m_inc = CreateChildOf<CButton>(this, file)))
                return fail(220, "(%s): Couldn't load Spinner Element IncreaseButton!\n");
            if (!(m_back = static_cast<CStatic*>(CStatic::CreateDrawableRaw(GetName() + "_back", this))))
                return fail(225, "(%s): Couldn't create Spinner Element Background!\n");
        }
    } catch (const NOrvane::CException&) {
        return fail(230, "(%s): Couldn't load Spinner Element Editbox!\n");
    }
    return true;
}

}  // namespace NVelLib
