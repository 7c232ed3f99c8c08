// The town view: the shown place, the view's life (its events, the town it binds, the harbour
// ships, the per-frame update), the grid geometry, the creatures, the sounds, the objects' step
// and the effects' anchors; its frame, loading, input, placement, overlays and battles lie in
// the TownView*.cpp files beside it.
#include "townview/CLightningView.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"
#include "SeaBattle/CSeaBattle.h"
#include "Simulation/Battles/CBattleArray.h"
#include "Simulation/CArchiveFile.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CPiratesIsland.h"
#include "Simulation/Kontor/CKontor.h"
#include "Simulation/Towns/CHouse.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/ShownTown.h"
#include "Src/CEvent.h"
#include "services/CGameOptions.h"
#include "services/CMusicManager.h"
#include "services/CSfxManager.h"
#include "townview/CCreatureClasses.h"
#include "townview/CSoldierCreature.h"
#include "townview/CTown3DScene.h"
#include "townview/CTownEffects.h"
#include "townview/CViewCamera.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The constructor, Create and Init each store the view here, so the latest one wins and Get hands
// it out. The destructor empties the pointer if it still names the dying view, so a caller of Get
// must reckon with null.
CLightningView* g_townView = nullptr;

}  // namespace

// ---- the shown place -------------------------------------------------------------------------

