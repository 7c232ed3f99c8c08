/*
 * Creates captains, raises their skills, moves them between convoy, tavern and captivity, and
 * saves them. A place is a link held from both sides: the captain names his convoy or character,
 * and that one names him, so a move undoes the old link before it makes the new one. SetToConvoy,
 * GoToTavern, SetCaptive and Destroy all use LeaveConvoy for this, together with the link checks
 * of the convoy. Both creating functions take a slot from g_Captains, fill in the skills and then
 * use the same moves to place the captain.
 */
#include "Simulation/Convoys/CCaptain.h"

#include "Simulation/CHaendler.h"
#include "Simulation/CNames.h"
#include "Simulation/CRandom.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/IGameClock.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Templates/SaveFields.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"

#include "OrvaneException.h"

#include <algorithm>
#include <vector>

SimuArrayDyn<CCaptain, CCaptainHandle> g_Captains;

namespace {
// The comma expression registers the resolver while the program starts and yields true, so the
// constant exists only for that side effect.
const bool g_registered =
    (RegisterHandleResolver(CCaptainHandle::TYPE_ID,
                            [](std::uint32_t v) -> void* { return g_Captains.Get(CCaptainHandle(v)); }),
     true);

// Experience is fixed point with 16 fraction bits, so this is 100.0.
constexpr std::int32_t LEVEL_EXPERIENCE = 100 << 16;

// The create data of a tavern captain: the character type, its town and its captain.
struct STavernCaptainData {
    // The record is handed to CreateElement by its bare address, so the order and width of these
    // fields are a contract with its reader.
    std::uint32_t type;
    std::uint32_t town;
    std::uint32_t captain;
};

// One gain of experience toward the next level of a skill.
void Gain(std::uint8_t& skill, std::int32_t& experience, std::int32_t amount)
{
    // A captive's navigation carries CAPTIVE_BIT and is thus at least 128, so he gains no
    // navigation experience.
    if (skill >= CCaptain::MAX_SKILL)
        return;
    experience += amount;
    if (experience >= LEVEL_EXPERIENCE) {
        // What exceeds the threshold is dropped, not carried into the next level.
        experience = 0;
        ++skill;
    }
}

std::int32_t PerLevel(std::int32_t whole, std::uint8_t skill)
{
    // The gain shrinks with the square of the skill. For barter, with whole = 10, skill 0 gives
    // 10.0 a gain and needs 10 gains for a level; skill 2 gives 10 / 5 = 2.0 and needs 50.
    return (whole << 16) / (std::int32_t(skill) * skill + 1);
}

CHandleList* PlayerCaptives()
{
    CHaendler* player = g_Traders.Get(GetPlayerHandle());
    return player != nullptr && player->GetInfo() != nullptr ? &player->GetInfo()->captives : nullptr;
}
}  // namespace

void CCaptain::SetInUse(CCaptainHandle handle)
{
    Init();
    // Init empties the handle, so it has to be set afterwards.
    OwnHandle = handle;
    InUse = 1;
}

void CCaptain::Init()
{
    OwnHandle = CCaptainHandle();
    // Reset leaves the handle, flags, nation and InUse alone; a caller that wants those cleared
    // does it itself.
    Reset();
    CaptainFlags = 0;
    CaptainNation = 0;
}

void CCaptain::Reset()
{
    Convoy = CConvoyHandle();
    NPC = CNPCHandle();
    TimeMark = 0;
    NavigationExperience = 0;
    CombatExperience = 0;
    BarterExperience = 0;
    Navigation = 0;
    Barter = 0;
    Combat = 0;
    FirstName = 255;
    LastName = 255;
}

void CCaptain::Free()
{
    g_Captains.Free(OwnHandle);
    InUse = 0;
}

void CCaptain::MoveFrom(CCaptain& source)
{
    if (!source.IsInUse()) {
        Init();
        InUse = 0;
        return;
    }
    *this = source;
    source.OwnHandle = CCaptainHandle();
}

std::uint32_t CCaptain::GetWage() const
{
    // Skills 2, 1 and 3 give 6 x 5 + 5 = 35.
    return std::uint8_t(Navigation + Barter + Combat) * 5u + 5u;
}

bool CCaptain::IsExperienced() const
{
    return std::uint8_t(Navigation + Barter + Combat) >= EXPERIENCE_NEEDED;
}

