/*
 * A button that draws animated icons from a fixed table over its base button, one per slot, and
 * shifts them by the button's state. SetIcon loads a slot's animation and works out its place
 * once; OnDraw then starts, offsets and dims the icons. The mouse handlers run the base handler
 * first and add signals, a click sound and a hover cursor. Since a base call can end with the
 * button destroyed, they check a life token before touching members again.
 */
#include "Frontend2D/Drawables/CIconButton.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "app/CApplication.h"
#include "services/CSfxManager.h"

#include "OrvaneException.h"
#include "Src/CRenderData.h"
#include "Support/CAnimation.h"

namespace {

// The row number is the icon id that SetIcon takes, so inserting or reordering rows changes the
// picture of every id behind. The second field is a pixel correction added when the icon is
// centred.
const CIconButton::SIcon kIcons[CIconButton::kIconCount] = {
    {"Tm2_Icon_Warenliste", {}},
    {"Tm2_Icon_Schiffsliste", {}},
    {"Tm2_Icon_Mannschaft", {}},
    {"Tm2_Icon_Steuerrad", {}},
    {"Tm2_Icon_Angriffsmodus", {}},
    {"Tm2_Icon_Doppelpfeil", {}},
    {"Tm2_Icon_Logbuch", {}},
    {"Tm2_Icon_Muenze", {}},
    {"Tm2_Icon_Back", {}},
    {"Tm2_Icon_Baumenu", {}},
    {"Tm2_Icon_Optionen", {}},
    {"Tm2_Icon_Anker", {}},
    {"Tm2_MiniIcon_Hammer", {}},
    {"Tm2_MiniIcon_Kopf", {}},
    {"Tm2_Uhr__31", {}},
    {"Tm2_Icon_Quit", {}},
    {"Tm2_Icon_Lagerhaus", {}},
    {"Tm2_Icon_Kran", {}},
    {"Tm2_Icon_Tausch", {}},
    {"Tm2_Symbol_Lagerhaus_AH", {}},
    {"Tm2_Symbol_Produktion", {}},
    {"Tm2_Symbol_Gesperrt", {}},
    {"Tm2_Symbol_Stadt_AH", {}},
    {"Tm2_Symbol_Hammer", {}},
    {"Tm2_AH_Btn_IconSep", {}},
    {"Tm2_Icon_Quit_Small", {}},
    {"Tm2_Icon_Hoch", {}},
    {"Tm2_Icon_Runter", {}},
    {"Tm2_Icon_RechtsLinks", {}},
    {"Tm2_Icon_Pfeil_Rechts", {}},
    {"Tm2_Icon_Pfeil_Links", {}},
    {"Tm2_Icon_Auge", {1, 1}},
    {"Tm2_Icon_Ausrufezeichen", {}},
    {"Tm2_Icon_Autohandel", {}},
    {"Tm2_Icon_Bier", {}},
    {"Tm2_Icon_Bilanz", {}},
    {"Tm2_Icon_Knochi", {}},
    {"Tm2_Icon_Gold", {}},
    {"Tm2_Icon_Getreide", {}},
    {"Tm2_Icon_Hand", {}},
    {"Tm2_Icon_Hand2", {}},
    {"Tm2_Icon_Einkauf", {}},
    {"Tm2_Icon_Verkauf", {}},
    {"Tm2_Icon_InfoFass", {}},
    {"Tm2_Icon_Nation", {}},
    {"Tm2_Icon_Missionen", {}},
    {"Tm2_Icon_Muelltonne", {}},
    {"Tm2_Icon_InfoHaus", {}},
    {"Tm2_Icon_InfoKopf", {}},
    {"Tm2_Icon_Order", {}},
    {"Tm2_Icon_Person_1", {}},
    {"Tm2_Icon_Person_2", {}},
    {"Tm2_Icon_Person_3", {}},
    {"Tm2_Icon_Schatzkarte", {}},
    {"Tm2_Symbol_Uhr", {}},
    {"Tm2_Icon_Abc", {}},
    {"Tm2_Icon_Schiffe", {}},
    {"Tm2_Icon_Gebaeude", {}},
    {"Tm2_Icon_Betriebe", {}},
    {"Tm2_Icon_Sondergebaeude", {}},
    {"Tm2_Icon_Captain", {}},
    {"Tm2_Icon_Baumeister", {}},
    {"Tm2_Icon_Feder", {}},
    {"Tm2_Icon_Streukugeln", {}},
    {"Tm2_Icon_Kettenkugeln", {}},
    {"Tm2_Icon_Kanonenkugel", {}},
    {"Tm2_Icon_Autohandel", {}},
    {"Tm2_Icon_Rueckzug", {}},
    {"Tm2_Icon_Schwertkaempfer", {}},
    {"Tm2_Icon_Musketen", {}},
    {"Tm2_Icon_Enterhaken", {}},
    {"Tm2_Icon_Wuerfel", {}},
    {"Tm2_Icon_Kapitaen", {}},
    {"Tm2_Icon_Piraten", {}},
    {"Tm2_Icon_Haende", {}},
    {"Tm2_Icon_Cruz", {}},
    {"Tm2_Icon_Beten", {}},
    {"Tm2_Icon_Goldsack", {}},
    {"Tm2_Icon_Frau", {}},
    {"Tm2_Icon_Schatztruhe", {}},
    {"Tm2_Icon_Schild", {}},
    {"Tm2_Icon_Krone", {}},
    {"Tm2_Icon_Pfeil_geschwungen", {}},
    {"Tm2_Icon_NavRad", {}},
    {"Tm2_Icon_Konvoiliste", {}},
    {"Tm2_Icon_Globus", {}},
    {"Tm2_Icon_MM_Pfeil_right", {}},
    {"Tm2_Icon_MM_Pfeil_left", {}},
    {"Tm2_Icon_Laden", {}},
    {"Tm2_Icon_Speichern", {}},
    {"Tm2_Icon_Staedte_Liste", {}},
    {"Tm2_AnimPiratenflagge_0014", {}},
    {"Tm2_Icon_Entermesser", {}},
    {"Tm2_Icon_Glocke_active", {}},
    {"Tm2_Icon_Glocke_inactive", {}},
    {"Tm2_Icon_verlassen", {}},
};

constexpr std::uint32_t kOpaque = 0xFFFFFFFFu;
// The top byte 0x7D is 125 of 255, about 49 % opacity; the full colour bytes leave the tint alone.
constexpr std::uint32_t kHalfTransparent = 0x7DFFFFFFu;

const NGameDrawableTypes::CGameDrawableType regIconButton(119, &CIconButton::CreateDrawable,
                                                          &CIconButton::CreateDrawableRaw);

}  // namespace

