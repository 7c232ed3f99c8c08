// The records of the letter and chronicle types: the letter block round-trips every type, older
// records load with their version branches, damaged ones are refused with CLoadExeption.
#include "LetterCases.h"
#include "support/LoadRefusal.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace NLetterWorld;

namespace {

// The members are built before SetUp runs and destroyed after TearDown, so strings and kinds are
// in place while BuildWorld runs and still exist while TearDown empties the globals.
class LetterRecords : public ::testing::Test {
protected:
    void SetUp() override { w = BuildWorld(); }
    // Game flow, captains, traders and the player handle are process-wide, so what one test leaves
    // in them would otherwise reach the next test.
    void TearDown() override
    {
        g_GameFlow.Reset();
        GetNPCHandler().Clear();
        g_Captains.Clear();
        g_Traders.Clear();
        SetPlayerHandle(CHaendlerHandle());
    }
    CTestStrings strings;
    CWorldKinds kinds;
    SWorld w;
};

std::vector<std::uint8_t> WriteLetters()
{
    return WriteTwoPass([](CMemStream& s) { GetLetterHandler().MemoryWrite(s); });
}

// Keyed by handle value, so a letter can be matched with its reloaded self without relying on list
// order. This works because a letter keeps its handle through a save and a load.
std::map<std::uint32_t, std::pair<std::u16string, std::u16string>> Texts()
{
    std::map<std::uint32_t, std::pair<std::u16string, std::u16string>> out;
    const CLetterHandler& letters = GetLetterHandler();
    for (const CLetterBase* l = letters.GetFirst(); l != nullptr; l = letters.GetNext(l))
        out[l->GetHandle().GetValue()] = {SubjectOf(*l), TextOf(*l)};
    return out;
}

// One letter per case is filed, then one chronicle entry is deleted, so the block is not a gapless
// run of slots. AllTypes must file at least one chronicle entry, because front() needs a non-empty
// list.
void FileAllTypes(const SWorld& w)
{
    for (const SCase& c : AllTypes())
        c.create(w);
    // A freed slot in the middle.
    GetLetterHandler().Delete(GetLetterHandler().GetChronicleList().front());
}

// Two checks complement each other. Equal bytes show that reading and writing agree, but they
// cannot reveal a field that is never written; the comparison of texts does that, and is why two
// types need their own expected text below.
TEST_F(LetterRecords, TheBlockWithEveryTypeRoundTripsByteIdentically)
{
    FileAllTypes(w);
    const auto before = Texts();
    const std::vector<std::uint8_t> bytes = WriteLetters();
    // Emptied first, so that what is compared afterwards can come only from the stream.
    GetLetterHandler().Clear();
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    GetLetterHandler().MemoryRead(in, CGameFlow::SAVE_VERSION);
    // Bytes left over would mean that the reader takes less than the writer put down.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(WriteLetters(), bytes);
    const auto after = Texts();
    // With equal sizes and each old handle found below, both maps hold the same set of letters.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [handle, texts] : before) {
        const CLetterBase* letter = CLetterHandle(handle).Resolve();
        // An assertion rather than an expectation, since the next lines dereference the letter.
        // Null here means that the handle did not survive the reload.
        ASSERT_NE(letter, nullptr);
        // Two fields live only in memory: the military entry's addition and the count of lost
        // buildings.
        if (letter->GetTypeId() == CHRONICLE_MILITARY_DESTROYED)
            EXPECT_EQ(after.at(handle).second, u"ID_CHRONICLES_MILITARY_DESTROYED[N2|N3]");
        else if (letter->GetTypeId() == LETTER_BUILDING_LOST)
            EXPECT_EQ(
                after.at(handle).second,
                u"ID_LETTER_BUILDING_LOST_00[N1|T2|0]ID_LETTER_BUILDING_LOST_01ID_LETTER_BUILDING_LOST_03[F9|L10|N1]");
        else
            EXPECT_EQ(after.at(handle), texts) << letter->GetTypeId();
    }
}