CKonvoi* CCaptain::GetConvoy() const
{
    return g_Convoys.Get(Convoy);
}

void CCaptain::SetNameIndices(std::uint32_t v)
{
    // 25599 is 99 x 256 + 255, so both indices end up in 0 to 99. For 2660 the first name is 10,
    // and the last name, 100, becomes 0.
    FirstName = v > 25599 ? 0 : std::uint8_t(v >> 8);
    LastName = (v & 0xff) >= 100 ? 0 : std::uint8_t(v & 0xff);
}

void CCaptain::AddNavigationExperience()
{
    // The division by 85 makes this the slowest skill: at skill 0 a call adds 771 of the 6553600
    // needed, so a level takes 8501 calls.
    Gain(Navigation, NavigationExperience, PerLevel(1, Navigation) / 85);
}

void CCaptain::AddBarterExperience()
{
    const std::uint32_t now = g_Welt.GetTime();
    // More than 768 time units must pass between two gains. The second test is needed because
    // SetCaptive puts TimeMark ahead of now, where the unsigned difference wraps to a large value.
    if (now - TimeMark <= 768 || now < TimeMark)
        return;
    TimeMark = now;
    Gain(Barter, BarterExperience, PerLevel(10, Barter));
}

void CCaptain::AddExperience()
{
    Gain(Combat, CombatExperience, PerLevel(7, Combat));
}

void CCaptain::AlterSkill(int index, int delta)
{
    std::uint8_t* skill = index == SKILL_BARTER       ? &Barter
                          : index == SKILL_COMBAT     ? &Combat
                          : index == SKILL_NAVIGATION ? &Navigation
                                                      : nullptr;
    if (skill == nullptr)
        return;
    // The sum is read as a signed 8-bit value: 1 - 3 becomes 254, has the top bit set and ends as
    // 0, while 4 + 3 is cut to 5.
    const std::uint8_t v = std::uint8_t(*skill + delta);
    *skill = (v & 0x80) != 0 ? 0 : std::min(v, MAX_SKILL);
}

bool CCaptain::TavernCharacterRefersBack() const
{
    const CNPC* npc = GetNPCHandler().Get(NPC);
    return npc != nullptr && npc->GetCaptain() == OwnHandle;
}

void CCaptain::LeaveConvoy()
{
    const CConvoyHandle old = Convoy;
    // The link is emptied first, because ValidateCaptainLink drops the convoy's captain only when
    // he no longer names that convoy.
    Convoy = CConvoyHandle();
    if (CKonvoi* convoy = g_Convoys.Get(old)) {
        if (convoy->Captain == OwnHandle)
            convoy->ValidateCaptainLink();
    } else if (IsCaptive()) {
        if (CHandleList* captives = PlayerCaptives())
            captives->Remove(OwnHandle);
    }
}

void CCaptain::SetToConvoy(CConvoyHandle convoyHandle)
{
    CKonvoi* target = g_Convoys.Get(convoyHandle);
    if (target == nullptr)
        return;
    CStadtHandle fromTavern;
    CConvoyHandle fromConvoy;
    if (const CNPC* npc = GetNPCHandler().Get(NPC)) {
        // A character that still names this captain has to let go of him first. One that names
        // someone else is only a stale link, which is dropped, but its town still counts as the
        // place he came from.
        if (npc->GetCaptain() == OwnHandle)
            throw NOrvane::CException(0, "Cannot set captain to convoy while an NPC holds reference to handle");
        NPC = CNPCHandle();
        fromTavern = npc->GetTown();
    } else if (g_Convoys.Get(Convoy) != nullptr) {
        fromConvoy = Convoy;
    }
    // Leaving comes before the look at the target's captain. This frees the old convoy for a swap,
    // and a captain sent to the convoy he is already on does not meet himself there.
    LeaveConvoy();
    CCaptain* other = target->GetCaptain();
    if (other != nullptr && other != this) {
        // The displaced captain takes the place this one came from: if A moves from convoy 1 to
        // convoy 2, B of convoy 2 goes to convoy 1. Without an old convoy or tavern town he is
        // destroyed.
        if (g_Convoys.Get(fromConvoy) != nullptr && !(fromConvoy == convoyHandle))
            other->SetToConvoy(fromConvoy);
        else if (g_Towns.Get(fromTavern) != nullptr)
            other->GoToTavern(fromTavern);
        else
            other->Destroy();
    }
    // The captain must name the convoy before SetCaptain is called, which ignores one who does
    // not.
    Convoy = convoyHandle;
    target->SetCaptain(OwnHandle);
}

