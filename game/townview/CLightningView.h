// The town view: the one view that shows a town, its buildings and props placed on a staggered
// grid of 128 x 226 cells. It binds to a town (CLightningBase), keeps every town object in its
// catalogue and the placed ones in a list of nodes whose footprint cells point at them, and
// offers the town and the battles its markers and highlights.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Towns/ITownLayout.h"
#include "Src/CDrawable.h"
#include "townview/CBuergerVerwaltung.h"
#include "townview/CCreatureList.h"
#include "townview/CTownHarbourShips.h"
#include "townview/CTownObjectCatalog.h"
#include "townview/CTownRain.h"
#include "townview/ITownViewHooks.h"

#include <sigc++/sigc++.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class CHouse;
class CHouseMap;
class CPiratesIsland;
class CSeaBattle;
class CSoldierCreature;
class CCodedTownObject;
class CStadt;
class CTown3DScene;
class CTownEffects;

// The shown place: its town record and house map, and what the view derives from them.
class CLightningBase {
public:
    CLightningBase() { Clear(); }
    // Binds the town the handle names (with the scene of a harbour battle fought there), else
    // the pirate island of the first island battle along the battles that has a scene. Throws
    // NOrvane::CException "CLightningBase: SetActCity cannot find HouseMap" when it finds
    // neither.
    void SetActCity(CStadtHandle handle);
    void Clear();
    // -1 marks the build map invalid; else the town fills it for the type code.
    void ComputeBuildMap(int typeCode);
    // A town during its storm days; a pirate island a storm has passed over since its last daily
    // step.
    bool HasStorm() const;
    void LayOutTown(ITownLayout& view);
    CStadt* Town() const { return m_townRecord; }
    CPiratesIsland* Island() const { return m_island; }
    const std::vector<std::uint8_t>& BuildMap() const { return m_buildMap; }
    bool BuildMapValid() const { return m_buildMapValid != 0; }

    CStadtHandle m_town;
    CStadt* m_townRecord = nullptr;
    CPiratesIsland* m_island = nullptr;
    CHouseMap* m_houseMap = nullptr;
    // The scene of the sea battle fought at the place (the battle's own sea battle), else null.
    void* m_battleScene = nullptr;
    // The battle fought at the place (empty without one); BattleScene looks its sea battle up
    // anew, null once the battle is gone.
    CBattleHandle m_battle;
    CSeaBattle* BattleScene() const;
    std::vector<std::uint8_t> m_buildMap;
    int m_lastBuildType = -1;
    std::uint8_t m_townIndex = 255;
    std::uint8_t m_townStyle = 255;
    std::uint8_t m_seatLevel = 255;
    std::uint8_t m_nation = 255;
    std::uint8_t m_specialFlag = 0;
    std::uint8_t m_buildMapValid = 0;
};

// One placed object: its anchor cell, catalogue slot, variant, type code and the cell of the
// house it belongs to.
struct SPlacedNode {
    std::uint8_t column = 0, row = 0;
    std::uint16_t slot = 0;
    std::uint16_t variant = 0;
    std::uint16_t typeCode = 0;
    std::uint8_t originColumn = 0, originRow = 0;
};

struct SViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

namespace NVelLib {
class CRenderData;
}

// The town view is a drawable of the 2D library: its begin-draw event runs Update, its draw
// event Draw, its destroy event Reset.
class CLightningView : public NVelLib::CDrawable, public CTownObjectCatalog, public CCreatureList, public ITownLayout {
public:
    static constexpr int COLUMNS = 128;
    static constexpr int ROWS = 226;
    static constexpr int MAP_WIDTH = 4352;
    static constexpr int MAP_HEIGHT = 2373;
    static constexpr int MARKERS = 32;
    static constexpr std::size_t GROUND_LAYERS = 5;

    struct SMarker {
        std::int32_t id = -1, kind = -1, x = 0, y = 0;
    };
    struct SProgressBar {
        std::int32_t typeCode = 0, column = 0, row = 0, percent = 0;
    };

    using CCreatureList::Clear;
    using CCreatureList::Remove;
    using CTownObjectCatalog::Clear;
    using CTownObjectCatalog::Remove;
    static constexpr int AMBIENT_CREATURES = 20;
    static constexpr int AMBIENT_KIND = 14;