const CIconButton::SIcon* CIconButton::Icon(int id)
{
    return id >= 0 && id < kIconCount ? &kIcons[id] : nullptr;
}

std::string CIconButton::IconFile(int id)
{
    // Id 0 gives "scripts\Tm2_Icon_Warenliste.anim"; an id outside the table gives an empty
    // string.
    const SIcon* icon = Icon(id);
    return icon != nullptr ? std::string("scripts\\") + icon->name + ".anim" : std::string();
}

CIconButton::CIconButton(const std::string& name, NVelLib::CObject* parent, int id) : NVelLib::CButton(name, parent, id)
{
}

CIconButton::~CIconButton() = default;

NVelLib::CDrawable* CIconButton::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                NVelLib::CVelFile& file)
{
    // The pointer frees the button if loading fails or throws; on success release hands ownership
    // to the caller.
    std::unique_ptr<CIconButton> d(new CIconButton(name, parent, ID_NONE));
    if (!d->LoadProperties(file))
        return nullptr;
    d->Initialized(true);
    return d.release();
}

NVelLib::CDrawable* CIconButton::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    auto* d = new CIconButton(name, parent, ID_NONE);
    d->Initialized(true);
    return d;
}

const std::string& CIconButton::ClassName() const
{
    static const std::string name = "CIconButton";
    return name;
}