void CCaptain::GoToTavern(CStadtHandle town)
{
    // A captain already in a tavern keeps his character, and only its town changes.
    if (TavernCharacterRefersBack()) {
        GetNPCHandler().Get(NPC)->SetTown(town);
        return;
    }
    if (g_Towns.Get(town) == nullptr)
        return;
    // An unknown town has been turned away by now, so that case leaves the captain where he was.
    LeaveConvoy();
    CNPCHandler& npcs = GetNPCHandler();
    // The tavern captain is a character kind of the town characters; without it registered the
    // captain stays without a place.
    if (!npcs.IsRegistered(NPC_TAVERN_CAPTAIN))
        return;
    const STavernCaptainData data{NPC_TAVERN_CAPTAIN, town.GetValue(), OwnHandle.GetValue()};
    NPC = npcs.CreateElement(&data);
    Convoy = CConvoyHandle();
}

int CCaptain::SetCaptive()
{
    if (GetNPCHandler().Get(NPC) != nullptr)
        throw NOrvane::CException(0, "Cannot set tavern captain to be captive on a convoy!");
    const CKonvoi* convoy = g_Convoys.Get(Convoy);
    if (convoy == nullptr)
        return 0;
    CaptainNation = convoy->Nation;
    // The mark lies 7680 to 12544 time units ahead, in steps of 256.
    TimeMark = g_Welt.GetTime() + (GameClock().GetRandom().Next() % 20) * 256 + 7680;
    LeaveConvoy();
    if (CHandleList* captives = PlayerCaptives()) {
        // Removing before adding keeps the captain in the list once.
        captives->Remove(OwnHandle);
        captives->Add(OwnHandle);
    }
    Navigation |= CAPTIVE_BIT;
    return 1;
}

void CCaptain::Destroy()
{
    // The character is asked first, so that a refused destruction changes nothing.
    if (TavernCharacterRefersBack())
        throw NOrvane::CException(0, "Cannot destroy captain while an NPC holds reference handle. Use NPCDestroy()");
    // This has to come before Reset, which clears the convoy link and the captive bit that
    // LeaveConvoy goes by.
    LeaveConvoy();
    NPC = CNPCHandle();
    const CCaptainHandle own = OwnHandle;
    Reset();
    CaptainFlags = 0;
    CaptainNation = 0;
    g_Captains.Free(own);
    InUse = 0;
}

// The record: the captain's handle and whether the slot is in use (0 or 1); a captain in use
// follows with his places, skills, names and experience. A free slot reads as a reset captain.
template <class V>
void CCaptain::Fields(V& v)
{
    v.Handle(OwnHandle);
    // The writer stores any nonzero InUse as 1; the reader overwrites this local with the stored
    // value, and the rest of the record depends on it.
    std::uint8_t inUse = InUse != 0 ? 1 : 0;
    v.U8(inUse);
    if constexpr (V::IS_READER) {
        v.AtMost(inUse, 1, MODULE, BAD_IN_USE);
        InUse = inUse;
        if (inUse == 0)
            Reset();
    }
    if (inUse == 0)
        return;
    v.Handle(Convoy);
    v.Handle(NPC);
    v.U8(Navigation);
    v.U8(Barter);
    v.U8(Combat);
    v.U8(FirstName);
    v.U8(LastName);
    v.U8(CaptainNation);
    v.U32(TimeMark);
    // The experience values are stored as navigation, combat, barter, unlike the skills above;
    // saved records depend on this order.
    v.S32(NavigationExperience);
    v.S32(CombatExperience);
    v.S32(BarterExperience);
    v.U16(CaptainFlags);
}

void CCaptain::MemoryWrite(CMemStream& s) const
{
    WriteFields(s, *this);
}

void CCaptain::MemoryRead(CMemStream& s, std::uint32_t version)
{
    ReadFields(s, version, *this);
}

