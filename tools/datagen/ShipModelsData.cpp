// Demo data entry for the ships of the 3D sea battle: data/ships.txt gives per ship type its masts,
// colours and stern castle; the hull follows the type's outline of the game (bow, shoulder, stern,
// beam, deck and mast heights). Each type becomes "SeaBattle/Schiff_NN.xml", an engine scene of
// boxes: the hull with its waterline, gun-deck stripe, deck, rails, stern castle and bowsprit; the
// masts with their yards; the sails of each mast in a node of their own, hanging from the upper
// yard; and three flags on the main mast (the player's, a trader's or navy's, a pirate's). The
// cannon ball "SeaBattle/Kugel.xml" and the rock "SeaBattle/Fels.xml" come with them. Every model
// is checked by the battle renderer's own test of what it needs. Each ship type's voxel collider,
// "TM2ShipCollider/Schiff_NN.col" with the list "TM2ShipCollider/list.txt", is made from the
// same boxes and read back by the battle's own collider code.
#include "OrvaneException.h"
#include "SeaBattle/CBulletArray.h"
#include "SeaBattle/CShipCollider.h"
#include "SeaBattle/CShipGeometry.h"
#include "Simulation/CBattleConst.h"
#include "Support/CArchiveManager.h"
#include "datagen/DemoData.h"
#include "townview/CShipRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace NDemoData {

