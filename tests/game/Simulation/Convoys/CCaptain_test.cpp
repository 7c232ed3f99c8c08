// Captains: wage and experience, their moves between convoys and taverns, and their block.
#include "Simulation/Convoys/CCaptain.h"

#include "OrvaneException.h"
#include "Simulation/CHaendler.h"
#include "Simulation/CWelt.h"
#include "Simulation/Convoys/CKonvoi.h"
#include "Simulation/Templates/CLoadExeption.h"
#include "Simulation/Towns/CNPC.h"
#include "Simulation/Towns/CStadt.h"
#include "support/SimulationFixtures.h"

#include "support/ScopedTypes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A tavern captain as the town characters keep it: it stands for its captain.
class CTavernCaptain : public CNPC {
public:
    CTavernCaptain(CNPCHandle handle, CCaptainHandle captain)
        : CNPC(handle, CCaptain::NPC_TAVERN_CAPTAIN), m_captain(captain)
    {
    }
    CCaptainHandle GetCaptain() const override { return m_captain; }
    void MemoryWrite(CMemStream&) const override {}
    // The creation record is read as 32-bit words: word 1 is the town handle, word 2 the captain
    // handle, and word 0 is not read here. The caller in CreateCaptain() has to lay the record out
    // the same way, or the character would point at the wrong captain.
    static CNPC* Create(CNPCHandle handle, const void* data)
    {
        const auto* d = static_cast<const std::uint32_t*>(data);
        auto* npc = new CTavernCaptain(handle, CCaptainHandle(d[2]));
        npc->m_town = CStadtHandle(d[1]);
        return npc;
    }
    // Fills the loader slot that goes with Create() in the type table. It reads nothing from the
    // stream and yields no character.
    static CNPC* Load(CMemStream&, std::uint32_t) { return nullptr; }
    // Drops only the character's side of the link. The captain still holds its handle to this
    // character until something else clears it.
    void Forget() { m_captain = CCaptainHandle(); }

private:
    CCaptainHandle m_captain;
};

class CaptainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NSimFixtures::Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        // Registered after the pools are emptied, so that a captain created in a tavern gets a
        // CTavernCaptain from here on.
        m_types.Set(CCaptain::NPC_TAVERN_CAPTAIN, &CTavernCaptain::Create, &CTavernCaptain::Load);
    }
    void TearDown() override
    {
        // The characters go before the type table is put back, so no CTavernCaptain outlives the
        // registration of its type.
        GetNPCHandler().Clear();
        m_types.Restore();
        NSimFixtures::Reset();
    }
    static CCaptain& NewCaptain() { return *g_Captains.Get(g_Captains.Alloc()); }
    static CKonvoi& NewConvoy() { return *g_Convoys.Get(g_Convoys.Alloc()); }

private:
    NTestSupport::TScopedTypes<CNPCHandler> m_types{GetNPCHandler()};
};

// The whole captain pool as bytes, so that a test can prove "nothing changed" or "read back the
// same" by comparing two vectors.
std::vector<std::uint8_t> WriteCaptains()
{
    return WriteTwoPass([](CMemStream& s) { g_Captains.MemoryWrite(s); });
}

TEST_F(CaptainTest, WageAndExperienceBySkills)
{
    CCaptain& c = NewCaptain();
    // The two wages fit 5 per skill point plus 5: 1 + 2 + 2 = 5 points give 30, and 1 + 1 + 1 = 3
    // points give 20.
    c.Navigation = 1;
    c.Barter = 2;
    c.Combat = 2;
    EXPECT_EQ(c.GetWage(), 30u);
    EXPECT_TRUE(c.IsExperienced());
    c.Barter = 1;
    c.Combat = 1;
    EXPECT_EQ(c.GetWage(), 20u);
    EXPECT_FALSE(c.IsExperienced());

    // Skills stay within 0 to 5: combat 1 + 9 stops at 5, and barter 1 - 3 stops at 0 instead of
    // wrapping.
    c.AlterSkill(CCaptain::SKILL_COMBAT, 9);
    EXPECT_EQ(c.Combat, 5);
    c.AlterSkill(CCaptain::SKILL_BARTER, -3);
    EXPECT_EQ(c.Barter, 0);
    c.AlterSkill(7, 1);
    // The high byte is the first name and the low byte the last name. 0x63 is 99 and is kept;
    // 25600 + 100 is 0x6464, so both bytes are 100, one too many, and both indices become 0.
    c.SetNameIndices(0x1263);
    EXPECT_EQ(c.FirstName, 0x12);
    EXPECT_EQ(c.LastName, 0x63);
    c.SetNameIndices(25600 + 100);
    EXPECT_EQ(c.FirstName, 0);
    EXPECT_EQ(c.LastName, 0);
}

