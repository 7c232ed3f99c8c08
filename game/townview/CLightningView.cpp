#include "townview/CLightningView.h"

#include "Frontend2D/CHotKeyTable.h"
#include "Frontend2D/TextFormat.h"
#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ShownTown.h"
#include "Src/CEvent.h"
#include "Src/CRenderData.h"
#include "Src/VelLibEngine.h"
#include "Support/CFont.h"
#include "Support/CResPtr.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "townview/CCreatureClasses.h"
#include "townview/CSoldierCreature.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

float g_TownGridAspect = 21.0f / 34.0f;

namespace {

CLightningView* g_townView = nullptr;

// A private generator of the classic linear congruential form, so that the trees' variants
// never disturb anyone else's random numbers.
int TreeRandom(unsigned seed)
{
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

}  // namespace

// ---- the shown place -------------------------------------------------------------------------

void CLightningBase::Clear()
{
    m_town = CStadtHandle();
    m_townRecord = nullptr;
    m_island = nullptr;
    m_houseMap = nullptr;
    m_battleScene = nullptr;
    m_battle = CBattleHandle();
    m_buildMap.clear();
    m_lastBuildType = -1;
    m_townIndex = m_townStyle = m_seatLevel = m_nation = 255;
    m_specialFlag = 0;
    m_buildMapValid = 0;
}

void CLightningBase::SetActCity(CStadtHandle handle)
{
    m_buildMap.clear();
    m_buildMapValid = 0;
    m_lastBuildType = -1;
    if (CStadt* town = handle.Resolve()) {
        m_town = handle;
        m_townRecord = town;
        m_island = nullptr;
        m_battleScene = nullptr;
        m_battle = CBattleHandle();
        // A harbour battle fought at the town shows its sea battle in the view.
        if (CBattle* battle = g_Battles.GetBattle(g_Battles.FindHarbourBattleForTown(handle));
            battle != nullptr && battle->GetType() == CBattle::HARBOUR && battle->GetSeaBattle() != nullptr) {
            m_battleScene = battle->GetSeaBattle();
            m_battle = battle->GetHandle();
        }
        m_houseMap = &town->GetHouseMap();
        m_townIndex = town->GetLayoutIndex();
        m_townStyle = 0;
        m_nation = town->GetNation() < 4 ? town->GetNation() : town->GetOriginNation();
        const std::uint32_t flags = town->GetFlags(), warnings = town->GetWarnings();
        m_specialFlag = ((((flags >> 18) & 1) | warnings) & 0x2001) != 0 ? 1 : 0;
        m_seatLevel = (warnings & 0x2000) != 0 ? 2 : static_cast<std::uint8_t>(warnings & 1);
        return;
    }
    // No town: the island of an island battle with a scene, the first along the battles.
    for (CBattle* battle = g_Battles.First(); battle != nullptr; battle = g_Battles.Next(battle->GetHandle())) {
        CSeaBattle* scene = battle->GetSeaBattle();
        CPiratesIsland* island = battle->GetIsland().Resolve();
        if (scene == nullptr || battle->GetType() != CBattle::ISLAND || island == nullptr)
            continue;
        m_town = CStadtHandle();
        m_townRecord = nullptr;
        m_island = island;
        m_battleScene = scene;
        m_battle = battle->GetHandle();
        m_houseMap = island->AccessBauplatz();
        m_townIndex = island->GetLayoutIndex();
        m_townStyle = static_cast<std::uint8_t>(island->GetStyleNation() & 7);
        m_nation = island->GetStyleNation();
        m_seatLevel = 0;
        m_specialFlag = 0;
        return;
    }
    throw NOrvane::CException(0, "CLightningBase: SetActCity cannot find HouseMap");
}

CSeaBattle* CLightningBase::BattleScene() const
{
    CSeaBattle* scene = m_battle.IsEmpty() ? nullptr : g_Battles.GetSeaBattle(m_battle);
    return scene == m_battleScene ? scene : nullptr;
}

void CLightningBase::ComputeBuildMap(int typeCode)
{
    if (typeCode == -1) {
        m_buildMapValid = 0;
        return;
    }
    if (m_townRecord == nullptr)
        return;
    if (m_buildMap.empty())
        m_buildMap.assign(std::size_t(CHouseMap::CELLS), 0);
    m_townRecord->MakePlacementMask(m_buildMap.data(), static_cast<std::uint8_t>(typeCode),
                                    typeCode != m_lastBuildType);
    m_buildMapValid = 1;
    m_lastBuildType = typeCode;
}

bool CLightningBase::HasStorm() const
{
    if (m_townRecord != nullptr)
        return m_townRecord->GetStormDays() != 0;
    return m_island != nullptr && m_island->IsStormTouched();
}

void CLightningBase::LayOutTown(ITownLayout& view)
{
    if (m_townRecord != nullptr)
        m_townRecord->LayOut(view);
    else if (m_island != nullptr)
        m_island->LayOut(view);
}

// ---- the view --------------------------------------------------------------------------------

CLightningView::CLightningView() : CLightningView("CLightningView")
{
}

CLightningView::CLightningView(const std::string& name, NVelLib::CObject* parent)
    : NVelLib::CDrawable(name, parent, ID_NONE), m_grid(std::size_t(COLUMNS) * ROWS, nullptr)
{
    g_townView = this;
    Reset();
    // An office building of the shown town shows its production level at its cell.
    CHouse::SetProductionFrameReceiver([](const CHouse& house, std::uint8_t frame) {
        const CKontor* office = g_Kontors.Get(house.GetOwnerOffice());
        if (ITownLayout* view = office != nullptr ? GetShownLayout(office->GetTown()) : nullptr)
            view->DrawSmallTileAnim(house.GetX(), house.GetY(), frame);
    });
    m_offerConnection = CNPC::OfferChangedSignal().connect(
        [this](CStadtHandle town, std::uint32_t place) { OnOfferChanged(town, place); });
}

CLightningView::~CLightningView()
{
    *m_alive = false;
    m_buildingsChanged.disconnect();
    m_offerConnection.disconnect();
    // No ambient creature takes the place of one that goes now, and the neighbours may be gone.
    m_walkersEnabled = false;
    m_hooks = &m_noHooks;
    ClearTown();
    CCreatureList::Reset();
    if (g_townView == this) {
        g_townView = nullptr;
        CHouse::SetProductionFrameReceiver({});
    }
    if (GetShownLayout() == this)
        SetShownTown(CStadtHandle(), nullptr);
}

CLightningView* CLightningView::Create(const std::string& name, NVelLib::CObject* parent, int /*flags*/)
{
    auto* view = new CLightningView(name, parent);
    g_townView = view;
    return view;
}

const std::string& CLightningView::ClassName() const
{
    static const std::string name = "CLightningView";
    return name;
}

bool CLightningView::LoadProperties(NVelLib::CVelFile& /*file*/)
{
    return false;
}

bool CLightningView::SaveProperties(NVelLib::CVelFile& /*file*/)
{
    return false;
}

void CLightningView::SetSize(int width, int height)
{
    NVelLib::CDrawable::SetSize(width, height);
    SetDisplay(width, height);
}

void CLightningView::OnBeginDraw(NVelLib::CDrawEvent* /*event*/)
{
    Update();
}

void CLightningView::OnDraw(NVelLib::CDrawEvent* event)
{
    NVelLib::CDrawable::OnDraw(event);
    Draw(event != nullptr ? event->RenderData() : nullptr);
}

void CLightningView::OnDestroy(NVelLib::CDestroyEvent* event)
{
    NVelLib::CDrawable::OnDestroy(event);
    Reset();
}

bool CLightningView::Init(CStadtHandle town, bool loadAll)
{
    if (m_initialised) {
        if (loadAll && !m_loadedAll)
            LoadAll();
        return true;
    }
    Reset();
    g_townView = this;
    if (town.Resolve() != nullptr)
        m_base.SetActCity(town);
    else
        m_base.Clear();
    RecomputeOfferMarkers(0);
    g_TownGridAspect = 21.0f / 34.0f;
    if (loadAll)
        LoadAll();
    m_initialised = true;
    return true;
}

CLightningView* CLightningView::Get()
{
    return g_townView;
}

void CLightningView::Reset()
{
    m_initialised = false;
    m_loadedAll = false;
    m_loadJobsDone = 0;
    m_landBattle = false;
    m_harbourBattle = false;
    m_highlightTimer = 10;
    m_highlightAlpha = 0;
    m_centreX = 2176;
    m_centreY = 1186;
    m_frameTime = 0;
    m_cycleTimer = m_markerTimer = m_spawnTimer = 0;
    m_crossTime = 0;
    m_crossX = m_crossY = 0;
    m_lastDayPhase = 255;
    m_treesDrawn = 0;
    m_townDetail = 2;
    m_transparency = false;
    m_hover = nullptr;
    m_orderCallback = nullptr;
    m_gateCallback = nullptr;
    m_barMaximum = 100;
    m_secondBarMaximum = 100;
    m_secondBarThreshold = 25;
    m_gateBarMaximum = 32;
    m_placing = false;
    m_placingType = 0;
    m_lastMouse = NVelLib::CPoint(m_displayWidth / 2, m_displayHeight / 2);
    m_leftHeld = m_rightHeld = m_paintPlacement = m_dragActive = false;
    m_ctrlFlag = false;
    m_placementSlot = 0;
    m_placementVariant = 0;
    m_placementColumn = m_placementRow = m_placementX = m_placementY = 0;
    m_placementTint = 0xb4ffffffu;
    m_markedColumn = m_markedRow = -1;
    m_zoom = m_inverseZoom = 1;
    m_zoomLevel = m_targetZoomLevel = 1;
    m_pickCache.clear();
    ReleaseGroundTextures();
    m_plotTexture.Reset();
    for (TTownTexture& t : m_mapSymbols)
        t.Reset();
    m_pixelOffsetX = m_pixelOffsetY = 0;
    m_walkersEnabled = true;
    m_areaColumns = m_areaRows = -1;
    m_animationSwitch = 1;
    m_currentColour = 0xffffffffu;
    m_creatureColour = 0xffffffffu;
    m_creatureBlend = 8;
    m_progressBars.clear();
    m_towers.clear();
    ResetMarkers();
    m_harbourMarkers.clear();
    ClearTown();
    m_mapWidth = m_mapHeight = 0;
    m_base.Clear();
    Clear();
    CCreatureList::Reset();
    m_ambient.fill(nullptr);
    m_remarkCreature = nullptr;
    m_remarkText.clear();
    m_streetLayer = m_warningSymbol = m_missionSymbol = m_crossSymbol = nullptr;
    m_harbourShips.Clear();
    m_hooks->SceneReleaseTemplates();
    // The group table holds a one in its last entry, summed into prefix sums.
    m_groupTable.fill(0);
    m_groupTable[16] = 1;
    std::uint8_t sum = 0;
    for (std::uint8_t& g : m_groupTable) {
        const std::uint8_t v = g;
        g = sum;
        sum = static_cast<std::uint8_t>(sum + v);
    }
}

void CLightningView::SetDisplay(int width, int height)
{
    m_displayWidth = width;
    m_displayHeight = height;
    m_rect = SViewRect{0, 0, width, height};
    g_ViewCamera.SetViewport(static_cast<float>(width), static_cast<float>(height));
    g_ViewCamera.SetRange(MAP_WIDTH, MAP_HEIGHT);
    g_ViewCamera.SetTilt(34, 21);
    CentreOn(m_centreX, m_centreY);
}

void CLightningView::CentreOn(float x, float y)
{
    const float w = static_cast<float>(m_displayWidth) * m_zoom, h = static_cast<float>(m_displayHeight) * m_zoom;
    // The visible area stays on the map.
    x = std::clamp(x, w / 2, std::max(w / 2, MAP_WIDTH - w / 2));
    y = std::clamp(y, h / 2, std::max(h / 2, MAP_HEIGHT - h / 2));
    m_centreX = x;
    m_centreY = y;
    m_visLeft = x - w / 2;
    m_visTop = y - h / 2;
    m_visRight = m_visLeft + w;
    m_visBottom = m_visTop + h;
    g_ViewCamera.SetPosition(x, y);
    g_ViewCamera.SetZoom(m_zoom);
    g_ViewCamera.UpdateView();
}

void CLightningView::SetTown(CStadtHandle town)
{
    m_landBattle = false;
    ResetMarkers();
    m_harbourMarkers.clear();
    m_hooks->RainReset();
    ReleaseTown();
    m_base.SetActCity(town);
    // The town's buildings show themselves in this view from now on.
    if (m_base.Town() != nullptr)
        SetShownTown(m_base.m_town, this);
    RecomputeOfferMarkers(0);
    CreateHarbourShips();
    // A sea battle at the place draws the town shifted by the battle's tile position.
    m_harbourBattle = m_base.m_battleScene != nullptr;
    m_pixelOffsetX = m_pixelOffsetY = 0;
    if (m_harbourBattle) {
        int column = 0, row = 0, x = 0, y = 0;
        HarbourBattleShift(m_base.m_townIndex, column, row);
        TileToScreen(column, row, x, y);
        m_pixelOffsetX = 17 - x;
        m_pixelOffsetY = 11 - y;
        // The battle's towers stand where the shifted town shows them.
        if (CSeaBattle* scene = m_base.BattleScene())
            scene->ShiftTowers(static_cast<float>(m_pixelOffsetX), static_cast<float>(m_pixelOffsetY));
    }
    m_zoom = m_inverseZoom = 1;
    SetDisplay(m_displayWidth, m_displayHeight);
    CentreOn(2176, 1186.5f);
    m_mapWidth = MAP_WIDTH;
    m_mapHeight = MAP_HEIGHT;
    // The town's scene: an empty grid, the 3D scene and the effects, the town area.
    ClearTown();
    m_hooks->SceneOpen(m_harbourBattle);
    m_hooks->SceneBuild();
    m_hooks->EffectsClear();
    LoadPlotTexture();
    m_areaColumns = COLUMNS;
    m_areaRows = ROWS;
    LoadSurfaceObjects();
    m_mapWidth = MAP_WIDTH;
    m_mapHeight = MAP_HEIGHT;
    LoadGroundTextures();
    PaintGroundMarks();
    m_base.LayOutTown(*this);
    // The palace, the pub and the market are at work while the town is shown.
    if (CStadt* record = m_base.Town(); record != nullptr && !m_harbourBattle)
        record->ShowWorkAnimations(true, true, true);
    m_hooks->TownMapRebuild();
    m_mapDirty = false;
    m_hooks->CitizensSetTown(m_base.m_town);
    if (!m_landBattle && !m_harbourBattle) {
        if (m_walkersEnabled) {
            SpawnAmbientCreatures();
            if (g_GameOptions.block.townDetail >= 2)
                m_hooks->CitizensSpawnBirds();
        }
        m_hooks->CitizensPopulate(m_townDetail);
    }
    if (!m_harbourBattle) {
        // Centre 70 map units above the town's well.
        for (const SPlacedNode& n : m_nodes) {
            CTownObject* o = At(n.slot);
            if (n.typeCode == 62 && o != nullptr && o->Owner() == 0) {
                float x = 0, y = 0;
                TileToWorld(n.column, n.row, x, y);
                m_centreX = x;
                m_centreY = y - 70;
                Scroll(0, 0);
                break;
            }
        }
        if (m_zoomLevel == 3) {
            m_zoomLevel = m_targetZoomLevel = 2;
            m_zoom = 2.0f;
            m_inverseZoom = 0.5f;
        }
    }
    // The camera takes the centre, held within the map's margins.
    Scroll(0, 0);
    // A town a buccaneer has just raided shows it: lost crops burn on every second field, a
    // lost pirate attack sets the town's buildings on fire.
    if (const CStadt* record = m_base.Town()) {
        const std::uint8_t status = record->GetAlertState();
        if (status == 11 || status == 1)
            StartGraphicEffects(status);
    }
    // What is built while the view shows the town stands in it at once.
    m_buildingsChanged.disconnect();
    if (CStadt* record = m_base.Town())
        m_buildingsChanged = record->buildingsChanged.connect([this] { ShowNewBuildings(); });
}

void CLightningView::ShowNewBuildings()
{
    // The town lays itself out again into a layout that places only what the view does not show
    // at its anchor yet; the progress of every building is taken anew.
    class CNewOnly : public ITownLayout {
    public:
        explicit CNewOnly(CLightningView& view) : m_view(view) {}
        bool PlaceObject(int column, int row, int code, int variant, int owner) override
        {
            // Placed already: a node from that anchor (the footprint of an object without
            // graphics marks no cell, so the nodes themselves are asked).
            for (const SPlacedNode& n : m_view.m_nodes)
                if (n.originColumn == column && n.originRow == row)
                    return false;
            const bool placed = m_view.PlaceObject(column, row, code, variant, owner);
            added += placed ? 1 : 0;
            return placed;
        }
        void ClearTileArea(int, int, int, int, bool, int) override {}
        void PaintStreet(int column0, int row0, int column1, int row1) override
        {
            m_view.PaintStreet(column0, row0, column1, row1);
        }
        void SetBuildProgressAt(int column, int row, int built, int total, int extra) override
        {
            m_view.SetBuildProgressAt(column, row, built, total, extra);
        }
        int added = 0;

    private:
        CLightningView& m_view;
    };
    if (m_base.Town() == nullptr || m_landBattle || m_harbourBattle)
        return;
    CNewOnly layout(*this);
    m_base.LayOutTown(layout);
    if (layout.added > 0) {
        m_hooks->TownMapRebuild();
        NOrvane::Log().Write(4, ("TownView: " + std::to_string(layout.added) + " new objects shown\n").c_str());
    }
}

void CLightningView::ReleaseTown()
{
    if (GetShownLayout() == this)
        SetShownTown(CStadtHandle(), nullptr);
    m_buildingsChanged.disconnect();
    m_hooks->EffectsClear();
    m_hooks->SceneRelease();
    ReleaseHarbourShips();
    m_base.Clear();
}

void CLightningView::ReleaseHarbourShips()
{
    m_harbourShips.Clear();
    PlaceHarbourMarkers();
}

void CLightningView::PlaceHarbourMarkers()
{
    const std::vector<SHarbourShip>& ships = m_harbourShips.Ships();
    for (const int id : m_harbourMarkers)
        if (std::none_of(ships.begin(), ships.end(), [id](const SHarbourShip& s) { return int(s.handle) == id; }))
            RemoveMarker(id);
    m_harbourMarkers.clear();
    for (const SHarbourShip& ship : ships) {
        const int id = int(ship.handle);
        if (std::none_of(m_markers.begin(), m_markers.end(), [id](const SMarker& m) { return m.id == id; }))
            AddMarker(id);
        SetMarker(id, int(ship.x), int(ship.y), ship.type5 ? 2 : 1);
        m_harbourMarkers.push_back(id);
    }
}

void CLightningView::CreateHarbourShips()
{
    m_harbourShips.Clear();
    PlaceHarbourMarkers();
    CStadt* town = m_base.Town();
    if (town == nullptr || m_base.m_battleScene != nullptr || m_base.m_houseMap == nullptr)
        return;
    m_harbourShips.FindBerths(*m_base.m_houseMap);
    m_harbourShips.Create(*town);
    PlaceHarbourMarkers();
}

const SHarbourShip* CLightningView::HarbourShipAt(int x, int y) const
{
    const SHarbourShip* front = nullptr;
    for (const SHarbourShip& ship : m_harbourShips.Ships()) {
        int left = 0, top = 0, width = 0, height = 0;
        if (!HarbourShipRect(ship, left, top, width, height) || x < left || y < top || x >= left + width ||
            y >= top + height)
            continue;
        if (front == nullptr || ship.y > front->y)
            front = &ship;
    }
    return front;
}

void CLightningView::Activate()
{
    OpenGates();
    m_landBattle = false;
    m_mapDirty = true;
    if (m_walkersEnabled && g_GameOptions.block.townDetail == 2)
        m_hooks->CitizensSpawnBirds();
    m_hooks->CitizensPopulate(m_townDetail);
    GetSfxManager().SetMode(0);
}

void CLightningView::EnterLandBattle()
{
    m_landBattle = true;
    m_mapDirty = true;
    ForEachCreature([](CCreature& c) { c.m_selected = false; });
    if (const CHouseMap* map = m_base.m_houseMap) {
        const int c = map->battlefield.x, r = map->battlefield.y;
        m_centreX = static_cast<float>(c * 34 + (r % 2) * 17 + 17);
        m_centreY = static_cast<float>((r / 2) * 21 + (r % 2) * 11 + 11 - 70);
        Scroll(0, 0);
    }
    CloseGates();
    RemoveAll();
    m_hooks->CitizensResetCounts();
    GetSfxManager().SetMode(1);
}

void CLightningView::Update()
{
    // A load puts a new world in place of the one the view was given: the town it showed is
    // gone, and so is everything the view placed of it.
    if (m_base.m_townRecord != nullptr && m_base.m_town.Resolve() != m_base.m_townRecord) {
        ClearTown();
        m_base.Clear();
    }
    const float dt = m_frameTime;
    m_townDetail = std::min<int>(g_GameOptions.block.townDetail, 2);
    if (!m_harbourBattle) {
        // The half-day mark rings once; many trees in sight rustle.
        const std::uint8_t phase = static_cast<std::uint8_t>(g_Welt.GetTime() & 0xff);
        if (m_lastDayPhase < 128 && phase >= 128)
            GetSfxManager().Play(23);
        m_lastDayPhase = phase;
        if (m_zoom > 0 && static_cast<float>(m_treesDrawn) / m_zoom > 80)
            GetSfxManager().Play(22);
    }
    m_cycleTimer += dt;
    if (m_cycleTimer >= 10)
        m_cycleTimer -= 10;
    if (!IsVisible())
        return;
    const bool wasFading = m_highlightTimer < 1;
    m_highlightTimer += dt;
    if (m_highlightTimer < 1) {
        m_highlightAlpha = static_cast<int>((1 - m_highlightTimer) * 127);
    } else {
        m_highlightAlpha = 0;
        if (wasFading)
            ClearHighlights();
    }
    m_markerTimer += dt;
    if (m_markerTimer > 1) {
        m_hooks->TownMapSecond();
        m_markerTimer -= 1;
    }
    // Convoys come and go: the harbour shows what its picture holds, ships sailing out move on.
    if (CStadt* record = m_base.Town(); record != nullptr && m_base.m_battleScene == nullptr) {
        m_harbourShips.Update(record->GetPlaceLists().Picture(), dt);
        PlaceHarbourMarkers();
    }
    const bool storm = m_base.HasStorm();
    if (storm && !m_hooks->RainActive()) {
        if (CMusicManager* music = GetMusicManager())
            music->PlayEvent(3, 14, 1, false);
        m_hooks->RainFadeIn();
    } else if (!storm && m_hooks->RainActive()) {
        if (CMusicManager* music = GetMusicManager())
            music->StopChannel(3, 14, true);
        m_hooks->RainFadeOut();
    }
    if (m_mapDirty) {
        m_hooks->TownMapRedraw();
        m_mapDirty = false;
    }
    m_spawnTimer += dt;
    if (m_spawnTimer > 1) {
        m_spawnTimer = 0;
        if (!m_landBattle && !m_harbourBattle)
            m_hooks->CitizensSpawnTick(m_townDetail);
    }
    TickObjects();
    UpdateAll();
    if (m_placing)
        m_base.ComputeBuildMap(m_placingType);
}

bool CLightningView::LoadObjectFile(const char* fileName)
{
    CArchiveFile file;
    std::uint8_t header[8];
    if (!file.Open(fileName) || file.Read(header, 8) != 8)
        return false;
    const std::uint16_t id = static_cast<std::uint16_t>(header[2] | header[3] << 8);
    const std::uint32_t code = std::uint32_t(header[4]) | std::uint32_t(header[5]) << 8 |
                               std::uint32_t(header[6]) << 16 | std::uint32_t(header[7]) << 24;
    // Codes of 100 and more break the type lists; identifier 0 is "no object"; an identifier
    // taken already would lose its object.
    if (code >= TYPE_CODES || id == 0 || At(id) != nullptr)
        return false;
    CTownObject* proto = CreateTownObject(static_cast<int>(code), 0, true, 0);
    if (proto == nullptr)
        return false;
    if (!proto->Load(fileName) || proto->Id() != id || !Set(proto, id)) {
        if (At(id) == proto)
            Remove(id, true);
        else
            DestroyTownObject(proto);
        return false;
    }
    return true;
}

// ---- grid geometry ---------------------------------------------------------------------------

void CLightningView::TileToScreen(int column, int row, int& x, int& y)
{
    if (row & 1) {
        x = column * 34 + 34;
        y = (row / 2) * 21 + 22;
    } else {
        x = column * 34 + 17;
        y = (row / 2) * 21 + 11;
    }
}

void CLightningView::TileToWorld(int column, int row, float& x, float& y)
{
    int ix = 0, iy = 0;
    TileToScreen(column, row, ix, iy);
    x = static_cast<float>(ix);
    y = static_cast<float>(iy);
}

bool CLightningView::ScreenToTile(int x, int y, int& column, int& row)
{
    column = x / 34;
    const int dx = x % 34;
    row = (y / 21) * 2;
    const int dy = y % 21;
    if (dy <= 11) {
        const int d = (17 * dy) / 11;
        if (dx <= 17) {
            if (d + dx < 17) {
                --column;
                --row;
            }
        } else if (d - dx + 34 < 17) {
            --row;
        }
    } else {
        const int d = (17 * (21 - dy)) / 11;
        if (dx <= 17) {
            if (d + dx < 17) {
                --column;
                ++row;
            }
        } else if (d - dx + 34 < 17) {
            ++row;
        }
    }
    column = std::clamp(column, 0, COLUMNS - 1);
    row = std::clamp(row, 0, ROWS - 1);
    return true;
}

void CLightningView::PixelToTile(float x, float y, int& column, int& row) const
{
    ScreenToTile(static_cast<int>(x * m_zoom + m_visLeft), static_cast<int>(y * m_zoom + m_visTop), column, row);
}

// ---- placement -------------------------------------------------------------------------------

SPlacedNode* CLightningView::NodeAt(int column, int row) const
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    return m_grid[std::size_t(column) * ROWS + std::size_t(row)];
}