// Tries each proper prefix of a full block, from 0 bytes to one byte short, and expects the
// matching refusal and no half-loaded letters.
TEST_F(LetterRecords, EveryTruncationIsRefusedAndLeavesTheHandlerEmpty)
{
    FileAllTypes(w);
    // The bytes and the length of the chronicle list must be taken now, as the loop below clears
    // the handler in its first pass.
    const std::vector<std::uint8_t> bytes = WriteLetters();
    // A cut among the chronicle's handles leaves fewer bytes than their count needs.
    const std::size_t chronicle = bytes.size() - 4 * GetLetterHandler().GetChronicleList().size();
    // The chronicle's handles close the block at 4 bytes each. With 10 entries in a block of 1000
    // bytes the border is 960: a cut at 960 to 999 still holds the count but too few handles and
    // gives BAD_CHRONICLE_COUNT, while a cut at 959 or less runs out of bytes earlier.
    for (std::uint32_t n = 0; n < bytes.size(); ++n) {
        GetLetterHandler().Clear();
        CMemStream in(bytes.data(), n);
        const SLoadRefusal refusal = n >= chronicle
                                         ? SLoadRefusal{CLetterHandler::MODULE, CLetterHandler::BAD_CHRONICLE_COUNT}
                                         : ShortStreamRefusal();
        EXPECT_EQ(LoadRefusal([&] { GetLetterHandler().MemoryRead(in, CGameFlow::SAVE_VERSION); }), refusal) << n;
        // The handler was empty before the read, so a letter found here would be one that the
        // refused load had filed and not taken back.
        ASSERT_EQ(GetLetterHandler().GetCount(), 0) << n;
        ASSERT_TRUE(GetLetterHandler().GetChronicleList().empty()) << n;
    }
}

// A record as a save of the version holds it: the common part (sender fields only above 1026),
// then the class's own bytes.
std::vector<std::uint8_t> Record(std::uint32_t type, std::uint32_t version, const std::function<void(CMemStream&)>& own)
{
    // Up to version 1026 the common part is 17 bytes: handle 4, type 4, flag byte 1, time 4,
    // trader handle 4. Above that the sender fields add 4 + 4 + 1, which makes 26. The class's own
    // bytes start right behind, so a wrong version shifts everything after the time.
    return WriteTwoPass([&](CMemStream& s) {
        s.WriteU32(CObjectHandle::Make(0, CLetterHandle::TYPE_ID, 1).GetValue());
        s.WriteU32(type);
        s.WriteU8(0);
        s.WriteU32(NOW);
        if (version > 1026) {
            s.WriteU32(0);
            s.WriteU32(0);
            s.WriteU8(1);
        }
        s.WriteHandle(CHaendlerHandle());
        own(s);
    });
}

// Loads a single record as class T, without the block around it. LoadLetter hands back a raw
// pointer that the caller has to delete, hence the unique_ptr.
template <class T>
std::unique_ptr<CLetterBase> LoadRecord(const std::vector<std::uint8_t>& bytes, std::uint32_t version)
{
    CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
    std::unique_ptr<CLetterBase> letter(CLetterHandler::LoadLetter<T>(in, version));
    // Catches a version branch that reads too little; one that reads too much runs off the end of
    // the stream instead.
    EXPECT_EQ(in.GetRemaining(), 0u) << "bytes left";
    return letter;
}