TEST_F(CaptainTest, NavigationLevelTakesAbout8500TicksAtSea)
{
    CCaptain& c = NewCaptain();
    // The count fits a step of 65536 / 85 = 771 towards 100 << 16 = 6553600: 8500 steps reach
    // 6553500, just short, and the next one crosses it. The level then rises and the experience
    // starts again at 0.
    for (int tick = 0; tick < 8500; ++tick)
        c.AddNavigationExperience();
    EXPECT_EQ(c.Navigation, 0);
    c.AddNavigationExperience();
    EXPECT_EQ(c.Navigation, 1);
    EXPECT_EQ(c.NavigationExperience, 0);
    c.Navigation = 2;
    c.AddNavigationExperience();
    // The step is smaller at a higher skill. In integer arithmetic 65536 / 5 is 13107, and 13107 /
    // 85 gives 154.
    EXPECT_EQ(c.NavigationExperience, 65536 / 5 / 85);
    c.Navigation = 5;
    c.AddNavigationExperience();
    EXPECT_EQ(c.NavigationExperience, 65536 / 5 / 85) << "no gain at skill 5";
}

TEST_F(CaptainTest, BarterExperienceAtMostOncePer768Ticks)
{
    CCaptain& c = NewCaptain();
    // Experience is kept with 16 fraction bits, so one gain is 10 << 16. The gain at 1000 starts
    // the wait: 1768 is exactly 768 ticks later and still too early, 1769 is the first tick that
    // counts.
    g_Welt.SetTime(1000);
    c.AddBarterExperience();
    EXPECT_EQ(c.BarterExperience, 10 << 16);
    c.AddBarterExperience();
    g_Welt.SetTime(1768);
    c.AddBarterExperience();
    EXPECT_EQ(c.BarterExperience, 10 << 16);
    g_Welt.SetTime(1769);
    c.AddBarterExperience();
    EXPECT_EQ(c.BarterExperience, 20 << 16);
    c.AddExperience();
    EXPECT_EQ(c.CombatExperience, 7 << 16);
}

TEST_F(CaptainTest, CreatedInATavernWithAtMost15Points)
{
    const CStadtHandle town = g_Towns.Alloc();
    // Without a town there is no tavern to put the captain in, so the result is null.
    EXPECT_EQ(CreateCaptain(CStadtHandle(), 3, 0, 0x0102), nullptr);
    // Three skills of at most 5 can hold 15 points, so the other 5 of the 20 are lost. Nation 9 is
    // out of range and becomes 0, and 0x0102 splits into the names 1 and 2.
    CCaptain* c = CreateCaptain(town, 20, 9, 0x0102);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Navigation, 5);
    EXPECT_EQ(c->Barter, 5);
    EXPECT_EQ(c->Combat, 5);
    EXPECT_EQ(c->CaptainNation, 0);
    EXPECT_EQ(c->FirstName, 1);
    EXPECT_EQ(c->LastName, 2);
    CNPC* npc = GetNPCHandler().Get(c->GetNPCHandle());
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->GetCaptain() == c->GetHandle());

    CCaptain* few = CreateCaptain(town, 4, 2, 0);
    // Only the sum is checked, which leaves the split over the three skills open.
    EXPECT_EQ(few->Navigation + few->Barter + few->Combat, 4);
    EXPECT_EQ(few->CaptainNation, 2);
}