CCaptain* CreateCaptain(CStadtHandle town, std::uint32_t points, std::uint32_t nation, std::uint16_t names)
{
    // The town is checked before a slot is taken, so a refusal has nothing to give back.
    if (g_Towns.Get(town) == nullptr)
        return nullptr;
    CCaptain* captain = g_Captains.Get(g_Captains.Alloc());
    if (captain == nullptr)
        return nullptr;
    captain->TimeMark = g_Welt.GetTime();
    CRandom& random = GameClock().GetRandom();
    std::vector<std::uint8_t*> candidates = {&captain->Navigation, &captain->Barter, &captain->Combat};
    // Each point goes to a randomly drawn skill. A full skill leaves the draw without costing a
    // point, so 15 points always end as 5, 5, 5.
    for (std::uint32_t left = std::min<std::uint32_t>(points, 15); left > 0 && !candidates.empty();) {
        const std::size_t f = candidates.size() >= 2 ? random.Next() % candidates.size() : 0;
        if (*candidates[f] >= CCaptain::MAX_SKILL) {
            candidates.erase(candidates.begin() + std::ptrdiff_t(f));
            continue;
        }
        ++*candidates[f];
        --left;
    }
    captain->CaptainNation = nation <= 3 ? std::uint8_t(nation) : 0;
    // With 0xffff the name pools choose the least used names of the nation.
    if (names != 0xffff) {
        captain->FirstName = std::uint8_t(names >> 8);
        captain->LastName = std::uint8_t(names & 0xff);
    } else {
        g_Names.CreateRandomName(captain->FirstName, captain->LastName, std::uint8_t(random.Next() % 100), nation);
    }
    captain->GoToTavern(town);
    return captain;
}

CCaptain* CreateConvoyCaptain(CConvoyHandle convoyHandle)
{
    const CKonvoi* convoy = g_Convoys.Get(convoyHandle);
    if (convoy == nullptr)
        return nullptr;
    CCaptain* captain = g_Captains.Get(g_Captains.Alloc());
    if (captain == nullptr)
        return nullptr;
    CRandom& random = GameClock().GetRandom();
    // One draw serves several values: bits 0, 4 and 8 decide separate skills, and the low byte
    // also goes into the name choice. For c = 0x110 an ordinary captain gets navigation 0, barter
    // 1 and combat 1.
    const std::uint32_t c = random.Next();
    std::uint8_t d = convoy->Nation;
    // A convoy without a nation of 0 to 3 lends the captain its town's nation, or a random one
    // when it has no town.
    if (d > 3) {
        const CStadt* town = convoy->Town.Resolve();
        d = town != nullptr ? town->GetNation() : std::uint8_t(random.Next() & 3);
    }
    captain->Reset();
    captain->TimeMark = g_Welt.GetTime();
    // The pirate flag outranks the convoy's type.
    const std::uint32_t kind = (convoy->Flags & CONVOY_FLAG_PIRATE) != 0 ? std::uint32_t(CONVOY_PIRATE) : convoy->Type;
    switch (kind) {
    case CONVOY_PIRATE:
    case CONVOY_MILITARY:
        captain->CaptainFlags |= CCaptain::FLAG_PIRATE_OR_MILITARY;
        // These captains get no name, so both indices stay 255 from Reset.
        captain->Navigation = captain->Barter = captain->Combat = 3;
        if (kind == CONVOY_MILITARY)
            captain->CaptainNation = d;
        break;
    case CONVOY_PIRATE_SPARING:
        captain->Barter = std::uint8_t(c % 6);
        captain->Navigation = std::uint8_t((c >> 4) & 1);
        captain->Combat = std::uint8_t((c >> 8) & 1);
        captain->CaptainFlags |= CCaptain::FLAG_SPARING_PIRATE;
        g_Names.CreateRandomName(captain->FirstName, captain->LastName, std::uint8_t(c), d);
        break;
    case CONVOY_PLAYER:
    case CONVOY_AI_TRADER:
    case CONVOY_TRANSPORT:
    case CONVOY_TREASURE:
    case CONVOY_MISSION:
        captain->CaptainNation = d;
        captain->Navigation = std::uint8_t(c & 1);
        captain->Barter = std::uint8_t((c >> 4) & 1);
        captain->Combat = std::uint8_t((c >> 8) & 1);
        g_Names.CreateRandomName(captain->FirstName, captain->LastName, std::uint8_t(c), d);
        break;
    default:
        // No captain for this kind: the record taken goes back.
        g_Captains.Free(captain->GetHandle());
        return nullptr;
    }
    // The new captain comes from no convoy or tavern, so a captain already on this convoy is
    // destroyed by the move.
    captain->SetToConvoy(convoyHandle);
    return captain;
}