    CLightningView();
    explicit CLightningView(const std::string& name, NVelLib::CObject* parent = nullptr);
    ~CLightningView() override;
    CLightningView(const CLightningView&) = delete;
    CLightningView& operator=(const CLightningView&) = delete;

    // The town view when it exists (the last one made).
    static CLightningView* Get();
    // Makes the view (the game passes "CLightningView", no parent and 0) and makes it the town
    // view.
    static CLightningView* Create(const std::string& name, NVelLib::CObject* parent, int flags);
    using NVelLib::CDrawable::Create;

    const std::string& ClassName() const override;
    bool LoadProperties(NVelLib::CVelFile& file) override;
    bool SaveProperties(NVelLib::CVelFile& file) override;
    // The drawable's size is the display the view shows the town in.
    void SetSize(int width, int height);
    void SetSize(const NVelLib::CPoint& size) { SetSize(size.x, size.y); }

    // Sets the view up once: binds the town when the handle names one and, with loadAll, loads
    // every town object and creature and the 3D scene's templates. A view already set up is kept
    // as it is; with loadAll it loads what its loading jobs have not loaded yet.
    bool Init(CStadtHandle town, bool loadAll);
    bool IsInitialised() const { return m_initialised; }
    // The camera and the visible area for a display of the size, centred on (x, y) of the map.
    void SetDisplay(int width, int height);
    void CentreOn(float x, float y);
    // Back to the state before Init.
    void Reset();
    // Binds the view to a town and lets the town lay itself out; the empty handle (or one that
    // names no town) leaves the view without a town and throws.
    void SetTown(CStadtHandle town);
    void ReleaseTown();
    // Shows the town's buildings that came since it was laid out (the town's buildings-changed
    // signal calls it while the view shows the town).
    void ShowNewBuildings();
    // After a land battle, or when the town is shown again.
    void Activate();
    void EnterLandBattle();
    // The frame's update (the begin-draw event) and drawing (the draw event).
    void Update();
    void Draw(NVelLib::CRenderData* data);
    CStadtHandle GetTown() const { return m_base.m_town; }

    // Creatures: one of the kind is made unless given; index 0 takes the first free index. Null
    // when the list has no room (the creature is deleted).
    // (x, y) in 16.16 map pixels.
    CCreature* AddCreature(std::int32_t x, std::int32_t y, int altitude, int kind, int templateIndex, int facing,
                           int index, CCreature* creature);
    // Reads a creature file's type code, makes its prototype and loads the file into its class's
    // templates. True when it loaded.
    bool LoadCreatureFile(const char* fileName);
    void SpawnAmbientCreatures();
    void RemoveAmbientCreatures();
    const std::array<CCreature*, AMBIENT_CREATURES>& AmbientCreatures() const { return m_ambient; }
    void SetRemark(CCreature* creature, const std::string& text);
    CCreature* RemarkCreature() const { return m_remarkCreature; }
    const std::string& RemarkText() const { return m_remarkText; }

    // The neighbours the view calls (null: none).
    void SetHooks(ITownViewHooks* hooks) { m_hooks = hooks != nullptr ? hooks : &m_noHooks; }

    // The view's own parts: the rain over the town, the citizens manager of the town shown and
    // the grid's aspect (21 / 34) that creature movement uses.
    static constexpr float GRID_ASPECT = 21.0f / 34.0f;
    CTownRain& Rain() { return m_rain; }
    const CTownRain& Rain() const { return m_rain; }
    CBuergerVerwaltung& Citizens() { return m_citizens; }
    // The 3D part of the town shown and its fire and smoke, which the scene hooks draw.
    CTown3DScene& Scene3D() { return *m_scene; }
    CTownEffects& Effects() { return *m_effects; }
    float GridAspect() const { return m_gridAspect; }

    // Reads an object file's identifier and code, makes its prototype and stores it under the
    // identifier; a file that does not load leaves no prototype. True when it loaded.
    bool LoadObjectFile(const char* fileName);

