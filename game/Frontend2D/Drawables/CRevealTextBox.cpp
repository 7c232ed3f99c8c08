/*
 * Runs the reveal from the draw cycle. StartReveal lays out the text, hides the parts and opens
 * the first at width 0; OnDraw then lets Advance widen the current part by the time passed, and
 * OnFinishDraw emits the pen and finish signals once the frame is drawn. A new layout or a slot
 * can destroy parts or the box itself, so parts are stored with alive tokens and the box checks
 * its own token after such calls. The mouse handlers work apart from the reveal and find the links
 * afresh at each event.
 */
#include "Frontend2D/Drawables/CRevealTextBox.h"

#include "Drawables/CTextBox.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibConstants.h"
#include "Support/CAnimation.h"

#include "Vantorra.h"
#include "Win32Compat.h"

#include <algorithm>
#include <cmath>

namespace {

const NGameDrawableTypes::CGameDrawableType regSpecialTextBox(120, &CSpecialTextBox::CreateDrawable,
                                                              &CSpecialTextBox::CreateDrawableRaw);

// All four edges count as inside: a part at x 20 with width 10 holds 20 to 30.
bool Holds(NVelLib::CDrawable& d, const NVelLib::CPoint& p)
{
    const NVelLib::CPoint at = d.RelToAbs(NVelLib::CPoint(0, 0));
    int w = 0, h = 0;
    d.Size(w, h);
    return p.x >= at.x && p.x <= at.x + w && p.y >= at.y && p.y <= at.y + h;
}

}  // namespace

