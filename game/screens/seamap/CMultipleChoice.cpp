/*
 * Draws a small chooser with one row per convoy and reports the one the player clicks. OnCreate
 * takes the row size from the background image, and AddConvoy needs that size to grow the control,
 * so rows are added after creation. Mouse moves update m_hovered, which the tool tip, the
 * highlight and the click share. Rows keep convoy handles instead of pointers, and OnDraw resolves
 * them again in each frame, so the ship count and markings follow the convoy's current state. A
 * click on a row emits chosen and then closed.
 */
#include "screens/seamap/CMultipleChoice.h"

#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/CHaendler.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "screens/ingame/TraderPortrait.h"

#include "Src/CContextObject.h"
#include "Src/CEvent.h"
#include "Src/CLogger.h"
#include "Src/CVantorraClient.h"
#include "Src/CWindowManager.h"

#include "OrvaneException.h"

#include <cstdlib>
#include <string>

using NVelLib::CPoint;
using NVelLib::CRect;

namespace {

const NGameDrawableTypes::CGameDrawableType g_type(134, &CMultipleChoice::CreateDrawable,
                                                   &CMultipleChoice::CreateDrawableRaw);

std::u16string Decimal(int n)
{
    std::u16string out;
    // Widening char by char is enough, since digits and the minus sign have the same codes in
    // UTF-16.
    for (char c : std::to_string(n))
        out += static_cast<char16_t>(c);
    return out;
}

// The type the chooser reads: a convoy flagged pirate counts as a pirate convoy.
std::uint32_t ShownType(const CKonvoi& k)
{
    return (k.Flags & CONVOY_FLAG_PIRATE) != 0 ? CONVOY_PIRATE : k.Type;
}

bool OwnedByIsland(const CKonvoi& k)
{
    // The type of the owner sits in bits 16 to 20 of the handle value: 0x00030005 gives type 3.
    // The no-owner value is ruled out first so that its bits are not read as a type.
    return k.Owner != CConvoy::NO_OWNER && ((k.Owner >> 16) & 0x1Fu) == CIslandHandle::TYPE_ID;
}

bool IsPlayers(const CKonvoi& k)
{
    return k.Owner == GetPlayerHandle().GetValue();
}

}  // namespace

CMultipleChoice::CMultipleChoice(const std::string& name, NVelLib::CObject* parent, int id)
    : NVelLib::CDrawable(name, parent, id)
{
}

CMultipleChoice::~CMultipleChoice() = default;

NVelLib::CDrawable* CMultipleChoice::CreateDrawable(const std::string& name, NVelLib::CObject* parent,
                                                    NVelLib::CVelFile& file)
{
    return NGameDrawableTypes::CreateFromFile<CMultipleChoice>(name, parent, file);
}

NVelLib::CDrawable* CMultipleChoice::CreateDrawableRaw(const std::string& name, NVelLib::CObject* parent)
{
    return NGameDrawableTypes::CreateRaw<CMultipleChoice>(name, parent);
}

const std::string& CMultipleChoice::ClassName() const
{
    static const std::string name = "CMultipleChoice";
    return name;
}

void CMultipleChoice::OnCreate(NVelLib::CCreateEvent* event)
{
    CDrawable::OnCreate(event);
    m_background.Map(BACKGROUND);
    m_hostile.Map(HOSTILE);
    m_special.Map(SPECIAL);
    m_font = NSeaMap::LoadFont(FONT);
    // The row size comes from the mapped image, so this has to follow the Map call above.
    m_rowW = m_background.width;
    m_rowH = m_background.height;
    m_highlight.Load(HIGHLIGHT);
    m_highlight.SetSize(m_rowW + 4, m_rowH + 4);
    SetTTip(std::u16string());
}

void CMultipleChoice::Clear()
{
    m_rows.clear();
    m_hovered = -1;
}

bool CMultipleChoice::IsHostile(CConvoyHandle convoy)
{
    const CKonvoi* k = convoy.Resolve();
    if (!k)
        return false;
    const bool pirate = (k->Flags & CONVOY_FLAG_PIRATE) != 0;
    // The pirate flag cancels only the test by convoy type; a convoy owned by an island is hostile
    // with or without the flag.
    return (!pirate && (k->Type == CONVOY_BUCCANEER || k->Type == CONVOY_MILITARY)) || OwnedByIsland(*k);
}

// Flagged convoys and handles that no longer resolve are not special, whatever the type.
bool CMultipleChoice::IsSpecial(CConvoyHandle convoy)
{
    const CKonvoi* k = convoy.Resolve();
    if (!k || (k->Flags & CONVOY_FLAG_PIRATE) != 0)
        return false;
    return k->Type == CONVOY_TREASURE || k->Type == CONVOY_MISSION || k->Type == CONVOY_TRANSPORT;
}