    // The nine lists of object files (nature, town props, production, palace and docks, walls,
    // England, France, Holland, Spain) and the three of creature files (workers, animals and
    // battle crews, soldiers), each loaded in its order; missing files are passed over.
    static constexpr int OBJECT_LISTS = 9;
    static constexpr int CREATURE_LISTS = 3;
    static const std::vector<std::string>& ObjectList(int list);
    static const std::vector<std::string>& CreatureFileList(int list);
    void LoadObjectList(int list);
    void LoadNatureObjects() { LoadObjectList(0); }
    void LoadTownPropObjects() { LoadObjectList(1); }
    void LoadProductionObjects() { LoadObjectList(2); }
    void LoadPalaceAndDockObjects() { LoadObjectList(3); }
    void LoadWallObjects() { LoadObjectList(4); }
    void LoadEnglandObjects() { LoadObjectList(5); }
    void LoadFranceObjects() { LoadObjectList(6); }
    void LoadHollandObjects() { LoadObjectList(7); }
    void LoadSpainObjects() { LoadObjectList(8); }
    void LoadCreatureList(int list);
    void LoadWorkerCreatures() { LoadCreatureList(0); }
    void LoadAnimalCreatures() { LoadCreatureList(1); }
    void LoadSoldierCreatures() { LoadCreatureList(2); }
    // The static catalogue and its per-type-code lists.
    void CountObjectKinds() { FreezeStatic(); }
    void LoadScene3D() { m_hooks->SceneLoadTemplates(); }
    // The loading in jobs, in the order Init(loadAll) runs them: the map symbols, the nine object
    // lists, the object kinds' count, the three creature lists and the 3D scene's templates. A
    // job runs once a setting up; the scene's job counts as done only once the view has its
    // neighbours (the town mode's scene).
    static constexpr int LOAD_JOBS = 15;
    void RunLoadJob(int job);
    bool LoadJobDone(int job) const { return job >= 0 && job < LOAD_JOBS && (m_loadJobsDone >> job & 1u) != 0; }
    // Everything Init(loadAll) loads that no job has loaded yet, in its order.
    void LoadAll();
    void LoadMapSymbols();
    void LoadPlotTexture();
    // The town's five ground layers ("towns\<stem>_<layer>_<variant>.aim") and the five detail
    // layers of its ground type.
    void LoadGroundTextures();
    void ReleaseGroundTextures();
    NVantorra::IResrcTexture* GroundLayer(int layer) const;
    NVantorra::IResrcTexture* DetailLayer(int layer) const;
    NVantorra::IResrcTexture* PlotTexture() const { return m_plotTexture.Get(); }
    NVantorra::IResrcTexture* MapSymbol(int i) const
    {
        return i >= 0 && i < 4 ? m_mapSymbols[std::size_t(i)].Get() : nullptr;
    }
    // The props, trees and buildings of "towns/<stem>_SurfaceObjects.dat": 8-byte records of
    // column (255 ends), row, an unused word, variant and type code. False when the file is
    // missing.
    bool LoadSurfaceObjects();
    bool LoadSurfaceObjectsFrom(const char* fileName);
    void PlaceSurfaceObjects(const std::uint8_t* data, std::size_t size);
    // The ground type (0-2) of a town index; 0 for an index that names no place.
    static std::uint8_t GroundTypeOfTown(int townIndex);

