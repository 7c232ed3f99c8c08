// The voxel collider of a ship type, read from its "Col2" file in "TM2ShipCollider/" (the list
// "TM2ShipCollider/list.txt" names the file of each type, one line per type), against which the
// cannon balls are tested; its cannon ports lay out the ship's decks. Also the sea's wave
// surface, the pose of a ship floating on it and the inverse of an affine matrix.
//
// The voxel grid's matrix takes a point of the ship, as the ship's pose places it (battle units:
// x across with starboard positive, y up, z along towards the bow), to voxel coordinates. The
// ports are stored in collider units, PORT_SCALE of which make one battle unit; the mast height
// is in battle units.
//
// A "Col2" file: "Col2", 16 floats of the matrix (row by row, points are row vectors), sizeX,
// sizeY, sizeZ (signed 32-bit), (sizeX x sizeY x sizeZ + 31) / 32 words of voxel bits (voxel
// x + sizeX x (y + sizeY x z) is bit i mod 32 of word i / 32, least significant first), the
// port count N, N ports of three floats, the mast height, ten kept words, "Col2"; all
// little-endian.
#pragma once

#include "services/CMatrix4.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct SVec3;

class CShipCollider {
public:
    static constexpr int TYPES = 18;
    static constexpr int MAX_PORTS = 120;
    static constexpr int MAX_PORTS_PER_SIDE = 30;
    // The largest grid along one axis, and in all: a collider of more is refused as damaged.
    static constexpr std::int32_t MAX_SIZE = 1024;
    static constexpr std::int64_t MAX_VOXELS = std::int64_t(1) << 24;
    static constexpr std::uint32_t MAX_LIST_BYTES = 4096;
    static constexpr float PORT_SCALE = 6.0104074f;
    static constexpr const char* LIST_FILE = "TM2ShipCollider/list.txt";

    struct SPort {
        float x = 0, y = 0, z = 0;
    };

    // What a collider file holds, as the generator and the tests make one.
    struct SContents {
        CMatrix4 fileMatrix;
        std::int32_t sizeX = 0, sizeY = 0, sizeZ = 0;
        std::vector<std::uint32_t> voxels;
        std::vector<SPort> ports;
        float mastHeight = 0;
        std::uint32_t kept[10] = {};
    };
    static std::vector<std::uint8_t> Encode(const SContents& contents);
    static std::uint32_t WordCount(std::int32_t x, std::int32_t y, std::int32_t z);

    CShipCollider();

    // Loads ship type n's collider through the game's files. False when the list or the file
    // is missing (the type then has no collider); throws NOrvane::CException when the list is
    // longer than 4096 bytes or the file is damaged.
    bool Load(std::uint8_t type);
    // The file that line n of the list names, up to its first carriage return, line feed, space,
    // comma or semicolon; empty past the list's end. Throws NOrvane::CException for a list of
    // more than 4096 bytes.
    static std::string ListEntry(std::span<const std::uint8_t> list, std::uint8_t type);
    // Reads a collider file's bytes; throws NOrvane::CException naming the type and the file on
    // any damage: the signs, sizes out of range, more than 120 ports, more than 30 on a side, a
    // side without ports that the type's cannons need, a file shorter than its contents.
    void Parse(std::span<const std::uint8_t> bytes, std::uint8_t type, const std::string& name);

    // worldToVoxel = inverse(world) x fileMatrix.
    void PlaceAt(const CMatrix4& world);
    bool IsFilled(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // Samples k + 1 points from from to to, each turned into voxel coordinates by the placed
    // matrix and truncated; true at the first filled one.
    bool SegmentHits(const SVec3& from, const SVec3& to, std::uint32_t k) const;

    int GetPortCount() const { return int(m_ports.size()); }
    SPort GetPort(int index) const;
    float GetMastHeight() const { return m_mastHeight; }
    std::int32_t SizeX() const { return m_sizeX; }
    std::int32_t SizeY() const { return m_sizeY; }
    std::int32_t SizeZ() const { return m_sizeZ; }
    const CMatrix4& FileMatrix() const { return m_fileMatrix; }

private:
    std::int32_t m_sizeX = 0, m_sizeY = 0, m_sizeZ = 0;
    std::vector<std::uint32_t> m_voxels;
    std::vector<SPort> m_ports;
    std::uint32_t m_kept[10] = {};
    float m_mastHeight = 0;
    CMatrix4 m_fileMatrix;
    CMatrix4 m_worldToVoxel;
};

// The colliders of the 18 ship types, loaded on first request and kept while a sea battle
// lives: every battle counts itself in, and the last one gone frees them all.
namespace NColliderCache {
// The type's collider, none for a type of 18 or more or one without collider files.
CShipCollider* Get(std::uint8_t type);
void CountIn();
void CountOut();
}  // namespace NColliderCache

namespace NWaves {
// The height of the sea at (x, z) at wave time t.
float WaveHeight(float x, float z, std::int32_t t);
// The pose of a body floating on the waves, from three points (x, z) given clockwise from above:
// the body's origin, a point on its right and a point ahead.
CMatrix4 WavePose(const float p1[2], const float p2[2], const float p3[2], float tiltScale, float heightScale,
                  std::int32_t t);
CMatrix4 Identity();
CMatrix4 InverseAffine(const CMatrix4& m);
// Points are row vectors: (x, y, z, 1) x m.
SVec3 Transform(const SVec3& p, const CMatrix4& m);
}  // namespace NWaves
