// The picture of a town's harbour: one model for each convoy lying in the town (a ship of its
// lead ship's type) and for each of the player's ships laid up there, each at a berth with its
// flag and its condition. The town's place lists build it on demand when the town is shown and
// keep it in step as convoys arrive, change and leave; the town view draws it. Convoys sail in
// and out; the player's laid-up ships lie still, one of each ship type at a berth while the others
// of that type wait behind it. Each berth knows what lies there (kind: 1 for a ship that sails in
// and out, plus 2 for the player's), so that when every berth is taken the player's ships take
// the berth of a stranger and a convoy that of a ship lying still; the last berth is the special
// one, which a special model always takes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct SHarbourModel {
    // The convoy's handle (isConvoy), or the laid-up ship's.
    std::uint32_t handle = 0;
    bool isConvoy = false;
    std::uint8_t shipType = 0;
    // The flag shown: a nation 0-3, 4 none, 5 the player's.
    std::uint8_t flag = 5;
    bool inBattle = false;
    // Bit 18 of the convoy's flags, shown with its flag.
    bool flagBit = false;
    // Condition value out of its maximum (hull out of the most hull, or per cent out of 100).
    std::int32_t condition = 100;
    std::int32_t conditionMax = 100;
    // The berth it lies at (0 the first), -1 when every berth was taken.
    int berth = -1;
    // It sails out of the harbour (a convoy that left for the sea) and goes once it is out.
    bool sailingOut = false;
    bool sailedOut = false;
    // It was asked to sail in from the sea to its berth; the view that shows it starts the trip
    // and takes the request.
    bool sailIn = false;
    // Its group (the ship type): of the ships of a group that lie still, one holds a berth.
    std::uint8_t group = 0;
    // It sails in and out (a convoy), or lies still (a laid-up ship).
    bool moving = true;
    // It always takes the special berth.
    bool special = false;
    // It flies the player's flag (flag kind 5) since it came: the player's model.
    bool type5 = false;

    // The flag model of the flag: 9 a nation's, 0 the player's, 8 none.
    std::uint8_t FlagModel() const { return flag <= 3 ? 9 : flag == 5 ? 0 : 8; }
    // The condition in per cent, 0-100.
    std::uint8_t ConditionPercent() const;
};

class CHarbourPicture {
public:
    static constexpr int MAX_BERTHS = 256;
    static constexpr int GROUPS = 32;
    // The berths: count pairs of bytes (column, row), then the special berth (x, y) as the last
    // (at most 256 in all), and the setting byte (the harbour's direction in eighths).
    CHarbourPicture(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x, std::uint8_t y);

    int BerthCount() const { return static_cast<int>(m_berths.size() / 2); }
    // Column and row of berth i.
    std::uint8_t BerthColumn(int i) const { return m_berths[std::size_t(2 * i)]; }
    std::uint8_t BerthRow(int i) const { return m_berths[std::size_t(2 * i + 1)]; }
    std::uint8_t Setting() const { return m_setting; }

    // Adds a model for the handle, or sets the one it has: type, flag, battle mark and flag bit;
    // a model there already stops sailing out. A new model of a ship that moves, or the first of
    // its group that lies still, takes a berth (the special one when special); the others of the
    // group wait without one. With sailIn the model sails in from the sea to its berth.
    SHarbourModel& AddOrUpdateShip(std::uint8_t shipType, std::uint32_t handle, std::uint8_t flag, bool isConvoy,
                                   bool inBattle, bool flagBit, bool moving = true, bool sailIn = false,
                                   bool special = false);
    // The model of the handle, or null; models that have sailed out are dropped first.
    SHarbourModel* FindShip(std::uint32_t handle);
    // Takes the model away at once (now), or lets it sail out first. A ship lying still hands its
    // berth to the next of its group; other freed berths go to the first ships waiting for one.
    void RemoveShip(std::uint32_t handle, bool now);
    // A model that has sailed out of sight is done and goes; its berth goes to a waiting ship.
    void SetSailedOut(std::uint32_t handle);
    // The view took the model's request to sail in.
    void TakeSailIn(std::uint32_t handle);
    // Removes every model and frees every berth.
    void Clear();

    const std::vector<SHarbourModel>& Models() const { return m_models; }
    // The handle lying at a berth (-1 none), the kind of what lies there, the berth freed last,
    // and the ships of a group lying still.
    std::int64_t BerthKey(int berth) const;
    std::uint8_t BerthKind(int berth) const;
    int LastFreed() const { return m_lastFreed; }
    int Waiting(int group) const { return group >= 0 && group < GROUPS ? m_waiting[std::size_t(group)] : 0; }

private:
    void PurgeSailedOut();
    // A berth for the handle whose occupant is of the kind: the one freed last when it is free,
    // else the first free one, else one whose occupant is of a lower kind (taken from it); -1 none.
    int AllocateBerth(std::uint32_t handle, std::uint8_t kind);
    void FreeBerth(std::uint32_t handle);
    void GiveFreedBerths();

    std::vector<std::uint8_t> m_berths;
    std::uint8_t m_setting = 0;
    std::vector<SHarbourModel> m_models;
    std::vector<std::int64_t> m_keys;
    std::vector<std::uint8_t> m_kinds;
    int m_lastFreed = -1;
    std::array<int, GROUPS> m_waiting{};
};
