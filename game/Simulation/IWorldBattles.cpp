/*
 * Gives callers the connected battles, or a substitute that behaves like an empty list. Without
 * battles AllowSave answers true, so saving is not held up, and Write and Read leave the stream
 * where it stands.
 */
#include "Simulation/IWorldBattles.h"

#include "Simulation/Templates/TConnected.h"

namespace {

class CNoWorldBattles final : public IWorldBattles {
public:
    void Clear() override {}
    bool AllowSave() const override { return true; }
    bool HasBattleAtTown(CStadtHandle) const override { return false; }
    bool Step(CBattleHandle&) override { return false; }
    bool IsSeaBattle(CBattleHandle) const override { return false; }
    bool GetSides(CBattleHandle, BattleSides&) const override { return false; }
    void Write(CMemStream&) override {}
    void Read(CMemStream&, std::uint32_t) override {}
};

using CSide = TConnected<IWorldBattles, CNoWorldBattles>;

}  // namespace

IWorldBattles& WorldBattles()
{
    return CSide::Get();
}

void ConnectWorldBattles(IWorldBattles* battles)
{
    CSide::Connect(battles);
}
