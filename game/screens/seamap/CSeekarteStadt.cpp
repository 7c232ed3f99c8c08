/*
 * Draws one town on the sea map as a marker of logo, outlined name, flag, convoy anchor with a
 * count and a row of small icons, and answers the mouse on each part. The pictures are loaded once
 * into a shared graphics object that must exist before a marker can draw or measure them. Setters
 * store the town's state, and those that change sizes rerun the layout, while the icon positions
 * are worked out during drawing and read back by the hit tests. Mouse handlers keep look, hover
 * and press bits for logo, anchor and name in one state word, and clicks leave the marker as
 * signals.
 */
#include "screens/seamap/CSeekarteStadt.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "services/CUserFiles.h"

#include "Src/CContextObject.h"
#include "Src/CEvent.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <cstdio>
#include <cstdlib>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

// The constructor of this static object hands over both factories, one building a marker from file
// data and one building it raw, so it has to stay although nothing here refers to it again.
const NGameDrawableTypes::CGameDrawableType g_type(103, &CSeekarteStadt::CreateDrawable,
                                                   &CSeekarteStadt::CreateDrawableRaw);

// The position in the table is the event number that `SetEvent` takes, and the word becomes part
// of the picture's file name: event 4 loads "Seekarte_Ereignis_Goldfund.aim". Reordering the
// entries would put wrong pictures on the events.
const char* const kEventNames[9] = {
    "Seeangriff",  "Landangriff", "Seuche", "Hungersnot", "Goldfund", "Schatzflotte", "Verseuchte_Nahrungsmittel",
    "Rattenplage", "Sturm"};
// Indexed by the settler state 0 to 2. The tip texts in the next table use the same index, so both
// must keep the same order.
const char* const kSettlers[3] = {"imagesSD\\Seekarte_Siedler_Verfuegbar.aim",
                                  "imagesSD\\Seekarte_Siedler_Benoetigt.aim", "imagesSD\\Tm2_Seekarte_feindlich.aim"};
const char* const kSettlerTips[3] = {"IDT_SIEDLERUEBERSCHUSS", "IDT_SIEDLERMANGEL", "IDT_STADT_FEINDLICH"};
const char* const kNationFiles[4] = {"images\\interface\\nation00.aim", "images\\interface\\nation01.aim",
                                     "images\\interface\\nation02.aim", "images\\interface\\nation03.aim"};