CSpecialTextBox::CSpecialTextBox(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CTextBoxEx(name, parent, id)
{
}

CSpecialTextBox::~CSpecialTextBox() = default;

NVelLib::CDrawable* CSpecialTextBox::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    std::unique_ptr<CSpecialTextBox> d(new CSpecialTextBox(name, parent, ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* CSpecialTextBox::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CSpecialTextBox(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

const std::string& CSpecialTextBox::ClassName() const
{
    static const std::string name = "CSpecialTextBox";
    return name;
}

std::vector<NVelLib::CDrawable*> CSpecialTextBox::Parts() const
{
    std::vector<NVelLib::CDrawable*> out;
    for (NVelLib::CObject* child : Children())
        if (child->IsDrawableObject())
            out.push_back(static_cast<NVelLib::CDrawable*>(child));
    return out;
}

void CSpecialTextBox::PenAnimation(std::unique_ptr<NVelLib::CAnimation> animation)
{
    m_pen = std::move(animation);
}

NVelLib::CDrawable* CSpecialTextBox::CurrentPart() const
{
    // The token is tested before the pointer is handed out. Null therefore means either the end of
    // the list or a part that has died; OnDraw rules out the end before it calls Advance.
    if (m_current >= m_parts.size() || m_parts[m_current].second.expired())
        return nullptr;
    return m_parts[m_current].first;
}

void CSpecialTextBox::StartReveal(const std::u16string& text)
{
    // Drops a finish that an earlier reveal has not reported yet, so that it is not taken for the
    // end of this one.
    m_advance = false;
    Text(text);
    FuncCreateSubDrawables();
    m_parts.clear();
    m_penPos = NVelLib::CPoint();
    m_lastPenPos = NVelLib::CPoint();
    for (NVelLib::CDrawable* child : Parts()) {
        if (child->IsDestroyed())
            continue;
        // Only text runs and screens take turns. Other children are not hidden and stay as the
        // layout left them.
        const std::string& cls = child->ClassName();
        if (cls != NVelLib::ClassNames::CTextBox && cls != NVelLib::ClassNames::CScreen)
            continue;
        m_parts.emplace_back(child, child->AliveToken());
    }
    for (const CPart& part : m_parts)
        if (!part.second.expired())
            part.first->Show(false);
    KeepMouseOffParts();
    m_current = 0;
    if (m_parts.empty()) {
        // Nothing to write: the next finished frame reports the reveal as finished.
        m_advance = true;
        m_done = true;
        return;
    }
    BeginPart();
    m_done = false;
    m_penPos = NVelLib::CPoint(0, 0);
}

void CSpecialTextBox::BeginPart()
{
    NVelLib::CDrawable* part = CurrentPart();
    if (!part)
        return;
    int w = 0, h = 0;
    part->Size(w, h);
    // The full width has to be read before the part is set to 0, as it is the limit Advance grows
    // towards. The clock restarts here too, so each part's growth is measured from its own start.
    m_partWidth = static_cast<std::uint32_t>(w);
    part->SetSize(0, h);
    part->Show(true);
    m_partStart = timeGetTime();
}

void CSpecialTextBox::Advance(NVelLib::CRenderData* data)
{
    NVelLib::CDrawable* part = CurrentPart();
    if (!part) {
        // The part went with a new layout of the box: the reveal goes on with the next one.
        if (++m_current >= m_parts.size())
            m_advance = true;
        else
            BeginPart();
        return;
    }
    m_lastPenPos = m_penPos;
    const double elapsed = static_cast<double>(timeGetTime() - m_partStart);
    // The width comes from the whole time since the part began, not from frame steps, so rounding
    // errors do not add up. At speed 25, 100 ms give 2.5, rounded to 3 pixels, and a part 50 wide
    // is full after 1980 ms.
    const double grown = std::floor(static_cast<double>(m_speed) * 0.001 * elapsed + 0.5);
    // The limit is applied while the value is still a double, so a long pause cannot exceed the
    // integer range in the conversion.
    const std::uint32_t w = static_cast<std::uint32_t>(std::min(grown, static_cast<double>(m_partWidth)));
    int pw = 0, ph = 0;
    part->Size(pw, ph);
    part->SetSize(static_cast<int>(w), ph);
    NVelLib::CPoint at;
    part->Pos(at);
    const NVelLib::CPoint origin = data ? data->m_origin : NVelLib::CPoint();
    m_penPos = NVelLib::CPoint(at.x + static_cast<int>(w) + origin.x, at.y + origin.y);
    if (m_pen && data && data->m_pRenderer2D) {
        if (!m_pen->IsRunning()) {
            m_pen->Repeat(true);
            m_pen->Start(true);
        }
        NVantorra::IRenderer2D* r = data->m_pRenderer2D;
        const int clipMode = r->GetClipMode();
        const NVantorra::ClipRect clip = r->GetClipRect();
        // The pen may reach outside the box, so clipping is off while it is drawn. Mode and
        // rectangle are put back, as later drawing uses the same renderer.
        r->SetClipMode(NVantorra::R2D_CLIP_OFF);
        NVelLib::CPoint penAt(m_penPos.x + m_penOffset.x, m_penPos.y + m_penOffset.y);
        m_pen->DrawAt(data, penAt);
        r->SetClipRect(clip);
        r->SetClipMode(clipMode);
    }
    // A part of width 0 passes this test at once and takes no more than one frame.
    if (w < m_partWidth)
        return;
    if (++m_current >= m_parts.size())
        m_advance = true;
    else
        BeginPart();
}

void CSpecialTextBox::OnDraw(NVelLib::CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CDrawable::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (data && data->m_pRenderer2D)
        data->m_pRenderer2D->SetColor(0xFFFFFFFFu);
    if (!m_parts.empty() && m_current < m_parts.size() && !m_done)
        Advance(data);
    NVelLib::CTextBoxEx::OnDraw(event);
    // Repeated after each draw, so parts that a later layout has made get the filter as well.
    if (!alive.expired())
        KeepMouseOffParts();
}

void CSpecialTextBox::KeepMouseOffParts()
{
    for (NVelLib::CDrawable* child : Parts()) {
        // Removed before it is installed, so repeated calls do not stack the filter on a part.
        child->RemoveEventFilter(this);
        child->InstallEventFilter(this);
    }
}

bool CSpecialTextBox::EventFilter(NVelLib::CObject* target, NVelLib::CEvent* event)
{
    // Covers direct children alone; a hit test on anything deeper goes to the base class. Together
    // with OnHit, which accepts, this makes the box the target of the mouse.
    if (event->Type() == NVelLib::CEvent::EV_HIT && target != this && target->GetParent() == this)
        return true;
    return NVelLib::CTextBoxEx::EventFilter(target, event);
}

void CSpecialTextBox::OnFinishDraw(NVelLib::CDrawEvent*)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (m_advance) {
        if (m_pen)
            m_pen->Stop();
        // The state is settled before the signal, so that its slot may start a new reveal.
        m_advance = false;
        m_done = true;
        sig_reveal_finished.emit();
        if (alive.expired())
            return;
    }
    // m_done is already set in the finishing frame, so the last pen step of a reveal is not
    // signalled.
    if (m_penPos != m_lastPenPos && !m_done) {
        const NVelLib::CPoint pen = m_penPos;  // a slot may delete the box
        sig_pen_moved.emit(pen);
    }
}

std::vector<NVelLib::CTextBox*> CSpecialTextBox::LinkParts() const
{
    // The text runs only: the border child is no link.
    std::vector<NVelLib::CTextBox*> links;
    // A link is known by its colour alone. The two link colours must therefore differ from the
    // box's own text colour, or ColourLinks would turn links into plain text that later calls no
    // longer find.
    for (NVelLib::CTextBox* text : TextChildren())
        if (text->Colour(0) != Colour(0))
            links.push_back(text);
    return links;
}

bool CSpecialTextBox::FirstLinkMiddle(NVelLib::CPoint& at) const
{
    for (NVelLib::CTextBox* link : LinkParts()) {
        int w = 0, h = 0;
        link->Size(w, h);
        at = link->RelToAbs(NVelLib::CPoint(w / 2, h / 2));
        return true;
    }
    return false;
}

void CSpecialTextBox::ColourLinks(std::uint32_t colour) const
{
    for (NVelLib::CTextBox* link : LinkParts())
        link->Colour(0, colour);
}

bool CSpecialTextBox::SignalLinksAt(const NVelLib::CPoint& p, sigc::signal<void()>& signal)
{
    const std::weak_ptr<void> alive = AliveToken();
    for (NVelLib::CTextBox* link : LinkParts()) {
        // A slot may delete the box and with it the remaining links.
        if (alive.expired())
            return false;
        // Because edges are inclusive, a point on the border shared by two neighbouring links
        // belongs to both and emits twice.
        if (!Holds(*link, p))
            continue;
        signal.emit();
    }
    return !alive.expired();
}

void CSpecialTextBox::OnMouseMove(NVelLib::CMouseEvent* event)
{
    if (!m_linksOn)
        return;
    bool over = false;
    for (NVelLib::CTextBox* link : LinkParts())
        over = over || Holds(*link, event->Pos());
    // One link under the mouse colours them all, so a link that the layout has split into several
    // runs changes as a whole.
    ColourLinks(over ? kLinkHover : kLinkNormal);
}

void CSpecialTextBox::OnMouseDown(NVelLib::CMouseEvent* event)
{
    if (m_linksOn)
        SignalLinksAt(event->Pos(), sig_link_pressed);
}

void CSpecialTextBox::OnMouseDblClick(NVelLib::CMouseEvent* event)
{
    if (m_linksOn)
        SignalLinksAt(event->Pos(), sig_link_double_clicked);
}

void CSpecialTextBox::OnLeave(NVelLib::CMouseEvent*)
{
    if (m_linksOn)
        ColourLinks(kLinkNormal);
}

void CSpecialTextBox::OnHit(NVelLib::CHitEvent* event)
{
    event->Accept();
}