bool CLightningView::PlaceObject(int column, int row, int code, int variant, int owner)
{
    // An anchor outside the grid places nothing.
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return false;
    // Gates standing open and some buildings wear the ground around them; objects of a
    // surface-objects file get theirs afterwards, all at once.
    if (!IsSequential()) {
        if (code == 45 && (variant == 2 || variant == 5))
            PaintGroundMark(column, row + 2, 127);
        else if (HasGroundMark(code))
            PaintGroundMark(column, row, 0);
    }
    CTownObject* made = CreateTownObject(code, variant, false, owner);
    if (made != nullptr) {
        const std::uint16_t slot = NextFreeSlot();
        if (slot == 0 || !Set(made, slot)) {
            CTownObject* drop = made;
            DestroyTownObject(drop);
            return false;
        }
        m_mapDirty = true;
        AddNode(column, row, slot, static_cast<int>(made->TypeCode()), variant);
    } else {
        const std::uint16_t slot = ChooseObject(code, variant, owner);
        if (slot == 0)
            return false;
        PlaceBySlot(column, row, slot, variant);
    }
    if (code == 39)
        m_hooks->PlaceCannonTower(column, row);
    else if (code == 5)
        m_hooks->PlaceTree(column, row, variant);
    return true;
}

void CLightningView::PlaceBySlot(int column, int row, std::uint16_t slot, int variant)
{
    CTownObject* o = At(slot);
    if (o == nullptr)
        return;
    m_mapDirty = true;
    AddNode(column, row, slot, static_cast<int>(o->TypeCode()), variant);
}