// The eight neighbours the name's outline is drawn at.
constexpr int kOutline[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

// One set of pictures serves all markers. The part pointers that `LogoPart` and its siblings
// return point into this object, so they must not be kept past `Destroy`.
std::unique_ptr<CSeekarteStadtGfx> CSeekarteStadtGfx::s_gfx;
CSeekarteStadt::EventTextFn CSeekarteStadt::eventText = nullptr;

// A second call does nothing, so the pictures are not loaded again.
void CSeekarteStadtGfx::Create()
{
    if (s_gfx)
        return;
    s_gfx = std::make_unique<CSeekarteStadtGfx>();
    s_gfx->Load();
}

// Markers may outlive the pictures: the part getters then return null, sizes count as 0, hit tests
// on pictures fail and `OnDraw` returns early.
void CSeekarteStadtGfx::Destroy()
{
    s_gfx.reset();
}

void CSeekarteStadtGfx::Load()
{
    char name[128];
    for (int kind = 0; kind < 7; ++kind) {
        // File numbers start at 1, but kind 5 has none of its own, so kind 6 falls back in step
        // with number 6. Kind 2 gives "Stadt_03", kind 4 gives "Stadt_05" and kind 6 gives
        // "Stadt_06".
        const int number = kind == 6 ? 6 : kind + 1;
        for (int look = 0; look < 4; ++look) {
            // Looks 0 and 1 share the Normal picture, so a look field that was simply cleared to 0
            // still draws properly.
            const char* suffix = look <= 1 ? "Normal" : look == 2 ? "Hover" : "Pressed";
            // Kind 5 is never drawn, yet its slots are filled with a valid picture for all four
            // looks, so `LogoPart` has a size to report for it.
            if (kind == 5)
                std::snprintf(name, sizeof name, "imagesSD\\Stadt_01_Normal.aim");
            else
                std::snprintf(name, sizeof name, "imagesSD\\Stadt_%02d_%s.aim", number, suffix);
            logos[std::size_t(kind)][std::size_t(look)].Map(name);
        }
    }
    for (int g = 0; g < 19; ++g) {
        std::snprintf(name, sizeof name, "imagesSD\\Tm2_Waren_Klein_%02d.aim", g);
        goods[std::size_t(g)].Map(name);
    }
    for (int e = 0; e < 9; ++e) {
        std::snprintf(name, sizeof name, "imagesSD\\Seekarte_Ereignis_%s.aim", kEventNames[e]);
        events[std::size_t(e)].Map(name);
    }
    for (int s = 0; s < 3; ++s)
        settlers[std::size_t(s)].Map(kSettlers[s]);
    mission.Map("imagesSD\\Seekarte_Missionsmarker.aim");
    for (int look = 0; look < 4; ++look)
        anchor[std::size_t(look)].Map(look <= 1 ? "imagesSD\\Seekarte_Anker_nr.aim"
                                                : "imagesSD\\Seekarte_Anker_hl.aim");
    flagFrame.Map("imagesSD\\Tm2_Symbol_Nation_Spieler.aim");
    for (int n = 0; n < 4; ++n)
        LoadLogoTexture(n, kNationFiles[n]);
}

// Loads a flag picture into its slot, or the player's own logo for index `PLAYER_LOGO`. False
// means a bad index or an exception while loading; a picture that could not be had without an
// exception still returns true, so true does not prove that the slot changed.
bool CSeekarteStadtGfx::LoadLogoTexture(int index, const std::string& file)
{
    if (index < 0 || index > PLAYER_LOGO)
        return false;
    char name[64];
    std::snprintf(name, sizeof name, LOGO_TEXTURE, index);
    NSeaMap::TexturePtr made;
    try {
        if (!NSeaMap::LoadImageTexture(file, name, made))
            return true;  // no picture: the slot stays as it was
    } catch (const NOrvane::CException&) {
        return false;
    }
    if (index == PLAYER_LOGO) {
        // The holder is made on first success and afterwards only its content is replaced.
        // `OnDraw` takes a null holder as "not tried yet", which differs from a holder with an
        // empty texture.
        if (!playerLogo)
            playerLogo = std::make_unique<NSeaMap::TexturePtr>();
        *playerLogo = made;
    } else {
        flags[std::size_t(index)] = made;
    }
    return true;
}

CSeekarteStadt::CSeekarteStadt(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id), m_nameFont(NSeaMap::LoadFont(NAME_FONT)),
      m_countFont(NSeaMap::LoadFont(COUNT_FONT))
{
}

NVelLib::CDrawable* CSeekarteStadt::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                   NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarteStadt>(name, parent, file);
}

NVelLib::CDrawable* CSeekarteStadt::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarteStadt>(name, parent);
}

const std::string& CSeekarteStadt::ClassName() const
{
    static const std::string name = "CSeekarteStadt";
    return name;
}

// Returns the kind that was set before. The layout is skipped when the kind stays the same;
// leaving -1 runs it, which catches up with a name or count set while there was no logo.
int CSeekarteStadt::SetLogo(int kind)
{
    // Kinds outside -1 to 6 have no pictures: they are taken as no logo.
    if (kind < -1 || kind > 6)
        kind = -1;
    const int previous = m_logo;
    m_logo = kind;
    if (kind != previous)
        Layout();
    return previous;
}

void CSeekarteStadt::SetName(const std::u16string& name)
{
    m_name = name;
    Layout();
}

