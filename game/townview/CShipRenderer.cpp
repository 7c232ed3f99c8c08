/*
 * Builds one scene tree holding hidden model templates, one ship copy per slot, and pools of
 * cannon balls and rocks, then poses those copies each frame. Init loads and clones. Update (a
 * battle) or ShowHarbour (a town's berths) then picks a copy through ShipOf and hands its matrix,
 * sails, flag and marks to Pose, and Draw passes the nodes to the 3D renderer. Without a scene
 * node these three return at once. Each slot remembers the type, flag, marks and detail it shows,
 * so nodes are switched just when something changes, and whatever shows a whole ship again must
 * reset that memory.
 */
#include "townview/CShipRenderer.h"

#include "SeaBattle/CSeaBattle.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipGeometry.h"
#include "SeaBattle/CShipLocal.h"

#include "Src/VelLibEngine.h"
#include "townview/SceneNodes.h"

#include "OrvaneLogging.h"
#include "Vantorra.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

namespace {

using NVantorra::ITransformationNode;
constexpr int NODE = NVantorra::OBJ_TRANSFORMATION;
// Upper bound for counting a model's masts in ShipOf; further mast nodes are ignored.
constexpr int MAX_MASTS = 4;

NVantorra::IObjectFactory* Factory()
{
    return NVelLib::g_pEngineObjectFactory;
}

using NSceneNodes::NewNode;
using NSceneNodes::SetVisibleBelow;

// Also refuses finite values of a million or more, so a runaway position hides the object instead
// of reaching a matrix.
bool Finite(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e6f;
}

// A translation matrix.
void Place(ITransformationNode* node, float x, float y, float z)
{
    // Row-vector layout: the translation fills elements 12 to 14, as in the ship matrices below.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    node->SetLocalMatrix(m);
}

}  // namespace

CShipRenderer::~CShipRenderer()
{
    // At exit the engine may be gone with its world: the nodes are only forgotten then.
    if (Factory() != nullptr)
        Release();
}

// A single mast stands 58% of the way from stern to shoulder (half plus 8%), which also keeps the
// division by masts - 1 away from zero. Several are spread evenly from 20% of that stretch to a
// tenth of the way from shoulder to bow; of three, mast 1 stands exactly midway.
float CShipRenderer::MastAlong(int type, int mast, int masts)
{
    const NShipGeometry::SOutline& o = NShipGeometry::Outline(std::uint8_t(std::clamp(type, 0, 17)));
    if (masts <= 1)
        return (o.stern + o.shoulder) * 0.5f + (o.shoulder - o.stern) * 0.08f;
    const float from = o.stern + (o.shoulder - o.stern) * 0.2f, to = o.shoulder + (o.bow - o.shoulder) * 0.1f;
    return from + (to - from) * float(mast) / float(masts - 1);
}

// The integer half picks the main mast: 1 mast gives index 0, 2 and 3 give 1, 4 gives 2. The
// others reach 86% of its height.
float CShipRenderer::MastTop(int type, int mast, int masts)
{
    const std::uint8_t t = std::uint8_t(std::clamp(type, 0, 17));
    // The main mast (the middle one, or the second of two) is the tallest.
    const int main = masts / 2;
    return NShipGeometry::MastHeight(t) * (mast == main ? 1.0f : 0.86f);
}

// The yard lies at 90% of the mast's height above the deck: with the deck at 2 and the top at 12
// it is at 11. Pose uses this height as the fixed point when it shortens a sail, so it must agree
// with the models.
float CShipRenderer::SailTop(int type, int mast, int masts)
{
    const float deck = NShipGeometry::DeckHeight(std::uint8_t(std::clamp(type, 0, 17)));
    return deck + (MastTop(type, mast, masts) - deck) * 0.9f;
}

// Out-of-range types fall back to the nearest model: 3 gives Schiff_03, 40 gives Schiff_17.
std::string CShipRenderer::ModelFile(int type)
{
    char name[48];
    std::snprintf(name, sizeof name, "SeaBattle/Schiff_%02d.xml", std::clamp(type, 0, 17));
    return name;
}