void CLightningBase::Clear()
{
    // The raw pointers are dropped here and nothing they point at is deleted. The four small
    // numbers go to 255 and the last build type to -1, which stand for "nothing set" until
    // SetActCity fills them.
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

// A handle that resolves fills the place from its town. Any other handle, an empty one too, falls
// through to the search for an island battle, and with none found the call throws. A caller that
// may have neither checks the handle first, as Init does.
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
        // Nation codes 0 to 3 are taken as they are; from 4 on the town's origin nation stands in.
        m_nation = town->GetNation() < 4 ? town->GetNation() : town->GetOriginNation();
        const std::uint32_t flags = town->GetFlags(), warnings = town->GetWarnings();
        // Bit 18 of the flags is moved down to bit 0 and merged with the warnings, then bits 0 and
        // 13 are tested together. Flags 0x40000 with no warnings give 1; warnings of 0x2 alone
        // give 0.
        m_specialFlag = ((((flags >> 18) & 1) | warnings) & 0x2001) != 0 ? 1 : 0;
        // Bit 13 outranks bit 0: warnings 0x2001 give 2, 0x1 gives 1 and 0x2 gives 0.
        m_seatLevel = (warnings & 0x2000) != 0 ? 2 : static_cast<std::uint8_t>(warnings & 1);
        return;
    }
    // No town: the island of an island battle with a scene, the first along the battles.
    for (CBattle* battle = g_Battles.First(); battle != nullptr; battle = g_Battles.Next(battle->GetHandle())) {
        CSeaBattle* scene = battle->GetSeaBattle();
        CPiratesIsland* island = battle->GetIsland().Resolve();
        // All three conditions must hold, since the lines below follow the island pointer and keep
        // the scene. A battle that lacks one is passed over and the search goes on.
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

// The stored scene pointer may outlive its battle, so the scene is looked up again by handle and
// returned if it is still the same one. Code that wants to call into the scene goes through here;
// m_battleScene by itself just tells that a battle was there when the place was set.
CSeaBattle* CLightningBase::BattleScene() const
{
    CSeaBattle* scene = m_battle.IsEmpty() ? nullptr : g_Battles.GetSeaBattle(m_battle);
    return scene == m_battleScene ? scene : nullptr;
}

// Type -1 marks the mask as not valid but keeps its buffer and the last type for later use.
// Without a town, as on an island, the call changes nothing for other types.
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
    // The last argument is true when the type differs from that of the previous call. Update calls
    // this on each visible frame while placing, so for type 12 the first call passes true and the
    // next ones false. SetActCity sets the last type to -1, which makes the first call for a new
    // town pass true again.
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
    : NVelLib::CDrawable(name, parent, ID_NONE), m_scene(std::make_unique<CTown3DScene>()),
      m_effects(std::make_unique<CTownEffects>()), m_grid(std::size_t(COLUMNS) * ROWS, nullptr)
{
    m_scene->SetView(this);
    g_townView = this;
    Reset();
    // An office building of the shown town shows its production level at its cell.
    CHouse::SetProductionFrameReceiver([](const CHouse& house, std::uint8_t frame) {
        const CKontor* office = g_Kontors.Get(house.GetOwnerOffice());
        if (ITownLayout* view = office != nullptr ? GetShownLayout(office->GetTown()) : nullptr)
            view->DrawSmallTileAnim(house.GetX(), house.GetY(), frame);
    });
    // The slot captures this, so the destructor has to disconnect it before the view goes.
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
    // From here on calls through the hooks land in the view's own m_noHooks member, so ClearTown
    // below can run without reaching the real scene, effects or citizens.
    m_hooks = &m_noHooks;
    ClearTown();
    CCreatureList::Reset();
    // A newer view may have taken over the global pointer and the receiver. They are given up just
    // when they still belong to this view, or the newer one would lose them.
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

// The camera and the visible rectangle depend on the size, so they are set anew along with the
// base class.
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

// Reset also takes back m_initialised, so a later Init sets the view up from the start.
void CLightningView::OnDestroy(NVelLib::CDestroyEvent* event)
{
    NVelLib::CDrawable::OnDestroy(event);
    Reset();
}

// Safe to repeat in effect: once initialised, a further call ignores its town and at most does the
// full load that an earlier call left out. To change the place afterwards, use SetTown. A handle
// that does not resolve leaves the place empty instead of going into SetActCity, which could
// throw.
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
    m_gridAspect = GRID_ASPECT;
    if (loadAll)
        LoadAll();
    m_initialised = true;
    return true;
}

CLightningView* CLightningView::Get()
{
    return g_townView;
}

// Brings the view back to its state before Init, dropping the town, the objects, the creatures and
// the loaded textures. The display size is kept, and the mouse is put at its middle: 1024 by 768
// gives 512, 384.
void CLightningView::Reset()
{
    m_initialised = false;
    m_loadedAll = false;
    m_loadJobsDone = 0;
    m_landBattle = false;
    m_harbourBattle = false;
    // Update treats a highlight timer of 1 or more as a finished fade, so 10 means that no
    // highlight is running.
    m_highlightTimer = 10;
    m_highlightAlpha = 0;
    m_centreX = 2176;
    m_centreY = 1186;
    m_frameTime = 0;
    m_cycleTimer = m_markerTimer = m_spawnTimer = 0;
    m_crossTime = 0;
    m_crossX = m_crossY = 0;
    // Update rings when the phase goes from below 128 to 128 or above. Starting at 255 keeps the
    // first update silent, even if the view opens in the second half of the day.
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
    // Each entry gets the sum of the entries before it, so its own value is saved before it is
    // overwritten. With the one at index 16, entries 0 to 16 all end at 0.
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
    // Viewport, range and tilt are set before CentreOn, which reads the new display size, clamps
    // the old centre to it and pushes the result into the camera. The tilt numbers 34 and 21 are
    // the same as the cell steps in TileToScreen and should change together with them.
    g_ViewCamera.SetViewport(static_cast<float>(width), static_cast<float>(height));
    g_ViewCamera.SetRange(MAP_WIDTH, MAP_HEIGHT);
    g_ViewCamera.SetTilt(34, 21);
    CentreOn(m_centreX, m_centreY);
}

// Every change of centre, size or zoom that goes through here keeps three things in step: the
// stored centre, the visible rectangle and the camera. At zoom 1 on a 1024 wide display, x = 100
// is raised to 512, which makes the left edge 0.
void CLightningView::CentreOn(float x, float y)
{
    // The zoom is map units per screen pixel, so a larger value shows more: 1024 pixels at zoom 2
    // cover 2048 units.
    const float w = static_cast<float>(m_displayWidth) * m_zoom, h = static_cast<float>(m_displayHeight) * m_zoom;
    // The visible area stays on the map.
    x = std::clamp(x, w / 2, std::max(w / 2, MAP_WIDTH - w / 2));
    // The inner max keeps the upper bound from falling below the lower one when the view is larger
    // than the map; std::clamp is undefined for reversed bounds. In that case the centre is pinned
    // to half the view's size.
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

// Replaces the shown place. The old one is let go first, then the new place is read, the shift and
// camera are set, the emptied scene is filled by the town's own layout, and citizens and effects
// come last because they need what was placed. If SetActCity throws, the place has already been
// cleared.
void CLightningView::SetTown(CStadtHandle town)
{
    m_landBattle = false;
    ResetMarkers();
    m_harbourMarkers.clear();
    m_hooks->RainReset(m_rain);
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
        // The offset moves the battle's cell to where cell 0, 0 lies, whose centre is 17, 11. For
        // column 3, row 4 TileToScreen gives 119, 53, so the offsets become -102 and -42.
        HarbourBattleShift(m_base.m_townIndex, column, row);
        TileToScreen(column, row, x, y);
        m_pixelOffsetX = 17 - x;
        m_pixelOffsetY = 11 - y;
        // The battle's towers stand where the shifted town shows them.
        if (CSeaBattle* scene = m_base.BattleScene())
            scene->ShiftTowers(static_cast<float>(m_pixelOffsetX), static_cast<float>(m_pixelOffsetY));
    }
    // The zoom goes back to 1 before SetDisplay, because CentreOn works out the visible area from
    // it.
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
    // The place calls back into this view as its ITownLayout, so the grid must be empty and the
    // area size, surface objects and ground textures in place by now.
    m_base.LayOutTown(*this);
    // The palace, the pub and the market are at work while the town is shown.
    if (CStadt* record = m_base.Town(); record != nullptr && !m_harbourBattle)
        record->ShowWorkAnimations(true, true, true);
    m_hooks->TownMapRebuild();
    m_mapDirty = false;
    m_hooks->CitizensSetTown(m_citizens, m_base.m_town);
    if (!m_landBattle && !m_harbourBattle) {
        if (m_walkersEnabled) {
            SpawnAmbientCreatures();
            if (g_GameOptions.block.townDetail >= 2)
                m_hooks->CitizensSpawnBirds(m_citizens);
        }
        m_hooks->CitizensPopulate(m_citizens, m_townDetail);
    }
    if (!m_harbourBattle) {
        // Centre 70 map units above the town's well.
        for (const SPlacedNode& n : m_nodes) {
            CTownObject* o = At(n.slot);
            // The slot may hold no object, so the pointer is tested before its owner is asked. The
            // first match ends the search.
            if (n.typeCode == 62 && o != nullptr && o->Owner() == 0) {
                float x = 0, y = 0;
                TileToWorld(n.column, n.row, x, y);
                m_centreX = x;
                m_centreY = y - 70;
                Scroll(0, 0);
                break;
            }
        }
        // Level 3 is not carried into a newly shown town; it drops to level 2. m_zoom and
        // m_inverseZoom are reciprocals and have to be set together.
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
    // The slot captures this. Disconnecting first keeps a second SetTown from leaving two slots,
    // and ReleaseTown and the destructor cut the connection before the town or the view is gone.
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
        // The layout run may ask for ground to be cleared, which would take away what already
        // stands there, so the request is dropped. Streets and progress are passed on, as
        // repeating them brings the view up to date.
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
    // The town map is rebuilt just when an object was added; a run that merely refreshed progress
    // leaves it alone.
    if (layout.added > 0) {
        m_hooks->TownMapRebuild();
        NOrvane::Log().Write(4, ("TownView: " + std::to_string(layout.added) + " new objects shown\n").c_str());
    }
}

// The view is taken off as the shown layout first, so that the town no longer draws into it while
// it is being emptied. If another view has become the shown layout, that registration is left as
// it is. The placed objects stay until ClearTown.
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
    // With the ship list empty, the marker pass that follows finds no ship for any harbour marker
    // and removes them all.
    m_harbourShips.Clear();
    PlaceHarbourMarkers();
}

// Brings the markers in line with the ship list, using the ship handle as marker id. With markers
// 5 and 7 and ships 7 and 9, marker 5 is removed, 7 is moved and 9 is added. Markers that belong
// to something else are left alone, because just the ids in m_harbourMarkers are considered for
// removal.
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
    // The old ships and markers are gone by this point, so an island or a place with a battle
    // scene ends up with an empty harbour.
    if (town == nullptr || m_base.m_battleScene != nullptr || m_base.m_houseMap == nullptr)
        return;
    m_harbourShips.FindBerths(*m_base.m_houseMap);
    m_harbourShips.Create(*town);
    PlaceHarbourMarkers();
}