bool CIconButton::LoadProperties(NVelLib::CVelFile& file)
{
    if (!NVelLib::CButton::LoadProperties(file))
        return false;
    // OnDraw writes labelColours over the base's text colours, so they must be filled from the
    // loaded normal colour. All states look alike until labelColours is changed.
    labelColours.fill(TextColour(ST_NORMAL));
    return true;
}

void CIconButton::Copy(NVelLib::CDrawable* target) const
{
    NVelLib::CButton::Copy(target);
    auto* t = dynamic_cast<CIconButton*>(target);
    // A target of another class keeps just what the base copied.
    if (t == nullptr || t == this)
        return;
    for (int slot = 0; slot < kSlots; ++slot) {
        const bool has = m_icons[slot] != nullptr;
        // The target loads its own animation, and an id of -1 empties its slot. Passing the stored
        // offset keeps the icon from being centred anew on the target's size.
        t->SetIcon(slot, has ? m_iconIds[slot] : -1, has ? &m_baseOffsets[slot] : nullptr, m_autoStart[slot], true);
    }
    // Must follow the loop: SetIcon has just written a pressed shift of 1, 1 into each loaded
    // slot, and this puts the source's real shifts in its place.
    t->m_stateOffsets = m_stateOffsets;
    t->labelColours = labelColours;
    t->hitRect = hitRect;
    t->m_clickSound = m_clickSound;
}

// Returns true only when the icon is loaded and will be drawn. A negative id is the way to clear a
// slot.
bool CIconButton::SetIcon(int slot, int iconId, const NVelLib::CPoint* offset, bool autoStart, bool pressShift)
{
    if (slot < 0 || slot >= kSlots)
        return false;
    // The old icon goes before the new id is checked, so a failed call leaves the slot without a
    // picture instead of keeping the former one.
    m_icons[slot].reset();
    if (iconId < 0 || Icon(iconId) == nullptr) {
        m_present[slot] = false;
        return false;
    }
    m_iconIds[slot] = iconId;
    try {
        m_icons[slot] = std::make_unique<NVelLib::CAnimation>();
        if (!m_icons[slot]->Load(IconFile(iconId))) {
            // The animation object stays in the slot after a failed load, so m_present, not the
            // pointer, says whether there is something to draw.
            m_present[slot] = false;
            m_autoStart[slot] = autoStart;
            return false;
        }
    } catch (const NOrvane::CException&) {
        m_present[slot] = false;
        return false;
    }
    if (offset != nullptr) {
        m_baseOffsets[slot] = *offset;
    } else {
        NVelLib::CRect icon;
        m_icons[slot]->GetStdSize(icon);
        int w = 0;
        int h = 0;
        Size(w, h);
        const NVelLib::CPoint adjust = Icon(iconId)->adjust;
        // Centred on the button's size at this moment; a later resize doesn't move the icon. A
        // button 40 wide with an icon 20 wide and a correction of 1 gives x = 11.
        m_baseOffsets[slot] = NVelLib::CPoint((w - icon.Width()) / 2 + adjust.x, (h - icon.Height()) / 2 + adjust.y);
    }
    // Only the pressed state is set; shifts of the other states stay as they were.
    m_stateOffsets[slot][ST_PRESSED] = pressShift ? NVelLib::CPoint(1, 1) : NVelLib::CPoint(0, 0);
    m_present[slot] = true;
    m_autoStart[slot] = autoStart;
    return true;
}

void CIconButton::OnMouseDown(NVelLib::CMouseEvent* event)
{
    // The token is taken before the base call, whose handlers may delete this button; emitting the
    // member signal afterwards would then use freed memory.
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CButton::OnMouseDown(event);
    if (!alive.expired())
        signalPressed.emit();
}