// Looks just at the first two words of each line, so a "geometry" line without a name does not
// count as something to draw. The reason names the first missing node; the pointer may be null.
bool CShipRenderer::CheckModel(const std::string& text, int masts, std::string* reason)
{
    std::set<std::string> nodes;
    int boxes = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        if (!(words >> kind >> name))
            continue;
        if (kind == "node")
            nodes.insert(name);
        else if (kind == "geometry")
            ++boxes;
    }
    // The nations' flags, pennant, stripe and fittings are not demanded, because Pose and
    // ApplyDetail skip nodes they cannot find.
    std::vector<std::string> need = {"Rumpf", "Flagge_0", "Flagge_1", "Flagge_2"};
    for (int i = 0; i < masts; ++i) {
        need.push_back("Mast_" + std::to_string(i));
        need.push_back("Segel_" + std::to_string(i));
    }
    for (const std::string& n : need)
        if (nodes.count(n) == 0) {
            if (reason != nullptr)
                *reason = "no node " + n;
            return false;
        }
    if (boxes == 0) {
        if (reason != nullptr)
            *reason = "nothing to draw";
        return false;
    }
    return true;
}

// True means that the scene node exists, not that every model loaded: a ship type without a
// template is left undrawn.
bool CShipRenderer::Init(CSeaBattle* battle)
{
    (void)battle;
    // Makes a repeated Init start from an empty scene rather than add a second one.
    Release();
    NVantorra::IObjectFactory* f = Factory();
    if (f == nullptr)
        return false;
    m_scene = NewNode(SCENE, nullptr);
    if (m_scene == nullptr)
        return false;
    m_templates = NewNode("SeaBattle_Templates", m_scene);
    m_shipsNode = NewNode("SeaBattle_Ships", m_scene);
    m_ballsNode = NewNode("SeaBattle_Balls", m_scene);
    // Each model gets its own holder node, which is what gets cloned later. On a load failure the
    // exception object is released after its text is logged, and the holder is destroyed so no
    // partly filled template remains.
    auto load = [&](const std::string& file, const char* name) -> ITransformationNode* {
        ITransformationNode* holder = NewNode(name, m_templates);
        if (holder == nullptr)
            return nullptr;
        try {
            f->LoadScene(file.c_str(), holder);
        } catch (NVantorra::IBaseException* e) {
            NOrvane::Log().Write(1, ("ShipRenderer: no model " + file + ": " + (e ? e->Text() : "") + "\n").c_str());
            if (e != nullptr)
                e->Release();
            f->DestroyNode(holder);
            return nullptr;
        }
        return holder;
    };
    for (int type = 0; type < 18; ++type) {
        char name[32];
        std::snprintf(name, sizeof name, "Vorlage_%02d", type);
        if (ITransformationNode* t = load(ModelFile(type), name))
            m_typeTemplates[type] = t;
    }
    ITransformationNode* ball = load("SeaBattle/Kugel.xml", "Vorlage_Kugel");
    ITransformationNode* rock = load("SeaBattle/Fels.xml", "Vorlage_Fels");
    f->PrepareScene();
    SetVisibleBelow(m_templates, false);
    // Balls are interchangeable, so a failed clone merely ends the pool early; Update goes by the
    // pool's real size.
    if (ball != nullptr)
        for (int i = 0; i < MAX_BALLS; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Kugel_%d", i);
            ITransformationNode* copy = f->Clone(ball, m_ballsNode, name);
            if (copy == nullptr)
                break;
            SetVisibleBelow(copy, false);
            m_balls.push_back(copy);
        }
    // Rocks keep fixed indices, since ShowObstacle addresses each by its slot number.
    if (rock != nullptr)
        for (int i = 0; i < ROCK_SLOTS; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Fels_%d", i);
            m_rocks[std::size_t(i)] = f->Clone(rock, m_scene, name);
            SetVisibleBelow(m_rocks[std::size_t(i)], false);
        }
    return true;
}

// Destroying the scene node takes its children along, so every stored pointer into it must be
// dropped here too. The detail setting is kept and applies to the next scene.
void CShipRenderer::Release()
{
    if (m_scene != nullptr && Factory() != nullptr)
        Factory()->DestroyNode(m_scene);
    m_scene = m_templates = m_shipsNode = m_ballsNode = nullptr;
    m_typeTemplates.clear();
    m_ships.fill(SShip());
    m_balls.clear();
    m_rocks.fill(nullptr);
    m_visibleBalls = 0;
}