// The text is widened digit by digit, which works because decimal digits have the same codes in
// both character types. It must be rebuilt before `Layout`, which centres it on the anchor. A
// count of 0 hides the anchor and takes it out of the hit test.
void CSeekarteStadt::SetCount(std::uint8_t count)
{
    m_countText = std::u16string();
    for (char c : std::to_string(count))
        m_countText += static_cast<char16_t>(c);
    m_count = count;
    Layout();
}

// Goods 0 to 18 have a picture; a higher value means that no good is missing, and `GoodPart` then
// returns null. No layout is needed, as `OnDraw` places the icon.
void CSeekarteStadt::SetMissingGood(std::uint8_t good)
{
    m_good = good;
}

void CSeekarteStadt::SetSettlers(int state)
{
    m_settlers = (state >= 0 && state <= 2) ? state : -1;
}

void CSeekarteStadt::SetEvent(int event)
{
    m_event = (event >= 0 && event <= 8) ? event : -1;
}

// Changes nothing but the colour of the name, and the hover colour still wins over it.
void CSeekarteStadt::SetHighlight(bool on)
{
    m_state = on ? (m_state | HIGHLIGHT) : (m_state & ~HIGHLIGHT);
}

// Kind 5 is stored as 4, the slot of the player's own logo, and 255 as -1, which draws no flag.
// Kinds 0 to 3 pick one of the nation flags.
void CSeekarteStadt::SetFlag(std::uint8_t kind)
{
    m_flag = kind == 5 ? 4 : (kind == 255 ? -1 : kind);
}

void CSeekarteStadt::SetLayoutValue(int value)
{
    m_layoutValue = value;
    Layout();
}

const NSeaMap::SPagePart* CSeekarteStadt::LogoPart() const
{
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    if (!gfx || m_logo < 0 || m_logo > 6)
        return nullptr;
    return &gfx->logos[std::size_t(m_logo)][std::size_t(LogoLook())];
}

// The mask keeps the index within the four looks whatever is passed in.
const NSeaMap::SPagePart* CSeekarteStadt::AnchorPart(int look) const
{
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    return gfx ? &gfx->anchor[std::size_t(look & 3)] : nullptr;
}

const NSeaMap::SPagePart* CSeekarteStadt::GoodPart() const
{
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    return gfx && m_good < 19 ? &gfx->goods[m_good] : nullptr;
}

const NSeaMap::SPagePart* CSeekarteStadt::SettlersPart() const
{
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    return gfx && m_settlers >= 0 ? &gfx->settlers[std::size_t(m_settlers)] : nullptr;
}

const NSeaMap::SPagePart* CSeekarteStadt::EventPart() const
{
    const CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    return gfx && m_event >= 0 ? &gfx->events[std::size_t(m_event)] : nullptr;
}

// Places logo, name, flag, anchor and count relative to the drawable's size. Each step builds on
// the one before: the name hangs below the logo, and flag and anchor hang on the name, so the
// order matters. The icon row is left to `OnDraw`.
void CSeekarteStadt::Layout()
{
    if (m_logo == -1)
        return;
    int w = 0, h = 0;
    Size(w, h);
    const NSeaMap::SPagePart* logo = LogoPart();
    const int logoW = logo ? logo->width : 0, logoH = logo ? logo->height : 0;
    if (m_logo != 5)
        m_logoPos = CPoint((w - logoW) / 2, (h - logoH) / 2);
    m_nameSize = NSeaMap::TextSize(m_nameFont, m_name);
    const int nameW = std::abs(m_nameSize.Width()), nameH = std::abs(m_nameSize.Height());
    // The y value is the lower edge of the name, as `OnName` also assumes. With a size of 100x80,
    // a logo of 40x30 and a name of 60x12, the logo sits at (30, 25), the name at (0, 62), the
    // flag at (65, 58) and the anchor at (-5, 64).
    m_namePos = CPoint((w - nameW) / 2 - 20, m_logoPos.y + logoH + nameH - 5);
    if (m_flag != -1)
        m_flagPos = CPoint(w / 2 + nameW / 2 - 15, m_namePos.y - nameH + 8);
    const CRect count = NSeaMap::TextSize(m_nameFont, m_countText);
    const NSeaMap::SPagePart* anchor = AnchorPart(LOOK_NORMAL);
    const int anchorW = anchor ? anchor->width : 0, anchorH = anchor ? anchor->height : 0;
    m_anchorPos = CPoint(m_namePos.x - 5, m_namePos.y + 2);
    m_countPos = CPoint(m_anchorPos.x + (anchorW - std::abs(count.Width())) / 2,
                        count.top + (anchorH - std::abs(count.Height())) / 2 + m_anchorPos.y);
}

