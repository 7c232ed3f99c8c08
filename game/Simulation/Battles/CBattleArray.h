// The world's battles: a pointer slot array that owns them. Adding a battle puts it at the front,
// so the battles are stepped newest first. All ten kinds are CBattle, so the array holds those.
#pragma once

#include "Simulation/Battles/CBattle.h"
#include "Simulation/Templates/SimuArrayPointer.h"

class CBattleArray : public SimuArrayPointer<CBattle, CBattleHandle> {
    using Base = SimuArrayPointer<CBattle, CBattleHandle>;

public:
    CBattleArray();

    // Gives the battle a slot and its handle and switches the game flow's battle timing on. A
    // null battle and one that has a slot already are left as they are.
    CBattleHandle Add(CBattle* battle);
    // Deletes the battle and frees its slot when the handle is live and the battle finished.
    void RemoveIfFinished(CBattleHandle handle);
    // Takes a freshly made battle into the array and sets it up there. A null battle gives the
    // empty handle; a full array takes nothing, and the battle is deleted.
    template <class TBattle, class TSetup>
    CBattleHandle AddNew(TBattle* battle, TSetup&& setup)
    {
        const CBattleHandle handle = Add(battle);
        if (handle.IsEmpty()) {
            delete battle;
            return handle;
        }
        setup(*battle);
        return handle;
    }

    CBattle* GetBattle(CBattleHandle handle) const;
    CSeaBattle* GetSeaBattle(CBattleHandle handle) const;
    CBattle* GetLandBattle(CBattleHandle handle) const;
    CBattle* GetAutoBattle(CBattleHandle handle) const;
    CBattleHandle FindHarbourBattleForTown(CStadtHandle town) const;
    CBattle* FindLandBattleForTown(CStadtHandle town) const;
    bool HasBattleAtTown(CStadtHandle town) const;

    // Iteration along the used chain, newest first.
    CBattle* First() const;
    CBattle* Next(CBattleHandle handle) const;

    void Write(CMemStream& stream) { MemoryWrite(stream); }
    void Read(CMemStream& stream, std::uint32_t version) { MemoryRead(stream, version); }

private:
    CBattle* OfType(CBattleHandle handle, std::uint8_t type) const;
};

// The world's battles, beside the world itself: the world's tick steps them, the savegame holds
// them and the views find the battle they show by its handle.
extern CBattleArray g_Battles;