// An unknown slot or a rock that was not cloned is ignored. A position that fails Finite hides the
// rock even when it is asked to show.
void CShipRenderer::ShowObstacle(int slot, bool on, float x, float y, float z)
{
    if (slot < 0 || slot >= ROCK_SLOTS || m_rocks[std::size_t(slot)] == nullptr)
        return;
    ITransformationNode* rock = m_rocks[std::size_t(slot)];
    const bool show = on && Finite(x) && Finite(y) && Finite(z);
    if (show)
        Place(rock, x, y, z);
    SetVisibleBelow(rock, show);
}

ITransformationNode* CShipRenderer::Template(int type)
{
    const auto it = m_typeTemplates.find(type);
    return it != m_typeTemplates.end() ? it->second : nullptr;
}

// Reuses the slot's copy while the type stays the same, otherwise replaces it. The slot must be
// below SLOTS, as it is not checked here. Null means no template or a failed clone, and the caller
// skips the ship.
CShipRenderer::SShip* CShipRenderer::ShipOf(std::uint8_t slot, int type)
{
    SShip& s = m_ships[slot];
    if (s.node != nullptr && s.type == type)
        return &s;
    if (s.node != nullptr)
        Factory()->DestroyNode(s.node);
    // Cleared before cloning, so that an early return leaves an empty slot and not a pointer to
    // the destroyed node.
    s = SShip();
    ITransformationNode* t = Template(type);
    if (t == nullptr || m_shipsNode == nullptr)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "Schiff_Slot_%u", unsigned(slot));
    s.node = Factory()->Clone(t, m_shipsNode, name);
    if (s.node == nullptr)
        return nullptr;
    s.type = type;
    // The struct's default of -1 is a real value, "no flag"; left at that, a ship without a flag
    // would look up to date in Pose and keep every flag node visible.
    s.flag = UNSET_FLAG;
    // Counts Mast_0, Mast_1 and so on up to the first gap, so mast numbers in a model must be
    // consecutive.
    while (s.masts < MAX_MASTS && Factory()->Find(("Mast_" + std::to_string(s.masts)).c_str(), NODE, s.node))
        ++s.masts;
    SetVisibleBelow(s.node, true);
    return &s;
}

NVantorra::ITransformationNode* CShipRenderer::ShipNode(std::uint8_t slot) const
{
    return slot < m_ships.size() ? m_ships[slot].node : nullptr;
}

// Counts hidden copies too, since ships that drop out of view keep theirs.
int CShipRenderer::ShipCount() const
{
    return int(std::count_if(m_ships.begin(), m_ships.end(), [](const SShip& s) { return s.node != nullptr; }));
}

// The player's ship is tested first, so it keeps flag 0 even with a pirate bit set.
int CShipRenderer::FlagOf(const CShipBase& ship)
{
    if (ship.IsPlayers())
        return 0;
    return (ship.flags & (CShipBase::PIRATE | CShipBase::BUCCANEER)) != 0 ? 2 : 1;
}

