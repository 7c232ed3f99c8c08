// A captain: a small record in the world's captain slot array with three skills (navigation,
// barter, combat) that grow with experience, a daily wage by skill, and a place: a convoy, a
// town's tavern (as a tavern-captain character) or the player's list of captives.
#pragma once

#include "Simulation/Templates/CMemStream.h"
#include "Simulation/Templates/CObjectHandle.h"
#include "Simulation/Templates/SimuArrayDyn.h"

#include <cstdint>

class CKonvoi;

class CCaptain {
public:
    static constexpr const char* MODULE = "captain";
    static constexpr std::int32_t BAD_IN_USE = 104;
    // Skill indices of AlterSkill (the script constants CSKILL_*).
    static constexpr int SKILL_BARTER = 0;
    static constexpr int SKILL_COMBAT = 1;
    static constexpr int SKILL_NAVIGATION = 2;
    static constexpr std::uint8_t MAX_SKILL = 5;
    static constexpr std::uint8_t CAPTIVE_BIT = 0x80;
    // The sum of the three skills a captain needs to run an automatic trade route.
    static constexpr std::uint8_t EXPERIENCE_NEEDED = 4;
    static constexpr std::uint16_t FLAG_PIRATE_OR_MILITARY = 0x1;
    static constexpr std::uint16_t FLAG_SPARING_PIRATE = 0x2;
    // The character type of a tavern captain.
    static constexpr std::uint32_t NPC_TAVERN_CAPTAIN = 12;

    // Slot array bookkeeping.
    bool IsInUse() const { return InUse != 0; }
    void SetInUse(CCaptainHandle handle);
    void ClearInUse() { InUse = 0; }
    CCaptainHandle GetHandle() const { return OwnHandle; }

    // An empty record: empty handles, skills 0, names 255, experience 0.
    void Init();
    // Skills, names, time, experience and both links cleared.
    void Reset();
    // Back to the array's free list.
    void Free();
    // Takes over every field; the source's own handle ends empty.
    void MoveFrom(CCaptain& source);

    // (navigation + barter + combat, summed in 8 bits) x 5 + 5.
    std::uint32_t GetWage() const;
    // Navigation + barter + combat, summed in 8 bits, reach EXPERIENCE_NEEDED.
    bool IsExperienced() const;
    CConvoyHandle GetConvoyHandle() const { return Convoy; }
    CKonvoi* GetConvoy() const;
    CNPCHandle GetNPCHandle() const { return NPC; }
    bool IsCaptive() const { return (Navigation & CAPTIVE_BIT) != 0; }
    // First name = v >> 8 (0 above 25599), last name = v & 0xff (0 from 100).
    void SetNameIndices(std::uint32_t v);

    // Experience; each gain is skipped at skill 5 and raises the skill at 100.0.
    void AddNavigationExperience();
    void AddBarterExperience();
    void AddExperience();
    void AlterSkill(int index, int delta);

    // Places.
    void SetToConvoy(CConvoyHandle convoy);
    void GoToTavern(CStadtHandle town);
    // 0 without a convoy, else 1.
    int SetCaptive();
    void LeaveConvoy();
    void Destroy();

    void MemoryWrite(CMemStream& stream) const;
    void MemoryRead(CMemStream& stream, std::uint32_t version);
    // The record's one field list, walked by the writer and the reader.
    template <class V>
    void Fields(V& v);

    CCaptainHandle OwnHandle;
    CConvoyHandle Convoy;
    CNPCHandle NPC;
    std::uint32_t TimeMark = 0;
    std::int32_t NavigationExperience = 0;
    std::int32_t CombatExperience = 0;
    std::int32_t BarterExperience = 0;
    std::uint16_t CaptainFlags = 0;
    std::uint8_t Navigation = 0;
    std::uint8_t Barter = 0;
    std::uint8_t Combat = 0;
    std::uint8_t FirstName = 255;
    std::uint8_t LastName = 255;
    std::uint8_t CaptainNation = 0;
    std::uint8_t InUse = 0;

private:
    // The tavern character when it resolves and still stands for this captain.
    bool TavernCharacterRefersBack() const;
};

// The captains of the world (handle type 8).
extern SimuArrayDyn<CCaptain, CCaptainHandle> g_Captains;

// A tavern captain in the town with min(points, 15) skill points; names 0xffff chooses them from
// the name lists, else first name = names >> 8 and last name = names & 0xff.
CCaptain* CreateCaptain(CStadtHandle town, std::uint32_t points, std::uint32_t nation, std::uint16_t names);
// The captain of a new convoy, its skills drawn by the convoy's kind; null for a convoy that does
// not resolve or a kind without captains.
CCaptain* CreateConvoyCaptain(CConvoyHandle convoy);