// Writes a two-bit look into the state word at bit 0 for the logo, 5 for the anchor or 9 for the
// name. Shift 5 with look 2 clears bits 5 and 6 and then sets bit 6. A disabled marker keeps its
// looks, which is why `OnDisable` changes the bits directly.
void CSeekarteStadt::SetLook(int shift, int look)
{
    if (!IsEnabled())
        return;
    m_state = (m_state & ~(3u << shift)) | (std::uint32_t(look & 3) << shift);
}

CRect CSeekarteStadt::LogoRect() const
{
    // Kind 5 draws no logo and takes no click (`OnDraw`, `HitsAt`): it has no place on the map.
    const NSeaMap::SPagePart* logo = LogoPart();
    return logo && m_logo != -1 && m_logo != 5 ? logo->At(m_logoPos) : CRect();
}

CRect CSeekarteStadt::AnchorRect() const
{
    const NSeaMap::SPagePart* anchor = AnchorPart(AnchorLook());
    return anchor && m_count != 0 && m_logo != -1 ? anchor->At(m_anchorPos) : CRect();
}

// The place is the one noted by the last `OnDraw`, so a good set since then has its true place
// only after the next draw. The same holds for the settler and event icons.
CRect CSeekarteStadt::GoodRect() const
{
    const NSeaMap::SPagePart* part = GoodPart();
    return part ? part->At(m_goodPos) : CRect();
}

CRect CSeekarteStadt::SettlersRect() const
{
    const NSeaMap::SPagePart* part = SettlersPart();
    return part ? part->At(m_settlersPos) : CRect();
}

CRect CSeekarteStadt::EventRect() const
{
    const NSeaMap::SPagePart* part = EventPart();
    return part ? part->At(m_eventPos) : CRect();
}

bool CSeekarteStadt::OnLogo(CPoint p) const
{
    const NSeaMap::SPagePart* logo = LogoPart();
    return logo && m_logo != -1 && logo->At(m_logoPos).Contains(p);
}

bool CSeekarteStadt::OnAnchor(CPoint p) const
{
    const NSeaMap::SPagePart* anchor = AnchorPart(AnchorLook());
    return anchor && m_count != 0 && m_logo != -1 && anchor->At(m_anchorPos).Contains(p);
}

// The rectangle takes top, left, bottom, right and reaches upwards from the name's position: a
// 60x12 name at (0, 62) covers y 50 to 62.
bool CSeekarteStadt::OnName(CPoint p) const
{
    const int nameW = std::abs(m_nameSize.Width()), nameH = std::abs(m_nameSize.Height());
    return CRect(m_namePos.y - nameH, m_namePos.x, m_namePos.y, m_namePos.x + nameW).Contains(p);
}

bool CSeekarteStadt::OnIcon(const NSeaMap::SPagePart* part, CPoint at, CPoint p) const
{
    return part && part->At(at).Contains(p);
}

// Only the parts themselves count, not the gaps between them. The check for kind 5 must come
// first, because that kind still has a logo picture which `OnLogo` would match.
bool CSeekarteStadt::HitsAt(CPoint p)
{
    if (m_logo == 5)
        return false;
    return OnLogo(p) || OnAnchor(p) || OnName(p) || OnIcon(EventPart(), m_eventPos, p) ||
           OnIcon(GoodPart(), m_goodPos, p) || OnIcon(SettlersPart(), m_settlersPos, p);
}