    // Input: the view's movement, zoom, picking and building placement.
    static constexpr int ZOOM_LEVELS = 4;
    static constexpr float ZOOM_FACTORS[ZOOM_LEVELS] = {0.5f, 1.0f, 2.0f, 3.0f};
    void Scroll(float dx, float dy);
    void ScrollTo(float x, float y);
    void ZoomOut();
    void ZoomIn();
    // The wheel's steps as the game screen hands them on; the drawable's own mouse-event form stays.
    using NVelLib::CDrawable::OnMouseWheel;
    void OnMouseWheel(int delta);
    void UpdateZoom();
    // Mouse actions: 255 move, 0 left press, 1 left release, 2 right press, 3 right release, 4
    // and 5 double clicks.
    void OnMouse(NVelLib::CPoint point, int action);
    // The keys held with the mouse (the host sets them before each event).
    void SetModifiers(bool ctrl, bool shift)
    {
        m_ctrlKey = ctrl;
        m_shiftKey = shift;
    }
    void MouseLeft();
    // Mode 1 hover, 0 click; true when a house click was handed to the town.
    bool PickAt(float x, float y, int mode);
    // The pickable creature whose current frame holds the map point, the one whose frame centre
    // lies nearest among several; null when none does.
    CCreature* PickCreature(float mapX, float mapY);
    // A click on a creature at (x, y) of the view: it is selected; the animals call out, and a
    // citizen says something ("Bla, Bla, Bla..." until the host gives his remark) with a sound.
    void CreatureClicked(CCreature& creature, float x, float y);
    // Where a citizen who answers a click shows the middle of his picture, in the view's pixels;
    // false for a creature that answers none (an animal, a soldier, one without a picture).
    bool CitizenOnScreen(CCreature& creature, float& x, float& y) const;
    static constexpr const char* DEFAULT_REMARK = "Bla, Bla, Bla...";
    void StartBuildPlacement(int typeCode, int variant, int flag);
    void CancelBuildPlacement();
    bool IsPlacingBuilding() const { return m_placing; }
    void SetPlacementCell(int column, int row)
    {
        m_markedColumn = column;
        m_markedRow = row;
    }
    std::uint32_t GetPlacementState();
    std::uint32_t PlacementTint() const { return m_placementTint; }
    // The attackers' living soldiers inside the drag rectangle become the selection.
    void SelectSoldiersInRect();
    // The land battle's hooks. Orders: every mouse action 0-5 inside the view, with the soldier
    // marked under the mouse (or null), the cell it aims at (a hovered gate's, the soldier's, or
    // the one under the mouse) and the action. Gates: once a frame each closed gate (states 6
    // and 7) with the cell in front of it.
    using OrderCallback = std::function<void(CSoldierCreature*, int column, int row, int action)>;
    using GateCallback = std::function<void(CCodedTownObject& gate, int column, int row)>;
    void SetOrderCallback(OrderCallback callback) { m_orderCallback = std::move(callback); }
    void SetGateCallback(GateCallback callback) { m_gateCallback = std::move(callback); }
    // The bars' scales: the soldiers' health (their men), the second bar (stamina) with the
    // value below which it turns red, and the gates' strength.
    void SetSoldierBarMaximum(std::int32_t value) { m_barMaximum = value; }
    void SetSecondBarMaximum(std::int32_t value) { m_secondBarMaximum = value; }
    void SetSecondBarThreshold(std::int32_t value) { m_secondBarThreshold = value; }
    void SetGateBarMaximum(std::int32_t value) { m_gateBarMaximum = value; }
    std::int32_t SoldierBarMaximum() const { return m_barMaximum; }
    std::int32_t SecondBarMaximum() const { return m_secondBarMaximum; }
    std::int32_t SecondBarThreshold() const { return m_secondBarThreshold; }
    std::int32_t GateBarMaximum() const { return m_gateBarMaximum; }
    // The living soldier under a point of the view (pixels), null when none.
    CSoldierCreature* SoldierAt(NVelLib::CPoint point);
    // The order callback for a mouse action at a point of the view (pixels).
    void DispatchOrder(float px, float py, int action);
    // The order callback for a mouse action on a cell chosen outside the view (the town map),
    // aimed at no soldier; nothing without a callback.
    void OrderAtCell(int column, int row, int action)
    {
        if (m_orderCallback)
            m_orderCallback(nullptr, column, row, action);
    }
    // How long a clicked soldier keeps his mark (seconds).
    static constexpr float CLICK_MARK_TIME = 0.3f;
    // What the frame draws of the placement and the drag.
    void DrawPlacementGrid();
    void DrawPlacementFootprint();
    void DrawPlacementGhost();
    void DrawDragRect();
    void DrawSelectionMarks();
    // The bars of the soldiers whose hit flash runs (their health and, for the player's, their
    // stamina) and of the closed gates that the battle gave a strength.
    void DrawHealthBars();
    static constexpr int HEALTH_BAR_WIDTH = 32;
    static constexpr int HEALTH_BAR_RISE = 47;
    // A left click at a point of the view (pixels): the building at that cell hears of it through
    // the town's building manager. False when no building stands there.
    bool ClickAt(float x, float y);

