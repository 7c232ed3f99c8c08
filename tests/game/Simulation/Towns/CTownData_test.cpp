#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"

#include "Support/CArchiveManager.h"
#include "Support/CIniFile.h"

#include "OrvaneException.h"
#include "support/DataFolder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using NTestSupport::CTempFolder;

namespace {

using DataFolder = NTestSupport::CDataFolder;

TEST(GoodNames, MatchLeadingNamesWithoutCaseForLettersOnly)
{
    struct Case {
        const char* text;
        uint8_t good;
    } cases[] = {
        {"Weizen", 0},
        {" zucker", 5},  // leading spaces skipped, case ignored
        {"Fr\xFC"
         "chte",
         1},  // the 8-bit code page's letter
        {"Fr\xDC"
         "CHTE",
         255},  // letters outside A-Z are compared exactly
        {"Fr\xFC", 255},  // the name must be a prefix of the text, not the reverse
        {"Holzkohle", 2},  // a prefix of the text is enough
        {"Gew\xFC"
         "rze",
         16},
        {"Siedler", 19},
        {"", 255},
        {"\tWeizen", 255},  // only spaces are skipped
    };
    for (const auto& c : cases)
        EXPECT_EQ(NProduction::GoodIndexFromName(c.text), c.good) << c.text;
    EXPECT_EQ(NProduction::NationIndexFromName("  spanien"), 3);
    EXPECT_EQ(NProduction::NationIndexFromName("Holland (Niederlande)"), 2);
    EXPECT_EQ(NProduction::NationIndexFromName("Portugal"), 255);
}

TEST(TownNames, TableHoldsSeventySixNamesBeforeTheEndEntry)
{
    EXPECT_EQ(NTownData::CountTownNames(), 76u);
    EXPECT_STREQ(NTownData::GetTownName(0), "CorpusChristi");
    EXPECT_STREQ(NTownData::GetTownName(47), "Tidemark");
    EXPECT_STREQ(NTownData::GetTownName(75), "Barcelona");
    EXPECT_STREQ(NTownData::GetTownName(76), "N_Piratenhorst");
    EXPECT_EQ(NTownData::GetTownName(77), nullptr);
}

TEST(TownData, RecordsReadTheirKeysWithTheDefaults)
{
    CTempFolder folder("towndata");
    folder.Write("Data/staedte.ini",
                 "[CorpusChristi]\r\nR=7\r\nM=9\r\nWare1= zucker\r\nWare2=Kaviar\r\nTFKurs=300\r\n"
                 "Nation=spanien\r\nSeaSide=0\r\nShipSide=7\r\nGouverneur=1\r\nVizekoenig=1\r\n"
                 "[NewOrleans]\r\nR=2\r\nM=3\r\nSeaSide=8\r\nShipSide=4\r\nVizekoenig=1\r\nNation=Preussen\r\n"
                 "[Biloxi]\r\nSeaSide=3\r\n");
    DataFolder data(folder.Path().string());
    CTownDataList list;
    list.LoadStaedteIni();
    ASSERT_EQ(list.GetCount(), 76u);

    // Town 0: out-of-range regions fall back, names match by prefix, seats prefer the governor.
    EXPECT_EQ(list.GetRegion(0), 4);
    EXPECT_EQ(list.GetMiniRegion(0), 8);
    EXPECT_EQ(list.GetWare(0, 0), 5);
    EXPECT_EQ(list.GetWare(0, 1), 255);
    EXPECT_EQ(list.GetWare(0, 2), 255);
    EXPECT_EQ(list.GetTableIndex(0), 300 & 0xff);
    EXPECT_EQ(list.GetNation(0), 3);
    EXPECT_EQ(list.GetSeaSide(0), 0);
    EXPECT_EQ(list.GetShipSide(0), 7);  // 7 and 0 are neighbours
    EXPECT_TRUE(list.IsGovernorSeat(0));
    EXPECT_FALSE(list.IsViceroySeat(0));

    // Town 1: sides are kept to 3 bits, a ship side opposite the sea side becomes the sea side.
    EXPECT_EQ(list.GetRegion(1), 2);
    EXPECT_EQ(list.GetMiniRegion(1), 3);
    EXPECT_EQ(list.GetSeaSide(1), 0);
    EXPECT_EQ(list.GetShipSide(1), 0);
    EXPECT_TRUE(list.IsViceroySeat(1));
    EXPECT_EQ(list.GetNation(1), 255);

    // Town 2: the ship side defaults to the sea side; town 3 has no section at all.
    EXPECT_EQ(list.GetShipSide(2), 3);
    EXPECT_EQ(list.GetSeaSide(3), 7);
    EXPECT_EQ(list.GetShipSide(3), 7);
    EXPECT_EQ(list.GetTableIndex(3), 255);
    EXPECT_EQ(list.GetNation(3), 255);
    EXPECT_FALSE(list.IsGovernorSeat(3));

    // Numbers beyond the records answer the defaults.
    EXPECT_EQ(list.GetWare(76, 0), 20);
    EXPECT_EQ(list.GetWare(0, 5), 20);
    EXPECT_EQ(list.GetRegion(80), 4);
    EXPECT_EQ(list.GetSeaSide(80), 255);
}

TEST(TownData, MissingFileThrows)
{
    CTempFolder folder("towndata_none");
    DataFolder data(folder.Path().string());
    CTownDataList list;
    EXPECT_THROW(list.LoadStaedteIni(), NOrvane::CException);
}

TEST(TownData, DemoWorldHasSixtyTownsOverFourNationsWithSeats)
{
    DataFolder data(TM2_GAMEDATA_DIR);
    CTownDataList list;
    list.LoadStaedteIni();
    int towns[4] = {}, governors[4] = {}, viceroys[4] = {};
    bool table[60] = {};
    for (unsigned t = 0; t < NTownData::kStartTowns; ++t) {
        const uint8_t n = list.GetNation(t);
        ASSERT_LT(n, 4) << NTownData::GetTownName(t);
        ++towns[n];
        governors[n] += list.IsGovernorSeat(t);
        viceroys[n] += list.IsViceroySeat(t);
        ASSERT_LT(list.GetTableIndex(t), 60);
        EXPECT_FALSE(table[list.GetTableIndex(t)]) << "TFKurs twice: " << NTownData::GetTownName(t);
        table[list.GetTableIndex(t)] = true;
        EXPECT_LT(list.GetRegion(t), 4);
        EXPECT_LT(list.GetMiniRegion(t), 8);
        EXPECT_LT(list.GetWare(t, 0), 16) << NTownData::GetTownName(t);
    }
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(towns[n], 15);
        EXPECT_GE(governors[n], 1);
        EXPECT_EQ(viceroys[n], 1);
    }
    EXPECT_EQ(list.GetWare(5, 0), 1);  // Tampa makes "Früchte", read in the 8-bit code page
    EXPECT_EQ(list.GetNation(47), 2);  // Tidemark is Dutch
}

