#include "screens/trade/CAutoTradeMap.h"

#include "Frontend2D/Drawables/CDrawClient.h"
#include "Frontend2D/Drawables/CMinimap.h"
#include "Frontend2D/TextFormat.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/TownLocator.h"

#include "Drawables/CButton.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/CEvent.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneLogging.h"

#include <cstdlib>
#include <string>

namespace {
constexpr std::uint32_t kShadow = 0xFF000000u, kLine = 0xFFFFFFFFu, kClosing = 0xFFE6E600u;
constexpr const char* kImage = "images\\Minimap_BG.aim";
}  // namespace

CAutoTradeMap::CAutoTradeMap() = default;

CAutoTradeMap::~CAutoTradeMap() = default;

void CAutoTradeMap::Create(NVelLib::CObject* parent)
{
    SetupFromFile(parent, SCREEN);
    m_chart = CreateControl<CMinimap>("AHK_Karte", "CMinimap");
    m_chart->SetMapSize(SEA_WIDTH, SEA_HEIGHT);
    m_chart->SetMapImage(std::string(kImage));
    m_chart->ShowView(false);
    m_deleteLast = CreateControl("AHK_BtnDelLast", "CButton");
    dynamic_cast<NVelLib::CButton*>(m_deleteLast)->sig_clicked.connect([this] { OnDeleteLast(); });
    CreateControl<NVelLib::CButton>("AHK_BtnClose", "CButton")->sig_clicked.connect([this] { RequestClose(); });
    m_lines = dynamic_cast<CDrawClient*>(
        NVelLib::g_pDrawableFab->CreateTypeRaw("CDrawClient", "AHK_LinienClient", GetRoot()));
    if (m_lines == nullptr)
        RequireDrawable("AHK_LinienClient", "CDrawClient");
    NVelLib::CPoint at;
    m_chart->Pos(at);
    int w = 0, h = 0;
    m_chart->Size(w, h);
    m_lines->SetPos(at);
    m_lines->SetSize(w, h);
    m_lines->Create();
    m_lines->Show(true);
    m_msgFrame1 = CreateControl("AHK_Msg_Frame_1", "CTextBox");
    m_msgText = CreateControl("AHK_Msg_Txt", "CTextBox");
    m_warn = CreateControl("AHK_Warn", "CTextBox");
    m_msgFrame2 = CreateControl("AHK_Msg_Frame_2", "CTextBox");
    m_warn->Show(false);
    m_msgFrame2->Show(false);
    m_msgFrame1->Show(true);
    m_msgText->Show(true);
    m_glow = CreateControl("PKA_Glow", "CStatic");
    m_glow->Show(false);
    m_eventDrawable = CreateControl("AHK_EventFilter", "CDrawable");
    m_eventDrawable->ToFront();
    m_eventDrawable->InstallEventFilter(this);
    SetAddEnabled(false);
    ShowTowns();
}

void CAutoTradeMap::Destroy()
{
    if (m_eventDrawable != nullptr)
        m_eventDrawable->RemoveEventFilter(this);
    m_eventDrawable = nullptr;
    m_chart = nullptr;
    m_lines = nullptr;
    CBaseControl::Destroy();
}

// The known towns, the player's own in their own colour.
void CAutoTradeMap::ShowTowns()
{
    NTownLocator::ForEach([this](const NTownLocator::STown& t) {
        const CStadt* town = t.handle.Resolve();
        if (town != nullptr && (town->GetFlags() & TOWN_KNOWN) != 0) {
            m_chart->SetTownMarker(t.handle.GetValue(), t.pos.x, t.pos.y,
                                   (town->GetFlags() & TOWN_PLAYER_TOWN) != 0 ? 5 : 1);
            NVelLib::CPoint p = MapPosition(t.handle);
            NOrvane::Log().Write(4, ("AutoTradeMap: town " + std::to_string(t.handle.GetValue()) + " at " +
                                     std::to_string(p.x) + " " + std::to_string(p.y) + "\n")
                                        .c_str());
        }
        return true;
    });
}

void CAutoTradeMap::SetAddEnabled(bool on)
{
    m_addEnabled = on;
    if (m_deleteLast != nullptr)
        m_deleteLast->Enable(on);
}