SPlacedNode* CLightningView::AddNode(int column, int row, std::uint16_t slot, int typeCode, int variant)
{
    SPlacedNode node;
    node.column = node.originColumn = static_cast<std::uint8_t>(column);
    node.row = node.originRow = static_cast<std::uint8_t>(row);
    node.slot = slot;
    node.variant = static_cast<std::uint16_t>(variant);
    node.typeCode = static_cast<std::uint16_t>(typeCode);
    m_nodes.push_back(node);
    SPlacedNode* added = &m_nodes.back();
    CTownObject* o = At(slot);
    if (typeCode != 26 && o != nullptr) {
        const int a = o->FootprintA(), b = o->FootprintB();
        ClearTileArea(column, row, a, b, true, 0);
        ForEachFootprintCell(column, row, a, b,
                             [&](int c, int r, int) { m_grid[std::size_t(c) * ROWS + std::size_t(r)] = added; });
    }
    if (typeCode == 32 && o != nullptr)
        m_hooks->RegisterEffectAnchors(column, row, o->Graphics());
    return added;
}

void CLightningView::RemoveNode(SPlacedNode* node)
{
    if (node == nullptr)
        return;
    if (node->typeCode == 39)
        m_hooks->RemoveCannonTower(node->column, node->row);
    else if (node->typeCode == 5)
        m_hooks->RemoveTree(node->column, node->row);
    if (node->column >= COLUMNS || node->row >= ROWS || node->slot > HighestSlot())
        return;
    if (m_hover == node)
        m_hover = nullptr;
    m_towers.erase(std::remove(m_towers.begin(), m_towers.end(), node), m_towers.end());
    CTownObject* o = At(node->slot);
    if (o != nullptr) {
        const int a = o->FootprintA(), b = o->FootprintB();
        ForEachFootprintCell(node->column, node->row, a, b, [&](int c, int r, int) {
            SPlacedNode*& cell = m_grid[std::size_t(c) * ROWS + std::size_t(r)];
            if (cell == node)
                cell = nullptr;
        });
    }
    // A flat square may lie under another object: cells still pointing at it are emptied too.
    for (SPlacedNode*& cell : m_grid)
        if (cell == node)
            cell = nullptr;
    CTownObjectCatalog::Remove(node->slot, false);
    m_nodes.remove_if([node](const SPlacedNode& n) { return &n == node; });
}

