/*
 * Builds the route's line layer between the map picture and the town buttons, redraws it whole
 * from a list of towns, and turns clicks into signals. Create has to run first, as SetRoute does
 * nothing without the layer. Clicks and drawing meet only outside this class: a click emits
 * TownClicked, and the lines change when SetRoute is called. The add flag holds back both signals,
 * and the last clicked town keeps one town from being sent twice in a row.
 */
#include "screens/trade/CAutoTradeMap.h"

#include "Frontend2D/Drawables/CDrawClient.h"
#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <string>

namespace {
constexpr std::uint32_t kShadow = 0xFF000000u, kLine = 0xFFFFFFFFu, kClosing = 0xFFE6E600u;

void Log(const std::string& text)
{
    NOrvane::Log().Write(4, ("AutoTradeMap: " + text + "\n").c_str());
}
}  // namespace

CAutoTradeMap::CAutoTradeMap() = default;

CAutoTradeMap::~CAutoTradeMap() = default;

void CAutoTradeMap::Create(NVelLib::CObject* /*parent*/)
{
    CPoliticalMap::Create(nullptr);
    m_overlay.SetupFromFile(GetRoot(), OVERLAY);
    m_deleteLast = CreateControl("AHK_BtnDelLast", "CButton");
    dynamic_cast<NVelLib::CButton*>(m_deleteLast)->sig_clicked.connect([this] { OnDeleteLast(); });
    NVelLib::CDrawable* map = CreateControl("PKA_Map2", "CDynamicImg");
    // The line layer is made here by the factory. If that gives no CDrawClient, RequireDrawable is
    // called for its lookup error, because the lines below use the pointer untested.
    m_lines = dynamic_cast<CDrawClient*>(
        NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawClient", "AHK_LinienClient", GetRoot()));
    if (m_lines == nullptr)
        RequireDrawable("AHK_LinienClient", "CDrawClient");
    // The layer gets the map's own position and size, so a point from MapPosition can be drawn on
    // it without an offset.
    NVelLib::CPoint at;
    map->Pos(at);
    int w = 0, h = 0;
    map->Size(w, h);
    m_lines->SetPos(at);
    m_lines->SetSize(w, h);
    m_lines->Create();
    m_lines->Show(true);
    // The lines lie on the map, under the town buttons and the overlay.
    m_lines->InsertAfter(map);
    m_msgFrame1 = CreateControl("AHK_Msg_Frame_1", "CTextBox");
    m_msgText = CreateControl("AHK_Msg_Txt", "CTextBox");
    m_warn = CreateControl("AHK_Warn", "CTextBox");
    m_msgFrame2 = CreateControl("AHK_Msg_Frame_2", "CTextBox");
    m_warn->Show(false);
    m_msgFrame2->Show(false);
    m_msgFrame1->Show(true);
    m_msgText->Show(true);
    CreateControl("PKA_Btn_01", "CIconButton")->Enable(false);
    // Goes through the setter so that the flag and the delete button start out the same: off.
    SetAddEnabled(false);
}

void CAutoTradeMap::LogTowns() const
{
    for (const auto& [value, button] : TownButtons()) {
        if (button == nullptr)
            continue;
        NVelLib::CPoint p;
        button->AbsPos(p);
        int bw = 0, bh = 0;
        button->Size(bw, bh);
        NTownLocator::STown t;
        if (!NTownLocator::Find(CStadtHandle{CObjectHandle(value)}, t))
            continue;
        // The button's centre in the window: left edge 100 and width 24 give 112. The second pair
        // is the town's unscaled sea position.
        Log("town " + std::to_string(value) + " at " + std::to_string(p.x + bw / 2) + " " +
            std::to_string(p.y + bh / 2) + ", sea " + std::to_string(t.pos.x) + " " + std::to_string(t.pos.y));
    }
}

void CAutoTradeMap::Destroy()
{
    m_overlay.Destroy();
    // SetRoute and SetAddEnabled test these pointers, so a call after Destroy touches no control.
    m_lines = nullptr;
    m_deleteLast = nullptr;
    CPoliticalMap::Destroy();
}

void CAutoTradeMap::SetAddEnabled(bool on)
{
    m_addEnabled = on;
    if (m_deleteLast != nullptr)
        m_deleteLast->Enable(on);
}

// Scales the sea position to the map picture and cuts the fraction: 333 at a scale of 0.5 gives
// 166. A town that the locator doesn't know gives a default point.
NVelLib::CPoint CAutoTradeMap::MapPosition(CStadtHandle town) const
{
    NTownLocator::STown t;
    if (!NTownLocator::Find(town, t))
        return {};
    return {int(float(t.pos.x) * ScaleX()), int(float(t.pos.y) * ScaleY())};
}

void CAutoTradeMap::SetRoute(const std::vector<CStadtHandle>& towns)
{
    if (m_lines == nullptr)
        return;
    // Hidden first, so that an empty route, or a first town without a button, leaves no old mark
    // standing.
    m_glow->Show(false);
    m_lines->ClearLines();
    NVelLib::CPoint first, previous;
    std::size_t drawn = 0;
    for (const CStadtHandle& town : towns) {
        const NVelLib::CPoint p = MapPosition(town);
        if (drawn == 0) {
            first = p;
            const auto it = TownButtons().find(town.GetValue());
            if (it != TownButtons().end() && it->second != nullptr) {
                NVelLib::CPoint b;
                it->second->Pos(b);
                m_glow->SetPos(b.x + m_glowOffset.x, b.y + m_glowOffset.y);
                m_glow->Show(true);
            }
        } else {
            // Each leg is two lines: a shadow one pixel right and down, added first, then the
            // wider line itself.
            m_lines->AddLine({previous.x + 1, previous.y + 1}, {p.x + 1, p.y + 1}, CDrawClient::STYLE_DASHED, 1,
                             kShadow);
            m_lines->AddLine(previous, p, CDrawClient::STYLE_DASHED, 2, kLine);
        }
        previous = p;
        ++drawn;
    }
    // With two towns the closing line would run over the only leg. Three towns give two legs of
    // two lines and this one, five in all.
    if (towns.size() >= 3)
        m_lines->AddLine(previous, first, CDrawClient::STYLE_DASHED, 2, kClosing);
    m_msgText->Show(true);
    m_msgFrame1->Show(true);
    // Just one of the two shows: at 15 towns the frame, at 16 the warning.
    m_msgFrame2->Show(towns.size() < WARN_FROM);
    m_warn->Show(towns.size() >= WARN_FROM);
    NVelLib::CPoint origin;
    m_lines->AbsPos(origin);
    std::string points;
    for (const CStadtHandle& town : towns) {
        const NVelLib::CPoint p = MapPosition(town);
        points += " " + std::to_string(origin.x + p.x) + " " + std::to_string(origin.y + p.y);
    }
    Log("route of " + std::to_string(towns.size()) + " towns, " + std::to_string(m_lines->Lines().size()) +
        " lines, at" + points);
}

std::u16string CAutoTradeMap::TownTip(CStadtHandle town)
{
    // A handle that no longer resolves gives the bare name, since flags and nation can't be read.
    const CStadt* t = town.Resolve();
    std::u16string name;
    GetTownName(name, town);
    if (t == nullptr)
        return name;
    if ((t->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return FillText("IDTM_AHK_TOOLTIP_SPIELER", {name});
    // The symbol's number is the nation's value plus 3, so nation 2 asks for symbol 5.
    return FillText("IDTM_AHK_TOOLTIP", {name, InTextSymbol(std::uint32_t(t->GetNation()) + 3)});
}

void CAutoTradeMap::SetTownTooltip(const CStadt& town, NVelLib::CDrawable* button)
{
    if (button != nullptr)
        button->SetTTip(TownTip(town.GetHandle()));
}

void CAutoTradeMap::OnTownClicked(std::uint32_t handleValue)
{
    const CStadtHandle town{CObjectHandle(handleValue)};
    Log("town " + std::to_string(handleValue) + " clicked");
    // A second click on the same town is dropped, so a double click can't add the stop twice.
    if (!m_addEnabled || town == m_lastTown || town.Resolve() == nullptr)
        return;
    // A handler may destroy this map. The signal is therefore emitted from a local copy, and the
    // member is written only while the token lives.
    const std::weak_ptr<void> alive = AliveToken();
    auto signal = TownClicked;
    signal.emit(town);
    if (!alive.expired())
        m_lastTown = town;
}

void CAutoTradeMap::OnDeleteLast()
{
    // Forgotten even while adding is off, so the town just taken away can be clicked again.
    m_lastTown = CStadtHandle();
    if (!m_addEnabled)
        return;
    auto signal = DeleteLastClicked;
    signal.emit();
}