CPoint CSeekarteStadt::Local(const CPoint& absolute)
{
    return AbsToRel(absolute);
}

// Asks for a new tooltip only when the part under the mouse changes, not on every move. The mode
// is stored before the request because `OnToolTip` picks its text by it.
void CSeekarteStadt::RefreshTip(int mode)
{
    if (mode == m_tipMode)
        return;
    m_tipMode = mode;
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get())
        if (NVelLib::CWindowManager* wm = client->WindowManager())
            wm->RefreshToolTip();
}

void CSeekarteStadt::OnEnter(NVelLib::CMouseEvent* event)
{
    m_state |= MOUSE_INSIDE;
    const CPoint p = Local(event->Pos());
    if (OnLogo(p)) {
        m_state |= LOGO_OVER;
        SetLook(0, LOOK_HOVER);
    }
    if (OnAnchor(p)) {
        m_state |= ANCHOR_OVER;
        SetLook(5, LOOK_HOVER);
    }
    if (OnName(p)) {
        m_state |= NAME_OVER;
        SetLook(9, LOOK_HOVER);
    }
}

void CSeekarteStadt::OnMouseMove(NVelLib::CMouseEvent* event)
{
    const CPoint p = Local(event->Pos());
    auto track = [&](bool under, std::uint32_t over, std::uint32_t pressed, int shift) {
        if (under) {
            // A part pressed earlier goes back to its pressed look when the mouse returns to it
            // with the press still noted; otherwise it shows hover.
            SetLook(shift, (m_state & pressed) ? LOOK_PRESSED : LOOK_HOVER);
            m_state |= over;
        } else {
            SetLook(shift, LOOK_NORMAL);
            m_state &= ~over;
        }
    };
    track(OnLogo(p), LOGO_OVER, LOGO_PRESSED, 0);
    track(OnName(p), NAME_OVER, NAME_PRESSED, 9);
    track(OnAnchor(p), ANCHOR_OVER, ANCHOR_PRESSED, 5);
    // The parts can overlap, so the order of the tests decides: the small icons come before
    // anchor, name and logo. The last three have modes but no text in `OnToolTip`.
    int mode = TIP_NONE;
    if (OnIcon(SettlersPart(), m_settlersPos, p))
        mode = TIP_SETTLERS;
    else if (OnIcon(GoodPart(), m_goodPos, p))
        mode = TIP_GOOD;
    else if (OnIcon(EventPart(), m_eventPos, p))
        mode = TIP_EVENT;
    else if (OnAnchor(p))
        mode = TIP_ANCHOR;
    else if (OnName(p))
        mode = TIP_NAME;
    else if (OnLogo(p))
        mode = TIP_LOGO;
    RefreshTip(mode);
}

// Any button marks the parts under it as pressed. The anchor reports at once on a left press,
// whereas name and logo wait for the release.
void CSeekarteStadt::OnMouseDown(NVelLib::CMouseEvent* event)
{
    const CPoint p = Local(event->Pos());
    auto press = [&](bool under, std::uint32_t pressed, int shift) {
        if (under) {
            SetLook(shift, LOOK_PRESSED);
            m_state |= pressed;
        } else {
            m_state &= ~pressed;
        }
    };
    // Worked out once, so that the press bits and the signal go by the same answer. The signal is
    // emitted last, after all state is written.
    const bool onAnchor = OnAnchor(p);
    press(OnLogo(p), LOGO_PRESSED, 0);
    press(onAnchor, ANCHOR_PRESSED, 5);
    press(OnName(p), NAME_PRESSED, 9);
    if (onAnchor && (event->Buttons() & 1u) != 0)
        AnchorPressed.emit();
}