void CLightningView::ClearTileArea(int column, int row, int length, int width, bool removeObjects, int /*flag*/)
{
    m_mapDirty = true;
    if (removeObjects) {
        std::vector<SPlacedNode*> found;
        ForEachFootprintCell(column, row, length, width, [&](int c, int r, int) {
            SPlacedNode* n = m_grid[std::size_t(c) * ROWS + std::size_t(r)];
            if (n != nullptr && n->typeCode != 26 && std::find(found.begin(), found.end(), n) == found.end())
                found.push_back(n);
        });
        for (SPlacedNode* n : found)
            RemoveNode(n);
    }
    ForEachFootprintCell(column, row, length, width,
                         [&](int c, int r, int) { m_grid[std::size_t(c) * ROWS + std::size_t(r)] = nullptr; });
}

void CLightningView::PaintStreet(int column0, int row0, int column1, int row1)
{
    auto inGrid = [](int c, int r) { return c >= 0 && c < COLUMNS && r >= 0 && r < ROWS; };
    if (m_harbourBattle || m_streetLayer == nullptr || !inGrid(column0, row0) || !inGrid(column1, row1) ||
        m_streetLayer->Width() != 256 || m_streetLayer->Height() != 256)
        return;
    std::uint32_t* px = m_streetLayer->Lock();
    if (px == nullptr)
        return;
    // Both cells as texels of the 256 x 256 layer over the 4352 x 2373 map.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    TileToScreen(column0, row0, x0, y0);
    TileToScreen(column1, row1, x1, y1);
    const float u0 = static_cast<float>(x0) * 256 / 4352, v0 = static_cast<float>(y0) * 256 / 2373;
    const float u1 = static_cast<float>(x1) * 256 / 4352, v1 = static_cast<float>(y1) * 256 / 2373;
    const float du = u1 - u0, dv = v1 - v0;
    const int n = static_cast<int>(std::sqrt(du * du + dv * dv) / 2);
    for (int i = 0; i <= n; ++i) {
        const float u = n > 0 ? u0 + du * static_cast<float>(i) / static_cast<float>(n) : u0;
        const float v = n > 0 ? v0 + dv * static_cast<float>(i) / static_cast<float>(n) : v0;
        // A soft brush of 6 by 6 texels around the point, kept inside the layer.
        const int su = static_cast<int>(u - 3), sv = static_cast<int>(v - 3);
        const int startU = std::max(0, su), startV = std::max(0, sv);
        const int endU = su + 6 > 255 ? 255 : su + 6, endV = sv + 6 > 255 ? 255 : sv + 6;
        for (int tv = startV; tv < endV; ++tv)
            for (int tu = startU; tu < endU; ++tu) {
                const float fu = static_cast<float>(tu) + 0.5f - u, fv = static_cast<float>(tv) + 0.5f - v;
                const float d = std::sqrt(fu * fu + fv * fv);
                const float w = d < 0.5f ? 1.0f : d < 2 ? (2 - d) * 0.6666667f : 0.0f;
                std::uint32_t& texel = px[std::size_t(tv) * 256 + std::size_t(tu)];
                const int a = std::min(255, static_cast<int>(texel >> 24) + static_cast<int>(w * 255));
                texel = (texel & 0x00ffffffu) | static_cast<std::uint32_t>(a) << 24;
            }
    }
    m_streetLayer->Unlock();
    m_mapDirty = true;
}

void CLightningView::DrawSmallTileAnim(int column, int row, int frame)
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return;
    for (STileAnim& a : m_tileAnims)
        if (a.column == column && a.row == row && !a.large) {
            a.frame = frame;
            return;
        }
    m_tileAnims.push_back({std::uint8_t(column), std::uint8_t(row), false, frame});
}

void CLightningView::DrawLargeTileAnim(int column, int row, int frame)
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return;
    for (STileAnim& a : m_tileAnims)
        if (a.column == column && a.row == row && a.large) {
            a.frame = frame;
            return;
        }
    m_tileAnims.push_back({std::uint8_t(column), std::uint8_t(row), true, frame});
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    static const char* const kinds[3] = {"palace", "pub", "market"};
    NOrvane::Log().Write(4, ("TownView: work at the " + std::string(kinds[std::clamp(frame, 0, 2)]) + " at map " +
                             std::to_string(x) + " " + std::to_string(y) + "\n")
                                .c_str());
}

void CLightningView::DrawTileAnims(NVantorra::IRenderer2D* r)
{
    if (r == nullptr || m_tileAnims.empty())
        return;
    const float t = m_cycleTimer;
    const std::uint32_t old = r->SetConstantColor(0xffffffffu);
    auto box = [&](float mapX, float mapY, float w, float h, std::uint32_t colour) {
        r->SetColor(colour);
        r->FillRect(static_cast<int>((mapX - m_visLeft) * m_inverseZoom),
                    static_cast<int>((mapY - m_visTop) * m_inverseZoom),
                    std::max(1, static_cast<int>(w * m_inverseZoom)), std::max(1, static_cast<int>(h * m_inverseZoom)));
    };
    for (const STileAnim& a : m_tileAnims) {
        int ix = 0, iy = 0;
        TileToScreen(a.column, a.row, ix, iy);
        const float x = static_cast<float>(ix + m_pixelOffsetX), y = static_cast<float>(iy + m_pixelOffsetY);
        if (Culled(x - 60, y - 200, 120, 220))
            continue;
        // A building's working level is the office's warning symbol (DrawOfficeWarnings).
        if (!a.large)
            continue;
        switch (a.frame) {
        case 0: {
            // The palace's banner waves on its pole.
            box(x - 1, y - 190, 3, 70, 0xff3a2a1au);
            const float wave = 20 + 6 * std::sin(t * 6.2831853f);
            box(x + 2, y - 188, wave, 14, 0xffe0b020u);
            box(x + 2, y - 174, wave * 0.8f, 6, 0xff2050c0u);
            break;
        }
        case 1: {
            // Two mugs raised at the pub's door.
            const float lift = 6 * std::fabs(std::sin(t * 4.0f));
            box(x - 14, y - 40 - lift, 8, 10, 0xfff0c040u);
            box(x + 6, y - 40 - (6 - lift), 8, 10, 0xfff0c040u);
            box(x - 14, y - 43 - lift, 8, 3, 0xfffff8e0u);
            box(x + 6, y - 43 - (6 - lift), 8, 3, 0xfffff8e0u);
            break;
        }
        default: {
            // People coming and going between the stalls.
            static const std::uint32_t coats[4] = {0xffc03030u, 0xff3070c0u, 0xff30a040u, 0xffe0a020u};
            for (int i = 0; i < 4; ++i) {
                const float angle = t * 1.3f + static_cast<float>(i) * 1.5707963f;
                const float px = x + 34 * std::cos(angle), py = y - 6 + 14 * std::sin(angle);
                box(px - 3, py - 16, 6, 12, coats[i]);
                box(px - 2, py - 21, 4, 5, 0xfff0c8a0u);
            }
            break;
        }
        }
    }
    r->SetConstantColor(old);
}
void CLightningView::SetBuildProgressAt(int column, int row, int built, int total, int extra)
{
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr || n->slot == 0)
        return;
    CTownObject* o = At(n->slot);
    if (o == nullptr)
        return;
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    auto* progress = dynamic_cast<CBuildProgress*>(o);
    // The tenth of the way a site under construction has come, as it shows.
    auto stage = [progress] {
        return progress == nullptr || !progress->IsActive() ? 10
                                                            : progress->m_built * 10 / std::max(1, +progress->m_total);
    };
    const bool wasActive = progress != nullptr && progress->IsActive();
    const int before = stage();
    o->SetBuildProgress(built, total, x, y, extra);
    if (progress != nullptr && (wasActive || progress->IsActive()) && stage() != before)
        NOrvane::Log().Write(4, ("TownView: house at " + std::to_string(column) + " " + std::to_string(row) +
                                 " grows, built " + std::to_string(progress->m_built) + " of " +
                                 std::to_string(progress->m_total) + "\n")
                                    .c_str());
}

void CLightningView::MarkDirtyAt(int column, int row)
{
    if (static_cast<unsigned>(column) < static_cast<unsigned>(m_areaColumns) &&
        static_cast<unsigned>(row) < static_cast<unsigned>(m_areaRows))
        m_mapDirty = true;
}

void CLightningView::SetObjectState(int column, int row, float value)
{
    const SPlacedNode* n = NodeAt(column, row);
    if (n == nullptr)
        return;
    if (auto* tower = dynamic_cast<CCodedTownObject*>(At(n->slot)); tower != nullptr && tower->Code() == 39)
        tower->m_health = value;
}

