// The picture of a town's harbour: one model for each convoy lying in the town (a ship of its
// lead ship's type) and for each of the player's ships laid up there, each at a berth with its
// flag and its condition. The town's place lists build it on demand when the town is shown and
// keep it in step as convoys arrive, change and leave; the town view draws it.
#pragma once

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

    // The flag model of the flag: 9 a nation's, 0 the player's, 8 none.
    std::uint8_t FlagModel() const { return flag <= 3 ? 9 : flag == 5 ? 0 : 8; }
    // The condition in per cent, 0-100.
    std::uint8_t ConditionPercent() const;
};

class CHarbourPicture {
public:
    // The berths: the first point (x, y), then count pairs of bytes (column, row), and the
    // setting byte (the harbour's direction in eighths).
    CHarbourPicture(const std::uint8_t* berths, int count, std::uint8_t setting, std::uint8_t x, std::uint8_t y);

    int BerthCount() const { return static_cast<int>(m_berths.size() / 2); }
    // Column and row of berth i.
    std::uint8_t BerthColumn(int i) const { return m_berths[std::size_t(2 * i)]; }
    std::uint8_t BerthRow(int i) const { return m_berths[std::size_t(2 * i + 1)]; }
    std::uint8_t Setting() const { return m_setting; }

    // Adds a model for the handle, or sets the one it has: type, flag, battle mark and flag bit.
    // A new model takes the first free berth.
    SHarbourModel& AddOrUpdateShip(std::uint8_t shipType, std::uint32_t handle, std::uint8_t flag, bool isConvoy,
                                   bool inBattle, bool flagBit);
    // The model of the handle, or null; models that have sailed out are dropped first.
    SHarbourModel* FindShip(std::uint32_t handle);
    // Takes the model away at once (now), or lets it sail out first; its berth is freed and goes
    // to the first ship waiting for one.
    void RemoveShip(std::uint32_t handle, bool now);
    // A model that has sailed out of sight is done and goes; its berth goes to a waiting ship.
    void SetSailedOut(std::uint32_t handle);
    void Clear() { m_models.clear(); }

    const std::vector<SHarbourModel>& Models() const { return m_models; }

private:
    void PurgeSailedOut();
    int FreeBerth() const;
    void GiveFreedBerths();

    std::vector<std::uint8_t> m_berths;
    std::uint8_t m_setting = 0;
    std::vector<SHarbourModel> m_models;
};