    // Grid geometry.
    static void TileToScreen(int column, int row, int& x, int& y);
    static void TileToWorld(int column, int row, float& x, float& y);
    // The 3D models' level of detail for a ship detail option: 2 (high) 0.0, 1 0.5, 0 (low) 0.9;
    // a byte above 2 counts as high.
    static float LevelOfDetail(std::uint8_t shipDetail)
    {
        return shipDetail == 0 ? 0.9f : shipDetail == 1 ? 0.5f : 0.0f;
    }
    static bool ScreenToTile(int x, int y, int& column, int& row);
    void PixelToTile(float x, float y, int& column, int& row) const;

    // Placement.
    bool PlaceObject(int column, int row, int code, int variant, int owner) override;
    void PlaceBySlot(int column, int row, std::uint16_t slot, int variant);
    void RemoveNode(SPlacedNode* node);
    void ClearTileArea(int column, int row, int length, int width, bool removeObjects, int flag) override;
    void PaintStreet(int column0, int row0, int column1, int row1) override;
    void SetBuildProgressAt(int column, int row, int built, int total, int extra) override;
    // The work shown at a cell until the town goes: a small frame (an office building's
    // production level, 0-99) or a large one (0 the palace, 1 the pub, 2 a busy market or pub).
    void DrawSmallTileAnim(int column, int row, int frame) override;
    void DrawLargeTileAnim(int column, int row, int frame) override;
    struct STileAnim {
        std::uint8_t column = 0, row = 0;
        bool large = false;
        int frame = 0;
    };
    const std::vector<STileAnim>& TileAnims() const { return m_tileAnims; }
    // The work at the cells, animated by the frame's clock.
    void DrawTileAnims(NVantorra::IRenderer2D* r);
    void MarkDirtyAt(int column, int row);
    // The health (0-100) of the cannon tower in that cell; nothing for another object or none.
    void SetObjectState(int column, int row, float value);
    std::uint16_t ChooseObject(int typeCode, int variant, int owner);
    int ChooseTreeVariant(int column, int row) const;
    void ClearTown();
    std::uint16_t GetTownIndex() const { return m_base.m_townIndex; }
    // The size of the display the view draws (pixels).
    int DisplayWidth() const { return m_displayWidth; }
    int DisplayHeight() const { return m_displayHeight; }
    SPlacedNode* NodeAt(int column, int row) const;
    const std::list<SPlacedNode>& Nodes() const { return m_nodes; }
    void AddProgressBar(int typeCode, int column, int row, int value, int maximum);
    const std::vector<SProgressBar>& ProgressBars() const { return m_progressBars; }
    void ClearProgressBars() { m_progressBars.clear(); }

    // The bars of the buildings under construction, over their cells.
    void DrawProgressBars();
    // The condition of each harbour ship as the same bar, over the top of its model's mast.
    void DrawHarbourShipBars();
    // Where that bar of a harbour ship stands (its top-left, pixels); false without a model.
    bool HarbourShipBarPos(const SHarbourShip& ship, int& x, int& y) const;
    // One such bar: a black frame of 102 x 6 pixels round a 100 x 4 bar filled to the percent.
    static void DrawBar(NVantorra::IRenderer2D* r, int x, int y, int percent);
    // The land battle closes the gates (open states 1 and 4 become 6 and 7) and opens them again.
    void CloseGates();
    void OpenGates();

    // The view's own generator: seed * 214013 + 2531011, the value (seed >> 16) & 0x7fff.
    void SeedViewRandom(std::uint32_t seed) { m_viewSeed = seed; }
    std::uint32_t ViewRandom()
    {
        m_viewSeed = m_viewSeed * 214013u + 2531011u;
        return (m_viewSeed >> 16) & 0x7fff;
    }
    // A point of the map outside the visible area widened by 20 units (where the map leaves room).
    void RandomOffscreenPoint(int& x, int& y) const;
    // Column and row shift of the harbour battle at a town index (0, 0 for no such index).
    static void HarbourBattleShift(int townIndex, int& column, int& row);