TEST_F(LetterRecords, OlderRecordsLoadWithTheirVersionBranches)
{
    const CStadtHandle t1 = w.towns[1];
    // 1006: a buccaneer's act without its town (9 bytes); from 1007 on with it (13 bytes).
    const auto bucc = [&](std::uint32_t v) {
        return Record(CHRONICLE_BUCCANEER_ATTACK_TOWN, v, [&](CMemStream& s) {
            // The town comes first among the own bytes, so reading it from a 1006 record would
            // swallow the four bytes behind it as a handle.
            if (v > 1006)
                s.WriteHandle(t1);
            // The values come back in the expected text: 14 as B14, 2 as NATION_02, and land 0
            // with success 1 picks the sea variant.
            for (std::uint8_t b : {14, 2, 1, 1, 0})  // name, nation, kind, success, land
                s.WriteU8(b);
            s.WriteU32(0);
        });
    };
    // Checks the record built by the test itself: 5 single bytes and a 4-byte number make 9, the
    // town handle makes 13, each behind the 17 common bytes.
    EXPECT_EQ(bucc(1006).size(), 17u + 9u);
    EXPECT_EQ(bucc(1007).size(), 17u + 13u);
    auto old = LoadRecord<CChronicleBuccaneerAttackTown>(bucc(1006), 1006);
    // Without a town the subject is still built, with an empty argument.
    EXPECT_EQ(SubjectOf(*old), u"ID_CHRONICLES_BUCC_ATTACK_SUBJECT[]");
    EXPECT_EQ(TextOf(*old), u"ID_CHRONICLES_BUCC_ATTACK_SEA[ID_CHRONICLES_BUCC_NATION_02|B14]");
    EXPECT_EQ(SubjectOf(*LoadRecord<CChronicleBuccaneerAttackTown>(bucc(1007), 1007)),
              u"ID_CHRONICLES_BUCC_ATTACK_SUBJECT[T1]");

    // 1032: a military attack without the land byte (6 bytes).
    auto military = LoadRecord<CChronicleMilitaryAttackTown>(Record(CHRONICLE_MILITARY_ATTACK_TOWN, 1032,
                                                                    [&](CMemStream& s) {
                                                                        // One byte for the nation (N2 in the subject), one
                                                                        // further byte and the 4-byte town handle make the 6
                                                                        // bytes.
                                                                        s.WriteU8(2);
                                                                        s.WriteU8(0);
                                                                        s.WriteHandle(t1);
                                                                    }),
                                                             1032);
    // The missing land byte must therefore load as "from the sea".
    EXPECT_EQ(TextOf(*military), u"ID_CHRONICLES_MILITARY_ATTACK_TOWN_SEA");
    EXPECT_EQ(SubjectOf(*military), u"ID_CHRONICLES_MILITARY_ATTACK_TOWN_HDR[N2|T1]");

    // 1048: a destroyed island is its pirate only; flag and rank read as 0.
    auto island = LoadRecord<CChroniclePirateIslandDestroyed>(
        Record(CHRONICLE_PIRATE_ISLAND_DESTROYED, 1048, [](CMemStream& s) { s.WriteU8(5); }), 1048);
    // P5 comes from the record, while R0 shows the rank that the old record lacks.
    EXPECT_EQ(TextOf(*island), u"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_01[R0|F3 L4|P5]");

    // 1056: a known island without its map cell; a battle report without the gold lost.
    auto known = LoadRecord<CChroniclePirateIslandKnown>(
        Record(CHRONICLE_PIRATE_ISLAND_KNOWN, 1056, [](CMemStream& s) { s.WriteU8(5); }), 1056);
    EXPECT_EQ(TextOf(*known), u"ID_CHRONICLES_PIRATE_ISLAND_KNOWN[P5] M0(T0)");
    auto report = LoadRecord<CLetterAutoTradeAttacked>(Record(LETTER_AUTO_TRADE_ATTACKED, 1056,
                                                              [](CMemStream& s) {
                                                                  s.WriteU8(0);
                                                                  s.WriteU8(2);
                                                                  // Fifteen count bytes, of which the first is 1 and
                                                                  // gives the row SHIPS[1|-|-]. With 2 bytes before
                                                                  // them, three 16-bit numbers and 2 bytes after them
                                                                  // the own part is 25 bytes long.
                                                                  for (int i = 0; i < 15; ++i)
                                                                      s.WriteU8(i == 0 ? 1 : 0);
                                                                  // The first of the three 16-bit losses, shown as the
                                                                  // 3 in LOSSES[3|0|0|0g]. The closing 0g is the gold,
                                                                  // which this version does not store.
                                                                  s.WriteS16(3);
                                                                  s.WriteS16(0);
                                                                  s.WriteS16(0);
                                                                  s.WriteU8(0);
                                                                  s.WriteU8(0);
                                                              }),
                                                       1056);
    // The cast relies on LoadRecord having been given this very class.
    EXPECT_EQ(static_cast<const CLetterAutoTradeAttacked&>(*report).GetGoldLost(), 0);
    EXPECT_EQ(
        TextOf(*report),
        u"ID_LETTER_AUTOTRADE_ATTACKED_MIL_02ID_LETTER_AUTOTRADE_ATTACKED_INTROID_LETTER_AUTOTRADE_ATTACKED_ROW_MIL"
        u"ID_LETTER_AUTOTRADE_ATTACKED_ROW_SHIPS[1|-|-]ID_LETTER_AUTOTRADE_ATTACKED_ROW_LOSSES[3|0|0|0g]");

    // 1082: a low price without the addition flag (5 bytes); 1083 reads the flag.
    const auto lowPrice = [&](std::uint32_t v) {
        return Record(CHRONICLE_LOW_PRICE, v, [&](CMemStream& s) {
            s.WriteHandle(t1);
            s.WriteU8(3);
            // Tests both sides of the border: 1082 is the last version without the flag, 1083 the
            // first with it. Reading it one version too early would run past the 5 own bytes.
            if (v > 1082)
                s.WriteU8(1);
        });
    };
    EXPECT_EQ(TextOf(*LoadRecord<CChronicleLowPrice>(lowPrice(1082), 1082)), u"ID_CHRONICLES_LOWPRICE[T1|G3]");
    EXPECT_EQ(TextOf(*LoadRecord<CChronicleLowPrice>(lowPrice(1083), 1083)),
              u"ID_CHRONICLES_LOWPRICE[T1|G3]ID_CHRONICLES_LOWPRICE_ADD");

    // 1014: the natives' raid without its count.
    EXPECT_EQ(TextOf(*LoadRecord<CChronicleIndiansAttackTown>(
                  Record(CHRONICLE_INDIANS_ATTACK_TOWN, 1014, [&](CMemStream& s) { s.WriteHandle(t1); }), 1014)),
              u"ID_CHRONICLES_INDIANS_RAID_TOWN[0]");

    // 1059: the wife's letter without its variant.
    EXPECT_EQ(TextOf(*LoadRecord<CLetterWifeLeave>(Record(LETTER_WIFE_LEAVE, 1059,
                                                          [](CMemStream& s) {
                                                              s.WriteU8(0);
                                                              // The 11 returns as F11. The absent variant has to
                                                              // load as 0, which picks TEXT_00.
                                                              s.WriteU8(11);
                                                          }),
                                                   1059)),
              u"ID_LETTER_WIFE_LEAVE_TEXT_00[F3|N0|F11]");

    // 1023: a treasure map's 4 bytes are skipped; it keeps no position and no pieces.
    auto map =
        LoadRecord<CLetterTreasureMap>(Record(LETTER_TREASURE_MAP, 1023, [](CMemStream& s) { s.WriteU32(7); }), 1023);
    const auto& treasure = static_cast<const CLetterTreasureMap&>(*map);
    // The 7 in the record must not show up anywhere. The 4 bytes still have to be consumed, or
    // LoadRecord reports bytes left.
    EXPECT_EQ(treasure.GetPosition().x, MapPos::INVALID);
    EXPECT_EQ(treasure.GetPosition().y, MapPos::INVALID);
    EXPECT_EQ(treasure.GetFoundPieces(), 0);
    EXPECT_EQ(treasure.GetTreasurePiece(), CLetterTreasureMap::NO_PIECE);

    // 1026: no sender fields in the common record.
    auto rep = LoadRecord<CLetterRep>(Record(LETTER_REP, 1026, [](CMemStream&) {}), 1026);
    EXPECT_EQ(rep->GetSenderKind(), 0u);
}