// Centres the ship count in a field 14 pixels wide. A text of width 6 gets offset 4; one of width
// 14 gives 0 and is moved to -1, and width 17 gives -1 after integer division and ends at -2.
int CMultipleChoice::CountOffset(int textWidth)
{
    int dx = (14 - textWidth) / 2;
    if (dx <= 0)
        dx -= 1;
    return dx;
}

void CMultipleChoice::AddConvoy(CConvoyHandle convoy)
{
    const CKonvoi* k = convoy.Resolve();
    // A convoy that cannot be resolved gets no row, and the size stays as it was.
    if (!k)
        return;
    auto row = std::make_unique<CMultipleChoiceRow>();
    row->convoy = convoy;
    // The owner's flag or portrait; an owner without one leaves the row without a picture.
    const std::string file = GetTraderPortraitPath(convoy);
    row->pictureLoaded = !file.empty() && LoadRowPicture(*row, file);
    switch (ShownType(*k)) {
    case CONVOY_MILITARY:
        row->toolTip = LoadText("IDT_MILITARY_CONVOY");
        break;
    case CONVOY_TRANSPORT:
        row->toolTip = LoadText("IDT_TRANSPORT_CONVOY");
        break;
    case CONVOY_TREASURE:
        row->toolTip = LoadText("IDT_TREASURE_CONVOY");
        break;
    case CONVOY_PLAYER:
    case CONVOY_PIRATE:
    case CONVOY_PIRATE_SPARING:
    case CONVOY_MISSION:
    case CONVOY_BUCCANEER:
        row->toolTip = FormatConvoyName(convoy);
        break;
    default:
        // Other types are named after their captain; without one the tool tip stays empty.
        if (k->GetCaptain() != nullptr)
            row->toolTip = FillText("IDT_TRADER_CONVOY", {FormatCaptainName(k->Captain, false)});
        break;
    }
    m_rows.push_back(std::move(row));
    // The control grows with each row, plus a border of two pixels on every side: three rows of
    // height 17 need 3 * 17 + 4 = 55.
    SetSize(m_rowW + 4, m_rowH * static_cast<int>(m_rows.size()) + 4);
    int w = 0, h = 0;
    Size(w, h);
    m_highlight.SetSize(w, h);
    // The first row counts as hovered until the next mouse move works out the real one.
    m_hovered = 0;
}

bool CMultipleChoice::LoadRowPicture(CMultipleChoiceRow& row, const std::string& file)
{
    // A false result and a thrown CException end in the same log entry and a false return, so a
    // missing picture costs the row its image but does not stop AddConvoy.
    try {
        if (NSeaMap::LoadImageTexture(file, file, row.picture))
            return true;
    } catch (const NOrvane::CException&) {
    }
    if (NVelLib::g_pLogger != nullptr)
        NVelLib::g_pLogger->Add(2u, ".\\2D Frontend\\Drawables\\MultipleChoice", 399,
                                "(%s): couldn't load image \"%s\"!\n", GetName().c_str(), file.c_str());
    return false;
}

void CMultipleChoice::RefreshTip()
{
    const NVelLib::CContextObject context;
    if (NVelLib::CVantorraClient* client = context.Context().Get())
        if (NVelLib::CWindowManager* wm = client->WindowManager())
            wm->RefreshToolTip();
}

void CMultipleChoice::OnMouseMove(NVelLib::CMouseEvent* event)
{
    CPoint abs;
    AbsPos(abs);
    // The event position is made relative to the first row by taking off the control's position
    // and the two-pixel border.
    const CPoint p(event->Pos().x - abs.x - 2, event->Pos().y - abs.y - 2);
    const int rows = static_cast<int>(m_rows.size());
    int hovered = -1;
    // The height test also protects the division below from zero. With three rows of height 17, y
    // = 40 gives row 2.
    if (m_rowH > 0 && p.x >= 0 && p.x <= m_rowW && p.y >= 0 && p.y <= m_rowH * rows)
        hovered = p.y / m_rowH;
    // The tool tip is refreshed only when the row changes, not on each movement within it.
    if (hovered != m_hovered) {
        m_hovered = hovered;
        RefreshTip();
    }
}

void CMultipleChoice::OnToolTip(NVelLib::CToolTipEvent* event)
{
    CDrawable::OnToolTip(event);
    if (ValidRow(m_hovered)) {
        event->SetProcessed(true);
        event->m_text = m_rows[std::size_t(m_hovered)]->toolTip;
        event->m_useTextId = false;
    } else {
        // Without a row under the mouse the event is marked as not processed.
        event->SetProcessed(false);
    }
}