// Places ships and balls; rocks move through ShowObstacle alone.
void CShipRenderer::Update(const CSeaBattle& battle)
{
    if (m_scene == nullptr)
        return;
    for (std::uint8_t slot = 0; slot < CSeaBattle::SLOTS; ++slot) {
        const CShipLocal* ship = battle.GetLocal(slot);
        const CShipMotion* m = ship != nullptr ? &ship->motion : nullptr;
        // Gone ships (states 0, 1 and 3), a town's towers (the town view draws them) and ships
        // beyond the reach of numbers are not drawn.
        const bool shown = ship != nullptr && ship->state != 0 && ship->state != 1 && ship->state != 3 &&
                           ship->towerColumn == 255 && Finite(m->x) && Finite(m->y) && Finite(m->depth) &&
                           Finite(m->heading) && Finite(m->lean);
        // The copy is hidden, not destroyed, and is reused if the slot shows the same type again.
        if (!shown) {
            if (m_ships[slot].node != nullptr)
                SetVisibleBelow(m_ships[slot].node, false);
            continue;
        }
        SShip* s = ShipOf(slot, ship->type);
        if (s == nullptr)
            continue;
        // Heeled about the keel by the lean, turned to the heading, moved to the ship's place.
        const float sh = std::sin(m->heading), ch = std::cos(m->heading);
        const float sl = std::sin(m->lean), cl = std::cos(m->lean);
        // Rows: across, up, along in the world (x, y, z), then the place.
        const float ax = ch * cl, ay = -sl, az = -sh * cl;
        const float ux = ch * sl, uy = cl, uz = -sh * sl;
        // The battle's y becomes the world's z, and the depth becomes the height. With heading and
        // lean 0 the rows are the plain axes; a heading of a quarter turn points the ship along x.
        const float mat[16] = {ax, ay, az, 0, ux, uy, uz, 0, sh, 0, ch, 0, m->x, m->depth, m->y, 1};
        // Damage shortens the sails to 35% at most: setting 0.5 with factor 0.2 gives 0.5 * 0.35 =
        // 0.175.
        Pose(*s, mat, std::clamp(m->sailSetting, 0.0f, 1.0f) * std::clamp(m->sailFactor, 0.35f, 1.0f), FlagOf(*ship),
             0);
    }
    // The balls in flight; splinters (side 2) are too small to be seen.
    const CBulletArray& bullets = battle.Bullets();
    const CCannonBall* balls = bullets.GetBalls();
    int shown = 0;
    // Nodes are dealt out anew each frame in array order, so a node does not belong to one ball.
    // Balls beyond the pool are not drawn.
    for (std::uint32_t i = 0; i < bullets.GetCount() && std::size_t(shown) < m_balls.size(); ++i) {
        const CCannonBall& b = balls[i];
        if (b.side == 2 || !Finite(b.pos.x) || !Finite(b.pos.y) || !Finite(b.pos.z))
            continue;
        ITransformationNode* node = m_balls[std::size_t(shown++)];
        Place(node, b.pos.x, b.pos.y, b.pos.z);
        SetVisibleBelow(node, true);
    }
    // Hides just the leftovers of the previous frame: after 10 balls and now 7, nodes 7 to 9.
    for (int i = shown; i < m_visibleBalls && std::size_t(i) < m_balls.size(); ++i)
        SetVisibleBelow(m_balls[std::size_t(i)], false);
    m_visibleBalls = shown;
}

// Hidden ships are passed over, because Pose resets their detail when it shows them again.
void CShipRenderer::SetDetail(int detail)
{
    m_detail = std::clamp(detail, 0, 2);
    for (SShip& s : m_ships)
        if (s.node != nullptr && s.node->IsVisible())
            ApplyDetail(s);
}

void CShipRenderer::ApplyDetail(SShip& s)
{
    if (s.detail == m_detail)
        return;
    s.detail = m_detail;
    NVantorra::IObjectFactory* f = Factory();
    if (ITransformationNode* node = f->Find(FITTINGS, NODE, s.node))
        SetVisibleBelow(node, m_detail >= 1);
    if (ITransformationNode* node = f->Find(FINE_FITTINGS, NODE, s.node))
        SetVisibleBelow(node, m_detail >= 2);
}

// The visibility check must come first, as it invalidates the remembered flag, marks and detail
// that the later steps compare against.
void CShipRenderer::Pose(SShip& s, const float (&matrix)[16], float sailSet, int flag, int marks)
{
    NVantorra::IObjectFactory* f = Factory();
    // Showing the whole node shows every flag, mark and fitting: they are chosen anew then.
    if (!s.node->IsVisible()) {
        SetVisibleBelow(s.node, true);
        s.flag = UNSET_FLAG;
        s.marks = UNSET;
        s.detail = UNSET;
    }
    ApplyDetail(s);
    s.node->SetLocalMatrix(matrix);
    // The sails hang from their yards as far as they are set.
    const float sy = std::max(0.12f, sailSet);
    for (int i = 0; i < s.masts; ++i) {
        ITransformationNode* sail = f->Find(("Segel_" + std::to_string(i)).c_str(), NODE, s.node);
        if (sail == nullptr)
            continue;
        // The node's origin lies at its yard: scaled downwards from there.
        const float top = SailTop(s.type, i, s.masts);
        // Scaling alone would pull the sail towards the deck, so the offset holds the yard still:
        // with top 20 and sy 0.25 it is 15, so height 20 stays 20 and height 4 rises to 16.
        const float sm[16] = {1, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, 0, top * (1.0f - sy), 0, 1};
        sail->SetLocalMatrix(sm);
    }
    // The stripe lies on the flag: none without one.
    if (flag < 0)
        marks &= ~2;
    if (marks != s.marks) {
        s.marks = marks;
        if (ITransformationNode* node = f->Find(BATTLE_PENNANT, NODE, s.node))
            SetVisibleBelow(node, (marks & 1) != 0);
        if (ITransformationNode* node = f->Find(FLAG_STRIPE, NODE, s.node))
            SetVisibleBelow(node, (marks & 2) != 0);
    }
    // Leaves the method, so anything that must run each frame belongs above it.
    if (flag == s.flag)
        return;
    s.flag = flag;
    // Flag -1 matches no index and hides them all.
    for (int i = 0; i < FLAG_NODES; ++i)
        if (ITransformationNode* node = f->Find(("Flagge_" + std::to_string(i)).c_str(), NODE, s.node))
            SetVisibleBelow(node, i == flag);
}

