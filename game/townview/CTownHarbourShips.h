// The ships lying in the shown town's harbour, as the town's harbour picture holds them, each at
// a berth on the water before the trade docks, its bow turned toward the docks. The town's 3D scene
// draws them as the ship models of the sea battle, through the same ship renderer; a convoy that
// comes in from the sea sails in to its berth, bow first, turning to its berth's pose on the way;
// a ship that left for the sea turns its bow to the sea and sails out of the harbour before it
// goes from the picture.
#pragma once

#include "Simulation/Templates/CObjectHandle.h"
#include "townview/CShipRenderer.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CHarbourPicture;
class CHouseMap;
class CStadt;

// One ship at its berth.
struct SHarbourShip {
    // The convoy's handle (isConvoy), or the laid-up ship's.
    std::uint32_t handle = 0;
    bool isConvoy = false;
    std::uint8_t shipType = 0;
    // The berth's number, 0 the one nearest the docks.
    int berth = 0;
    // The middle of the ship's waterline, in map units.
    float x = 0, y = 0;
    // The flag it shows: a nation 0-4, 5 the player's (and a ship in a battle).
    std::uint8_t flagKind = 5;
    // Its condition out of 100.
    std::uint8_t condition = 100;
    // Bit 18 of the convoy's flags, shown with its flag.
    bool flagMark = false;
    bool inBattle = false;
    // The player's ship (it came under the player's flag): its marker on the town map is his.
    bool type5 = false;
    // How far it is out, 0 at its berth, 1 out of the harbour.
    float out = 0;
    // It sails in from the sea to its berth (else, when out, it sails out).
    bool arriving = false;
};

class CTownHarbourShips {
public:
    static constexpr int MAX_BERTHS = 10;
    static constexpr int SHIP_TYPES = 18;
    // Berths lie this far apart across the way to the sea (map units).
    static constexpr float BERTH_SPACING = 200;
    // A ship at its berth lies turned this far (radians) from the line to the docks.
    static constexpr float BERTH_TURN = 0.7f;
    // How far the sails of a ship at its berth are set.
    static constexpr float BERTH_SAILS = 0.35f;

    // The berths of a town's harbour: from the trade docks' site toward the sea (the map's ship
    // side, else its sea side), the first open water deep enough for a ship, spread to both
    // sides of the docks. None without docks or without water before them.
    void FindBerths(const CHouseMap& map);
    const std::vector<std::array<float, 2>>& Berths() const { return m_berths; }
    // Builds the town's harbour picture on these berths (once: a picture built before is kept) and
    // shows what it holds.
    void Create(CStadt& town);
    // The ships as the picture holds them now (the models at a berth of this view); a ship
    // sailing in or out moves on with the frame time (the trip takes SAIL_OUT_SECONDS), one asked
    // to sail out while it sails in turns once it is in, and a ship sailing out is let go by the
    // picture once out.
    void Update(CHarbourPicture* picture, float frameSeconds);
    // Seconds a ship takes to sail out of the harbour.
    static constexpr float SAIL_OUT_SECONDS = 20;
    // The flag colour of a flag kind (0-3 the nations, 4 none, 5 the player's).
    static std::uint32_t FlagColour(std::uint8_t flagKind);
    void Clear();
    const std::vector<SHarbourShip>& Ships() const { return m_ships; }

    // The direction a ship's bow points on the map: turned toward the docks at its berth, toward
    // the sea once it sails out.
    std::array<float, 2> Bow(const SHarbourShip& ship) const;
    // The ships as the ship renderer shows them, in the world of the view whose map starts at
    // the origin (the view's pixel offset).
    std::vector<CShipRenderer::SHarbourPose> Poses(float originX, float originY) const;
    // The box the ship's model covers in the view (pixels): hull, masts and flag; false for a
    // type without a model.
    bool ScreenRect(const SHarbourShip& ship, float visLeft, float visTop, float inverseZoom, int& left, int& top,
                    int& width, int& height) const;

private:
    std::vector<std::array<float, 2>> m_berths;
    // The direction from the docks toward the sea.
    float m_seaX = 0, m_seaY = 1;
    std::uint8_t m_side = 0;
    std::vector<SHarbourShip> m_ships;
    // How far each ship sailing in or out is out, by handle.
    struct STrip {
        std::uint32_t handle = 0;
        float out = 0;
        bool arriving = false;
    };
    std::vector<STrip> m_sailing;
};