void CMultipleChoice::OnMouseUp(NVelLib::CMouseEvent*)
{
    // The closed signal usually destroys the chooser: nothing is touched after it.
    if (ValidRow(m_hovered)) {
        // The handle is copied out first, because a listener of chosen may remove the rows.
        const CObjectHandle h = m_rows[std::size_t(m_hovered)]->convoy;
        // The token is taken before the signal. If it has expired afterwards, the chooser is gone
        // and closed must not be emitted, since that would touch a member of a destroyed object. A
        // click outside the rows skips this block and just closes.
        const std::weak_ptr<void> alive = AliveToken();
        chosen.emit(h.GetTypeId() == 2 ? h.GetValue() : CObjectHandle::EmptyValue(2));
        if (alive.expired())
            return;
    }
    closed.emit();
}

void CMultipleChoice::OnDestroy(NVelLib::CDestroyEvent* event)
{
    Clear();
    CDrawable::OnDestroy(event);
}

void CMultipleChoice::OnDraw(NVelLib::CDrawEvent* event)
{
    // Checked on each draw, so the chooser takes the mouse capture back if something else took it.
    if (GetCapture() != this)
        SetCapture();
    CDrawable::OnDraw(event);
    NVelLib::CRenderData* data = event->RenderData();
    if (!data || !data->m_pRenderer2D)
        return;
    NVantorra::IRenderer2D* r = data->m_pRenderer2D;
    r->SetColorOp(7);
    int w = 0, h = 0;
    Size(w, h);
    const CPoint o = data->m_origin;
    // The white area covers the whole control, so the four black edge lines have to be drawn after
    // it.
    r->SetColor(0xFFFFFFFFu);
    r->FillRect(o.x, o.y, w, h);
    r->SetColor(0xFF000000u);
    r->FillRect(o.x, o.y, w, 1);
    r->FillRect(o.x, o.y + h - 1, w, 1);
    r->FillRect(o.x, o.y, 1, h);
    r->FillRect(o.x + w - 1, o.y, 1, h);
    data->SetConstantColor(0xFFFFFFFFu);
    int y = 2;
    for (const auto& row : m_rows) {
        const CKonvoi* k = CConvoyHandle(row->convoy).Resolve();
        if (!k)
            continue;
        const bool hostile = IsHostile(k->GetHandle());
        const bool special = IsSpecial(k->GetHandle());
        const bool players = IsPlayers(*k);
        m_background.Draw(data, 2, y);
        // The order decides the marking: a player's convoy without active auto trade gets the
        // filled field, and one with it falls through to the hostile and special tests.
        if (players && !k->HasActiveAutoTrade()) {
            r->SetColor(0xFF0000FFu);
            r->FillRect(o.x + 4, o.y + y + 2, m_rowW - 4, m_rowH - 4);
        } else if (hostile) {
            m_hostile.Draw(data, 19, y + 2);
        } else if (special) {
            m_special.Draw(data, 19, y + 2);
        }
        if (row->pictureLoaded)
            NSeaMap::DrawTextureScaled(data, row->picture.Get(), 4, y + 2, 15, 13);
        if (m_font) {
            const std::u16string count = Decimal(k->ShipCount);
            // The offset counts from x = 19, so a text 6 pixels wide starts at 23.
            const int dx = CountOffset(std::abs(NSeaMap::TextSize(m_font, count).Width()));
            if (hostile) {
                m_font->DrawTextA(data, count.c_str(), CPoint(19 + dx, y + 12), 0xFFFFFFFFu, false);
            } else if (players) {
                // The black copy, one pixel right and down, must come first so that the white
                // digits lie over it as their shadow.
                m_font->DrawTextA(data, count.c_str(), CPoint(20 + dx, y + 13), 0xFF000000u, false);
                m_font->DrawTextA(data, count.c_str(), CPoint(19 + dx, y + 12), 0xFFFFFFFFu, false);
            } else {
                m_font->DrawTextA(data, count.c_str(), CPoint(20 + dx, y + 12), 0xFF000000u, false);
            }
        }
        y += m_rowH;
    }
    // Drawn after the rows so that it lies on top of them. The animation is started only when it
    // is not running; starting it in each frame would keep it at its beginning.
    if (ValidRow(m_hovered)) {
        if (!m_highlight.IsRunning())
            m_highlight.Start(true);
        r->SetColorOp(7);
        data->SetConstantColor(0xFFFFFFFFu);
        CPoint at(0, m_rowH * m_hovered);
        m_highlight.DrawAt(data, at);
    }
}
