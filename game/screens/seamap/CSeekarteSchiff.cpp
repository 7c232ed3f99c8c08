/*
 * Draws a ship symbol with an info box above its centre, holding a flag or logo and a number, and
 * reports clicks as signals. Type and heading decide the geometry: their setters call Layout,
 * which stores the positions that drawing and hit testing share. The top byte of m_colour is the
 * opacity; fading and blinking advance only inside OnDraw, so they stand still while the ship
 * isn't drawn. The symbol source is shared by all ships and may be null, which leaves just the
 * box.
 */
#include "screens/seamap/CSeekarteSchiff.h"

#include "Frontend2D/Drawables/DrawSupport.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "services/CUserFiles.h"

#include "Src/CEvent.h"
#include "Src/CLogger.h"

#include "OrvaneException.h"

#include <cstdlib>
#include <string>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(104, &CSeekarteSchiff::CreateDrawable,
                                                   &CSeekarteSchiff::CreateDrawableRaw);

// Indexed by the flag kind from 0 to FLAG_PIRATE, so order and length must match those constants.
const char* const kFlagIcons[5] = {
    "imagesSD\\Tm2_Seekarte_SchiffInfo_England.aim", "imagesSD\\Tm2_Seekarte_SchiffInfo_Frankreich.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Holland.aim", "imagesSD\\Tm2_Seekarte_SchiffInfo_Spanien.aim",
    "imagesSD\\Tm2_Seekarte_SchiffInfo_Pirat.aim"};

// Digits and the minus sign are plain ASCII, so widening each char gives valid UTF-16, the form
// the font calls take.
std::u16string Decimal(int n)
{
    std::u16string out;
    for (char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

}  // namespace

IShipSymbols* CSeekarteSchiff::symbols = nullptr;

CSeekarteSchiff::CSeekarteSchiff(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CSeekarteSchiff::~CSeekarteSchiff() = default;

NVelLib::CDrawable* CSeekarteSchiff::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CSeekarteSchiff>(name, parent, file);
}

NVelLib::CDrawable* CSeekarteSchiff::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CSeekarteSchiff>(name, parent);
}

const std::string& CSeekarteSchiff::ClassName() const
{
    static const std::string name = "CSeekarteSchiff";
    return name;
}

void CSeekarteSchiff::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    m_infoBg.Map("imagesSD\\Tm2_Seekarte_SchiffInfoBg.aim");
    m_hostilePic.Map("imagesSD\\Tm2_Seekarte_SchiffInfo_Boese.aim");
    m_specialPic.Map("imagesSD\\Tm2_Seekarte_SchiffInfo_hell.aim");
    m_font = NSeaMap::LoadFont(NUMBER_FONT);
    m_infoRect = CRect(0, 0, m_infoBg.height, m_infoBg.width);
    // Has to come last: the layout needs the box size, which is known only once the background
    // picture is mapped.
    Layout();
}

void CSeekarteSchiff::Layout()
{
    // Counts calls, including those that return below because no valid type is set.
    ++m_layouts;
    if (m_type < 0 || m_type >= SHIP_TYPES)
        return;
    // Without a symbol source the rectangle is empty, which gives the ship a width of 0.
    const CRect symbol = symbols ? symbols->SymbolRect(m_type, m_heading) : CRect();
    const int w = std::abs(symbol.Width()), h = std::abs(symbol.Height());
    const int infoW = std::abs(m_infoRect.Width()), infoH = std::abs(m_infoRect.Height());
    m_infoPos = CPoint((w - infoW) / 2, 3);
    // With a 60 x 40 symbol, a 40 x 20 box and an extra height of 30, the box sits at (10, 3), the
    // ship point at (30, 35), the symbol's corner at (0, 15), and the size is 60 x 50.
    m_shipPoint = CPoint(w / 2, infoH + EXTRA_HEIGHT[m_type] / 2);
    m_symbolCorner = CPoint(m_shipPoint.x - w / 2, m_shipPoint.y - h / 2);
    SetSize(w, infoH + EXTRA_HEIGHT[m_type]);
}

