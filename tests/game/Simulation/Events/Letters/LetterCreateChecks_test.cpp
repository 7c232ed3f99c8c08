// The create-data checks of the letter and chronicle classes: each refusal throws its exact
// text before anything is allocated, so the handler holds no new object afterwards.
#include "AllLetterClasses.h"
#include "LetterWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace NLetterWorld;

namespace {

// Builds a new world for each test. The refusals all run in one test and share its world, which
// works because a refused creation must leave nothing behind.
class LetterCreateChecks : public ::testing::Test {
protected:
    // The world is built after the members below are constructed, so the strings and kinds are in
    // place first.
    void SetUp() override { w = BuildWorld(); }
    // Empties the global state that would otherwise reach the next test. It runs before the
    // members are destroyed, so strings and kinds still exist while the objects are cleared.
    void TearDown() override
    {
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        // The handle outlives the traders cleared above unless it is emptied as well.
        SetPlayerHandle(CHaendlerHandle());
    }
    // Members are destroyed in reverse order, so the strings go last, after the kinds and the
    // world's handles.
    CTestStrings strings;
    CWorldKinds kinds;
    SWorld w;
};

// One refusal: a creation that has to throw, and the exact message it must throw with.
struct SRefusal {
    // Serves twice, as the expected message and as the trace of a failure. Some messages occur in
    // several rows, so the trace alone does not always tell which row failed.
    const char* text;
    // Takes the world when it is run, so the rows can be listed without having one.
    std::function<void(const SWorld&)> create;
};

// Makes a refusal that goes through the handler. The type id is right, so the create data reaches
// T and the throw comes from a field that fill left empty or set out of range. T has to be given
// explicitly, as it cannot be deduced from the lambda.
template <class T>
std::function<void(const SWorld&)> With(std::function<void(const SWorld&, typename T::CreateData&)> fill)
{
    // Copies fill, because the parameter no longer exists when the row is run.
    return [fill](const SWorld& w) {
        // Starts from the default values, so a handle that fill does not set is empty. An empty
        // fill thus tests the first handle check of a class.
        typename T::CreateData d{};
        // The handler picks the class by this id, so it must be right for T's own checks to be
        // reached.
        d.type = T::TYPE_ID;
        // Runs after the type is set, so that fill has to name just the fields that matter to its
        // row.
        fill(w, d);
        // Expected to throw; if it returns, the test reports the row as created.
        GetLetterHandler().CreateLetter(&d);
    };
}

// Create data of the class with another class's type id, given to the class's own Create (the
// handler would hand it to the other class).
template <class T>
SRefusal WrongClass(const char* text)
{
    // Calls T::Create itself. Through the handler, an id that is not T's would never arrive at T's
    // check of the class.
    return {text, [](const SWorld&) {
                typename T::CreateData d{};
                // Lies outside the ids 1 to 60 of the game's types, so it matches no class used in
                // the table.
                d.type = 99;
                // Create expects a handle, which the handler would normally supply, so one of the
                // letter type is built by hand. The class check comes before any use of the
                // fields, which are all at their defaults here.
                T::Create(CLetterHandle(CObjectHandle::Make(0, CLetterHandle::TYPE_ID, 0).GetValue()), &d);
            }};
}

// Lists the refusals. An empty fill leaves the handles empty, while the other fills set whatever
// is tested before the field in question. CChronicleNewPlayer shows this: with just the trader set
// the town is refused, and with just the town set the trader is refused. Some rows also fix the
// order of the checks: CChronicleLowPrice gets goods id 20 and no town, and the message names the
// town, so the town is tested first. The second row gives a town and goods id 16, and then the
// goods id is refused.
std::vector<SRefusal> Refusals()
{
    // Three kinds of message appear here. Most come from the class itself. Where Create returns
    // null, as for a buccaneer entry given a pirate's or a military convoy, the handler throws its
    // own message about the null pointer. Where a class uses an empty handle without testing it,
    // the handle's operator throws, and the message shows the empty handle as 65535 and 0.
    // CLetterWedding does so twice: without a town the town handle throws, and with towns[1] the
    // NPC handle does. A check added to such a class changes the message expected here.
    return {
        WrongClass<CChronicleEpidemic>("CChronicleEpidemic::Create : received invalid create data class"),
        {"CChronicleEpidemic::Create : received invalid town handle", With<CChronicleEpidemic>([](auto&, auto&) {})},
        WrongClass<CChronicleGoldrush>("CChronicleGoldrush::Create : received invalid create data class"),
        {"CChronicleGoldrush::Create : received invalid town handle", With<CChronicleGoldrush>([](auto&, auto&) {})},
        WrongClass<CChronicleTreasureFleetTown>(
            "CChronicleTreasureFleetTown::Create : received invalid create data class"),
        {"CChronicleTreasureFleetTown::Create : received invalid town handle",
         With<CChronicleTreasureFleetTown>([](auto&, auto&) {})},
        WrongClass<CChronicleStarvation>("CChronicleStarvation::Create : received invalid create data class"),
        {"CChronicleStarvation::Create : received invalid town handle",
         With<CChronicleStarvation>([](auto&, auto&) {})},
        WrongClass<CChronicleRats>("CChronicleRats::Create : received invalid create data class"),
        {"CChronicleRats::Create : received invalid town handle", With<CChronicleRats>([](auto&, auto&) {})},
        WrongClass<CChronicleNewLicence>("CChronicleNewLicence::Create : received invalid create data class"),
        {"CChronicleNewLicence::Create : received invalid town handle",
         With<CChronicleNewLicence>([](auto&, auto&) {})},
        WrongClass<CChronicleNewTown>("CChronicleNewTown::Create : received invalid create data class"),
        {"CChronicleNewTown::Create : received invalid town handle", With<CChronicleNewTown>([](auto&, auto&) {})},
        WrongClass<CChronicleLowPrice>("CChronicleLowPrice::Create : received invalid create data class"),
        {"CChronicleLowPrice::Create : received invalid town handle",
         With<CChronicleLowPrice>([](auto&, auto& d) { d.good = 20; })},
        {"CChronicleLowPrice::Create : received invalid goods id",
         With<CChronicleLowPrice>([](auto& w, auto& d) { d.town = w.towns[0], d.good = 16; })},
        WrongClass<CChronicleIndiansAttackTown>(
            "CChronicleIndiansAttackTown::Create : received invalid create data class"),
        {"CChronicleIndiansAttackTown::Create : Bad handles", With<CChronicleIndiansAttackTown>([](auto&, auto&) {})},
        WrongClass<CChronicleNewGovernor>("CChronicleNewGovernor::Create : received invalid create data class"),
        {"CChronicleNewGovernor::Create - Bad town handle or no gov present",
         With<CChronicleNewGovernor>([](auto&, auto&) {})},
        {"CChronicleNewGovernor::Create - Bad town handle or no gov present",
         With<CChronicleNewGovernor>([](auto& w, auto& d) { d.town = w.towns[0]; })},
        WrongClass<CChronicleNewPlayer>("CChronicleNewPlayer::Create : received invalid create data class"),
        {"CChronicleNewPlayer::Create : received invalid town handle",
         With<CChronicleNewPlayer>([](auto& w, auto& d) { d.trader = w.player; })},
        {"CChronicleNewPlayer::Create : received invalid trader handle",
         With<CChronicleNewPlayer>([](auto& w, auto& d) { d.town = w.towns[0]; })},
        WrongClass<CChronicleAnnexation>("CChronicleAnnexation::Create : received invalid create data class"),
        {"CChronicleAnnexation::Create : received invalid nation id(s)",
         With<CChronicleAnnexation>([](auto&, auto& d) { d.formerNation = 0, d.newNation = 4; })},
        {"CChronicleAnnexation::Create : received invalid town handle",
         With<CChronicleAnnexation>([](auto&, auto& d) { d.formerNation = 0, d.newNation = 3; })},
        WrongClass<CChronicleNationRelations>("CChronicleNationRelations::Create : received invalid create data class"),
        {"CChronicleNationRelations::Create : received invalid nation number(s)",
         With<CChronicleNationRelations>([](auto&, auto& d) { d.nationA = 3, d.nationB = 4; })},
        WrongClass<CChroniclePirateKilled>("CChroniclePirateKilled::Create : received invalid create data class"),
        {"CChroniclePirateKilled::Create : received invalid pirate id",
         With<CChroniclePirateKilled>([](auto&, auto& d) { d.pirate = 30, d.nation = 0; })},
        {"CChroniclePirateKilled::Create : received invalid pirate id",
         With<CChroniclePirateKilled>([](auto&, auto& d) { d.pirate = 29, d.nation = 4; })},
        WrongClass<CChroniclePirateWins>("CChroniclePirateWins::Create : received invalid create data class"),
        {"CChroniclePirateWins::Create : received invalid pirate id",
         With<CChroniclePirateWins>([](auto&, auto& d) { d.pirate = 30, d.nation = 0; })},
        {"CChroniclePirateWins::Create : received invalid nation id",
         With<CChroniclePirateWins>([](auto&, auto& d) { d.pirate = 0, d.nation = 4; })},
        WrongClass<CChroniclePirateIslandGrowth>(
            "CChroniclePirateIslandGrowth::Create : received invalid create data class"),
        {"CChroniclePirateIslandGrowth::Create : received invalid island handle",
         With<CChroniclePirateIslandGrowth>([](auto&, auto&) {})},
        WrongClass<CChroniclePirateIslandKnown>(
            "CChroniclePirateIslandKnown::Create : received invalid create data class"),
        {"CChroniclePirateIslandKnown::Create : received invalid island handle",
         With<CChroniclePirateIslandKnown>([](auto&, auto&) {})},
        WrongClass<CChroniclePirateIslandNew>("CChroniclePirateIslandNew::Create : received invalid create data class"),
        {"CChroniclePirateIslandNew::Create : received invalid island handle",
         With<CChroniclePirateIslandNew>([](auto&, auto&) {})},
        WrongClass<CChroniclePirateIslandDestroyed>(
            "CChroniclePirateIslandDestroyed::Create : received invalid create data class"),
        {"CChroniclePirateIslandDestroyed::Create : received invalid island handle",
         With<CChroniclePirateIslandDestroyed>([](auto&, auto&) {})},
        WrongClass<CChronicleNewStorm>("CChronicleNewStorm::Create : received invalid create data class"),
        WrongClass<CChronicleTreasureFleetDefeated>(
            "CChronicleTreasureFleetDefeated::Create : received invalid create data class"),
        WrongClass<CChroniclePlayerLevelup>("CChroniclePlayerLevelup::Create : received invalid create data class"),
        {"CChronicleBuccaneerAttackTown::Create : received invalid convoy handle",
         With<CChronicleBuccaneerAttackTown>([](auto&, auto&) {})},
        {"THandler::CreateElement - Create function returned null pointer",
         With<CChronicleBuccaneerAttackTown>([](auto& w, auto& d) { d.convoy = w.pirateConvoy; })},
        {"CChronicleBuccaneerDestroyed::Create : received invalid convoy handle",
         With<CChronicleBuccaneerDestroyed>([](auto&, auto&) {})},
        {"THandler::CreateElement - Create function returned null pointer",
         With<CChronicleBuccaneerDestroyed>([](auto& w, auto& d) { d.convoy = w.militaryConvoy; })},
        WrongClass<CChroniclePirateAttackTown>(
            "CChroniclePirateAttackTown::Create : received invalid create data class"),
        {"CChroniclePirateAttackTown::Create : Bad handles",
         With<CChroniclePirateAttackTown>([](auto& w, auto& d) { d.convoy = w.pirateConvoy; })},
        WrongClass<CChronicleMilitaryAttackTown>(
            "CChronicleMilitaryAttackTown::Create : received invalid create data class"),
        {"CChronicleMilitaryAttackTown::Create : Bad handles",
         With<CChronicleMilitaryAttackTown>([](auto& w, auto& d) { d.town = w.towns[0]; })},
        WrongClass<CChroniclePirateAttackTrader>(
            "CChroniclePirateAttackTrader::Create : received invalid create data class"),
        {"CChroniclePirateAttackTrader::Create : Bad handles",
         With<CChroniclePirateAttackTrader>([](auto& w, auto& d) { d.pirate = w.pirateConvoy; })},
        WrongClass<CChronicleMilitaryAttackTrader>(
            "CChronicleMilitaryAttackTrader::Create : received invalid create data class"),
        {"CChronicleMilitaryAttackTrader::Create : Bad convoy handle",
         With<CChronicleMilitaryAttackTrader>([](auto& w, auto& d) { d.convoyA = w.militaryConvoy; })},
        WrongClass<CChronicleMilitaryDestroyed>(
            "CChronicleMilitaryDestroyed::Create : received invalid create data class"),
        {"CChronicleMilitaryDestroyed::Create : Bad convoy handle",
         With<CChronicleMilitaryDestroyed>([](auto& w, auto& d) { d.convoyB = w.militaryConvoy; })},
        // Letters.
        WrongClass<CLetterMission>("CLetterMission::Create : received invalid create data class"),
        WrongClass<CLetterAnnexationOrder>("CLetterAnnexationOrder::Create : received invalid create data class"),
        {"THandler::CreateElement - Create function returned null pointer",
         With<CLetterAnnexationOrder>([](auto& w, auto& d) { d.viceroy = w.governor; })},
        {"CIslandHandle::Fetch->() - object pointer is 0 at (65535 || 0)",
         With<CLetterPirateHunt>([](auto&, auto&) {})},
        {"CStadtHandle::operator->() - object pointer is 0 at (65535 || 0)", With<CLetterWedding>([](auto&, auto&) {})},
        {"CNPCHandle::operator->() - object pointer is 0 at (65535 || 0)",
         With<CLetterWedding>([](auto& w, auto& d) { d.town = w.towns[1]; })},
        WrongClass<CLetterAutoTradeAttacked>("CLetterAutoTradeAttacked::Create : received invalid create data class"),
        {"CLetterAutoTradeAttacked::Create : bad convoy handle", With<CLetterAutoTradeAttacked>([](auto&, auto&) {})},
        {"CLetterConvoyShipLost : received invalid convoy handle on creation",
         [](const SWorld&) {
             // No check of the create-data class: the convoy is the first test.
             CLetterConvoyShipLost::CreateData d;
             // A foreign id, yet the message is still the one about the convoy, which stays empty.
             // With WrongClass the row would expect a message about the class.
             d.type = 99;
             // Called directly for the same reason as in WrongClass: the handler would not route
             // id 99 to this class.
             CLetterConvoyShipLost::Create(CLetterHandle(CObjectHandle::Make(0, CLetterHandle::TYPE_ID, 0).GetValue()),
                                           &d);
         }},
        {"CLetterBuccCapture::Create : Received invalid captain handle", With<CLetterBuccCapture>([](auto&, auto&) {})},
        {"CLetterBuccFlee::Create : Received invalid captain handle",
         With<CLetterBuccFlee>([](auto& w, auto& d) { d.convoy = w.playerConvoy; })},
        {"CLetterBuccFlee::Create : Received invalid convoy handle",
         With<CLetterBuccFlee>([](auto& w, auto& d) { d.captain = w.buccaneer; })},
        {"CLetterTreasureFound::Create : received invalid convoy handle",
         With<CLetterTreasureFound>([](auto&, auto&) {})},
        WrongClass<CLetterTreasureRaid>("CLetterTreasureRaid::Create : received invalid create data class"),
        {"CLetterTreasureRaid::Create : received invalid convoy handle",
         With<CLetterTreasureRaid>([](auto&, auto&) {})},
        WrongClass<CLetterPirateInfo>("CLetterPirateInfo::Create : received invalid create data class"),
        {"CLetterPirateInfo::Create : received invalid convoy handle", With<CLetterPirateInfo>([](auto&, auto&) {})},
        {"CLetterUpgradeCaptain::Create : received invalid captain handle",
         With<CLetterUpgradeCaptain>([](auto&, auto&) {})},
        {"CLetterDeleteLoM : received invalid trader handle on creation",
         With<CLetterDeleteLoM>([](auto& w, auto& d) { d.town = w.towns[0]; })},
        WrongClass<CLetterWelcome>("CLetterWelcome::Create : received invalid create data class"),
        {"CLetterWelcome::Create : received invalid npc handle",
         With<CLetterWelcome>([](auto& w, auto& d) { d.recipient = w.player; })},
        WrongClass<CLetterBuildingLost>("CLetterBuildingLost::Create : received invalid create data class"),
        WrongClass<CLetterRats>("CLetterRats::Create : received invalid create data class"),
        WrongClass<CLetterRep>("CLetterRep::Create : received invalid create data class"),
        WrongClass<CLetterHostile>("CLetterHostile::Create : received invalid create data class"),
        WrongClass<CLetterTownFull>("CLetterTownFull::Create : received invalid create data class"),
    };
}

// Runs each row, compares the message and then looks for remains. Rows share the world, so an
// object left by one would also fail the rows after it.
TEST_F(LetterCreateChecks, EachRefusalThrowsItsTextAndLeavesNoObject)
{
    for (const SRefusal& r : Refusals()) {
        // Names the row by its message in each failure reported below.
        SCOPED_TRACE(r.text);
        try {
            r.create(w);
            // Reached when nothing was thrown; the loop then goes on, so one run reports all the
            // rows that fail.
            ADD_FAILURE() << "created";
        } catch (const NOrvane::CException& e) {
            // Compares the whole message, including its uneven punctuation: some texts have a
            // colon after Create and others a dash. Changing a message in a class means changing
            // it here too.
            EXPECT_EQ(e.GetText(), r.text);
        }
        // Tested after each row and not once at the end, so that a leftover object is reported
        // under the row that made it.
        EXPECT_EQ(GetLetterHandler().GetLiveCount(), 0);
        // An entry could be listed before its creation fails, so the list is checked apart from
        // the count.
        EXPECT_TRUE(GetLetterHandler().GetChronicleList().empty());
    }
}

// Gives data that is wrong in two ways, a nation out of range and an empty town, and lets the
// message tell which check came first.
TEST_F(LetterCreateChecks, TheNationsAreTestedBeforeTheTown)
{
    // The type id is not set here; the struct's initialiser provides it, and the handler needs it
    // to find the class.
    CChronicleAnnexation::CreateData d;
    // 4 is the first invalid nation. The table above tests newNation with 4, so this covers the
    // other of the two fields.
    d.formerNation = 4;
    d.newNation = 0;
    try {
        GetLetterHandler().CreateLetter(&d);
        ADD_FAILURE() << "created";
    } catch (const NOrvane::CException& e) {
        EXPECT_EQ(e.GetText(), "CChronicleAnnexation::Create : received invalid nation id(s)");
    }
}

// The counterpart to the refusals: the highest values still allowed must go through, which catches
// a limit that is off by one.
TEST_F(LetterCreateChecks, BoundaryValuesAreAccepted)
{
    CChronicleLowPrice::CreateData low;
    low.town = w.towns[0];
    // The last goods id allowed; the table refuses 16.
    low.good = 15;
    EXPECT_NE(GetLetterHandler().CreateLetter(&low), nullptr);
    CChroniclePirateKilled::CreateData killed;
    // The last pirate id allowed; the table refuses 30.
    killed.pirate = 29;
    // The last nation allowed. No trader is set, so the nation is stored as the killer with bit 7
    // added: 0x80 | 3 = 0x83. The bit tells a nation from a trader's kill.
    killed.nation = 3;
    // The cast holds because the type id in the data makes the handler create exactly this class.
    const auto* entry = static_cast<const CChroniclePirateKilled*>(GetLetterHandler().CreateLetter(&killed));
    // No trader resolves: the killing nation with bit 7.
    EXPECT_EQ(entry->GetKiller(), 0x83);
    // The two entries filed through the handler so far, low and killed.
    EXPECT_EQ(GetLetterHandler().GetLiveCount(), 2);
    // The player's attack takes create data of any class and any town.
    CChroniclePlayerAttackTown::CreateData anyClass;
    // Not an id of the game. The handler would find no class for it, so Create is called directly
    // below.
    anyClass.type = 999;
    // Create returns an object that the handler does not know of, so the test owns it and the
    // pointer deletes it.
    const std::unique_ptr<CLetterBase> attack(CChroniclePlayerAttackTown::Create(
        CLetterHandle(CObjectHandle::Make(9, CLetterHandle::TYPE_ID, 0).GetValue()), &anyClass));
    // The town handle is empty, and the name comes out as nothing between the brackets instead of
    // an exception.
    EXPECT_EQ(SubjectOf(*attack), u"ID_CHRONICLES_PLAYER_ATTACK_TOWN_HDR[]");
}

// The create data has no trader field, so the entry has to take the player from the global handle.
TEST_F(LetterCreateChecks, TheLevelUpNeedsThePlayer)
{
    // Undoes a part of what SetUp built. The trader still exists; just the handle that marks it as
    // the player is empty.
    SetPlayerHandle(CHaendlerHandle());
    CChroniclePlayerLevelup::CreateData d;
    // Checks the type of the exception and not its message, unlike the rows of the table.
    EXPECT_THROW(GetLetterHandler().CreateLetter(&d), NOrvane::CException);
    // The failed lookup must not leave a half-built entry in the handler.
    EXPECT_EQ(GetLetterHandler().GetLiveCount(), 0);
}

}  // namespace