namespace {

struct SShipSource {
    int masts = 0;
    std::string hull, stripe, deck, mast, sail;
    float castle = 0;
};

struct SBox {
    std::string name;
    float lo[3], hi[3];
};

class CScene {
public:
    void Node(int level, const std::string& name) { Line(level, "node " + name); }
    void Box(int level, const std::string& name, float x0, float y0, float z0, float x1, float y1, float z1,
             const std::string& colour)
    {
        m_boxes.push_back({name, {x0, y0, z0}, {x1, y1, z1}});
        char b[256];
        std::snprintf(b, sizeof b, "geometry %s box %.2f %.2f %.2f %.2f %.2f %.2f %s", name.c_str(), x0, y0, z0, x1, y1,
                      z1, colour.c_str());
        Line(level, b);
    }
    void Comment(const std::string& text) { m_text += "# " + text + "\n"; }
    const std::string& Text() const { return m_text; }
    const std::vector<SBox>& Boxes() const { return m_boxes; }

private:
    void Line(int level, const std::string& line) { m_text += std::string(std::size_t(level) * 2, ' ') + line + "\n"; }
    std::string m_text;
    std::vector<SBox> m_boxes;
};

bool IsColour(const std::string& c)
{
    return c.size() == 6 && c.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The player's, a trader's or a navy's, a pirate's; then the nations' flags a ship lying in a
// harbour shows: England, France, Holland, Spain.
constexpr int FLAGS = 7;
const char* const FLAG_COLOURS[FLAGS] = {"1E4FA8", "C02828", "141414", "D02828", "2850C8", "FF8C1A", "F0D020"};

CScene ShipModel(int type, const SShipSource& s)
{
    const NShipGeometry::SOutline& o = NShipGeometry::Outline(std::uint8_t(type));
    const float hb = o.halfBeam, deck = NShipGeometry::DeckHeight(std::uint8_t(type));
    const float length = o.bow - o.stern;
    CScene scene;
    scene.Comment("Ship type " + std::to_string(type) + ", made by the demo data generator from data/ships.txt.");
    scene.Node(0, "Rumpf");
    scene.Box(1, "Rumpf_Mitte", -hb, -4.0f, o.stern, hb, deck, o.shoulder, s.hull);
    // The bow in three sections narrowing forward: (start, end, half width) each.
    float bow[3][3];
    for (int k = 0; k < 3; ++k) {
        bow[k][0] = o.shoulder + (o.bow - o.shoulder) * float(k) / 3.0f;
        bow[k][1] = o.shoulder + (o.bow - o.shoulder) * float(k + 1) / 3.0f;
        bow[k][2] = hb * (1.0f - (float(k) + 0.6f) / 3.4f);
        scene.Box(1, "Rumpf_Bug" + std::to_string(k), -bow[k][2], -4.0f, bow[k][0], bow[k][2], deck + float(k),
                  bow[k][1], s.hull);
    }
    scene.Box(1, "Deck", -hb + 1.5f, deck - 0.2f, o.stern + 1.5f, hb - 1.5f, deck + 0.4f, o.shoulder, s.deck);
    scene.Box(1, "Reling_Links", -hb, deck, o.stern, -hb + 1.2f, deck + 2.6f, o.shoulder, s.hull);
    scene.Box(1, "Reling_Rechts", hb - 1.2f, deck, o.stern, hb, deck + 2.6f, o.shoulder, s.hull);
    const float castle = s.castle * length, castleEnd = o.stern + length * 0.2f;
    if (s.castle > 0.0f) {
        scene.Box(1, "Achterkastell", -hb, deck, o.stern, hb, deck + castle, castleEnd, s.hull);
        scene.Box(1, "Achterdeck", -hb + 1.2f, deck + castle, o.stern + 1.2f, hb - 1.2f, deck + castle + 0.4f,
                  castleEnd - 1.0f, s.deck);
    }
    const int main = s.masts / 2;
    float mainZ = 0.0f, mainTop = 0.0f;
    // Each mast's place along the hull and the height of its lower yard.
    float mastZ[4] = {}, mastLowerYard[4] = {};
    for (int i = 0; i < s.masts; ++i) {
        const float z = CShipRenderer::MastAlong(type, i, s.masts);
        const float top = CShipRenderer::MastTop(type, i, s.masts);
        const float yard = CShipRenderer::SailTop(type, i, s.masts);
        const float span = yard - (deck + 6.0f);
        const float lowerYard = yard - span * 0.46f;
        mastZ[i] = z;
        mastLowerYard[i] = lowerYard;
        const std::string n = std::to_string(i);
        scene.Node(0, "Mast_" + n);
        scene.Box(1, "Mast_" + n + "_Baum", -1.3f, deck, z - 1.3f, 1.3f, top, z + 1.3f, s.mast);
        scene.Box(1, "Mast_" + n + "_Rah_Oben", -hb * 0.95f, yard, z + 0.6f, hb * 0.95f, yard + 1.2f, z + 1.8f, s.mast);
        scene.Box(1, "Mast_" + n + "_Rah_Unten", -hb * 1.2f, lowerYard, z + 0.6f, hb * 1.2f, lowerYard + 1.2f, z + 1.8f,
                  s.mast);
        scene.Node(0, "Segel_" + n);
        scene.Box(1, "Segel_" + n + "_Oben", -hb * 0.85f, lowerYard + 1.6f, z + 1.9f, hb * 0.85f, yard, z + 3.1f,
                  s.sail);
        scene.Box(1, "Segel_" + n + "_Unten", -hb * 1.1f, deck + 6.0f, z + 1.9f, hb * 1.1f, lowerYard, z + 3.3f,
                  s.sail);
        if (i == main) {
            mainZ = z;
            mainTop = top;
            for (int f = 0; f < FLAGS; ++f) {
                scene.Node(0, "Flagge_" + std::to_string(f));
                scene.Box(1, "Flagge_" + std::to_string(f) + "_Tuch", -0.4f, top - 15.0f, z - 27.0f, 0.4f, top,
                          z - 1.3f, FLAG_COLOURS[f]);
            }
        }
    }
    if (s.masts > 0) {
        // The marks over the main mast's flag: the white stripe across its middle for a marked
        // convoy, the red pennant above it for a ship held in a battle (the renderer shows them).
        scene.Node(0, "Flaggenstreifen");
        scene.Box(1, "Flagge_Streifen_Tuch", -0.6f, mainTop - 10.0f, mainZ - 27.0f, 0.6f, mainTop - 5.0f, mainZ - 1.3f,
                  "F8F8F8");
        scene.Node(0, "Wimpel");
        scene.Box(1, "Flagge_Wimpel_Stange", -0.9f, mainTop, mainZ - 0.9f, 0.9f, mainTop + 8.0f, mainZ + 0.9f, s.mast);
        scene.Box(1, "Flagge_Wimpel_Tuch", -0.4f, mainTop + 3.0f, mainZ - 20.0f, 0.4f, mainTop + 8.0f, mainZ - 0.9f,
                  "E01818");
    }
    if (s.masts == 0) {
        // The gun tower: a stone drum with its battlements, the flags on a pole above.
        scene.Box(1, "Turm_Zinnen", -hb * 0.9f, 40.0f, -hb * 0.9f, hb * 0.9f, 46.0f, hb * 0.9f, s.stripe);
        scene.Box(1, "Turm_Trommel", -hb * 0.8f, -4.0f, -hb * 0.8f, hb * 0.8f, 40.0f, hb * 0.8f, s.hull);
        scene.Box(1, "Turm_Stange", -0.8f, 46.0f, -0.8f, 0.8f, 70.0f, 0.8f, s.mast);
        for (int f = 0; f < FLAGS; ++f) {
            scene.Node(0, "Flagge_" + std::to_string(f));
            scene.Box(1, "Flagge_" + std::to_string(f) + "_Tuch", -0.4f, 61.0f, -16.0f, 0.4f, 70.0f, -0.8f,
                      FLAG_COLOURS[f]);
        }
    }
    // The fittings the lower ship details leave out: from detail 1 the waterline, the gun
    // ports and the bowsprit; only at detail 2 the bow's decks, the tops and the lantern.
    scene.Node(0, CShipRenderer::FITTINGS);
    scene.Box(1, "Wasserlinie", -hb - 0.3f, -4.0f, o.stern - 0.3f, hb + 0.3f, 1.5f, o.shoulder, "2A2420");
    scene.Box(1, "Stueckpforten", -hb - 0.4f, deck * 0.45f, o.stern + 4.0f, hb + 0.4f, deck * 0.72f, o.shoulder - 2.0f,
              s.stripe);
    scene.Box(1, "Bugspriet", -0.8f, deck + 2.0f, o.bow - 4.0f, 0.8f, deck + 3.6f, o.bow + length * 0.16f, s.mast);
    scene.Node(0, CShipRenderer::FINE_FITTINGS);
    for (int k = 0; k < 3; ++k)
        scene.Box(1, "Deck_Bug" + std::to_string(k), -bow[k][2] + 1.0f, deck + float(k), bow[k][0], bow[k][2] - 1.0f,
                  deck + float(k) + 0.4f, bow[k][1], s.deck);
    for (int i = 0; i < s.masts; ++i) {
        const float z = mastZ[i], lowerYard = mastLowerYard[i];
        scene.Box(1, "Mast_" + std::to_string(i) + "_Mars", -3.0f, lowerYard + 1.2f, z - 3.0f, 3.0f, lowerYard + 2.2f,
                  z + 3.0f, s.mast);
    }
    if (s.castle > 0.0f)
        scene.Box(1, "Achterlaterne", -1.0f, deck + castle + 0.4f, o.stern + 1.0f, 1.0f, deck + castle + 4.0f,
                  o.stern + 3.0f, "E8C040");
    return scene;
}

// The collider of a model: every box but the flags (which wave and are shown one at a time) as
// the voxels of a grid of COLLIDER_CELL units that it overlaps; the ports evenly along the
// gun-deck stripe of each side, as many as the type's cannons need; the masts' height.
constexpr float COLLIDER_CELL = 2.0f;

std::vector<std::uint8_t> ShipCollider(int type, const CScene& scene)
{
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    std::vector<const SBox*> solid;
    for (const SBox& b : scene.Boxes()) {
        if (b.name.rfind("Flagge", 0) == 0)
            continue;
        solid.push_back(&b);
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], b.lo[a]);
            hi[a] = std::max(hi[a], b.hi[a]);
        }
    }
    CShipCollider::SContents c;
    std::int32_t size[3];
    for (int a = 0; a < 3; ++a) {
        size[a] = std::int32_t(std::ceil((hi[a] - lo[a]) / COLLIDER_CELL)) + 1;
        c.fileMatrix.m[a][a] = 1.0f / COLLIDER_CELL;
        c.fileMatrix.m[3][a] = -lo[a] / COLLIDER_CELL;
    }
    c.fileMatrix.m[3][3] = 1.0f;
    c.sizeX = size[0];
    c.sizeY = size[1];
    c.sizeZ = size[2];
    c.voxels.assign(CShipCollider::WordCount(size[0], size[1], size[2]), 0);
    for (const SBox* b : solid) {
        std::int32_t from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            from[a] = std::max(0, std::int32_t(std::floor((b->lo[a] - lo[a]) / COLLIDER_CELL)));
            to[a] = std::min(size[a] - 1, std::int32_t(std::ceil((b->hi[a] - lo[a]) / COLLIDER_CELL)) - 1);
        }
        for (std::int32_t z = from[2]; z <= to[2]; ++z)
            for (std::int32_t y = from[1]; y <= to[1]; ++y)
                for (std::int32_t x = from[0]; x <= to[0]; ++x) {
                    const std::uint32_t i = std::uint32_t(x + size[0] * (y + size[1] * z));
                    c.voxels[i >> 5] |= 1u << (i & 31);
                }
    }
    if (type != NShipGeometry::TYPES - 1) {
        const int perSide = NShipGeometry::PortsPerSide(std::uint8_t(type));
        for (int i = 0; i < 2 * perSide; ++i) {
            const NShipGeometry::SPort p = NShipGeometry::Port(std::uint8_t(type), i % 2, i / 2);
            constexpr float k = CShipCollider::PORT_SCALE;
            c.ports.push_back({p.x / k, p.y / k, p.z / k});
        }
    }
    c.mastHeight = NShipGeometry::MastHeight(std::uint8_t(type));
    return CShipCollider::Encode(c);
}