    // Markers of the battles and the harbour ships.
    void ResetMarkers();
    void AddMarker(int id);
    void SetMarker(int id, int x, int y, int kind);
    void RemoveMarker(int id);
    // The markers of the battle's ships fought at the place, one per slot of a ship (slots 0-14 up
    // to the first empty one; towers have none): made anew (reset), then placed where the ships
    // are, in view points, as ships (kind 1). A ship gone, fled or sinking keeps its entry without a
    // kind, so the town map leaves it out.
    void PlaceBattleMarkers(bool reset);
    // The offer markers of the town shown, by place kind (1 palace, 2 market, 3 tavern): shown
    // while a character there has something for the player.
    bool OfferMarker(std::uint32_t place) const;
    // The marker of a place (0: all three) from the town's characters; none without a town.
    void RecomputeOfferMarkers(std::uint32_t place);
    // Where the palace's offer marker stands on the display (pixels); false while it is not
    // shown or the town has no palace.
    bool PalaceMarkerRect(int& left, int& top, int& width, int& height) const;
    const std::array<SMarker, MARKERS>& Markers() const { return m_markers; }

    // Highlights of the town's buildings.
    std::uint16_t HighlightObject(int column, int row) override;
    void ClearHighlights() override;

    // The land battle's target cross at a map point, shown three times in 1.5 seconds.
    void SetBattleCentre(int x, int y);
    void DrawTargetCross();
    float TargetCrossTime() const { return m_crossTime; }
    // The name label of the hovered house (its text and where it stands).
    void DrawHouseLabels();
    static const char* HouseLabelKey(int typeCode, int seatLevel);
    static int HouseLabelHotKey(int typeCode, std::uint32_t owner);
    std::u16string HouseLabelText(const SPlacedNode& node);
    // Where the speech bubble of the remark goes (hidden without a remark, or in the land battle).
    void PlaceRemarkBox();
    // The view position of a map point of a 3D object.
    void GetObjectViewPos(float worldX, float worldY, float& x, float& y) const;

    // Ground marks and streets in the street layer (the fifth ground texture).
    void SetStreetLayer(NVantorra::IResrcTexture* layer) { m_streetLayer = layer; }
    void PaintGroundMark(int column, int row, int intensity);
    void PaintGroundMarks();
    static bool HasGroundMark(int typeCode);
    // Animated symbols over a cell, drawn while the town's buildings draw.
    void DrawWarningSymbol(int column, int row, int percent);
    void DrawMissionSymbol(int column, int row, int height);
    // The map point where the offer marker over a cell is drawn, by the height of the building
    // (0 the palace, 1 the pub, 2 the market); the marker is 56 x 49.
    static void MissionSymbolPoint(int column, int row, int height, int& x, int& y);
    static constexpr int MISSION_SYMBOL_W = 56, MISSION_SYMBOL_H = 49;
    void SetSymbolTextures(NVantorra::IResrcTexture* warning, NVantorra::IResrcTexture* mission,
                           NVantorra::IResrcTexture* cross)
    {
        m_warningSymbol = warning;
        m_missionSymbol = mission;
        m_crossSymbol = cross;
    }
    // The sounding objects within the radius of the view centre, handed to the sound effects.
    void CollectSoundSources(int radius);
    // The cannon towers' smoke, bars and end in the harbour battle.
    void DrawTowerDamage(float dt);
    void CollectTowers();
    // The objects' per-frame step.
    void TickObjects();
    // The town's status byte 11 sets every second plantation field (codes 90-99) on fire, 1
    // every building but those and code 32: their effect anchors go to the town effects.
    void StartGraphicEffects(int mode);
    // Once a frame in the land battle: every soldier's update callback (the battle moves it).
    void CallSoldierCallbacks();
    // The outline colour of a soldier in the land battle: the player's (36, 37) blue, the
    // enemy's red; lighter when selected, lightest when hovered.
    static std::uint32_t SoldierOutlineColour(const CSoldierCreature& soldier);

    // The ships in the shown town's harbour, each at its berth (none in the harbour battle,
    // whose ships are the sea battle's). SetTown finds the berths and fills them, the view
    // refreshes them once a second.
    void CreateHarbourShips();
    void ReleaseHarbourShips();
    // Each harbour ship shown has its marker on the town map where it lies (kind 2 the player's
    // ships, 1 the others); the markers of ships no longer shown go.
    void PlaceHarbourMarkers();
    const std::vector<SHarbourShip>& HarbourShips() const { return m_harbourShips.Ships(); }
    // The harbour ship whose model covers the view point (pixels), the front one where models
    // overlap; null when none does.
    const SHarbourShip* HarbourShipAt(int x, int y) const;
    // The box a harbour ship's model covers in the view (pixels); false without a model.
    bool HarbourShipRect(const SHarbourShip& ship, int& left, int& top, int& width, int& height) const
    {
        return m_harbourShips.ScreenRect(ship, m_visLeft, m_visTop, m_inverseZoom, left, top, width, height);
    }
    const CTownHarbourShips& HarbourShipModels() const { return m_harbourShips; }
    // The harbour ships as the ship renderer shows them in the 3D world of this view.
    std::vector<CShipRenderer::SHarbourPose> HarbourShipPoses() const
    {
        return m_harbourShips.Poses(static_cast<float>(m_pixelOffsetX), static_cast<float>(m_pixelOffsetY));
    }

