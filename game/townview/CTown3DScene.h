// Everything of the town view that the 3D engine draws: the harbour water, the coast, the ships'
// renderer, the cannon towers and trees as 3D models with their light, the mirror image on the
// water and the particle effects. The town view owns one (`CLightningView::Scene3D`), which its
// scene hooks draw through. The engine's world holds three
// scenes for it, each a node below the world's root named by the scene: "Scene_Tarvo_Perma" (the
// model templates, hidden), "Scene_Tarvo" (the trees, "Stadtansicht3D/sp.xml", the light and the
// cannon towers) and "Scene_PQuimsby" (the town's engine objects).
#pragma once

#include "SeaBattle/CBulletArray.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "townview/CShipRenderer.h"

#include <array>
#include <cstdint>
#include <string>

namespace NVantorra {
class ITransformationNode;
}
class CExtFeature;
class CCoastFeature;
class CMirrorFeature;
class CLandscapeGrid;
class CParticleFeature;
class CLightningView;

class CTown3DScene : public IBallEvents {
public:
    static constexpr const char* PermaScene = "Scene_Tarvo_Perma";
    static constexpr const char* TownScene = "Scene_Tarvo";
    static constexpr const char* ObjectScene = "Scene_PQuimsby";
    static constexpr std::uint32_t StepMs = 40;
    static constexpr int TreeKinds = 13;

    CTown3DScene() = default;
    ~CTown3DScene();
    CTown3DScene(const CTown3DScene&) = delete;
    CTown3DScene& operator=(const CTown3DScene&) = delete;

    // The view whose town the scene shows: the view that owns it (the town view,
    // CLightningView::Get(), when none is set).
    void SetView(CLightningView* view) { m_view = view; }

    void LoadTemplates();
    void ReleaseTemplates();
    void BuildScene();
    void ReleaseScene();
    // Opens the town's scene; seaBattle: a sea battle is fought at the town (its ships are the
    // battle's).
    void Open(bool seaBattle);
    void Close();
    // The frame's first step: the 40 ms steps, the mirror image, the landscape grid and the water.
    void Update();
    void DrawCoast();
    void DrawShips();
    // The render state of the models, then the models themselves and the particles.
    void SetupRenderState();
    // Selects the engine scene of the trees and cannon towers; the engine throws its own error
    // while the scene is not built.
    void SelectTownScene();

    int AddCannonTower(int col, int row, bool drag);
    int AddTree(int col, int row, int kind, bool drag);
    void RemoveCannonTower(int col, int row, bool drag);
    void RemoveTree(int col, int row, bool drag);
    void PlaceCannonTower(int col, int row, NVantorra::ITransformationNode* node);
    void PlaceTree(int col, int row, NVantorra::ITransformationNode* node);

    bool IsBuilt() const { return m_built; }
    bool IsOpen() const { return m_open; }
    int MirrorCountdown() const { return m_mirrorCountdown; }
    std::uint32_t NextStepTime() const { return m_nextStep; }
    int Steps() const { return m_steps; }
    int MirrorDraws() const { return m_mirrorDraws; }
    CCoastFeature* Coast() const { return m_coast; }
    CMirrorFeature* Mirror() const { return m_mirror; }
    CLandscapeGrid* Grid() const { return m_grid; }
    CExtFeature* Ships() const { return m_ships; }
    // The 3D ships of the sea battle fought at the shown place, else those lying in the shown
    // town's harbour.
    const CShipRenderer& BattleShips() const { return m_battleShips; }
    // The renderer shows the harbour's ships (no sea battle is fought at the place).
    bool ShowsHarbour() const { return m_harbour; }
    // The shots, splashes and strikes of that battle shown so far.
    int BattleEffects() const { return m_effects; }
    // The balls of that battle that fell onto the coast so far.
    int CoastHits() const { return m_coastHits; }
    // The coast of the sea battle fought at the town is placed: its line and rocks are the battle's.
    bool BattleCoastPlaced() const { return m_battleCoastPlaced; }

    // IBallEvents: each battle step lets the water's waves decay; the battle's shots smoke, its
    // balls splash (sending a wave into the water), hit the coast and strike.
    void OnBattleStep() override;
    void OnShot(const SVec3& from, const SVec3& velocity, std::uint8_t munition) override;
    void OnSplash(const SVec3& at) override;
    void OnCoastHit(const SVec3& at) override;
    void OnStrike(const SVec3& at, std::uint8_t slot, bool hull) override;
    void OnTrail(const SVec3& at, bool rocket) override;
    void OnTowerDamage(std::uint8_t column, std::uint8_t row, float percent) override;
    // A scene's node below the world's root, null when there is none.
    static NVantorra::ITransformationNode* Scene(const char* name);

private:
    CLightningView* View() const;
    NVantorra::ITransformationNode* CreateScene(const char* name);
    void DeleteScene(const char* name);
    void HandMatrices();
    // The sea battle of the shown place, null without one.
    CSeaBattle* Battle() const;
    void ListenToBattle(bool on);
    // The coast of a sea battle fought at the town: its line, its rocks, shown through the ships'
    // renderer.
    void PlaceBattleCoast(CSeaBattle& battle, unsigned town, int originX, int originY);

    CLightningView* m_view = nullptr;
    std::uint32_t m_nextStep = 0;
    bool m_built = false;
    bool m_open = false;
    bool m_battleCoastPlaced = false;
    bool m_seaBattle = false;
    int m_mirrorCountdown = 0;
    std::array<float, 16> m_lastKey{};
    std::uint32_t m_shipMask = 0;
    std::array<std::array<float, 2>, 15> m_shipPositions{};
    CCoastFeature* m_coast = nullptr;
    CExtFeature* m_ships = nullptr;
    CMirrorFeature* m_mirror = nullptr;
    CLandscapeGrid* m_grid = nullptr;
    CParticleFeature* m_particles = nullptr;
    int m_steps = 0;
    int m_mirrorDraws = 0;
    CShipRenderer m_battleShips;
    bool m_harbour = false;
    // The battle whose balls the scene hears (looked up anew: it may be gone).
    CBattleHandle m_listened;
    int m_effects = 0;
    int m_coastHits = 0;
};