TEST(TownData, SupplyKeysWithTheirDefaultsAndTheTableOfTheGame)
{
    CTempFolder folder("towndata_supply");
    folder.Write("Data/staedte.ini",
                 "[CorpusChristi]\r\nTyp=3\r\nVersorgung=730\r\nHeimat12=10000000\r\nHeimat18=4000\r\n"
                 "[NewOrleans]\r\nTyp=0\r\nVersorgung=1\r\nHeimat16=0\r\n");
    DataFolder data(folder.Path().string());
    CTownDataList list;
    list.LoadStaedteIni();
    const CTownData& a = *list.GetRecord(0);
    EXPECT_EQ(a.typeFlags, 3);
    EXPECT_EQ(a.supplyDays, 730);
    EXPECT_EQ(a.homeTrade[0], 10000000);
    EXPECT_EQ(a.homeTrade[6], 4000);
    EXPECT_EQ(a.homeTrade[3], 0);
    const CTownData& b = *list.GetRecord(1);
    EXPECT_EQ(b.supplyDays, 1);
    // A town without the keys: no supply, the default interval of 90 days.
    const CTownData& c = *list.GetRecord(2);
    EXPECT_EQ(c.typeFlags, 0);
    EXPECT_EQ(c.supplyDays, 90);

    // The game reads them by the town's number, the interval in ticks; a number without an
    // entry, and goods outside 12-18, answer 0.
    NTownData::InstallSupply(list);
    EXPECT_EQ(NTownData::GetSupply(0).typeFlags, 3);
    EXPECT_EQ(NTownData::GetSupply(0).interval, 730u * 256u);
    EXPECT_EQ(NTownData::GetSupply(1).interval, 256u);
    EXPECT_EQ(NTownData::GetSupply(255).interval, 0u);
    EXPECT_EQ(NTownData::GetSupply(255).typeFlags, 0);
    NTownData::ClearSupply();
    EXPECT_EQ(NTownData::GetSupply(0).typeFlags, 0);
}

// Each supply key outside its range refuses the file with the town and the key named; the
// values at the edges of the ranges are taken (above). The records read before stay.
TEST(TownData, SupplyValuesOutOfRangeRefuseTheFile)
{
    struct Case {
        const char* line;
        const char* text;
    } const cases[] = {
        {"Typ=4", "CTownDataList::ReadFrom - NewOrleans: Typ 4 is not within 0-3"},
        {"Typ=-1", "CTownDataList::ReadFrom - NewOrleans: Typ -1 is not within 0-3"},
        {"Versorgung=0", "CTownDataList::ReadFrom - NewOrleans: Versorgung 0 is not within 1-730"},
        {"Versorgung=731", "CTownDataList::ReadFrom - NewOrleans: Versorgung 731 is not within 1-730"},
        {"Heimat12=-1", "CTownDataList::ReadFrom - NewOrleans: Heimat12 -1 is not within 0-10000000"},
        {"Heimat18=10000001", "CTownDataList::ReadFrom - NewOrleans: Heimat18 10000001 is not within 0-10000000"},
    };
    CTempFolder good("towndata_good");
    good.Write("Data/staedte.ini", "[CorpusChristi]\r\nTyp=1\r\n");
    for (const Case& c : cases) {
        CTownDataList list;
        {
            DataFolder data(good.Path().string());
            list.LoadStaedteIni();
        }
        CTempFolder folder("towndata_bad");
        folder.Write("Data/staedte.ini", std::string("[CorpusChristi]\r\nTyp=2\r\n[NewOrleans]\r\n") + c.line + "\r\n");
        DataFolder data(folder.Path().string());
        try {
            list.LoadStaedteIni();
            ADD_FAILURE() << c.line << " was taken";
        } catch (const NOrvane::CException& e) {
            EXPECT_EQ(e.GetText(), c.text);
        }
        ASSERT_EQ(list.GetCount(), 76u) << c.line;
        EXPECT_EQ(list.GetRecord(0)->typeFlags, 1) << c.line << ": the earlier records stay";
    }
}