std::uint16_t CLightningView::ChooseObject(int typeCode, int variant, int owner)
{
    if (typeCode < 0 || typeCode >= static_cast<int>(TYPE_CODES))
        return 0;
    const std::vector<std::uint16_t>& list = TypeList(static_cast<std::uint32_t>(typeCode));
    if (list.empty())
        return 0;
    const int count = static_cast<int>(list.size());
    auto idOf = [&](int index) -> std::uint16_t {
        CTownObject* o = At(list[static_cast<std::size_t>(index)]);
        return o != nullptr ? o->Id() : 0;
    };
    switch (typeCode) {
    case 0:
        return idOf(std::rand() % count);
    case 5:
        return idOf(variant >= 0 && variant < count ? variant : 0);
    case 6: {
        const int groups = m_groupTable[1] - m_groupTable[0];
        return idOf(groups > 0 && variant >= 0 ? (variant % groups) % count : 0);
    }
    default:
        break;
    }
    const std::uint32_t n = m_base.m_nation & 3, l = m_base.m_seatLevel <= 2 ? m_base.m_seatLevel : 0,
                        f = m_base.m_specialFlag != 0 ? 1 : 0;
    const std::uint32_t a = static_cast<std::uint32_t>(variant);
    for (int i = 0; i < count; ++i) {
        CTownObject* o = At(list[static_cast<std::size_t>(i)]);
        if (o == nullptr)
            continue;
        auto* coded = dynamic_cast<CCodedTownObject*>(o);
        const std::uint32_t p = coded != nullptr ? coded->Variant() : 0;
        const std::uint32_t s = o->PlacementVariant();
        bool match = true;
        switch (typeCode) {
        case 1:
        case 3:
        case 71:
        case 72:
        case 75:
        case 76:
        case 77:
        case 78:
        case 83:
        case 84:
        case 85:
        case 86:
            match = s == a;
            break;
        case 25:
            match = (p & 31) == a;
            break;
        case 26:
        case 63:
            match = (p & 7) == a;
            break;
        case 30:
        case 47:
            match = (p & 3) == n;
            break;
        case 31:
            match = (p & 3) == n && ((p >> 2) & 3) == l;
            break;
        case 34:
            match = (p & 3) == a && ((p >> 2) & 1) == l;
            break;
        case 36:
            match = ((p >> 2) & 3) == a && (p & 3) == n;
            break;
        case 37:
            match = (p & 3) == n && ((p >> 2) & 1) == a && ((p >> 3) & 1) == l;
            break;
        case 38:
            match = ((p >> 1) & 31) == a && (p & 1) == l;
            break;
        case 41:
            match = (p & 15) == a;
            break;
        case 45:
            match = s == a && (p & 1) == l;
            break;
        case 46:
            match = s == f;
            break;
        case 60:
            match = s == (owner == 2 ? 1u : 0u);
            break;
        case 62:
            match = s == a && (p & 1) == 0;
            break;
        case 64:
        case 65:
        case 66:
        case 68:
            match = (p & 3) == n && ((p >> 2) & 1) == a;
            break;
        case 67:
            match = (p & 3) == n && ((p >> 2) & 3) == a;
            break;
        default:
            match = true;
            break;
        }
        if (match)
            return o->Id();
    }
    return 0;
}

std::uint8_t CLightningView::GroundType() const
{
    return GroundTypeOfTown(m_base.m_townIndex);
}

int CLightningView::ChooseTreeVariant(int column, int row) const
{
    const int c = TreeRandom(static_cast<unsigned>(column + row * 57)) % 7;
    return c < 4 ? c : c + 3 * GroundType();
}

void CLightningView::ClearTown()
{
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode == 39)
            m_hooks->RemoveCannonTower(n.column, n.row);
        else if (n.typeCode == 5)
            m_hooks->RemoveTree(n.column, n.row);
    }
    std::fill(m_grid.begin(), m_grid.end(), nullptr);
    m_nodes.clear();
    m_tileAnims.clear();
    m_hover = nullptr;
    m_towers.clear();
    RemoveAmbientCreatures();
    RemoveDynamic();
    Clear(true);
    m_remarkCreature = nullptr;
    m_areaColumns = m_areaRows = 0;
    m_mapWidth = m_mapHeight = 0;
}

void CLightningView::AddProgressBar(int typeCode, int column, int row, int value, int maximum)
{
    if (typeCode < 30 || typeCode > 86)
        return;
    // A maximum of 0 shows an empty bar.
    const int percent = maximum == 0 ? 0 : static_cast<int>(std::int64_t{value} * 100 / maximum);
    m_progressBars.push_back(SProgressBar{typeCode, column, row, percent});
}

namespace {

// The height above its cell at which a building's bar stands.
int BarHeight(int typeCode)
{
    static const std::pair<int, int> heights[] = {{60, 190}, {71, 135}, {72, 180}, {73, 180}, {74, 126}, {75, 188},
                                                  {76, 200}, {77, 184}, {78, 178}, {79, 180}, {80, 122}, {81, 139},
                                                  {82, 130}, {83, 130}, {85, 136}, {86, 136}};
    for (const auto& [code, height] : heights)
        if (code == typeCode)
            return height;
    return 150;
}

// Harbour-battle shifts by town index: 76 towns, then four places on each side for the islands.
const std::int8_t kHarbourShift[76][2] = {
    {42, 90},   {62, 0},    {0, 100},   {0, 94},    {-60, 0},  {-60, 0},  {52, -74}, {62, 0},   {50, -92},  {0, -102},
    {-50, -92}, {0, -112},  {62, 0},    {62, 0},    {0, 100},  {44, 82},  {62, 0},   {62, 0},   {0, 110},   {-62, 0},
    {0, -112},  {-48, -84}, {-56, -94}, {-50, -84}, {52, -74}, {0, -100}, {0, 106},  {50, -84}, {0, -110},  {0, 90},
    {8, -106},  {-62, 0},   {0, 92},    {0, -100},  {0, 96},   {0, -112}, {0, -100}, {0, -100}, {-48, 100}, {52, 88},
    {-52, 90},  {-56, -90}, {-48, -84}, {-48, -84}, {-60, 0},  {-62, 0},  {54, 0},   {52, 84},  {-62, 0},   {-62, 0},
    {62, 0},    {-46, -94}, {0, -112},  {0, 100},   {0, -112}, {0, -94},  {62, 0},   {0, -110}, {0, -108},  {0, -100},
    {62, 0},    {0, 100},   {-60, 0},   {62, 0},    {0, 100},  {0, -108}, {62, 0},   {62, 0},   {0, -108},  {-60, 0},
    {0, 100},   {0, 100},   {62, 0},    {0, -108},  {-60, 0},  {0, -108}};

}  // namespace

void CLightningView::HarbourBattleShift(int townIndex, int& column, int& row)
{
    column = row = 0;
    if (townIndex < 0 || townIndex >= 92)
        return;  // no such place: no shift
    if (townIndex < 76) {
        column = kHarbourShift[townIndex][0];
        row = kHarbourShift[townIndex][1];
        return;
    }
    static const std::int8_t sides[4][2] = {{0, -102}, {62, 0}, {0, 100}, {-62, 0}};
    column = sides[(townIndex - 76) / 4][0];
    row = sides[(townIndex - 76) / 4][1];
}

void CLightningView::RandomOffscreenPoint(int& x, int& y) const
{
    const int w = static_cast<int>(m_visRight - m_visLeft), h = static_cast<int>(m_visBottom - m_visTop);
    const float left = m_visLeft, top = m_visTop, right = m_visRight;
    x = std::rand() % 4312 + 20;
    if (x < left - 20 || x > right + 20) {
        y = std::rand() % 2333 + 20;
        return;
    }
    if (MAP_HEIGHT - h - 80 > 0) {
        y = std::rand() % (MAP_HEIGHT - h - 80) + 20;
        if (y > top - 20)
            y += h + 40;
        return;
    }
    y = std::rand() % 2333 + 20;
    if (MAP_WIDTH - w - 80 > 0) {
        x = std::rand() % (MAP_WIDTH - w - 80) + 20;
        if (x > left - 20)
            x += w + 40;
        return;
    }
    // The visible area covers the map but for its margins: the side with more room.
    x = left - 20 > MAP_WIDTH - (right + 20) ? 0 : MAP_WIDTH - 1;
}

void CLightningView::DrawProgressBars()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SProgressBar& bar : m_progressBars) {
        float tx = 0, ty = 0;
        TileToWorld(bar.column, bar.row, tx, ty);
        const int x = static_cast<int>((tx - m_visLeft) * m_inverseZoom) - 50;
        const int y = static_cast<int>((ty - m_visTop) * m_inverseZoom - BarHeight(bar.typeCode) * m_inverseZoom);
        DrawBar(r, x, y, bar.percent);
    }
}

void CLightningView::DrawBar(NVantorra::IRenderer2D* r, int x, int y, int percent)
{
    r->SetColor(0xff000000u);
    r->FillRect(x - 1, y - 1, 102, 6);
    r->SetColor(0xff283c78u);
    r->FillRect(x, y, 100, 4);
    r->SetColor(0xff648cffu);
    r->FillRect(x, y, std::clamp(percent, 0, 100), 4);
}

bool CLightningView::HarbourShipBarPos(const SHarbourShip& ship, int& x, int& y) const
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!HarbourShipRect(ship, left, top, width, height))
        return false;
    // Centred over the model, clear of its pennant.
    x = left + width / 2 - 50;
    y = top - 12;
    return true;
}