void CIconButton::OnMouseUp(NVelLib::CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CButton::OnMouseUp(event);
    if (alive.expired())
        return;
    // -1 means no sound. It is played before the signal because a slot may destroy the button, and
    // nothing is read after the emit.
    if (m_clickSound != -1)
        GetSfxManager().Play(m_clickSound);
    signalReleased.emit();
}

void CIconButton::OnEnter(NVelLib::CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CButton::OnEnter(event);
    if (alive.expired())
        return;
    // A hover cursor of 0 means none. Remembering the current one avoids setting the same cursor
    // again on repeated enters.
    if (m_hoverCursor != 0 && m_hoverCursor != m_currentCursor) {
        GetApplication().SetCursor(m_hoverCursor);
        m_currentCursor = m_hoverCursor;
    }
}

void CIconButton::OnLeave(NVelLib::CMouseEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CButton::OnLeave(event);
    if (alive.expired())
        return;
    if (m_hoverCursor != 0) {
        GetApplication().SetCursor(kNormalCursor);
        m_currentCursor = 0;
    }
}

void CIconButton::OnDestroy(NVelLib::CDestroyEvent*)
{
    // A button destroyed under the pointer may get no leave event, so the normal cursor is put
    // back here too.
    if (m_hoverCursor != 0) {
        GetApplication().SetCursor(kNormalCursor);
        m_currentCursor = 0;
    }
}

void CIconButton::OnHit(NVelLib::CHitEvent* event)
{
    const int width = hitRect.right - hitRect.left;
    // A width of -1, 0 or 1 counts as no hit area set, and the base decides.
    if (width > -2 && width < 2) {
        NVelLib::CButton::OnHit(event);
        return;
    }
    const NVelLib::CPoint& p = event->Pos();
    // Both edges belong to the area: left 10 and right 20 accept 11 columns. A point outside is
    // left unaccepted, without asking the base.
    if (hitRect.top <= p.y && p.y <= hitRect.bottom && hitRect.left <= p.x && p.x <= hitRect.right)
        event->Accept();
}

void CIconButton::OnDraw(NVelLib::CDrawEvent* event)
{
    // The label takes the colour of the state it is drawn in.
    const int labelState = State();
    // Set before the base draws, since the base draws the label. The range check guards the array
    // index.
    if (labelState >= 0 && labelState < kStates)
        TextColour(labelState, labelColours[static_cast<std::size_t>(labelState)]);
    const std::weak_ptr<void> alive = AliveToken();
    NVelLib::CButton::OnDraw(event);
    if (alive.expired())
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (data == nullptr || data->m_pRenderer2D == nullptr)
        return;
    // The constant colour multiplies the pictures; it is left opaque behind.
    m_drawColour = kOpaque;
    data->m_pRenderer2D->SetConstantColor(kOpaque);
    data->m_pRenderer2D->SetColorOp(7);
    const int state = State();
    for (int slot = 0; slot < kSlots; ++slot) {
        NVelLib::CAnimation* icon = m_icons[slot].get();
        if (!m_present[slot] || icon == nullptr)
            continue;
        // Icons with auto start begin looping at their first draw, not when they are set.
        if (!icon->IsRunning() && m_autoStart[slot]) {
            icon->Repeat(true);
            icon->Start(true);
        }
        // Dimming is set and undone around each icon, so the half-transparent colour doesn't leak
        // into what is drawn next.
        if (state == ST_DISABLED)
            data->m_pRenderer2D->SetConstantColor(kHalfTransparent);
        NVelLib::CPoint at = m_baseOffsets[slot];
        // The shift adds to the base offset: an icon at 11 with the pressed shift is drawn at 12.
        // The base offset itself isn't changed, so shifts don't pile up over frames.
        if (state >= 0 && state < kStates) {
            at.x += m_stateOffsets[slot][state].x;
            at.y += m_stateOffsets[slot][state].y;
        }
        icon->DrawAt(data, at);
        if (state == ST_DISABLED)
            data->m_pRenderer2D->SetConstantColor(kOpaque);
    }
}