    // The placed objects drawn back to front (rows from the top, a row's columns from the left)
    // over the visible area, for a view that shows the town's buildings.
    void DrawTownObjects();

    CLightningBase m_base;
    // What the objects draw with.
    int m_pixelOffsetX = 0, m_pixelOffsetY = 0;
    float m_visLeft = 0, m_visTop = 0, m_visRight = 0, m_visBottom = 0;
    float m_zoom = 1, m_inverseZoom = 1;
    float m_centreX = 2176, m_centreY = 1186;
    std::uint32_t m_currentColour = 0xffffffffu;
    bool m_landBattle = false;
    std::uint32_t m_animationSwitch = 1;
    SViewRect m_rect;
    bool m_mapDirty = false;
    float m_highlightTimer = 10;
    int m_highlightAlpha = 0;
    int m_areaColumns = -1, m_areaRows = -1;
    int m_mapWidth = 0, m_mapHeight = 0;
    // Seconds of the frame (the town mode writes it before each frame).
    float m_frameTime = 0;
    float m_cycleTimer = 0;
    float m_markerTimer = 0;
    float m_spawnTimer = 0;
    std::uint8_t m_lastDayPhase = 255;
    int m_treesDrawn = 0;
    int m_townDetail = 2;
    bool m_harbourBattle = false;
    bool m_walkersEnabled = true;
    bool m_placing = false;
    int m_placingType = 0;
    std::uint32_t m_creatureColour = 0xffffffffu;
    int m_creatureBlend = 8;
    int m_zoomLevel = 1, m_targetZoomLevel = 1;
    NVelLib::CPoint m_lastMouse{400, 300};
    bool m_leftHeld = false, m_rightHeld = false, m_paintPlacement = false;
    bool m_dragActive = false;
    float m_dragX0 = 0, m_dragY0 = 0, m_dragX1 = 0, m_dragY1 = 0;
    bool m_ctrlFlag = false, m_ctrlKey = false, m_shiftKey = false;
    std::uint16_t m_placementSlot = 0;
    int m_placementVariant = 0;
    int m_placementColumn = 0, m_placementRow = 0;
    int m_placementX = 0, m_placementY = 0;
    std::uint32_t m_placementTint = 0xb4ffffffu;
    int m_markedColumn = -1, m_markedRow = -1;
    bool m_tooltips = true;
    // Whether objects draw with their owner's colour.
    bool m_transparency = false;
    // The hovered house (the picking sets it) and the battle's land-battle gate callback.
    const SPlacedNode* m_hover = nullptr;
    OrderCallback m_orderCallback;
    GateCallback m_gateCallback;
    // False once the view is gone: a handler that may delete the view keeps a copy to ask.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::int32_t m_barMaximum = 100, m_secondBarMaximum = 100, m_secondBarThreshold = 25, m_gateBarMaximum = 32;
    std::vector<SPlacedNode*> m_towers;

    sigc::signal<void(NVelLib::CPoint, std::uint8_t)> m_sigClick;
    sigc::signal<void(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t)> m_sigRect;
    sigc::signal<void(NVelLib::CPoint, std::int32_t)> m_sigWaterClick;
    sigc::signal<void(std::int32_t)> m_sigGroundPress;

protected:
    void OnBeginDraw(NVelLib::CDrawEvent* event) override;
    void OnDraw(NVelLib::CDrawEvent* event) override;
    void OnDestroy(NVelLib::CDestroyEvent* event) override;
    void CreatureRemoved(CCreature* creature) override;

private:
    // Logs a click that found no citizen, with where the citizen nearest to it stands.
    void LogMissedCitizen(float x, float y);
    SPlacedNode* AddNode(int column, int row, std::uint16_t slot, int typeCode, int variant);
    std::uint8_t GroundType() const;
    void DrawSymbol(NVantorra::IResrcTexture* texture, int x, int y, int w, int h, int perRow, int column, int row,
                    std::uint32_t colour);