void CLightningView::DrawHarbourShipBars()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SHarbourShip& ship : HarbourShips()) {
        int x = 0, y = 0;
        if (HarbourShipBarPos(ship, x, y) && x + 101 >= 0 && y + 5 >= 0 && x - 1 < m_displayWidth &&
            y - 1 < m_displayHeight)
            DrawBar(r, x, y, ship.condition);
    }
}

namespace {

// Gates of one state become gates of another, each at its cell.
void SwapGates(CLightningView& view, std::initializer_list<std::pair<int, int>> states)
{
    std::vector<std::pair<SPlacedNode*, int>> gates;
    for (const SPlacedNode& n : view.Nodes())
        for (const auto& [from, to] : states)
            if (n.typeCode == 45 && n.variant == from)
                gates.emplace_back(const_cast<SPlacedNode*>(&n), to);
    for (const auto& [node, state] : gates) {
        const int column = node->column, row = node->row;
        view.RemoveNode(node);
        view.PlaceObject(column, row, 45, state, 0);
    }
}

}  // namespace

void CLightningView::CloseGates()
{
    SwapGates(*this, {{1, 6}, {4, 7}});
}

void CLightningView::OpenGates()
{
    SwapGates(*this, {{6, 1}, {7, 4}});
}

// ---- markers and highlights ------------------------------------------------------------------

void CLightningView::ResetMarkers()
{
    m_markers.fill(SMarker{});
}

void CLightningView::AddMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == -1) {
            m = SMarker{id, -1, 0, 0};
            return;
        }
}

void CLightningView::SetMarker(int id, int x, int y, int kind)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m.kind = kind;
            m.x = x;
            m.y = y;
            return;
        }
}

bool CLightningView::OfferMarker(std::uint32_t place) const
{
    return place >= 1 && place <= m_offerMarkers.size() && m_offerMarkers[place - 1];
}

void CLightningView::RecomputeOfferMarkers(std::uint32_t place)
{
    const CStadt* town = m_base.Town();
    const auto recompute = [&](std::uint32_t p) {
        bool shown = false;
        if (town != nullptr) {
            if (p == CNPC::PLACE_PALACE)
                shown = town->QueryGovernorNPC();
            else if (p == CNPC::PLACE_MARKET)
                shown = town->HasNPCWithState2();
            else
                shown = town->FindNPCWithState3();
        }
        m_offerMarkers[p - 1] = shown;
    };
    for (std::uint32_t p = 1; p <= m_offerMarkers.size(); ++p)
        if (place == 0 || place == p)
            recompute(p);
}

void CLightningView::OnOfferChanged(CStadtHandle town, std::uint32_t place)
{
    // A church character has no marker; another town's characters change nothing here.
    if (place < 1 || place > m_offerMarkers.size() || m_base.Town() == nullptr || town != m_base.m_town)
        return;
    RecomputeOfferMarkers(place);
}

void CLightningView::DrawOfferMarkers()
{
    CStadt* town = m_base.Town();
    if (town == nullptr || !(m_offerMarkers[0] || m_offerMarkers[1] || m_offerMarkers[2]))
        return;
    town->DrawSymbols(OfferMarker(CNPC::PLACE_PALACE), OfferMarker(CNPC::PLACE_TAVERN), OfferMarker(CNPC::PLACE_MARKET),
                      [this](int column, int row, int height) { DrawMissionSymbol(column, row, height); });
}

void CLightningView::DrawOfficeWarnings()
{
    // The office reports this frame's levels afresh; a building back at full work shows none.
    std::erase_if(m_tileAnims, [](const STileAnim& a) { return !a.large; });
    const CKontor* office = FindKontor(GetPlayerHandle(), m_base.m_town);
    if (office == nullptr)
        return;
    office->UpdateBuildingStates();
    for (const STileAnim& a : m_tileAnims)
        if (!a.large)
            DrawWarningSymbol(a.column, a.row, a.frame);
}

void CLightningView::RemoveMarker(int id)
{
    for (SMarker& m : m_markers)
        if (m.id == id) {
            m = SMarker{};
            return;
        }
}

std::uint16_t CLightningView::HighlightObject(int column, int row)
{
    m_highlightTimer = 0;
    for (const SPlacedNode& n : m_nodes)
        if (n.column == column && n.row == row) {
            if (CTownObject* o = At(n.slot))
                o->m_highlighted = true;
            return n.slot;
        }
    return 0;
}

void CLightningView::ClearHighlights()
{
    for (const SPlacedNode& n : m_nodes)
        if (CTownObject* o = At(n.slot))
            o->m_highlighted = false;
}

// ---- creatures -------------------------------------------------------------------------------

CCreature* CLightningView::AddCreature(std::int32_t x, std::int32_t y, int altitude, int kind, int templateIndex,
                                       int facing, int index, CCreature* creature)
{
    if (creature == nullptr)
        creature = CreateCreature(static_cast<std::uint32_t>(kind));
    if (creature == nullptr)
        return nullptr;
    if (index == 0)
        index = FindFreeIndex(1);
    if (index <= 0 || index > 0xffff || !Insert(creature, static_cast<std::uint16_t>(index))) {
        delete creature;
        return nullptr;
    }
    creature->Spawn(x, y, static_cast<std::int16_t>(altitude), static_cast<std::uint8_t>(facing),
                    static_cast<std::uint16_t>(index), static_cast<std::uint8_t>(templateIndex));
    return creature;
}

bool CLightningView::LoadCreatureFile(const char* fileName)
{
    CArchiveFile file;
    if (!file.Open(fileName))
        return false;
    const std::uint32_t code = ReadTypeCode(file);
    file.Close();
    CCreature* prototype = CreateCreature(code);
    if (prototype == nullptr)
        return false;
    AddPrototype(prototype);
    return prototype->LoadTemplate(fileName);
}

void CLightningView::SpawnAmbientCreatures()
{
    if (g_GameOptions.block.townDetail < 2)
        return;
    for (CCreature*& slot : m_ambient) {
        if (slot != nullptr)
            continue;
        const int direction = (std::rand() % 8) * 32;
        const int y = std::rand() % MAP_HEIGHT;
        const int x = std::rand() % MAP_WIDTH;
        slot = AddCreature(x << 16, y << 16, 0, AMBIENT_KIND, 0, direction, 0, nullptr);
    }
}

void CLightningView::RemoveAmbientCreatures()
{
    for (CCreature*& slot : m_ambient) {
        if (slot == nullptr)
            continue;
        CCreature* creature = slot;
        if (Contains(creature))
            CreatureRemoved(creature);
        slot = nullptr;
    }
}

void CLightningView::CreatureRemoved(CCreature* creature)
{
    if (creature == nullptr)
        return;
    if (creature == m_remarkCreature)
        SetRemark(nullptr, std::string());
    auto ambient = std::find(m_ambient.begin(), m_ambient.end(), creature);
    const int index = creature->GetListIndex(), altitude = creature->m_altitude,
              templateIndex = creature->GetTemplateIndex();
    const bool wasAmbient = ambient != m_ambient.end() && dynamic_cast<CRoamingCreature*>(creature) != nullptr;
    if (ambient != m_ambient.end())
        *ambient = nullptr;
    CCreatureList::Remove(creature);
    if (!wasAmbient || !m_walkersEnabled)
        return;
    // Another one comes in from outside the visible area in its place.
    int x = 0, y = 0;
    RandomOffscreenPoint(x, y);
    const int direction = (std::rand() % 8) * 32;
    *ambient = AddCreature(x << 16, y << 16, altitude, AMBIENT_KIND, templateIndex, direction,
                           CreatureAt(static_cast<std::uint32_t>(index)) ? 0 : index, nullptr);
}

void CLightningView::SetRemark(CCreature* creature, const std::string& text)
{
    m_remarkCreature = creature;
    m_remarkText = creature != nullptr ? text : std::string();
}

// ---- markers, labels and the remark ------------------------------------------------------------

void CLightningView::SetBattleCentre(int x, int y)
{
    m_crossX = x;
    m_crossY = y;
    m_crossTime = 1.5f;
}

void CLightningView::DrawTargetCross()
{
    if (m_crossTime <= 0)
        return;
    m_crossTime = std::max(0.0f, m_crossTime - m_frameTime);
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || m_crossSymbol == nullptr)
        return;
    const float t = m_crossTime;
    // Shown three times: above 1.2, from 0.6 to 0.9 and up to 0.3.
    const bool shown = t > 1.2f || (t >= 0.6f && t <= 0.9f) || t <= 0.3f;
    const std::uint32_t old = r->SetConstantColor(shown ? 0xffffffffu : 0x00ffffffu);
    r->SelectTexture(m_crossSymbol);
    const int size = static_cast<int>(32 * m_inverseZoom);
    r->BlitScaled(static_cast<int>((static_cast<float>(m_crossX - 16) - m_visLeft) * m_inverseZoom),
                  static_cast<int>((static_cast<float>(m_crossY - 16) - m_visTop) * m_inverseZoom), size, size, 0, 0,
                  m_crossSymbol->Width(), m_crossSymbol->Height());
    r->SetConstantColor(old);
}