// Where pictures overlap, the ship with the greatest y wins, as it lies furthest down the map. The
// rectangle leaves out its right and lower edge: left 10 and width 5 cover x from 10 to 14. The
// result is null when no ship is hit, and it holds just as long as the ship list is unchanged.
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
    // Makes the next visible Update redraw the town map.
    m_mapDirty = true;
    if (m_walkersEnabled && g_GameOptions.block.townDetail == 2)
        m_hooks->CitizensSpawnBirds(m_citizens);
    m_hooks->CitizensPopulate(m_citizens, m_townDetail);
    GetSfxManager().SetMode(0);
}

void CLightningView::Update()
{
    // A load puts a new world in place of the one the view was given: the town it showed is
    // gone, and so is everything the view placed of it.
    if (m_base.m_townRecord != nullptr && m_base.m_town.Resolve() != m_base.m_townRecord) {
        // The old record pointer was merely compared, not followed. Clearing the place makes the
        // rest of this update run as for an empty view.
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
        // The tree count is weighed against the zoom: 100 trees at zoom 1 give 100 and rustle, at
        // zoom 2 they give 50 and stay silent. The first test guards the division.
        if (m_zoom > 0 && static_cast<float>(m_treesDrawn) / m_zoom > 80)
            GetSfxManager().Play(22);
    }
    m_cycleTimer += dt;
    if (m_cycleTimer >= 10)
        m_cycleTimer -= 10;
    // The day sounds and the cycle timer above go on while the view is hidden; fades, ships, rain,
    // objects and creatures below stand still.
    if (!IsVisible())
        return;
    // Taken before the timer moves, so that ClearHighlights runs once, in the step that crosses 1.
    // Until then the alpha falls from 127: at 0.5 it is 63.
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
        // One is subtracted rather than the timer zeroed, so the remainder counts towards the next
        // second: 1.02 leaves 0.02.
        m_markerTimer -= 1;
    }
    // Convoys come and go: the harbour shows what its picture holds, ships sailing out move on.
    if (CStadt* record = m_base.Town(); record != nullptr && m_base.m_battleScene == nullptr) {
        m_harbourShips.Update(record->GetPlaceLists().Picture(), dt);
        PlaceHarbourMarkers();
    }
    const bool storm = m_base.HasStorm();
    // Something happens just when the storm and the rain disagree. The pair 3, 14 has to match in
    // both branches, so that the stop meets the sound the start played.
    if (storm && !m_hooks->RainActive(m_rain)) {
        if (CMusicManager* music = GetMusicManager())
            music->PlayEvent(3, 14, 1, false);
        m_hooks->RainFadeIn(m_rain);
    } else if (!storm && m_hooks->RainActive(m_rain)) {
        if (CMusicManager* music = GetMusicManager())
            music->StopChannel(3, 14, true);
        m_hooks->RainFadeOut(m_rain);
    }
    if (m_mapDirty) {
        m_hooks->TownMapRedraw();
        m_mapDirty = false;
    }
    m_spawnTimer += dt;
    if (m_spawnTimer > 1) {
        m_spawnTimer = 0;
        if (!m_landBattle && !m_harbourBattle)
            m_hooks->CitizensSpawnTick(m_citizens, m_townDetail);
    }
    TickObjects();
    UpdateAll();
    // The mask is worked out again on each visible frame while placing, so it follows changes in
    // the town.
    if (m_placing)
        m_base.ComputeBuildMap(m_placingType);
}

