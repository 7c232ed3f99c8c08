// The battle renderer: the 3D ships of a sea battle, drawn by the engine from the ship models of
// the data set ("SeaBattle/Schiff_NN.xml", one per ship type: a hull node "Rumpf", a node
// "Mast_<i>" and a node "Segel_<i>" for each mast, and the three flags "Flagge_0" (the player's),
// "Flagge_1" (a trader's or a navy's) and "Flagge_2" (a pirate's), and the nations' flags
// "Flagge_3" to "Flagge_6" that a ship lying in a harbour flies), the cannon balls
// ("SeaBattle/Kugel.xml") and up to eight rocks ("SeaBattle/Fels.xml"). It keeps the models as
// hidden templates under its own scene node and a copy for each ship of the battle, which every
// frame is placed where the ship sails, heeled by its lean, lowered as it sinks, with its sails
// set as far as the ship has them and the flag of its side. The scene's node and everything in it
// go with Release. The town view's harbour uses the same renderer for the ships lying at its
// berths: each floats on the waves at its berth with its flag, sitting lower, heeling and with
// shorter sails the worse its condition; a ship held in a battle flies the red pennant
// ("Wimpel") over its flag, and a convoy's marked flag shows the white stripe ("Flaggenstreifen").
// A model's fittings lie in two nodes the ship detail setting chooses: "Zierrat" (waterline, gun
// ports, bowsprit) is drawn from detail 1 up, "Feinzierrat" (lantern, tops, the bow's decks) only
// at detail 2, so the lower levels draw fewer parts of every ship.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace NVantorra {
class ITransformationNode;
}
class CSeaBattle;
class CShipBase;

class CShipRenderer {
public:
    static constexpr const char* SCENE = "Scene_SeaBattle";
    static constexpr int ROCK_SLOTS = 8;
    static constexpr int MAX_BALLS = 192;
    static constexpr int FLAG_NODES = 7;
    static constexpr int SLOTS = 15;

    // A harbour ship as the town view shows it.
    struct SHarbourPose {
        int type = 0;
        // The middle of its waterline in the world.
        float x = 0, z = 0;
        // Radians; 0 sails along the world's z axis.
        float heading = 0;
        // The flag node it flies, -1 none.
        int flag = -1;
        // How far its sails are set (0-1) and its condition (0 a wreck, 1 sound).
        float sails = 0.12f;
        float condition = 1;
        // Held in a battle: the pennant over the flag. The convoy's flag mark: the stripe.
        bool battleMark = false;
        bool flagMark = false;
    };

    CShipRenderer() = default;
    ~CShipRenderer();
    CShipRenderer(const CShipRenderer&) = delete;
    CShipRenderer& operator=(const CShipRenderer&) = delete;

    // Where a ship type's mast (0 from the stern) stands along the hull, how high its top is and
    // the yard its sails hang from, in ship units; the models are made by the same measures.
    static float MastAlong(int type, int mast, int masts);
    static float MastTop(int type, int mast, int masts);
    static float SailTop(int type, int mast, int masts);
    // The model file of a ship type (0-17).
    static std::string ModelFile(int type);
    // True when a model's scene text holds what the renderer needs of a type with the masts;
    // otherwise false with the reason.
    static bool CheckModel(const std::string& text, int masts, std::string* reason = nullptr);

    // Loads the templates into a new scene node; false without the engine's object factory.
    bool Init(CSeaBattle* battle);
    void Release();
    bool IsReady() const { return m_scene != nullptr; }
    // The player's ship detail setting (0-2, clamped): the fittings each ship shows.
    void SetDetail(int detail);
    int Detail() const { return m_detail; }
    // The fitting nodes shown from a detail level up.
    static constexpr const char* FITTINGS = "Zierrat";
    static constexpr const char* FINE_FITTINGS = "Feinzierrat";
    static constexpr const char* BATTLE_PENNANT = "Wimpel";
    static constexpr const char* FLAG_STRIPE = "Flaggenstreifen";
    // A rock slot (0-7) shown at (x, y, z) or hidden.
    void ShowObstacle(int slot, bool on, float x, float y, float z);

    // Puts every ship, ball and rock of the battle where it is now.
    void Update(const CSeaBattle& battle);
    // Shows the ships lying in a harbour, one slot each (the first SLOTS), floating on the waves
    // of the wave time; the other slots are hidden.
    void ShowHarbour(const std::vector<SHarbourPose>& ships, std::int32_t waveTime);
    // The flag node a harbour ship of a flag kind flies: the player's (5) his own, a nation's
    // (0-3) its own, none (4) none.
    static int HarbourFlag(std::uint8_t flagKind);
    // Draws the scene through the matrices handed to the 3D renderer last.
    void Draw();

    int ShipCount() const;
    int VisibleBalls() const { return m_visibleBalls; }
    // The copy of a slot's ship, null for none.
    NVantorra::ITransformationNode* ShipNode(std::uint8_t slot) const;
    // The flag a ship shows: 0 the player's, 2 a pirate's, 1 the others'.
    static int FlagOf(const CShipBase& ship);

private:
    static constexpr int UNSET_FLAG = -2;
    static constexpr int UNSET = -1;
    struct SShip {
        NVantorra::ITransformationNode* node = nullptr;
        int type = -1;
        int masts = 0;
        int flag = -1;
        // The marks (bit 0 the pennant, bit 1 the stripe) and the detail shown, UNSET anew.
        int marks = UNSET;
        int detail = UNSET;
    };
    NVantorra::ITransformationNode* Template(int type);
    SShip* ShipOf(std::uint8_t slot, int type);
    // Gives a shown ship its matrix (rows: across, up, along, place), its sails set as far as
    // the share (torn ones hang shorter), the flag node (-1 none) and its marks (bits as SShip's).
    void Pose(SShip& s, const float (&matrix)[16], float sailSet, int flag, int marks);
    // Shows the fittings of the renderer's detail when the ship shows another.
    void ApplyDetail(SShip& s);
    void HideFrom(std::size_t slot);

    NVantorra::ITransformationNode* m_scene = nullptr;
    NVantorra::ITransformationNode* m_templates = nullptr;
    NVantorra::ITransformationNode* m_shipsNode = nullptr;
    NVantorra::ITransformationNode* m_ballsNode = nullptr;
    std::map<int, NVantorra::ITransformationNode*> m_typeTemplates;
    std::array<SShip, SLOTS> m_ships{};
    std::vector<NVantorra::ITransformationNode*> m_balls;
    std::array<NVantorra::ITransformationNode*, ROCK_SLOTS> m_rocks{};
    int m_visibleBalls = 0;
    int m_detail = 2;
};