// The game's own reading of a written collider: it loads, its body holds the hull's middle at
// half the deck's height, and it has the ports the type's cannons need.
void CheckCollider(int type, const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    CShipCollider collider;
    try {
        collider.Parse(bytes, std::uint8_t(type), name);
    } catch (const NOrvane::CException& e) {
        throw std::runtime_error(name + ": the game refuses the collider: " + e.GetText());
    }
    collider.PlaceAt(NWaves::Identity());
    const float middle =
        (NShipGeometry::Outline(std::uint8_t(type)).shoulder + NShipGeometry::Outline(std::uint8_t(type)).stern) * 0.5f;
    const SVec3 a{0, NShipGeometry::DeckHeight(std::uint8_t(type)) * 0.5f, middle};
    if (!collider.SegmentHits(a, a, 0))
        throw std::runtime_error(name + ": the collider's body misses the hull's middle");
    const SVec3 far{0, -40.0f, middle};
    if (collider.SegmentHits(far, far, 0))
        throw std::runtime_error(name + ": the collider's body reaches far below the water");
    const int guns = CBattleConst::Type(std::uint8_t(type)).guns;
    if (type != NShipGeometry::TYPES - 1 &&
        collider.GetPortCount() < std::min(guns, 2 * CShipCollider::MAX_PORTS_PER_SIDE))
        throw std::runtime_error(name + ": the collider has fewer ports than the type's cannons");
}