    bool m_initialised = false;
    bool m_loadedAll = false;
    std::uint32_t m_loadJobsDone = 0;
    int m_displayWidth = 800, m_displayHeight = 600;
    ITownViewHooks m_noHooks;
    ITownViewHooks* m_hooks = &m_noHooks;
    CTownRain m_rain;
    // Alive while the destructor empties the creature list: a walker that goes gives its route
    // back to it.
    CBuergerVerwaltung m_citizens;
    float m_gridAspect = GRID_ASPECT;
    std::unique_ptr<CTown3DScene> m_scene;
    std::unique_ptr<CTownEffects> m_effects;
    std::array<CCreature*, AMBIENT_CREATURES> m_ambient{};
    // The pixels of the textures picked by texel, by texture name.
    std::map<std::string, std::vector<std::uint32_t>> m_pickCache;
    const std::vector<std::uint32_t>* PickPixels(NVantorra::IResrcTexture* texture);
    void DrawGround(NVantorra::IRenderer2D* r);
    void DrawFlatObjects(NVantorra::IRenderer2D* r);
    void DrawShadows(NVantorra::IRenderer2D* r);
    // One walk over the placed objects for both object passes: their pictures (with the land
    // battle's flashing gates and the towers noted), then after the creatures their animations;
    // the marked object tinted, the hovered house lit in each.
    void DrawObjectPass(NVantorra::IRenderer2D* r, bool animations);
    void DrawCreatures(NVantorra::IRenderer2D* r);
    void VisibleRect();
    bool Culled(float x, float y, float w, float h) const
    {
        return !(x + w > m_visLeft && y + h > m_visTop && x <= m_visRight && y <= m_visBottom);
    }
    std::array<TTownTexture, 5> m_groundLayers;
    std::array<TTownTexture, 5> m_detailLayers;
    NVantorra::CResrcButtler<NVantorra::IResrcTexture, NVantorra::RESRC_BLANKTEXTURE, 0> m_emptyStreets;
    TTownTexture m_plotTexture;
    std::array<TTownTexture, 4> m_mapSymbols;
    CTownHarbourShips m_harbourShips;
    // The marker ids of the harbour ships shown (their handles).
    std::vector<int> m_harbourMarkers;
    CCreature* m_remarkCreature = nullptr;
    std::string m_remarkText;
    int m_crossX = 0, m_crossY = 0;
    float m_crossTime = 0;
    NVantorra::IResrcTexture* m_streetLayer = nullptr;
    NVantorra::IResrcTexture* m_warningSymbol = nullptr;
    NVantorra::IResrcTexture* m_missionSymbol = nullptr;
    NVantorra::IResrcTexture* m_crossSymbol = nullptr;
    std::vector<SPlacedNode*> m_grid;
    std::list<SPlacedNode> m_nodes;
    sigc::connection m_buildingsChanged;
    std::vector<SProgressBar> m_progressBars;
    std::array<SMarker, MARKERS> m_markers;
    // Palace, market and tavern marker of the town shown.
    std::array<bool, 3> m_offerMarkers{};
    sigc::connection m_offerConnection;
    void OnOfferChanged(CStadtHandle town, std::uint32_t place);
    void DrawOfferMarkers();
    // The player's trading office here: a warning symbol, tinted by the working level, over each of
    // its production buildings that works below full this frame.
    void DrawOfficeWarnings();
    std::array<std::uint8_t, 17> m_groupTable{};
    std::vector<STileAnim> m_tileAnims;
    std::uint32_t m_viewSeed = 0;
};

// Refreshes a house's object in the town view.
void RefreshTownViewHouse(CHouse& house);

// The in-game screen's view mode (1 sea map, 2 town, 3 sea battle, 4 and 5 battles in the town
// view, 6 duel), read through the main game; 0 while there is no main game screen.
std::uint32_t GetGameScreenViewMode();
// The in-game screen names how its view mode is read while it is the game's screen (an empty
// query when it goes).
void SetGameScreenViewModeQuery(std::function<std::uint32_t()> query);