void CSeekarteSchiff::SetShipType(int type)
{
    // A type out of range is ignored and the old one stays, so m_type can index EXTRA_HEIGHT once
    // it has been set here.
    if (type < 0 || type >= SHIP_TYPES || type == m_type)
        return;
    m_type = type;
    Layout();
}

void CSeekarteSchiff::SetHeading(int heading)
{
    // The mask wraps any integer into 0 to HEADINGS - 1, provided HEADINGS is a power of two: -1
    // becomes HEADINGS - 1.
    heading &= HEADINGS - 1;
    if (heading == m_heading)
        return;
    m_heading = heading;
    Layout();
}

void CSeekarteSchiff::SetBlink(std::uint16_t ms)
{
    // A new blink starts dark. A call during a running one only replaces the time left and keeps
    // the current brightness, so the glow doesn't jump.
    if (m_blinkTime == 0)
        m_blink = 0;
    m_blinkTime = ms;
}

void CSeekarteSchiff::SetFlag(int kind)
{
    if (kind == m_flag)
        return;
    m_flag = kind;
    // Cleared first, so that a change from the player's flag to another stops showing the logo.
    m_logoShown = false;
    if (kind >= 0 && kind <= FLAG_PIRATE) {
        m_flagIcon.Map(kFlagIcons[kind]);
    } else if (kind == FLAG_PLAYER) {
        if (!m_logoLoaded) {
            // Set before the attempt, so a missing or broken picture isn't tried again at each
            // change of flag.
            m_logoLoaded = true;
            std::string folder;
            try {
                // If the lookup throws, the folder stays empty and the bare file name is tried.
                folder = GetUserFiles().FilePath(CUserFiles::RUN);
            } catch (const NOrvane::CException&) {
            }
            LoadPlayerLogo(folder + "0.bmp");
        }
        m_logoShown = m_logo && *m_logo;
    }
}

bool CSeekarteSchiff::LoadPlayerLogo(const std::string& file)
{
    m_logo.reset();
    // The new texture is held in a local and handed over only on success. As the old logo is
    // already gone, a failed load leaves m_logo null, which SetFlag and OnDraw test for.
    auto logo = std::make_unique<NSeaMap::TexturePtr>();
    try {
        if (!NSeaMap::LoadImageTexture(file, file, *logo))
            return false;
    } catch (const NOrvane::CException&) {
        // Only an exception is logged; a plain false from the loader is passed on silently.
        if (NVelLib::g_pLogger != nullptr)
            NVelLib::g_pLogger->Add(NVelLib::CLogger::WARNING, ".\\2d\\drawables\\seekarteschiff", 784,
                                    "(%s): couldn't load image \"%s\"!\n", GetName().c_str(), file.c_str());
        return false;
    }
    m_logo = std::move(logo);
    return true;
}

void CSeekarteSchiff::GetShipPoint(CPoint& out) const
{
    out = (m_type >= 0 && m_type < SHIP_TYPES) ? m_shipPoint : CPoint();
}

void CSeekarteSchiff::FadeOut()
{
    // Starts at the current opacity, so a ship that is already half transparent doesn't flash up
    // first. OnDraw steps the fade, and its end reaches the owner as FadedOut.
    m_fade.Start(static_cast<std::int32_t>(m_colour >> 24), 0, 1000, false, 0);
    m_fade.signalValue.connect([this](int v) { SetAlpha(static_cast<std::uint8_t>(v < 0 ? 0 : v)); });
    m_fade.signalEnd.connect([this] { FadedOut.emit(); });
}