void CSeekarteStadt::OnMouseUp(NVelLib::CMouseEvent* event)
{
    // The press bits are copied and then cleared even on a disabled marker, so no old press can
    // complete a click later.
    const std::uint32_t pressed = m_state;
    m_state &= ~(LOGO_PRESSED | ANCHOR_PRESSED | NAME_PRESSED);
    if (!IsEnabled())
        return;
    const CPoint p = Local(event->Pos());
    const bool left = (event->Buttons() & 1u) != 0;
    const bool right = (event->Buttons() & 4u) != 0;
    // The looks first: a handler may destroy the marker.
    SetLook(0, (m_state & LOGO_OVER) ? LOOK_HOVER : LOOK_NORMAL);
    SetLook(5, (m_state & ANCHOR_OVER) ? LOOK_HOVER : LOOK_NORMAL);
    SetLook(9, (m_state & NAME_OVER) ? LOOK_HOVER : LOOK_NORMAL);
    // The name comes before the logo, so a left click where both overlap emits one signal only.
    // The logo needs the press and the release on it, and a right click works for the logo alone.
    if ((pressed & NAME_PRESSED) && left) {
        NameClicked.emit();
    } else if (m_logo != -1 && m_logo != 5 && (pressed & LOGO_PRESSED) && OnLogo(p)) {
        if (left)
            LogoClicked.emit();
        else if (right)
            LogoRightClicked.emit();
    }
}

void CSeekarteStadt::OnLeave(NVelLib::CMouseEvent*)
{
    SetLook(0, LOOK_NORMAL);
    SetLook(5, LOOK_NORMAL);
    SetLook(9, LOOK_NORMAL);
    m_state &= ~(LOGO_OVER | ANCHOR_OVER | NAME_OVER | MOUSE_INSIDE);
}

// Rebuilds the looks from the press and hover bits, which the mouse handlers go on tracking while
// `SetLook` refuses changes.
void CSeekarteStadt::OnEnable(NVelLib::CShowEvent*)
{
    auto look = [&](std::uint32_t pressed, std::uint32_t over) {
        return (m_state & pressed) ? LOOK_PRESSED : (m_state & over) ? LOOK_HOVER : LOOK_NORMAL;
    };
    SetLook(0, look(LOGO_PRESSED, LOGO_OVER));
    SetLook(5, look(ANCHOR_PRESSED, ANCHOR_OVER));
}

void CSeekarteStadt::OnDisable(NVelLib::CShowEvent*)
{
    // The looks change here although the marker no longer counts as enabled.
    m_state &= ~(LOGO_LOOK | ANCHOR_LOOK);
}

void CSeekarteStadt::OnToolTip(NVelLib::CToolTipEvent* event)
{
    CDrawable::OnToolTip(event);
    std::u16string text;
    switch (m_tipMode) {
    case TIP_EVENT:
        // The text comes from a function set from outside, so it may be null, and the town handle
        // must still resolve before it is called.
        if (eventText && m_event >= 0 && m_town.Resolve() != nullptr)
            text = eventText(m_town, m_event);
        break;
    case TIP_SETTLERS:
        if (m_settlers >= 0 && m_settlers <= 2)
            text = LoadText(kSettlerTips[m_settlers]);
        break;
    case TIP_GOOD:
        if (m_good < 19)
            text = FillText("IDT_WARE_FEHLT", {FormatGoodName(m_good)});
        break;
    default:
        break;
    }
    // Without a text the event is marked as not processed, which covers the anchor, name and logo
    // modes as well as an icon whose state has gone since the mode was set.
    if (text.empty()) {
        event->SetProcessed(false);
        return;
    }
    NOrvane::Log().Write(4, ("TownMarker: town " + std::to_string(m_town.GetValue()) + " tip " +
                             std::to_string(m_tipMode) + " of " + std::to_string(text.size()) + " letters\n")
                                .c_str());
    event->SetProcessed(true);
    event->m_text = text;
    event->m_useTextId = false;
}

void CSeekarteStadt::OnHit(NVelLib::CHitEvent* event)
{
    if (HitsAt(event->Pos()))
        event->Accept();
    else
        event->Ignore();
}