NVelLib::CPoint CAutoTradeMap::MapPosition(CStadtHandle town) const
{
    NTownLocator::STown t;
    if (m_chart == nullptr || !NTownLocator::Find(town, t))
        return {};
    int w = 0, h = 0;
    m_chart->Size(w, h);
    return {int(std::int64_t(t.pos.x) * std::abs(w) / SEA_WIDTH),
            int(std::int64_t(t.pos.y) * std::abs(h) / SEA_HEIGHT)};
}

void CAutoTradeMap::SetRoute(const std::vector<CStadtHandle>& towns)
{
    if (m_lines == nullptr)
        return;
    m_glow->Show(false);
    m_lines->ClearLines();
    NVelLib::CPoint first, previous;
    std::size_t drawn = 0;
    for (const CStadtHandle& town : towns) {
        const NVelLib::CPoint p = MapPosition(town);
        if (drawn == 0) {
            first = p;
            NVelLib::CPoint origin;
            m_lines->Pos(origin);
            int gw = 0, gh = 0;
            m_glow->Size(gw, gh);
            m_glow->SetPos(origin.x + p.x - gw / 2, origin.y + p.y - gh / 2);
            m_glow->Show(town.Resolve() != nullptr);
        } else {
            m_lines->AddLine({previous.x + 1, previous.y + 1}, {p.x + 1, p.y + 1}, CDrawClient::STYLE_DASHED, 1,
                             kShadow);
            m_lines->AddLine(previous, p, CDrawClient::STYLE_DASHED, 2, kLine);
        }
        previous = p;
        ++drawn;
    }
    if (towns.size() >= 3)
        m_lines->AddLine(previous, first, CDrawClient::STYLE_DASHED, 2, kClosing);
    m_msgText->Show(true);
    m_msgFrame1->Show(true);
    m_msgFrame2->Show(towns.size() < WARN_FROM);
    m_warn->Show(towns.size() >= WARN_FROM);
    NOrvane::Log().Write(4, ("AutoTradeMap: route of " + std::to_string(towns.size()) + " towns, " +
                             std::to_string(m_lines->Lines().size()) + " lines\n")
                                .c_str());
}

std::u16string CAutoTradeMap::TownTip(CStadtHandle town)
{
    const CStadt* t = town.Resolve();
    std::u16string name;
    GetTownName(name, town);
    if (t == nullptr)
        return name;
    if ((t->GetFlags() & TOWN_PLAYER_TOWN) != 0)
        return FillText("IDTM_AHK_TOOLTIP_SPIELER", {name});
    return FillText("IDTM_AHK_TOOLTIP", {name, InTextSymbol(std::uint32_t(t->GetNation()) + 3)});
}

void CAutoTradeMap::OnTownClicked(CStadtHandle town)
{
    if (!m_addEnabled || town == m_lastTown)
        return;
    const std::weak_ptr<void> alive = AliveToken();
    auto signal = TownClicked;
    signal.emit(town);
    if (!alive.expired())
        m_lastTown = town;
}

void CAutoTradeMap::OnDeleteLast()
{
    m_lastTown = CStadtHandle();
    if (!m_addEnabled)
        return;
    auto signal = DeleteLastClicked;
    signal.emit();
}

bool CAutoTradeMap::EventFilter(NVelLib::CObject* /*source*/, NVelLib::CEvent* event)
{
    auto* mouse = dynamic_cast<NVelLib::CMouseEvent*>(event);
    if (mouse == nullptr || m_chart == nullptr || GetRoot() == nullptr || !GetRoot()->IsVisible())
        return false;
    const int type = event->Type();
    if (type != NVelLib::CEvent::EV_MOUSEMOVE && type != NVelLib::CEvent::EV_MOUSEUP)
        return false;
    const NVelLib::CPoint local = m_chart->AbsToRel(mouse->Pos());
    int w = 0, h = 0;
    m_chart->Size(w, h);
    w = std::abs(w);
    h = std::abs(h);
    if (w == 0 || h == 0)
        return false;
    const CStadtHandle town(m_chart->TownAt(local.x * SEA_WIDTH / w, local.y * SEA_HEIGHT / h));
    if (type == NVelLib::CEvent::EV_MOUSEMOVE) {
        if (town != m_hovered) {
            m_hovered = town;
            m_eventDrawable->SetTTip("", town.Resolve() != nullptr ? TownTip(town) : std::u16string());
        }
        return false;
    }
    if (town.Resolve() != nullptr) {
        NOrvane::Log().Write(4, ("AutoTradeMap: town " + std::to_string(town.GetValue()) + " clicked\n").c_str());
        OnTownClicked(town);
    }
    return false;
}