bool CSeekarteSchiff::HitsAt(CPoint p) const
{
    // Only a fully opaque ship can be hit; as soon as a fade lowers the top byte, OnHit ignores
    // the mouse.
    if (m_colour != 0xFF000000u)
        return false;
    const int infoW = std::abs(m_infoRect.Width()), infoH = std::abs(m_infoRect.Height());
    // The 3 is the y that Layout gives the box. Both ends are excluded: a box at x = 10 with width
    // 40 is hit from 11 to 49.
    if (m_infoPos.x < p.x && p.x < m_infoPos.x + infoW && 3 < p.y && p.y < 3 + infoH)
        return true;
    if (!symbols || m_type < 0 || m_type >= SHIP_TYPES)
        return false;
    // The symbol source expects a point relative to the symbol's corner, hence the subtraction.
    return symbols->HitTest(m_type, m_heading, p.x - m_symbolCorner.x, p.y - m_symbolCorner.y);
}

void CSeekarteSchiff::OnHit(NVelLib::CHitEvent* event)
{
    if (HitsAt(event->Pos()))
        event->Accept();
    else
        event->Ignore();
}

void CSeekarteSchiff::OnMouseDown(NVelLib::CMouseEvent* event)
{
    if (m_colour != 0xFF000000u)
        return;
    // The left button wins if both bits are set, so one press emits at most one signal.
    if ((event->Buttons() & 1u) != 0)
        ShipClicked.emit();
    else if ((event->Buttons() & 4u) != 0)
        ShipRightClicked.emit();
}

void CSeekarteSchiff::OnMouseUp(NVelLib::CMouseEvent*)
{
}

void CSeekarteSchiff::OnEnter(NVelLib::CMouseEvent*)
{
    m_over = true;
}

void CSeekarteSchiff::OnLeave(NVelLib::CMouseEvent*)
{
    m_over = false;
}

void CSeekarteSchiff::StepBlink(std::uint32_t t)
{
    // Compared before subtracting, as the unsigned difference would wrap: 10 left and a frame of
    // 16 gives 0.
    m_blinkTime = m_blinkTime > t ? static_cast<std::uint16_t>(m_blinkTime - t) : 0;
    const int level = m_blink & 0x7FFF;
    const int half = static_cast<int>(t / 2);
    // The top bit of m_blink means falling, the lower bits hold a level from 0 to 255. With t = 16
    // the step is 8: a rising 250 reaches 258 and is stored as 0x80FF, and the next call gives
    // 0x80F7. On reaching 0 the bit is cleared and the level rises again.
    if (m_blink & 0x8000u) {
        const int v = level - half;
        m_blink = v <= 0 ? 0 : static_cast<std::uint16_t>(0x8000u | std::uint32_t(v));
    } else {
        const int v = level + half;
        m_blink = v >= 255 ? static_cast<std::uint16_t>(0x8000u | 255u) : static_cast<std::uint16_t>(v);
    }
}