// A load must reject a found mask or a piece number outside the nine pieces of a map, since both
// are later used as bit positions or bits.
TEST_F(LetterRecords, ValuesThatNameNoPieceAreRefused)
{
    // The own part at this version is 7 bytes: two 16-bit coordinates, the 16-bit mask of found
    // pieces and the piece that hides the treasure.
    const auto map = [](std::uint16_t found, std::uint8_t piece) {
        return Record(LETTER_TREASURE_MAP, 1089, [=](CMemStream& s) {
            s.WriteS16(10);
            s.WriteS16(10);
            s.WriteU16(found);
            s.WriteU8(piece);
        });
    };
    // The upper limits that still load: 511 has bits 0 to 8 set, one per piece, and 8 is the
    // highest piece number.
    EXPECT_NO_THROW(LoadRecord<CLetterTreasureMap>(map(511, 8), 1089));
    // Piece 255 lies outside 0 to 8 and is accepted all the same.
    EXPECT_NO_THROW(LoadRecord<CLetterTreasureMap>(map(0, 255), 1089));
    const auto refusal = [](const std::vector<std::uint8_t>& bytes) {
        CMemStream in(bytes.data(), std::uint32_t(bytes.size()));
        // The delete frees the letter should the load unexpectedly succeed; when it throws, there
        // is no pointer to free.
        return LoadRefusal([&] { delete CLetterHandler::LoadLetter<CLetterTreasureMap>(in, 1089); });
    };
    // 512 is bit 9, the first bit beyond the nine pieces. Likewise 9 is the first number beyond
    // them in the next check.
    EXPECT_EQ(refusal(map(512, 0)), (SLoadRefusal{CLetterHandler::MODULE, CLetterHandler::BAD_RECORD_VALUE}));
    EXPECT_EQ(refusal(map(0, 9)), (SLoadRefusal{CLetterHandler::MODULE, CLetterHandler::BAD_RECORD_VALUE}));
    // A mission text without its terminator.
    const auto mission = Record(LETTER_MISSION, 1089, [](CMemStream& s) { s.WriteU16(u'a'); });
    CMemStream in(mission.data(), std::uint32_t(mission.size()));
    EXPECT_EQ(LoadRefusal([&] { delete CLetterHandler::LoadLetter<CLetterMission>(in, 1089); }), ShortStreamRefusal());
}