const char* CLightningView::HouseLabelKey(int typeCode, int seatLevel)
{
    static const char* const works[16] = {
        "IDTM_GEBAEUDE_BETRIEB_00", "IDTM_GEBAEUDE_BETRIEB_01", "IDTM_GEBAEUDE_BETRIEB_02", "IDTM_GEBAEUDE_BETRIEB_03",
        "IDTM_GEBAEUDE_BETRIEB_04", "IDTM_GEBAEUDE_BETRIEB_05", "IDTM_GEBAEUDE_BETRIEB_06", "IDTM_GEBAEUDE_BETRIEB_07",
        "IDTM_GEBAEUDE_BETRIEB_08", "IDTM_GEBAEUDE_BETRIEB_09", "IDTM_GEBAEUDE_BETRIEB_10", "IDTM_GEBAEUDE_BETRIEB_11",
        "IDTM_GEBAEUDE_BETRIEB_12", "IDTM_GEBAEUDE_BETRIEB_13", "IDTM_GEBAEUDE_BETRIEB_14", "IDTM_GEBAEUDE_BETRIEB_15"};
    switch (typeCode) {
    case 30:
        return "IDTM_GEBAEUDE_KIRCHE";
    case 31: {
        static const char* const seats[3] = {"IDTM_GEBAEUDE_STADTVERWALTUNG", "IDTM_GEBAEUDE_GOUVERNEUR",
                                             "IDTM_GEBAEUDE_VIZE"};
        return seatLevel >= 0 && seatLevel <= 2 ? seats[seatLevel] : nullptr;
    }
    case 33:
        return "IDTM_GEBAEUDE_KNEIPE";
    case 34:
        return "IDTM_GEBAEUDE_WERFT_2";
    case 36:
        return "IDTM_GEBAEUDE_HANDELSDOCK";
    case 40:
        return "IDTM_GEBAEUDE_TURM";
    case 41:
        return "IDTM_GEBAEUDE_MARKT";
    case 46:
        return "IDTM_GEBAEUDE_SPIELERPALAST";
    case 47:
        return "IDTM_GEBAEUDE_BAUMEISTER";
    case 59:
        return "IDTM_GEBAEUDE_SCHULE";
    case 60:
        return "IDTM_GEBAEUDE_LAGERHAUS";
    case 61:
        return "IDTM_GEBAEUDE_SPITAL";
    case 62:
        return "IDTM_GEBAEUDE_BRUNNEN";
    default:
        break;
    }
    if (typeCode >= 63 && typeCode <= 70)
        return "IDTM_GEBAEUDE_WOHNGEBAEUDE";
    if (typeCode >= 71 && typeCode <= 86)
        return works[typeCode - 71];
    return nullptr;
}

int CLightningView::HouseLabelHotKey(int typeCode, std::uint32_t owner)
{
    switch (typeCode) {
    case 30:
        return 12;
    case 31:
    case 46:
        return 4;
    case 33:
        return 8;
    case 34:
        return 3;
    case 36:
        return 2;
    case 41:
        return 7;
    case 47:
        return 11;
    case 60:
        return owner == 2 ? 5 : -1;
    default:
        return -1;
    }
}

std::u16string CLightningView::HouseLabelText(const SPlacedNode& node)
{
    CTownObject* o = At(node.slot);
    const char* key = HouseLabelKey(node.typeCode, m_base.m_seatLevel);
    if (o == nullptr || key == nullptr)
        return std::u16string();
    // The shortcut shows only when a key is bound to it.
    const int hotKey = HouseLabelHotKey(node.typeCode, o->Owner());
    if (hotKey >= 0 && g_pHotKeys != nullptr && !g_pHotKeys->KeyName(hotKey).empty())
        return FormatTooltipWithShortcut(key, hotKey);
    return LoadText(key);
}

void CLightningView::DrawHouseLabels()
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || m_hover == nullptr || m_landBattle || m_harbourBattle ||
        g_GameOptions.block.optionalToolTips == 0)
        return;
    const SPlacedNode& node = *m_hover;
    CTownObject* o = At(node.slot);
    if (o == nullptr || node.typeCode < 30 || node.typeCode > 86)
        return;
    const std::u16string text = HouseLabelText(node);
    if (text.empty())
        return;
    NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont> font;
    try {
        font = NVelLib::CResPtr<NVelLib::RT_FONT, NVelLib::CFont>("fonts/Tiepolo_black14x14aaFHk.res", nullptr);
    } catch (const NOrvane::CException&) {
        return;
    }
    if (!font)
        return;
    NVelLib::CRect size;
    font->GetStrSize(r, text.c_str(), size);
    const int tw = size.Width(), th = size.Height();
    float tx = 0, ty = 0;
    TileToWorld(node.column, node.row, tx, ty);
    const int x =
        static_cast<int>((tx + static_cast<float>(m_pixelOffsetX) - m_visLeft) * m_inverseZoom) - (tw + 60) / 2;
    const int y = static_cast<int>(
        (ty + static_cast<float>(m_pixelOffsetY) - m_visTop - static_cast<float>(o->ImageHeight())) * m_inverseZoom);
    r->SetColor(0x64000000u);
    r->FillRect(x, y, tw + 61, th + 1);
    const std::uint32_t old = r->SetConstantColor(0xffd0d290u);
    const NVantorra::LinePoint frame[5] = {
        {x - 1, y - 1}, {x + tw + 61, y - 1}, {x + tw + 61, y + th + 1}, {x - 1, y + th + 1}, {x - 1, y - 1}};
    r->DrawPolyline(frame, 5);
    r->SetConstantColor(old);
    NVelLib::CRenderData data(r, nullptr, nullptr, 0, 0);
    font->DrawTextA(&data, text.c_str(), NVelLib::CPoint(x + 31, y + 1), 0xff000000u, true);
    font->DrawTextA(&data, text.c_str(), NVelLib::CPoint(x + 30, y), 0xffffffe3u, true);
}

void CLightningView::PlaceRemarkBox()
{
    if (m_harbourBattle)
        return;
    if (m_remarkCreature == nullptr) {
        m_hooks->HideRemarkBubble();
        return;
    }
    if (m_landBattle) {
        m_hooks->HideRemarkBubble();
        return;
    }
    const float x = (static_cast<float>(m_remarkCreature->PixelX()) - m_visLeft) * m_inverseZoom;
    const float y = (static_cast<float>(m_remarkCreature->PixelY()) - m_visTop - 32) * m_inverseZoom;
    m_hooks->PlaceRemarkBubble(static_cast<int>(x), static_cast<int>(y));
}

void CLightningView::GetObjectViewPos(float worldX, float worldY, float& x, float& y) const
{
    x = (g_ViewCamera.WorldToViewX(worldX) - m_visLeft) * m_inverseZoom;
    y = (g_ViewCamera.WorldToViewY(worldY) - m_visTop) * m_inverseZoom;
}

// ---- the ground's marks, symbols, sounds and towers ------------------------------------------

namespace {

// The brush of a ground mark: a soft round patch of 19 rows by 20 columns, 190 inside.
const std::array<std::array<std::uint8_t, 20>, 19>& GroundMarkBrush()
{
    static const std::array<std::array<std::uint8_t, 20>, 19> brush = [] {
        std::array<std::array<std::uint8_t, 20>, 19> b{};
        b[1] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 30, 40, 10, 20, 0, 0, 0, 0, 0, 0, 0};
        b[9] = {0, 0, 60, 170, 190, 190, 190, 190, 190, 190, 190, 190, 190, 190, 170, 130, 110, 60, 0, 0};
        b[17] = {0, 0, 0, 0, 0, 0, 0, 0, 10, 40, 30, 10, 0, 0, 0, 0, 0, 0, 0, 0};
        // The other rows: a patch that narrows towards rows 1 and 17 and fades at its rim.
        for (int r = 2; r <= 16; ++r) {
            if (r == 9)
                continue;
            const int d = r < 9 ? 9 - r : r - 9;
            const int half = 8 - d * d / 8;
            for (int c = 1; c < 19; ++c) {
                const int off = c < 10 ? 10 - c : c - 9;
                if (off <= half - 2)
                    b[std::size_t(r)][std::size_t(c)] = 190;
                else if (off <= half)
                    b[std::size_t(r)][std::size_t(c)] = static_cast<std::uint8_t>(60 + 50 * (half - off));
            }
        }
        return b;
    }();
    return brush;
}

}  // namespace

bool CLightningView::HasGroundMark(int typeCode)
{
    static const int codes[] = {59, 60, 61, 66, 67, 68, 69, 70, 73, 74, 79, 80, 81, 82};
    return std::find(std::begin(codes), std::end(codes), typeCode) != std::end(codes);
}

void CLightningView::PaintGroundMark(int column, int row, int intensity)
{
    if (m_streetLayer == nullptr || m_streetLayer->Width() != 256 || m_streetLayer->Height() != 256)
        return;
    if (intensity == 0)
        intensity = ((column * 53 - row * 57) & 95) + 32;
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    const int tx = static_cast<int>(static_cast<unsigned>(x + m_pixelOffsetX) * 256u / 4352u) - 10;
    const int ty = static_cast<int>(static_cast<unsigned>(y + m_pixelOffsetY) * 256u / 2373u) - 17;
    std::uint32_t* px = m_streetLayer->Lock();
    if (px == nullptr)
        return;
    const auto& brush = GroundMarkBrush();
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 20; ++c) {
            const int u = tx + c, v = ty + r;
            if (u < 0 || u > 255 || v < 0 || v > 255)
                continue;
            std::uint32_t& texel = px[std::size_t(v) * 256 + std::size_t(u)];
            const int a = static_cast<int>(texel >> 24) + ((intensity * brush[std::size_t(r)][std::size_t(c)]) >> 7);
            texel = (texel & 0x00ffffffu) | static_cast<std::uint32_t>(std::min(a, 190)) << 24;
        }
    m_streetLayer->Unlock();
}

void CLightningView::PaintGroundMarks()
{
    for (const SPlacedNode& n : m_nodes) {
        if (n.typeCode == 45 && (n.variant == 2 || n.variant == 5))
            PaintGroundMark(n.column, n.row + 2, 127);
        else if (HasGroundMark(n.typeCode))
            PaintGroundMark(n.column, n.row, 0);
    }
}