TEST(TownData, DemoTownsAreSuppliedFromTheirHomeCountries)
{
    DataFolder data(TM2_GAMEDATA_DIR);
    CTownDataList list;
    list.LoadStaedteIni();
    for (unsigned t = 0; t < NTownData::kStartTowns; ++t) {
        const CTownData& r = *list.GetRecord(t);
        EXPECT_NE(r.typeFlags & 1, 0) << NTownData::GetTownName(t);
        // Spanish towns show a treasure fleet in port.
        EXPECT_EQ((r.typeFlags & 2) != 0, r.nation == 3) << NTownData::GetTownName(t);
        EXPECT_GE(r.supplyDays, 30) << NTownData::GetTownName(t);
        EXPECT_LE(r.supplyDays, 180) << NTownData::GetTownName(t);
        for (unsigned g = 16; g <= 18; ++g)
            EXPECT_GE(r.homeTrade[g - 12], 1000) << NTownData::GetTownName(t) << " brings some of good " << g;
    }
    // The founded towns' sites take no part.
    for (unsigned t = NTownData::kStartTowns; t < NTownData::kTownSlots; ++t)
        EXPECT_EQ(list.GetRecord(t)->typeFlags, 0) << NTownData::GetTownName(t);
}

TEST(StartDistribution, DemoWorldPlacesEveryWorkshopOfEveryGood)
{
    DataFolder data(TM2_GAMEDATA_DIR);
    CTownDataList list;
    list.LoadStaedteIni();
    const auto order = CStadtCreate::ReadStartOrder(*NProduction::OpenDataIni(CStadtCreate::kStartIni));
    EXPECT_EQ(order.lengths[0], 60);
    EXPECT_EQ(order.towns[0], 20);
    const unsigned n = CStadtCreate::StartSitesPerGood(81250);
    EXPECT_EQ(n, 34u);
    CStadtCreate::DistributeStartSites(list, order, n);
    unsigned placed[16] = {};
    for (unsigned t = 0; t < 60; ++t) {
        unsigned own = 0;
        for (unsigned i = 0; i < 5; ++i) {
            if (list.GetWare(t, i) < 16) {
                placed[list.GetWare(t, i)] += list.GetStartSites(t, i);
                own += list.GetStartSites(t, i);
            }
        }
        // A town without a start workshop would have no people and no work for its whole game.
        EXPECT_GE(own, 3u) << NTownData::GetTownName(t);
    }
    for (unsigned g = 0; g < 16; ++g)
        EXPECT_EQ(placed[g], n) << NProduction::GetGoodKeyName(g);
}

TEST(StartDistribution, ListLengthsAreClampedAndAGoodWithoutProducerEnds)
{
    CTempFolder folder("startorder");
    std::string staedte = "[CorpusChristi]\r\nWare1=Holz\r\nWare2=Tabak\r\n[NewOrleans]\r\nWare1=Tabak\r\n";
    std::string order = "[Listen]\r\nListe1=60\r\nListe2=0\r\nListe3=300\r\n[Staedte]\r\nStadt0=0\r\nStadt1=1\r\n";
    for (unsigned p = 2; p < 60; ++p)
        order += "Stadt" + std::to_string(p) + "=" + std::to_string(p) + "\r\n";
    folder.Write("Data/staedte.ini", staedte);
    folder.Write("Data/startverteilung.ini", order);
    DataFolder data(folder.Path().string());
    CTownDataList list;
    list.LoadStaedteIni();
    const auto o = CStadtCreate::ReadStartOrder(*NProduction::OpenDataIni(CStadtCreate::kStartIni));
    EXPECT_EQ(o.lengths[0], 60);
    EXPECT_EQ(o.lengths[1], 1);  // 0 would never end a pass
    EXPECT_EQ(o.lengths[2], 300 & 0xff);  // kept as a byte: 44
    CStadtCreate::DistributeStartSites(list, o, 34);
    // Wood has one producer within the list: it receives all 34 workshops.
    EXPECT_EQ(list.GetStartSites(0, 0), 34);
    // Tobacco is shared by two towns.
    EXPECT_EQ(list.GetStartSites(0, 1) + list.GetStartSites(1, 0), 34);
    // Every other good has no producer: the distribution still ended.
}

}  // namespace