TEST_F(CaptainTest, CaptainsFromTwoConvoysChangePlaces)
{
    CKonvoi& a = NewConvoy();
    CKonvoi& b = NewConvoy();
    CCaptain& first = NewCaptain();
    CCaptain& second = NewCaptain();
    first.SetToConvoy(a.GetHandle());
    second.SetToConvoy(b.GetHandle());
    EXPECT_EQ(a.GetCaptain(), &first);
    EXPECT_EQ(b.GetCaptain(), &second);

    // The target already has a captain and the newcomer leaves a convoy behind, so the displaced
    // captain takes that free place.
    first.SetToConvoy(b.GetHandle());
    EXPECT_EQ(b.GetCaptain(), &first);
    EXPECT_EQ(a.GetCaptain(), &second);
    EXPECT_TRUE(second.GetConvoyHandle() == a.GetHandle());

    // A third captain without a place: the one it replaces is destroyed.
    CCaptain& third = NewCaptain();
    // Kept as a handle because the next call gives up the record behind the reference; looking the
    // handle up afterwards must yield null.
    const CCaptainHandle secondHandle = second.GetHandle();
    third.SetToConvoy(a.GetHandle());
    EXPECT_EQ(a.GetCaptain(), &third);
    EXPECT_EQ(g_Captains.Get(secondHandle), nullptr);
}

TEST_F(CaptainTest, TavernCharacterProtectsItsCaptain)
{
    const CStadtHandle town = g_Towns.Alloc();
    CCaptain* c = CreateCaptain(town, 3, 1, 0x0101);
    ASSERT_NE(c, nullptr);
    const CCaptainHandle handle = c->GetHandle();
    // Taken before the refused call, to show that the exception comes before anything in the
    // captain pool is altered.
    const std::vector<std::uint8_t> before = WriteCaptains();
    try {
        c->Destroy();
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "Cannot destroy captain while an NPC holds reference handle. Use NPCDestroy()");
    }
    EXPECT_EQ(WriteCaptains(), before) << "nothing changes";
    CKonvoi& convoy = NewConvoy();
    try {
        c->SetToConvoy(convoy.GetHandle());
        ADD_FAILURE() << "no exception";
    } catch (const NOrvane::CException& e) {
        EXPECT_STREQ(e.what(), "Cannot set captain to convoy while an NPC holds reference to handle");
    }

    // Once the character has let go, the captain is hired onto the convoy; the convoy's old
    // captain goes to the tavern it came from.
    CCaptain& old = NewCaptain();
    old.SetToConvoy(convoy.GetHandle());
    // Looked up again by handle, since another captain has been allocated since the pointer was
    // last used.
    c = g_Captains.Get(handle);
    const CCaptainHandle oldHandle = old.GetHandle();
    // Only the character's reference blocks the move. The captain's own handle to the character is
    // still set here, and SetToConvoy() has to clear it.
    static_cast<CTavernCaptain*>(GetNPCHandler().Get(c->GetNPCHandle()))->Forget();
    c->SetToConvoy(convoy.GetHandle());
    EXPECT_EQ(convoy.GetCaptain(), c);
    EXPECT_TRUE(c->GetNPCHandle() == CNPCHandle());
    // The newcomer came from a tavern, not from a convoy, so the replaced captain is not
    // destroyed: it survives without a convoy and gets a character that points back at it.
    const CCaptain* inTavern = g_Captains.Get(oldHandle);
    ASSERT_NE(inTavern, nullptr);
    EXPECT_TRUE(inTavern->GetConvoyHandle() == CConvoyHandle());
    const CNPC* character = GetNPCHandler().Get(inTavern->GetNPCHandle());
    ASSERT_NE(character, nullptr);
    EXPECT_TRUE(character->GetCaptain() == oldHandle);
    c->Destroy();
    EXPECT_EQ(g_Captains.Get(handle), nullptr);
    EXPECT_EQ(convoy.GetCaptain(), nullptr);
    // GetCaptain() could also return null for a stale handle, so the field itself is checked to be
    // empty.
    EXPECT_TRUE(convoy.Captain == CCaptainHandle());
}

