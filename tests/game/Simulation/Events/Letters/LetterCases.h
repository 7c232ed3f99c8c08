// One case per letter and chronicle type of the game: how the letter world files it from its
// create data, and the subject and text the test string table gives it.
#pragma once

#include "AllLetterClasses.h"
#include "LetterWorld.h"

#include <functional>
#include <string>
#include <vector>

namespace NLetterWorld {

// Builds create data positionally: the type id goes first and the fields follow in the order the
// struct takes them. Data<CChronicleNewPlayer>(w.towns[0], w.player) gives {TYPE_ID, towns[0],
// player}. Two neighbouring fields of the same type can be swapped without a compile error, so
// check the order against the struct.
template <class T, class... Fields>
typename T::CreateData Data(Fields... fields)
{
    // Braces refuse narrowing, and an argument from the pack is not a constant, so an int would
    // not compile for a byte member. That is why callers write std::uint8_t(3) and the like.
    return typename T::CreateData{T::TYPE_ID, fields...};
}

// One row of the table. Building a row files nothing; the letter comes into being when create is
// called with a world, and its subject and text are then compared for exact equality.
struct SCase {
    // Shown as the trace of a failing expectation. Nothing compares its leading number with the
    // type id.
    const char* label;
    std::function<CLetterBase*(const SWorld&)> create;
    std::u16string subject;
    std::u16string text;
};

// Turns a function that makes create data into one that files the letter. T sits in a nested name
// and cannot be deduced from the lambda, so each case has to spell it out.
template <class T>
std::function<CLetterBase*(const SWorld&)> Filed(std::function<typename T::CreateData(const SWorld&)> data)
{
    // Captures data by value, because the parameter is gone by the time the returned function
    // runs.
    return [data](const SWorld& w) {
        // This local dies when the function returns, while the tests read subject and text later.
        // Whatever a letter needs after its creation must therefore not live in d.
        const typename T::CreateData d = data(w);
        return GetLetterHandler().CreateLetter(&d);
    };
}

// Fills the one loan that both loan cases share and returns it by reference. With a debtor the
// player owes the trader; without one the debtor is empty and the player is the lender. Either way
// the player is the one addressed, as R5 F3 L4 in both expected texts shows.
inline CEventLoan& Loan(const SWorld& w, bool withDebtor)
{
    // Static because the create data carries a pointer to the loan, which has to stay valid after
    // the function that made the data has returned. Each call overwrites the fields set below, so
    // two differing loans cannot be held at once.
    static CEventLoan loan;
    loan.town = w.towns[1];
    loan.debtor = withDebtor ? w.player : CHaendlerHandle();
    loan.lender = withDebtor ? w.trader : w.player;
    loan.principal = 10000;
    // Differs from the principal on purpose of the check: both texts must show 12,000g, so a
    // letter that printed the principal would fail.
    loan.amountDue = 12000;
    loan.termDays = 40;
    // Printed as 10.m2.1620 in the text of case 4, which fixes the calendar day that the other
    // dates in this table count from.
    loan.dueTime = NOW;
    return loan;
}

// Returns a new table on each call, the 30 chronicle entries first and then 26 letters.
// LETTER_AUTO_TRADE_REPORT has no row because creating it throws. The test that walks the table
// expects 30 chronicle entries and 25 letters in the player's list, so a row added here changes
// one of those counts.
inline std::vector<SCase> AllTypes()
{
    using A = CLetterAutoTradeAttacked;
    return {
        {"16 plague", Filed<CChronicleEpidemic>([](const SWorld& w) { return Data<CChronicleEpidemic>(w.towns[1]); }),
         u"ID_CHRONICLES_PLAGUE_HDR[T1]", u"ID_CHRONICLES_PLAGUE[T1]"},
        {"17 gold rush",
         Filed<CChronicleGoldrush>([](const SWorld& w) { return Data<CChronicleGoldrush>(w.towns[1]); }),
         u"ID_CHRONICLES_GOLDRUSH_HDR[T1]", u"ID_CHRONICLES_GOLDRUSH[T1]"},
        {"18 treasure fleet", Filed<CChronicleTreasureFleetTown>([](const SWorld& w) {
             return Data<CChronicleTreasureFleetTown>(w.towns[2]);
         }),
         u"ID_CHRONICLES_TREASUREFLEET_HDR", u"ID_CHRONICLES_TREASUREFLEET[T2]"},
        {"19 new player",
         Filed<CChronicleNewPlayer>([](const SWorld& w) { return Data<CChronicleNewPlayer>(w.towns[0], w.player); }),
         u"ID_CHRONICLES_GAMESTART_HDR", u"ID_CHRONICLES_GAMESTART_00[R5|F3|L4|T0]"},
        {"20 relations", Filed<CChronicleNationRelations>([](const SWorld&) {
             // Nation 0 has to show as N0 and nation 1 as N1, in that order, so swapped arguments
             // would show up in the text.
             return Data<CChronicleNationRelations>(std::uint8_t(0), std::uint8_t(1));
         }),
         u"ID_CHRONICLES_WAR_END_HDR", u"ID_CHRONICLES_WAR_END[N0|N1]"},
        {"22 pirate killed", Filed<CChroniclePirateKilled>([](const SWorld& w) {
             // 29 and 3 are the highest pirate and nation accepted; 30 and 4 are refused. With a
             // trader that resolves, the text names the player and not nation 3.
             return Data<CChroniclePirateKilled>(w.player, std::uint8_t(29), std::uint8_t(3));
         }),
         u"ID_CHRONICLES_PIRATE_DESTROYED_HDR", u"ID_CHRONICLES_PIRATE_DESTROYED_00[R5|F3 L4|P29]"},
        {"23 pirate wins", Filed<CChroniclePirateWins>([](const SWorld&) {
             // Both values lie in the accepted ranges, since only pirate ids from 30 and nations
             // from 4 are refused.
             return Data<CChroniclePirateWins>(std::uint8_t(3), std::uint8_t(3));
         }),
         u"", u"ID_CHRONIK_PIRAT_VERSENKT3[L3]"},
        {"24 starvation",
         Filed<CChronicleStarvation>([](const SWorld& w) { return Data<CChronicleStarvation>(w.towns[0]); }),
         u"ID_CHRONICLES_STARVATION_HDR[T0]", u"ID_CHRONICLES_STARVATION[T0]"},
        {"25 annexation", Filed<CChronicleAnnexation>([](const SWorld& w) {
             // The second town and the last two numbers feed the ADD sentence: towns[1] shows as
             // T1, 7 as F7 and 8 as L8. The two strings are joined without a space between them.
             return Data<CChronicleAnnexation>(w.towns[2], std::uint8_t(1), std::uint8_t(0), w.towns[1],
                                               std::uint8_t(7), std::uint8_t(8));
         }),
         u"ID_CHRONICLES_TOWN_ANNEX_HDR[T2]",
         u"ID_CHRONICLES_TOWN_ANNEX_00[R5|F3 L4|N0|T2|N0|1|N1|2]ID_CHRONICLES_TOWN_ANNEX_ADD_01[N1|T1|F7|L8]"},
        {"29 island growth", Filed<CChroniclePirateIslandGrowth>([](const SWorld& w) {
             // Only the handle is passed, so both the pirate P5 and the plain 5 have to be looked
             // up through the island.
             return Data<CChroniclePirateIslandGrowth>(w.island);
         }),
         u"ID_CHRONICLES_PIRATE_ISLAND_GROWTH_HDR", u"ID_CHRONICLES_PIRATE_ISLAND_GROWTH[P5|5]"},
        {"30 island known", Filed<CChroniclePirateIslandKnown>([](const SWorld& w) {
             // The position M10(T5) follows the string here, whereas the pirate hunt letter of
             // case 50 puts the same phrase inside its placeholders.
             return Data<CChroniclePirateIslandKnown>(w.island);
         }),
         u"ID_CHRONICLES_PIRATE_ISLAND_KNOWN_HDR", u"ID_CHRONICLES_PIRATE_ISLAND_KNOWN[P5] M10(T5)"},
        {"31 island new",
         Filed<CChroniclePirateIslandNew>([](const SWorld& w) { return Data<CChroniclePirateIslandNew>(w.island); }),
         u"ID_CHRONICLES_PIRATE_ISLAND_NEW_HDR", u"ID_CHRONICLES_PIRATE_ISLAND_NEW[P5]"},
        {"32 island destroyed", Filed<CChroniclePirateIslandDestroyed>([](const SWorld& w) {
             // No trader is passed, so the player shown as R5 and F3 L4 comes from the state of
             // the world and not from the create data.
             return Data<CChroniclePirateIslandDestroyed>(w.island, std::uint8_t(1));
         }),
         u"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_HDR", u"ID_CHRONICLES_PIRATE_ISLAND_DESTROYED_00[R5|F3 L4|P5]"},
        {"33 pirate attacks trader", Filed<CChroniclePirateAttackTrader>([](const SWorld& w) {
             // The attacker comes first: the pirate's convoy shows as P5. The town T0 is not
             // passed and has to be derived.
             return Data<CChroniclePirateAttackTrader>(w.pirateConvoy, w.playerConvoy);
         }),
         u"ID_CHRONICLES_PIRATE_ATTACK_TRADER_HDR", u"ID_CHRONICLES_PIRATE_ATTACK_TRADER[P5|T0]"},
        {"34 military attacks trader", Filed<CChronicleMilitaryAttackTrader>([](const SWorld& w) {
             // Each convoy is shown by its nation, the military one as N2 and the buccaneer's as
             // N3, so the order of the two handles is visible in the text.
             return Data<CChronicleMilitaryAttackTrader>(w.militaryConvoy, w.buccConvoy);
         }),
         u"ID_CHRONICLES_MILTARY_ATTACK_TRADER_HDR", u"ID_CHRONICLES_MILITARY_ATTACK_TRADER[N2|N3]"},
        {"35 military destroyed", Filed<CChronicleMilitaryDestroyed>([](const SWorld& w) {
             // The text is two strings in a row, and the second names N3 again, the nation of the
             // second convoy.
             return Data<CChronicleMilitaryDestroyed>(w.militaryConvoy, w.buccConvoy, std::uint8_t(1));
         }),
         u"ID_CHRONICLES_MILITARY_DESTROYED_HDR",
         u"ID_CHRONICLES_MILITARY_DESTROYED[N2|N3]ID_CHRONICLES_MILITARY_DESTROYED_ADD[N3]"},
        {"36 rats", Filed<CChronicleRats>([](const SWorld& w) { return Data<CChronicleRats>(w.towns[2]); }),
         u"ID_CHRONICLES_RATS_HDR[T2]", u"ID_CHRONICLES_RATS[T2]"},
        {"37 military attacks town", Filed<CChronicleMilitaryAttackTown>([](const SWorld& w) {
             // The subject's N2 is derived from the convoy, which shows as the same nation in
             // cases 34 and 35.
             return Data<CChronicleMilitaryAttackTown>(w.militaryConvoy, w.towns[0], std::uint8_t(1), std::uint8_t(1));
         }),
         u"ID_CHRONICLES_MILITARY_RAID_TOWN_HDR[N2|T0]", u"ID_CHRONICLES_MILITARY_RAID_TOWN_LAND"},
        {"38 pirate attacks town", Filed<CChroniclePirateAttackTown>([](const SWorld& w) {
             return Data<CChroniclePirateAttackTown>(w.pirateConvoy, w.towns[0], std::uint8_t(1));
         }),
         u"ID_CHRONICLES_PIRATE_RAID_TOWN_HDR[T0]", u"ID_CHRONICLES_PIRATE_RAID_TOWN"},
        {"39 natives", Filed<CChronicleIndiansAttackTown>([](const SWorld& w) {
             // A number of four digits, to show the grouping: 1234 becomes 1,234.
             return Data<CChronicleIndiansAttackTown>(w.towns[1], std::uint32_t(1234));
         }),
         u"ID_CHRONICLES_INDIANS_RAID_TOWN_HDR[T1]", u"ID_CHRONICLES_INDIANS_RAID_TOWN[1,234]"},
        {"40 storm", Filed<CChronicleNewStorm>([](const SWorld&) { return Data<CChronicleNewStorm>(std::uint8_t(1)); }),
         u"ID_CHRONICLES_NEW_STORM_HDR", u"ID_CHRONICLES_NEW_STORM_SW"},
        {"45 low price", Filed<CChronicleLowPrice>([](const SWorld& w) {
             // 15 is the last goods id accepted; 16 is refused.
             return Data<CChronicleLowPrice>(w.towns[0], std::uint8_t(15), std::uint8_t(1));
         }),
         u"ID_CHRONICLES_LOWPRICE_HDR", u"ID_CHRONICLES_LOWPRICE[T0|G15]ID_CHRONICLES_LOWPRICE_ADD"},
        {"46 new governor",
         Filed<CChronicleNewGovernor>([](const SWorld& w) { return Data<CChronicleNewGovernor>(w.towns[1]); }),
         u"ID_CHRONICLES_NEW_GOVERNOR_HDR[T1]", u"ID_CHRONICLES_NEW_GOVERNOR[N1|F7 L8]"},
        {"48 buccaneer act", Filed<CChronicleBuccaneerAttackTown>([](const SWorld& w) {
             // The first placeholder is itself filled with a string of the table, so an id appears
             // within the brackets. The last field, 1500, is shown grouped as 1,500.
             return Data<CChronicleBuccaneerAttackTown>(w.towns[1], w.buccConvoy, std::uint8_t(4), std::uint8_t(0),
                                                        std::uint8_t(1), std::uint32_t(1500));
         }),
         u"ID_CHRONICLES_BUCC_ATTACK_SUBJECT[T1]",
         u"ID_CHRONICLES_BUCC_STEAL_WORKERS[ID_CHRONICLES_BUCC_NATION_02|B14|1,500]"},
        {"49 buccaneer sunk", Filed<CChronicleBuccaneerDestroyed>([](const SWorld& w) {
             // The create data names no captain, so B14 has to be found through the convoy.
             return Data<CChronicleBuccaneerDestroyed>(w.buccConvoy, std::uint8_t(1));
         }),
         u"ID_CHRONICLES_BUCCANEER_DESTROYED_HDR", u"ID_CHRONICLES_BUCCANEER_DESTROYED_NAT_03_01[B14]"},
        {"51 licence",
         Filed<CChronicleNewLicence>([](const SWorld& w) { return Data<CChronicleNewLicence>(w.towns[2]); }),
         u"ID_CHRONICLES_NEW_LICENCE_HDR", u"ID_CHRONICLES_NEW_LICENCE[R5|F3 L4|T2]"},
        {"52 new town",
         Filed<CChronicleNewTown>([](const SWorld& w) { return Data<CChronicleNewTown>(w.towns[2], std::uint8_t(1)); }),
         u"ID_CHRONICLES_NEW_TOWN_HDR", u"ID_CHRONICLES_NEW_TOWN_01[R5|F3 L4|T2]"},
        {"54 player attacks town", Filed<CChroniclePlayerAttackTown>([](const SWorld& w) {
             // The attacker is not part of the create data; R5 and F3 L4 are the player of the
             // world.
             return Data<CChroniclePlayerAttackTown>(w.towns[1], std::uint8_t(1), std::uint8_t(1));
         }),
         u"ID_CHRONICLES_PLAYER_ATTACK_TOWN_HDR[T1]", u"ID_CHRONICLES_PLAYER_RAID_TOWN_LAND[R5|F3 L4]"},
        {"56 treasure fleet defeated",
         Filed<CChronicleTreasureFleetDefeated>([](const SWorld&) { return Data<CChronicleTreasureFleetDefeated>(); }),
         u"ID_CHRONICLES_TREASUREFLEET_DEFEATED_HDR", u"ID_CHRONICLES_TREASUREFLEET_DEFEATED_TEXT[F3 L4]"},
        {"58 level-up", Filed<CChroniclePlayerLevelup>([](const SWorld&) { return Data<CChroniclePlayerLevelup>(); }),
         u"ID_CHRONICLES_PLAYER_LEVELUP_HDR[F3 L4]",
         u"ID_CHRONICLES_PLAYER_LEVELUP_TEXT_00[F3 L4|R5]ID_CHRONICLES_PLAYER_LEVELUP_TEXT_01_01[8|4]"},
        // Letters.
        {"1 captain promoted",
         Filed<CLetterUpgradeCaptain>([](const SWorld& w) { return Data<CLetterUpgradeCaptain>(w.captain); }),
         u"ID_LETTER_CAPTAIN_UPGRADE_SUBJECT", u"ID_LETTER_CAPTAIN_UPGRADE_TEXT[F12|L13]"},
        {"2 free loan", Filed<CLetterFreeLoan>([](const SWorld& w) {
             // The recipient stands before the town here, while case 8 takes the town first. The
             // text joins two strings with a space, and both name the town.
             return Data<CLetterFreeLoan>(w.player, w.towns[1], std::uint8_t(0));
         }),
         u"ID_LETTER_FREE_LOAN_SUBJECT", u"ID_LETTER_FREE_LOAN_TEXT1[T1] ID_LETTER_FREE_LOAN_SIGN0[T1]"},
        {"3 town loan payoff", Filed<CLetterTownLoanPayoff>([](const SWorld& w) {
             // Passes the address of the shared loan and not a copy. The player is the lender
             // here, and the town shown as T1 is loan.town.
             return Data<CLetterTownLoanPayoff>(static_cast<const CEventLoan*>(&Loan(w, false)));
         }),
         u"ID_LETTER_TOWN_LOAN_PAYOFF_SUBJECT", u"ID_LETTER_TOWN_LOAN_PAYOFF_TEXT[R5 F3 L4|12,000g|T1]"},
        {"4 loan payoff", Filed<CLetterAutoLoanPayoff>([](const SWorld& w) {
             // Refills the loan that case 3 pointed to. This works because the test creates and
             // compares one case before it goes on to the next.
             return Data<CLetterAutoLoanPayoff>(static_cast<const CEventLoan*>(&Loan(w, true)));
         }),
         u"ID_LETTER_AUTO_LOAN_PAYOFF_SUBJECT", u"ID_LETTER_AUTO_LOAN_PAYOFF_TEXT[R5 F3 L4|12,000g|10.m2.1620|T1]"},
        {"5 ships lost", Filed<CLetterConvoyShipLost>([](const SWorld& w) {
             // The numbers keep their order in the text but are each formatted differently: 3 as
             // S3, 12 as 12b, 1500 as 1,500 and 7 as it is.
             return Data<CLetterConvoyShipLost>(w.playerConvoy, std::uint8_t(3), std::uint16_t(12), std::uint16_t(1500),
                                                std::uint16_t(7));
         }),
         u"ID_LETTER_CONVOY_SHIP_LOST_MHDR", u"ID_LETTER_CONVOY_SHIP_LOST_M[S3|12b|1,500|7]"},
        {"6 treasure map",
         Filed<CLetterTreasureMap>([](const SWorld&) { return Data<CLetterTreasureMap>(MapPos(300, 300)); }),
         u"ID_LETTER_TREASUREMAP_SUBJECT", u""},
        {"7 position map", Filed<CLetterPosMap>([](const SWorld&) {
             // The subject goes in as a narrow string, unlike the UTF-16 strings of case 15.
             return Data<CLetterPosMap>(MapPos(40, 50), std::string("ID_POS_MAP_SUBJECT"));
         }),
         u"ID_POS_MAP_SUBJECT", u""},
        {"8 letter of marque taken back", Filed<CLetterDeleteLoM>([](const SWorld& w) {
             // Differing nations keep the two apart in the text, where N1 appears once and N2
             // twice.
             return Data<CLetterDeleteLoM>(std::uint8_t(1), std::uint8_t(2), w.towns[1], w.player);
         }),
         u"ID_LETTER_DELETE_LOM_SUBJECT", u"ID_LETTER_DELETE_LOM_TEXT_01[R5|F3|L4|N1|N2|N2|T1]"},
        {"9 treasure found", Filed<CLetterTreasureFound>([](const SWorld& w) {
             // F12 L13 is derived from the convoy; the same name is the sender's when a script
             // letter has this convoy as its source.
             return Data<CLetterTreasureFound>(w.playerConvoy, std::uint32_t(2500));
         }),
         u"ID_LETTER_TREASURE_FOUND_SUBJECT", u"ID_LETTER_TREASURE_FOUND_TEXT[F12 L13|2,500g]"},
        {"10 buccaneer captured",
         Filed<CLetterBuccCapture>([](const SWorld& w) { return Data<CLetterBuccCapture>(w.buccaneer); }),
         u"ID_LETTER_BUCC_CAPTURE_SUBJECT", u"ID_LETTER_BUCC_CAPTURE_00ID_LETTER_BUCC_CAPTURE_01_02[B14]"},
        {"11 buccaneer fled",
         Filed<CLetterBuccFlee>([](const SWorld& w) { return Data<CLetterBuccFlee>(w.buccaneer, w.playerConvoy); }),
         u"ID_LETTER_BUCC_FLEE_SUBJECT", u"ID_LETTER_BUCC_FLEE[B14|T0]"},
        {"12 celebration done", Filed<CLetterCelebDone>([](const SWorld& w) {
             return Data<CLetterCelebDone>(w.player, w.towns[1], std::uint8_t(2));
         }),
         u"ID_LETTER_CELEB_DONE_SUBJECT", u"ID_LETTER_CELEB_DONE_TEXT_02[T1]"},
        {"13 welcome",
         Filed<CLetterWelcome>([](const SWorld& w) { return Data<CLetterWelcome>(w.player, w.governor); }),
         u"ID_LETTER_WELCOME_SUBJECT", u"ID_LETTER_WELCOME_TEXT[T1|T1|F7|L8|T1]"},
        {"14 treasure raided", Filed<CLetterTreasureRaid>([](const SWorld& w) {
             return Data<CLetterTreasureRaid>(w.playerConvoy, std::uint32_t(300));
         }),
         u"ID_Z_Z_02_LETTER_TREASURE_RAID_SUBJECT", u"ID_Z_Z_02_LETTER_TREASURE_RAID_TEXT[300g]"},
        {"15 script letter", Filed<CLetterMission>([](const SWorld& w) {
             // The body comes before the subject, and both are used as given, without a string id.
             // The source is a raw handle value, because the same field also takes a plain nation
             // number.
             return Data<CLetterMission>(std::u16string(u"Body"), std::u16string(u"Subject"), w.towns[1].GetValue(),
                                         std::uint32_t(LETTER_CATEGORY_ORDER));
         }),
         u"Subject", u"Body"},
        {"27 pirate report", Filed<CLetterPirateInfo>([](const SWorld& w) {
             // The date is not passed: 10/a2/1620 is the day of NOW in another format than the
             // 10.m2.1620 of case 4.
             return Data<CLetterPirateInfo>(std::int32_t(4000), std::uint8_t(3), std::uint8_t(1), w.playerConvoy);
         }),
         u"F12 L13", u"ID_HANDELSROUTE_PIRATEN_TEXT[3|4,000gs|10/a2/1620|ID_HANDELSROUTE_PIRATEN_AKTIV]"},
        {"42 battle report", Filed<A>([](const SWorld& w) {
             // Filled by name, because only some of the array elements are set. The type id is not
             // set here, so it comes from the struct's own initialiser.
             A::CreateData d;
             d.convoy = w.playerConvoy;
             d.byPirates = 1;
             // Shown as P4, since byPirates is set and the attacker is then a pirate.
             d.attacker = 4;
             // The first two columns of the ships row. The third stays at its default and is shown
             // as a dash, giving 3|2|-.
             d.counts[A::SHIPS_1] = 3;
             d.counts[A::SHIPS_2] = 2;
             d.counts[A::FLED_1] = 1;
             // Element 1 is left out on purpose of showing the other format: the losses row prints
             // a zero as 0 and not as a dash, giving 10|0|5|5,000g.
             d.losses[0] = 10;
             d.losses[2] = 5;
             d.lost = 1;
             d.goldLost = 5000;
             return d;
         }),
         u"ID_LETTER_AUTOTRADE_ATTACKED_PHDR",
         u"ID_LETTER_AUTOTRADE_ATTACKED_PIRATE[P4]ID_LETTER_AUTOTRADE_ATTACKED_LOSEID_LETTER_AUTOTRADE_ATTACKED_INTRO"
         u"ID_LETTER_AUTOTRADE_ATTACKED_ROW_PIRID_LETTER_AUTOTRADE_ATTACKED_ROW_SHIPS[3|2|-]"
         u"ID_LETTER_AUTOTRADE_ATTACKED_ROW_FLEW[1|-|-]ID_LETTER_AUTOTRADE_ATTACKED_ROW_LOSSES[10|0|5|5,000g]"},
        {"43 buildings lost", Filed<CLetterBuildingLost>([](const SWorld& w) {
             // Neither the nation N1 nor the signing F9 and L10 is passed, so they are derived.
             // The text joins three strings without a space.
             return Data<CLetterBuildingLost>(w.towns[2], std::uint16_t(3));
         }),
         u"ID_LETTER_BUILDING_LOST_HDR",
         u"ID_LETTER_BUILDING_LOST_00[N1|T2|3]ID_LETTER_BUILDING_LOST_01ID_LETTER_BUILDING_LOST_03[F9|L10|N1]"},
        {"44 rats", Filed<CLetterRats>([](const SWorld& w) {
             // The elements of amounts are not indexed by goods id: element 0 is shown as G0 but
             // element 2 as G4. Element 1 stays at zero and gets no row.
             CLetterRats::CreateData d;
             d.town = w.towns[0];
             d.amounts[0] = 5;
             d.amounts[2] = 3;
             return d;
         }),
         u"ID_LETTER_RATS_HDR", u"ID_LETTER_RATS<t>G0<t>5b<t>G4<t>3b<n>"},
        {"47 annexation order", Filed<CLetterAnnexationOrder>([](const SWorld& w) {
             // A day has 256 time units, so this lies 30 days after NOW. Day 10 of month 2 plus 30
             // is day 40, and less the 28 days of that month it is 12.m3.1620.
             return Data<CLetterAnnexationOrder>(w.viceroy, std::uint8_t(0), NOW + 30 * 256, std::uint8_t(1));
         }),
         u"ID_LETTER_ANNEX_ORDER_HDR", u"ID_LETTER_ANNEX_ORDER_00[N1|12.m3.1620|N0]"},
        {"50 pirate hunt",
         Filed<CLetterPirateHunt>([](const SWorld& w) { return Data<CLetterPirateHunt>(std::uint8_t(2), w.island); }),
         u"IDM_GOV_PIRATE_HUNT_HDR", u"IDM_GOV_PIRATE_HUNT_TEXT[P5|M10(T5)]"},
        {"53 wife left", Filed<CLetterWifeLeave>([](const SWorld&) { return Data<CLetterWifeLeave>(std::uint8_t(1)); }),
         u"ID_LETTER_WIFE_LEAVE_HDR", u"ID_LETTER_WIFE_LEAVE_TEXT_01[F3|N0|F11]"},
        {"55 reputation", Filed<CLetterRep>([](const SWorld&) { return Data<CLetterRep>(); }), u"ID_LETTER_REP_HDR",
         u"ID_LETTER_REP_TEXT"},
        {"57 wedding", Filed<CLetterWedding>([](const SWorld& w) {
             // One day of 256 units after NOW: 10.m2 becomes 11.m2.1620.
             return Data<CLetterWedding>(w.towns[0], std::uint8_t(20), NOW + 256);
         }),
         u"ID_LETTER_WEDDING_HDR", u"ID_LETTER_WEDDING_TEXT[11.m2.1620|20b|F11|T0]"},
        {"59 hostile", Filed<CLetterHostile>([](const SWorld&) { return Data<CLetterHostile>(std::uint8_t(2)); }),
         u"ID_LETTER_HOSTILE_HDR[N2]", u"ID_LETTER_HOSTILE_TEXT"},
        {"60 town full", Filed<CLetterTownFull>([](const SWorld& w) { return Data<CLetterTownFull>(w.towns[2]); }),
         u"ID_LETTER_TOWNFULL_HDR[T2]", u"ID_LETTER_TOWNFULL_TEXT[T2]"},
    };
}

}  // namespace NLetterWorld