bool CLightningView::LoadObjectFile(const char* fileName)
{
    CArchiveFile file;
    std::uint8_t header[8];
    if (!file.Open(fileName) || file.Read(header, 8) != 8)
        return false;
    // The header is little-endian: bytes 2 and 3 hold the identifier, bytes 4 to 7 the type code.
    // Bytes 05 01 give identifier 0x0105, which is 261.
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
    // The order matters: the object is loaded, its identifier is checked against the header, and
    // then it goes into its slot. On failure the prototype must be freed once, through Remove if
    // the slot already holds it and directly if not.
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
    // Gives the centre of a cell in a staggered grid. Two rows share a height of 21, and odd rows
    // sit 17 to the right and 11 lower. Cell 2, 2 has its centre at 85, 32, and cell 2, 3 at 102,
    // 43.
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
    // The reverse of TileToScreen. The point is first put into the 34 by 21 box of an even row;
    // then the box's four corners, which belong to the odd rows around it, are sorted out. For 70,
    // 22 the box is column 2, row 2 with dx 2 and dy 1, which lies in the upper left corner, so
    // the cell is 1, 1.
    column = x / 34;
    const int dx = x % 34;
    row = (y / 21) * 2;
    const int dy = y % 21;
    if (dy <= 11) {
        // d is half the diamond's width at this height, from 0 at the tip to 17 at the middle. The
        // lower half mirrors it by measuring from the bottom of the box.
        const int d = (17 * dy) / 11;
        if (dx <= 17) {
            if (d + dx < 17) {
                --column;
                --row;
            }
        } else if (d - dx + 34 < 17) {
            // On the right side the column stays, since an odd row with the same column number
            // already lies half a cell to the right.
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
    // Points outside the map land on the nearest edge cell, and the result is true in any case, so
    // a caller cannot tell from it that the point was outside. Point 2, 2 first gives -1, -1 and
    // ends as 0, 0.
    column = std::clamp(column, 0, COLUMNS - 1);
    row = std::clamp(row, 0, ROWS - 1);
    return true;
}

void CLightningView::PixelToTile(float x, float y, int& column, int& row) const
{
    // Screen pixels become map units first: pixel 100 at zoom 2 with the visible left edge at 500
    // is map x 700.
    ScreenToTile(static_cast<int>(x * m_zoom + m_visLeft), static_cast<int>(y * m_zoom + m_visTop), column, row);
}

// ---- creatures -------------------------------------------------------------------------------

void CLightningView::RandomOffscreenPoint(int& x, int& y) const
{
    const int w = static_cast<int>(m_visRight - m_visLeft), h = static_cast<int>(m_visBottom - m_visTop);
    const float left = m_visLeft, top = m_visTop, right = m_visRight;
    x = std::rand() % 4312 + 20;
    // If x already lies more than 20 units beside the visible area, any height will do.
    if (x < left - 20 || x > right + 20) {
        y = std::rand() % 2333 + 20;
        return;
    }
    if (MAP_HEIGHT - h - 80 > 0) {
        // The height is drawn from a range shortened by the visible band and its margins, then
        // moved past the band if it falls into it. With top 500 and h 768, a draw of 480 stays
        // above, while 481 becomes 1289, just below the lower margin at 1288.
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

// Takes over the creature passed in, or makes one of the given kind. If it cannot be inserted it
// is deleted here, so the caller must not use its pointer after a null result. Index 0 asks for a
// free one, and indexes must fit 16 bits. The position is fixed point with the map units in the
// upper 16 bits, as the callers' shifts show.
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
    // The type code picks the class to create. The file is closed afterwards because LoadTemplate
    // is given the name, not the open file.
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
    // Filled slots are skipped, so a repeated call adds just what is lacking. A slot whose
    // creature could not be added stays null and is tried again on the next call.
    for (CCreature*& slot : m_ambient) {
        if (slot != nullptr)
            continue;
        // One of eight directions, 0, 32 and so on up to 224, on a circle of 256.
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

// Does the removal itself and clears the view's own pointers to the creature first, the remark and
// the ambient slot, so neither is left dangling.
void CLightningView::CreatureRemoved(CCreature* creature)
{
    if (creature == nullptr)
        return;
    if (creature == m_remarkCreature)
        SetRemark(nullptr, std::string());
    auto ambient = std::find(m_ambient.begin(), m_ambient.end(), creature);
    // These values are read now because the creature may no longer exist after Remove, yet its
    // replacement takes them over.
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
    // The replacement reuses the old index if that place is free; otherwise 0 lets AddCreature
    // look for another.
    const int direction = (std::rand() % 8) * 32;
    *ambient = AddCreature(x << 16, y << 16, altitude, AMBIENT_KIND, templateIndex, direction,
                           CreatureAt(static_cast<std::uint32_t>(index)) ? 0 : index, nullptr);
}

void CLightningView::SetRemark(CCreature* creature, const std::string& text)
{
    m_remarkCreature = creature;
    m_remarkText = creature != nullptr ? text : std::string();
}

// ---- sounds, the objects' step and the effects -----------------------------------------------

void CLightningView::CollectSoundSources(int radius)
{
    CSfxManager& sfx = GetSfxManager();
    const int cx = static_cast<int>(m_centreX), cy = static_cast<int>(m_centreY);
    // Squared in 64 bits: a radius of 50000 gives 2500000000, too much for a 32-bit int. Comparing
    // squares saves the root, and a source exactly at the radius still counts.
    const std::int64_t limit = std::int64_t{radius} * radius;
    for (const SPlacedNode& n : m_nodes) {
        // Once the list is full the search stops, so the order of the nodes decides who gets in,
        // not the distance.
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
        // The position goes in relative to the view's centre. The cell serves as the key, with the
        // row in the low bits: column 3, row 5 gives 0x305.
        sfx.AddSource(code, dx, dy, static_cast<std::uint32_t>(n.column) << 8 | n.row,
                      o != nullptr && o->IsUnderConstruction());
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
            // An object of another class counts as state 0 and is passed over, like a gate in any
            // state but 6 or 7.
            const std::uint32_t state = gate != nullptr ? gate->PlacementVariant() : 0;
            if (!m_gateCallback || (state != 6 && state != 7))
                continue;
            // The cell in front is one row further down, to the right for state 6 and to the left
            // for state 7. Because odd rows are shifted right, the column changes in just half the
            // cases: a gate at 10, 4 gives 10, 5 or 9, 5, and one at 10, 5 gives 11, 6 or 10, 6.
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

// Mode 11 picks types 90 to 99, mode 1 all other types except 32; any other mode starts nothing.
void CLightningView::StartGraphicEffects(int mode)
{
    int fire = 0;
    for (const SPlacedNode& n : m_nodes) {
        CTownObject* o = At(n.slot);
        if (o == nullptr)
            continue;
        const bool burning = n.typeCode >= 90 && n.typeCode <= 99;
        if (mode == 11 && burning) {
            // The count rises for each matching object, used or not, so of five the first, third
            // and fifth burn.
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
    // A static inside the function is built on first use, so the query can be set during start-up
    // whatever the order in which other globals are built.
    static std::function<std::uint32_t()> query;
    return query;
}

}  // namespace

std::uint32_t GetGameScreenViewMode()
{
    // Without a query, or after an empty one was set, the mode is 0; calling an empty
    // std::function would throw.
    return ViewModeQuery() ? ViewModeQuery()() : 0;
}

void SetGameScreenViewModeQuery(std::function<std::uint32_t()> query)
{
    ViewModeQuery() = std::move(query);
}