void CSeekarteSchiff::OnDraw(NVelLib::CDrawEvent* event)
{
    const std::weak_ptr<void> alive = AliveToken();
    if (m_fade.Direction() != CTimedValue::DIR_IDLE) {
        // The end of a fade may remove the marker.
        m_fade.Step();
        if (alive.expired())
            return;
    }
    if (m_type < 0 || m_type >= SHIP_TYPES)
        return;
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    const std::uint32_t alpha = m_colour >> 24;
    // White with the ship's opacity, so that the pictures fade along with it.
    const std::uint32_t white = (m_colour & 0xFF000000u) | 0xFFFFFFu;
    r->SetColorOp(7);
    data->SetConstantColor(white);
    if (symbols)
        symbols->Draw(data, m_type, m_heading, m_shipPoint, false);
    m_infoBg.Draw(data, m_infoPos.x, m_infoPos.y);
    const int infoW = std::abs(m_infoRect.Width()), infoH = std::abs(m_infoRect.Height());
    const NVelLib::CPoint o = data->m_origin;
    if (m_flag == FLAG_PLAYER && !onAutoRoute) {
        r->SetColor(((alpha & 0x7Fu) << 24) | 0xFFu);
        r->FillRect(o.x + m_infoPos.x + 1, o.y + m_infoPos.y + 1, infoW - 2, infoH - 2);
        data->SetConstantColor(white);
    }
    const CPoint icon(m_infoPos.x + 2, m_infoPos.y + 2);
    // A loaded logo goes before the flag icon and is scaled to 15 x 13 whatever its own size.
    if (m_logoShown && m_logo)
        NSeaMap::DrawTextureScaled(data, m_logo->Get(), icon.x, icon.y, 15, 13);
    else if (m_flag >= 0 && m_flag <= FLAG_PIRATE)
        m_flagIcon.Draw(data, icon.x, icon.y);
    const CPoint box(icon.x + 16, icon.y);
    // One backing at most is drawn behind the number: the player's flag goes before hostile, and
    // hostile before special.
    if (m_flag == FLAG_PLAYER) {
        r->SetColor(((alpha & 0xE1u) << 24) | 0xFFu);
        r->FillRect(o.x + box.x, o.y + box.y, 14, 13);
    } else if (hostile) {
        m_hostilePic.Draw(data, box.x, box.y);
    } else if (special) {
        m_specialPic.Draw(data, box.x, box.y);
    }
    if (m_font) {
        const std::u16string text = Decimal(m_number);
        const CRect size = NSeaMap::TextSize(m_font, text);
        // Centres the number in a field 14 wide: a width of 8 gives 3. Numbers that fill the field
        // or overflow it move one pixel further left, so 14 gives -1 and 18 gives -3.
        int dx = (14 - std::abs(size.Width())) / 2;
        if (dx <= 0)
            dx -= 1;
        const CPoint at(box.x + dx, box.y + 10);
        if (hostile) {
            m_font->DrawTextA(data, text.c_str(), at, white, false);
        } else if (m_flag == FLAG_PLAYER) {
            // The black copy, one pixel right and down, must come first so that the white text
            // lies on top of its shadow.
            m_font->DrawTextA(data, text.c_str(), CPoint(at.x + 1, at.y + 1), alpha << 24, false);
            m_font->DrawTextA(data, text.c_str(), at, white, false);
        } else {
            m_font->DrawTextA(data, text.c_str(), at, m_colour, false);
        }
    }
    data->SetConstantColor(white);
    if (m_blinkTime > 0) {
        r->SetColorOp(7);
        // The mask keeps the level as opacity and drops the direction bit.
        const std::uint32_t glow = (std::uint32_t(m_blink & 0xFFu) << 24) | 0xFFFFFFu;
        data->SetConstantColor(glow);
        if (symbols)
            symbols->Draw(data, m_type, m_heading, m_shipPoint, true);
        r->SetColor(glow);
        r->FillRect(o.x + m_infoPos.x + 2, o.y + m_infoPos.y + 2, infoW - 4, infoH - 4);
        // Stepped after drawing, so the first frame of a blink shows level 0 and the change
        // appears in the next one.
        StepBlink(NDrawSupport::FrameTime(*this));
    }
    if (m_over) {
        data->SetConstantColor((m_colour & 0xFF000000u) | 0x0000FFFFu);
        const int x0 = o.x + m_infoPos.x + 2, y0 = o.y + m_infoPos.y + 2;
        const int x1 = o.x + m_infoPos.x + infoW - 1, y1 = o.y + m_infoPos.y + infoH - 1;
        // The first point is repeated to close the outline.
        const NVantorra::LinePoint points[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
        r->DrawPolyline(points, 5);
        data->SetConstantColor(white);
    }
}

void CSeekarteSchiff::OnDestroy(NVelLib::CDestroyEvent* event)
{
    // The texture goes before the base class handles the event, without waiting for the
    // destructor. m_logoShown is cleared with it, as it must not be true without a logo.
    m_logo.reset();
    m_logoShown = false;
    m_flag = FLAG_NONE;
    CDrawable::OnDestroy(event);
}