TEST_F(CaptainTest, CaptainBlockRoundTrips)
{
    CCaptain& a = NewCaptain();
    a.Navigation = 3;
    a.Barter = 1;
    a.Combat = 4;
    a.FirstName = 7;
    a.LastName = 9;
    a.CaptainNation = 2;
    a.TimeMark = 123456;
    a.NavigationExperience = 1000;
    a.CombatExperience = 2000;
    a.BarterExperience = 3000;
    a.CaptainFlags = 3;
    CCaptain& b = NewCaptain();
    CKonvoi& convoy = NewConvoy();
    b.SetToConvoy(convoy.GetHandle());
    // Leaves a released record in the pool, so the block covers used and free records together.
    NewCaptain().Destroy();
    const CCaptainHandle aHandle = a.GetHandle();
    const CCaptainHandle bHandle = b.GetHandle();

    const std::vector<std::uint8_t> bytes = WriteCaptains();
    g_Captains.Clear();
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    g_Captains.MemoryRead(in, 1089);
    EXPECT_EQ(WriteCaptains(), bytes);
    // The convoy was not reloaded and still holds its old handle, which must resolve to the same
    // captain as before. Combat 0 tells it from the other captain, whose combat is 4.
    EXPECT_EQ(convoy.GetCaptain()->Combat, 0);
    EXPECT_EQ(convoy.GetCaptain(), g_Captains.Get(bHandle));

    // An in-use byte other than 0 or 1 is refused.
    const std::vector<std::uint8_t> one = WriteTwoPass([&](CMemStream& s) { g_Captains.Get(aHandle)->MemoryWrite(s); });
    std::vector<std::uint8_t> bad = one;
    // Byte 4 of a single captain's record is its in-use byte. The record is read into a captain
    // outside the pool, so the refused read leaves the pool alone.
    bad[4] = 2;
    CCaptain victim;
    CMemStream badIn(bad.data(), std::uint32_t(bad.size()));
    try {
        victim.MemoryRead(badIn, 1089);
        ADD_FAILURE() << "no exception";
    } catch (const CLoadExeption& e) {
        EXPECT_EQ(e.GetLine(), CCaptain::BAD_IN_USE);
    }
}

TEST_F(CaptainTest, ConvoyCaptainsByKindAndCaptives)
{
    CKonvoi& pirate = NewConvoy();
    pirate.Type = CONVOY_AI_TRADER;
    // The pirate flag decides here, although the convoy's type is that of a computer trader: fixed
    // skills, name index 255 and the pirate or military flag.
    pirate.Flags = CONVOY_FLAG_PIRATE;
    CCaptain* p = CreateConvoyCaptain(pirate.GetHandle());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Navigation, 3);
    EXPECT_EQ(p->Combat, 3);
    EXPECT_EQ(p->FirstName, 255);
    EXPECT_EQ(p->CaptainFlags, CCaptain::FLAG_PIRATE_OR_MILITARY);
    EXPECT_EQ(pirate.GetCaptain(), p);

    CKonvoi& trader = NewConvoy();
    trader.Type = CONVOY_AI_TRADER;
    trader.Nation = 2;
    CCaptain* t = CreateConvoyCaptain(trader.GetHandle());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->CaptainNation, 2);
    EXPECT_LE(t->Navigation + t->Barter + t->Combat, 3);

    CKonvoi& split = NewConvoy();
    split.Type = CONVOY_SPLIT;
    // Counts the captains in use by walking the pool, so that a record taken and not given back
    // would show up.
    auto used = [] {
        int n = 0;
        for (CCaptain* c = g_Captains.GetFirst(); c != nullptr; c = g_Captains.GetNext(c->GetHandle()))
            ++n;
        return n;
    };
    const int before = used();
    EXPECT_EQ(CreateConvoyCaptain(split.GetHandle()), nullptr);
    EXPECT_EQ(used(), before) << "no record is left taken";

    // A captain taken in a fight goes to the player's list of captives once.
    const CHaendlerHandle playerHandle = g_Traders.Alloc();
    // The list of captives lives in the trader's info, which has to exist before a captain can be
    // put on it.
    g_Traders.Get(playerHandle)->CreateInfo();
    SetPlayerHandle(playerHandle);
    g_Welt.SetTime(1000);
    EXPECT_EQ(t->SetCaptive(), 1);
    EXPECT_TRUE(t->IsCaptive());
    EXPECT_EQ(trader.GetCaptain(), nullptr);
    // The time mark is now plus 7680 ticks plus a spread below 20 * 256 = 5120. With the clock at
    // 1000 it lies from 8680 to 13799.
    EXPECT_GE(t->TimeMark, 1000u + 7680u);
    EXPECT_LT(t->TimeMark, 1000u + 7680u + 20u * 256u);
    EXPECT_EQ(g_Traders.Get(playerHandle)->GetInfo()->captives.GetCount(), 1);
    EXPECT_EQ(t->SetCaptive(), 0) << "no convoy any more";
    // Destroying a captive must also take it off the player's list, or the list would keep a dead
    // handle.
    t->Destroy();
    EXPECT_EQ(g_Traders.Get(playerHandle)->GetInfo()->captives.GetCount(), 0);
    SetPlayerHandle(CHaendlerHandle());
}

}  // namespace