void CLightningView::DrawSymbol(NVantorra::IResrcTexture* texture, int x, int y, int w, int h, int perRow, int column,
                                int row, std::uint32_t colour)
{
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr || texture == nullptr)
        return;
    const int f = (column + row + static_cast<int>(std::floor(20 * m_cycleTimer))) % 20;
    const std::uint32_t old = r->SetConstantColor(colour);
    r->SelectTexture(texture);
    r->BlitScaled(static_cast<int>((static_cast<float>(x) - m_visLeft) * m_inverseZoom),
                  static_cast<int>((static_cast<float>(y) - m_visTop) * m_inverseZoom),
                  static_cast<int>(static_cast<float>(w) * m_inverseZoom),
                  static_cast<int>(static_cast<float>(h) * m_inverseZoom), (f % perRow) * w, (f / perRow) * h, w, h);
    r->SetConstantColor(old);
}

void CLightningView::DrawWarningSymbol(int column, int row, int percent)
{
    int x = 0, y = 0;
    TileToScreen(column, row, x, y);
    const int green = std::clamp(percent, 0, 100) * 255 / 100;
    DrawSymbol(m_warningSymbol, x - 18, y - 180, 37, 42, 5, column, row,
               0xffff0000u | static_cast<std::uint32_t>(green) << 8);
}

void CLightningView::MissionSymbolPoint(int column, int row, int height, int& x, int& y)
{
    TileToScreen(column, row, x, y);
    static const int shifts[3] = {240, 180, 90};
    x -= MISSION_SYMBOL_W / 2;
    y -= height >= 0 && height <= 2 ? shifts[height] : 0;
}

void CLightningView::DrawMissionSymbol(int column, int row, int height)
{
    int x = 0, y = 0;
    MissionSymbolPoint(column, row, height, x, y);
    DrawSymbol(m_missionSymbol, x, y, MISSION_SYMBOL_W, MISSION_SYMBOL_H, 4, column, row, 0xffffffffu);
}

bool CLightningView::PalaceMarkerRect(int& left, int& top, int& width, int& height) const
{
    const CHouseMap* map = m_base.m_houseMap;
    if (!OfferMarker(CNPC::PLACE_PALACE) || m_base.Town() == nullptr || map == nullptr ||
        map->palaceSite.x >= CHouseMap::W || map->palaceSite.y >= CHouseMap::H)
        return false;
    int x = 0, y = 0;
    MissionSymbolPoint(map->palaceSite.x, map->palaceSite.y, 0, x, y);
    left = static_cast<int>((static_cast<float>(x) - m_visLeft) * m_inverseZoom);
    top = static_cast<int>((static_cast<float>(y) - m_visTop) * m_inverseZoom);
    width = static_cast<int>(static_cast<float>(MISSION_SYMBOL_W) * m_inverseZoom);
    height = static_cast<int>(static_cast<float>(MISSION_SYMBOL_H) * m_inverseZoom);
    return true;
}

void CLightningView::CollectSoundSources(int radius)
{
    CSfxManager& sfx = GetSfxManager();
    const int cx = static_cast<int>(m_centreX), cy = static_cast<int>(m_centreY);
    const std::int64_t limit = std::int64_t{radius} * radius;
    for (const SPlacedNode& n : m_nodes) {
        if (sfx.Sources().size() >= std::size_t(CSfxManager::MAX_SOURCES))
            break;
        const int code = n.typeCode;
        const bool sounds = (code >= 30 && code <= 34) || code == 36 || code == 41 || code == 46 || code == 47 ||
                            (code >= 59 && code <= 61) || (code >= 63 && code <= 68) || (code >= 71 && code <= 86);
        if (!sounds)
            continue;
        int x = 0, y = 0;
        TileToScreen(n.column, n.row, x, y);
        const int dx = x - cx, dy = y - cy;
        if (std::int64_t{dx} * dx + std::int64_t{dy} * dy > limit)
            continue;
        CTownObject* o = At(n.slot);
        sfx.AddSource(code, dx, dy, static_cast<std::uint32_t>(n.column) << 8 | n.row,
                      o != nullptr && o->IsUnderConstruction());
    }
}

void CLightningView::CollectTowers()
{
    m_towers.clear();
    for (SPlacedNode& n : m_nodes)
        if (n.typeCode == 39 && m_towers.size() < 20)
            m_towers.push_back(&n);
}

void CLightningView::DrawTowerDamage(float dt)
{
    if (!m_harbourBattle)
        return;
    struct SBar {
        int x, y, w, fill;
    };
    std::vector<SBar> bars;
    std::vector<SPlacedNode*> ended;
    for (SPlacedNode* n : m_towers) {
        auto* tower = dynamic_cast<CCodedTownObject*>(At(n->slot));
        if (tower == nullptr || tower->IsUnderConstruction())
            continue;
        float tx = 0, ty = 0;
        TileToWorld(n->column, n->row, tx, ty);
        if (tower->m_smokeTimer > 0)
            tower->m_smokeTimer -= dt;
        const float health = tower->m_health;
        if (health < 100 && tower->m_smokeTimer <= 0) {
            const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(101 - static_cast<int>(health), 0, 255));
            m_hooks->EffectsAddSmoke(tx, ty, 70, alpha << 24 | 0x646464u, 0x00646464u);
            tower->m_smokeTimer += 0.1f;
        }
        if (health > 0) {
            const int w = static_cast<int>(96 * m_inverseZoom);
            const int fill = std::max(1, static_cast<int>(health * m_inverseZoom * 0.96f));
            const int x =
                static_cast<int>((tx + static_cast<float>(m_pixelOffsetX) - m_visLeft) * m_inverseZoom) - w / 2;
            const int y = static_cast<int>((ty + static_cast<float>(m_pixelOffsetY) - 95 - m_visTop) * m_inverseZoom) -
                          3 * (((n->column >> 1) & 1) + (n->row & 1));
            bars.push_back(SBar{x, y, w, fill});
        } else {
            m_hooks->EffectsAddBurst(tx, ty);
            ended.push_back(n);
        }
    }
    for (SPlacedNode* n : ended)
        RemoveNode(n);
    std::stable_sort(bars.begin(), bars.end(), [](const SBar& a, const SBar& b) { return a.y < b.y; });
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const SBar original = bars[i];
        for (std::size_t j = 0; j < i; ++j) {
            const SBar& e = bars[j];
            const bool overlapX = original.x < e.x + e.w && e.x < original.x + original.w;
            if (overlapX && std::abs(original.y - e.y) <= 3)
                bars[i].y += 3;
        }
    }
    NVantorra::IRenderer2D* r = NVelLib::g_pRenderer2D;
    if (r == nullptr)
        return;
    for (const SBar& b : bars) {
        r->SetColor(0xff000000u);
        r->FillRect(b.x - 1, b.y - 1, b.w + 2, 4);
        r->SetColor(0xff640000u);
        r->FillRect(b.x, b.y, b.w, 2);
        r->SetColor(0xffff8000u);
        r->FillRect(b.x, b.y, b.fill, 2);
    }
}

void CLightningView::TickObjects()
{
    // In the land battle the soldiers take their battle step first (the battle moves them), then
    // the objects animate, before the creatures step.
    if (m_landBattle)
        CallSoldierCallbacks();
    static const int animated[] = {31, 33, 34, 36, 47, 71, 73, 74, 75, 78, 79, 80, 81, 82};
    for (const SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        if (o == nullptr)
            continue;
        if (n.typeCode == 45) {
            // A closed gate tells the land battle the cell in front of it; the battle gives it
            // its strength. The callback may not change the town's objects.
            auto* gate = dynamic_cast<CCodedTownObject*>(o);
            const std::uint32_t state = gate != nullptr ? gate->PlacementVariant() : 0;
            if (!m_gateCallback || (state != 6 && state != 7))
                continue;
            const int row = n.row + 1;
            int column = n.column;
            if (state == 6 && (row & 1) == 0)
                column += 1;
            else if (state == 7 && (row & 1) != 0)
                column -= 1;
            m_gateCallback(*gate, column, row);
            continue;
        }
        if (std::find(std::begin(animated), std::end(animated), n.typeCode) != std::end(animated))
            o->StepAnimations(n.column, n.row);
    }
}

void CLightningView::CallSoldierCallbacks()
{
    // A callback may remove or add creatures: the list is read again after each call.
    for (std::uint32_t i = 1; i <= HighestIndex(); ++i)
        if (auto* soldier = dynamic_cast<CSoldierCreature*>(CreatureAt(i)))
            soldier->CallUpdateCallback();
}

void CLightningView::StartGraphicEffects(int mode)
{
    int fire = 0;
    for (const SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        if (o == nullptr)
            continue;
        const bool burning = n.typeCode >= 90 && n.typeCode <= 99;
        if (mode == 11 && burning) {
            if (fire++ % 2 == 0)
                m_hooks->RegisterEffectAnchors(n.column, n.row, o->Graphics());
        } else if (mode == 1 && !burning && n.typeCode != 32) {
            m_hooks->RegisterEffectAnchors(n.column, n.row, o->Graphics());
        }
    }
}

// ---- the frame --------------------------------------------------------------------------------

void RefreshTownViewHouse(CHouse& house)
{
    // The building's progress as it stands now, in the view that shows its town.
    CLightningView* view = CLightningView::Get();
    if (view == nullptr || GetShownLayout() != view)
        return;
    std::uint32_t done = 100, total = 100;
    house.GetProgress(done, total);
    view->SetBuildProgressAt(house.GetX(), house.GetY(), static_cast<int>(done), static_cast<int>(total), 0);
}

namespace {

std::function<std::uint32_t()>& ViewModeQuery()
{
    static std::function<std::uint32_t()> query;
    return query;
}

}  // namespace

std::uint32_t GetGameScreenViewMode()
{
    return ViewModeQuery() ? ViewModeQuery()() : 0;
}

void SetGameScreenViewModeQuery(std::function<std::uint32_t()> query)
{
    ViewModeQuery() = std::move(query);
}