void CShipRenderer::HideFrom(std::size_t slot)
{
    for (; slot < m_ships.size(); ++slot)
        if (m_ships[slot].node != nullptr)
            SetVisibleBelow(m_ships[slot].node, false);
}

// Kind 2 gives flag node 5; kind 4 and those above 5 give -1.
int CShipRenderer::HarbourFlag(std::uint8_t flagKind)
{
    return flagKind == 5 ? 0 : flagKind <= 3 ? 3 + flagKind : -1;
}

// Slots are filled without gaps: a pose with bad numbers or no model uses none, and the next pose
// takes its place. A change in the list's order can therefore make ShipOf swap copies.
void CShipRenderer::ShowHarbour(const std::vector<SHarbourPose>& ships, std::int32_t waveTime)
{
    if (m_scene == nullptr)
        return;
    std::size_t slot = 0;
    for (const SHarbourPose& p : ships) {
        if (slot >= m_ships.size())
            break;
        if (!Finite(p.x) || !Finite(p.z) || !Finite(p.heading))
            continue;
        SShip* s = ShipOf(std::uint8_t(slot), std::clamp(p.type, 0, 17));
        if (s == nullptr)
            continue;
        ++slot;
        // Floating on the waves: the sea's tilt under three points of the ship.
        const float sh = std::sin(p.heading), ch = std::cos(p.heading);
        // The sample points lie 4 units to the side and 4 ahead; at heading 0 these are (x + 4, z)
        // and (x, z + 4).
        const float origin[2] = {p.x, p.z}, right[2] = {p.x + 4 * ch, p.z - 4 * sh},
                    ahead[2] = {p.x + 4 * sh, p.z + 4 * ch};
        const CMatrix4 wave = NWaves::WavePose(origin, right, ahead, 0.5f, 1.0f, waveTime);
        // A worse condition: lower in the water and heeled over.
        const float worn = 1.0f - std::clamp(p.condition, 0.0f, 1.0f);
        // Condition 0.25 gives worn 0.75: a lean of 0.09 radians and a sinking of 0.3 deck
        // heights.
        const float lean = worn * 0.12f, sl = std::sin(lean), cl = std::cos(lean);
        const float sink = worn * NShipGeometry::DeckHeight(std::uint8_t(s->type)) * 0.4f;
        float mat[16] = {};
        // Turns the wave's across and up rows about its along row, with the same sign of lean as
        // in Update.
        for (int c = 0; c < 3; ++c) {
            const float a = wave.m[0][c], u = wave.m[1][c];
            mat[c] = a * cl - u * sl;
            mat[4 + c] = a * sl + u * cl;
            mat[8 + c] = wave.m[2][c];
        }
        mat[12] = p.x;
        // Just the height comes from the wave; x and z stay those of the berth, so the ship does
        // not drift.
        mat[13] = wave.m[3][1] - sink;
        mat[14] = p.z;
        mat[15] = 1;
        Pose(*s, mat, std::clamp(p.sails, 0.0f, 1.0f) * std::clamp(p.condition, 0.35f, 1.0f), p.flag,
             (p.battleMark ? 1 : 0) | (p.flagMark ? 2 : 0));
    }
    // Clears slots left over from a longer list; with all slots filled it does nothing.
    HideFrom(slot);
}

void CShipRenderer::Draw()
{
    NVantorra::IRenderer3D* r = NVelLib::g_pRenderer3D;
    if (r == nullptr || m_scene == nullptr)
        return;
    // The scene node itself is not drawn, since the templates hang below it as well; the rocks,
    // its direct children, are drawn one by one.
    for (ITransformationNode* n : {m_shipsNode, m_ballsNode})
        if (n != nullptr)
            r->DrawNode(n);
    for (ITransformationNode* rock : m_rocks)
        if (rock != nullptr && rock->IsVisible())
            r->DrawNode(rock);
}