void WriteShipModels(const SContext& context)
{
    const std::string source = "ships.txt";
    std::map<int, SShipSource> ships;
    ForEachDataLine(ReadText(context.source / source), source, [&](std::istringstream& words, const LineFault& fail) {
        int type = -1;
        SShipSource s;
        if (!(words >> type >> s.masts >> s.hull >> s.stripe >> s.deck >> s.mast >> s.sail >> s.castle))
            fail("a ship needs its type, masts, five colours and the castle's height");
        if (type < 0 || type >= NShipGeometry::TYPES || ships.count(type) != 0)
            fail("the type must be a new one of 0-17");
        if (s.masts < 0 || s.masts > 4 || s.castle < 0.0f || s.castle > 0.3f)
            fail("at most four masts and a castle of at most 0.3 of the length");
        for (const std::string* c : {&s.hull, &s.stripe, &s.deck, &s.mast, &s.sail})
            if (!IsColour(*c))
                fail("a colour is six hexadecimal digits: " + *c);
        ships[type] = s;
    });
    // The ports follow the cannons of the demo's battle constants, written before the models.
    NVelLib::CArchiveManager archives;
    if (!archives.AddArchive(context.output.string().c_str()))
        throw std::runtime_error("shipmodels: the output folder cannot be read as the data");
    NVelLib::CArchiveManager* previous = NVelLib::g_pArchiveMgr;
    NVelLib::g_pArchiveMgr = &archives;
    struct SRestore {
        NVelLib::CArchiveManager* previous;
        ~SRestore()
        {
            CBattleConst::Reset();
            NVelLib::g_pArchiveMgr = previous;
        }
    } restore{previous};
    CBattleConst::Load();
    std::string list;
    for (int type = 0; type < NShipGeometry::TYPES; ++type) {
        const auto it = ships.find(type);
        if (it == ships.end())
            throw std::runtime_error(source + ": no ship of type " + std::to_string(type));
        const CScene scene = ShipModel(type, it->second);
        const std::string& text = scene.Text();
        std::string reason;
        if (!CShipRenderer::CheckModel(text, it->second.masts, &reason))
            throw std::runtime_error(source + ": the model of type " + std::to_string(type) + " is refused: " + reason);
        WriteBytes(context.output / CShipRenderer::ModelFile(type), text);
        char name[32];
        std::snprintf(name, sizeof name, "Schiff_%02d.col", type);
        const std::vector<std::uint8_t> collider = ShipCollider(type, scene);
        CheckCollider(type, collider, name);
        WriteBytes(context.output / "TM2ShipCollider" / name, std::string(collider.begin(), collider.end()));
        list += std::string(name) + " ; " + CBattleConst::SECTIONS[type] + "\n";
    }
    WriteBytes(context.output / CShipCollider::LIST_FILE, list);
    // Each type's collider as the battle finds it: through the list in the game's data.
    NVelLib::CArchiveManager written;
    if (!written.AddArchive(context.output.string().c_str()))
        throw std::runtime_error("shipmodels: the output folder cannot be read as the data");
    NVelLib::g_pArchiveMgr = &written;
    for (int type = 0; type < NShipGeometry::TYPES; ++type) {
        CShipCollider collider;
        if (!collider.Load(std::uint8_t(type)))
            throw std::runtime_error("shipmodels: the game finds no collider of type " + std::to_string(type));
    }
    NVelLib::g_pArchiveMgr = previous;
    WriteBytes(
        context.output / "SeaBattle" / "Kugel.xml",
        "# A cannon ball in flight.\nnode Kugel\n  geometry Kugel_Eisen box -2.2 -2.2 -2.2 2.2 2.2 2.2 1C1C1C\n");
    WriteBytes(context.output / "SeaBattle" / "Fels.xml",
               "# A rock standing out of the sea: grey stone with a lighter top and the surf at its foot.\n"
               "node Fels\n"
               "  geometry Fels_Gischt box -30 -1 -26 30 1.2 26 E8F0F4\n"
               "  geometry Fels_Fuss box -24 -4 -20 24 14 20 6E6A64\n"
               "  geometry Fels_Mitte box -16 14 -14 14 30 12 7E7A72\n"
               "  geometry Fels_Spitze box -8 30 -8 6 42 5 8E8A80\n");
}

const bool regShipModels = RegisterEntry("shipmodels", WriteShipModels);

}  // namespace

}  // namespace NDemoData