// Bit p set means that piece p cannot hold the treasure. Pieces are numbered in rows of three, and
// x limits the column and y the row. For (274, 164), 292 (bits 2, 5, 8) bars the right column and
// 504 (bits 3 to 8) the two lower rows, which leaves pieces 0 and 1. At 275 nothing is barred on
// that axis.
TEST_F(LetterRecords, ForbiddenPiecesFollowThePosition)
{
    EXPECT_EQ(CLetterTreasureMap::ForbiddenPieces(MapPos(100, 100)), 510);  // piece 0 only
    EXPECT_EQ(CLetterTreasureMap::ForbiddenPieces(MapPos(200, 200)), 484);  // pieces 0, 1, 3, 4
    EXPECT_EQ(CLetterTreasureMap::ForbiddenPieces(MapPos(275, 275)), 0);
    EXPECT_EQ(CLetterTreasureMap::ForbiddenPieces(MapPos(274, 164)), 504 | 292);
    EXPECT_EQ(CLetterTreasureMap::ForbiddenPieces(MapPos(165, 275)), 292);
}

// The pieces are drawn at random, so the checks state what must hold for any draw and name no
// particular piece.
TEST_F(LetterRecords, ATreasureMapShowsOnePieceThatIsNotTheTreasureAndCompletesAfterNine)
{
    // 100 leaves a single allowed piece and 200 leaves four, so the choice is tested both with and
    // without freedom.
    for (std::int16_t x : {100, 200, 300, 1000}) {
        CLetterTreasureMap::CreateData d;
        d.position = MapPos(x, x);
        auto* map = static_cast<CLetterTreasureMap*>(GetLetterHandler().CreateLetter(&d));
        const std::uint16_t forbidden = CLetterTreasureMap::ForbiddenPieces(d.position);
        EXPECT_EQ((forbidden >> map->GetTreasurePiece()) & 1, 0);
        EXPECT_EQ(std::popcount(map->GetFoundPieces()), 1);
        // A new map must not reveal the treasure's own piece at once.
        EXPECT_EQ(map->GetFoundPieces() & (1u << map->GetTreasurePiece()), 0u);
        // Seven calls on top of the first piece give eight, so each call must add a piece not yet
        // found.
        for (int i = 0; i < 7; ++i)
            map->AddRandomPiece();
        EXPECT_EQ(std::popcount(map->GetFoundPieces()), 8);
        EXPECT_FALSE(map->IsComplete());
        map->AddRandomPiece();
        EXPECT_TRUE(map->IsComplete());
        // A call on a full map has nothing left to draw and must leave the mask at 511.
        map->AddRandomPiece();
        EXPECT_EQ(map->GetFoundPieces(), 511);
        EXPECT_EQ(map->GetCategory(), std::uint32_t(LETTER_CATEGORY_MAP));
    }
}

}  // namespace