void CSeekarteStadt::OnDraw(NVelLib::CDrawEvent* event)
{
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    CSeekarteStadtGfx* gfx = CSeekarteStadtGfx::Get();
    if (!data || !data->m_pRenderer2D || !gfx)
        return;
    // The player's logo is loaded on the first draw that needs it, not in `Load`. If the folder
    // cannot be had, the name stays plain "0.bmp".
    if (!gfx->playerLogo && m_flag == CSeekarteStadtGfx::PLAYER_LOGO) {
        std::string folder;
        try {
            folder = GetUserFiles().FilePath(CUserFiles::RUN);
        } catch (const NOrvane::CException&) {
        }
        gfx->LoadLogoTexture(CSeekarteStadtGfx::PLAYER_LOGO, folder + "0.bmp");
        // Tried once: a missing logo is not asked for again every frame.
        if (!gfx->playerLogo)
            gfx->playerLogo = std::make_unique<NSeaMap::TexturePtr>();
    }
    if (m_logo == -1 || m_logo == 5)
        return;
    data->SetConstantColor(0xFFFFFFFFu);
    if (const NSeaMap::SPagePart* logo = LogoPart())
        logo->Draw(data, m_logoPos.x, m_logoPos.y);
    if (m_nameFont) {
        // Eight black copies shifted by one pixel form the outline, so the coloured name has to be
        // drawn after them.
        for (const auto& d : kOutline)
            m_nameFont->DrawTextA(data, m_name.c_str(), CPoint(m_namePos.x + d[0], m_namePos.y + d[1]), 0xFF000000u,
                                  false);
        const std::uint32_t colour = NameLook() == LOOK_HOVER ? 0xFFFFFFFFu
                                     : (m_state & HIGHLIGHT)  ? 0xFFFFE100u
                                                              : 0xFFFFE6AFu;
        m_nameFont->DrawTextA(data, m_name.c_str(), m_namePos, colour, false);
    }
    if (m_flag >= 0 && m_flag <= 4) {
        NVantorra::IResrcTexture* flag = nullptr;
        if (m_flag < 4)
            flag = gfx->flags[std::size_t(m_flag)].Get();
        else if (gfx->playerLogo)
            flag = gfx->playerLogo->Get();
        NSeaMap::DrawTextureScaled(data, flag, m_flagPos.x, m_flagPos.y, 21, 11);
        gfx->flagFrame.Draw(data, m_flagPos.x - 2, m_flagPos.y - 2);
    }
    // The row starts 25 to the right of the anchor's place even when no anchor is drawn, so the
    // icons do not jump when the count becomes 0.
    CPoint row(m_anchorPos.x + 25, m_anchorPos.y - 5);
    if (m_count != 0) {
        if (const NSeaMap::SPagePart* anchor = AnchorPart(AnchorLook()))
            anchor->Draw(data, m_anchorPos.x, m_anchorPos.y);
        if (m_countFont) {
            // The pale, half-transparent copy lies one pixel right of and below the dark digits
            // and is drawn first, so the digits cover it.
            m_countFont->DrawTextA(data, m_countText.c_str(), CPoint(m_countPos.x + 1, m_countPos.y + 2), 0x80FFFFFFu,
                                   false);
            m_countFont->DrawTextA(data, m_countText.c_str(), CPoint(m_countPos.x, m_countPos.y + 1), 0xFF502814u,
                                   false);
        }
    }
    // Draws an icon, notes its place for the hit tests and moves the row on by its width. An
    // absent icon takes no room: from x 20 with a good 18 wide and no settlers, the event lands at
    // x 38.
    auto icon = [&](const NSeaMap::SPagePart* part, CPoint& at) {
        if (!part) {
            at = CPoint();
            return;
        }
        at = row;
        part->Draw(data, row.x, row.y);
        row.x += part->width;
    };
    icon(GoodPart(), m_goodPos);
    icon(SettlersPart(), m_settlersPos);
    icon(EventPart(), m_eventPos);
    // The mission marker closes the row; its place is not noted, so it takes no hits and has no
    // tip.
    if (m_mission)
        gfx->mission.Draw(data, row.x, row.y);
}
