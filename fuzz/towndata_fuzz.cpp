// The production data, base prices, town data and start distribution readers on arbitrary
// bytes: the same input is read as "./Data/waren.ini", "Data/staedte.ini" and
// "Data/startverteilung.ini"; reading, the accessors and the start distribution must neither
// crash nor hang, whatever the lengths, divisors and town numbers say.
#include "Simulation/CGoods.h"
#include "Simulation/CTradePrice.h"
#include "Simulation/Towns/CStadtCreate.h"
#include "Simulation/Towns/CTownData.h"
#include "Simulation/Towns/ProductionData.h"
#include "Support/CIniFile.h"
#include "datagen/IniText.h"
#include "support/FuzzArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

NTestSupport::CFuzzArchive& Input()
{
    // The mounted folder; each input is written under the three names.
    return NTestSupport::CFuzzArchive::Get(
        "towndata_fuzz", std::vector<std::string>{"Data/staedte.ini", "Data/startverteilung.ini", "Data/waren.ini"});
}

std::string SeedTowns()
{
    NDemoData::CIniText t;
    t.Section("CorpusChristi");
    t.Key("R", 7);
    t.Key("M", 2);
    t.Key("Ware1", "Holz");
    t.Key("Ware2", " früchte");
    t.Key("Nation", "Spanien");
    t.Key("SeaSide", 0);
    t.Key("ShipSide", 7);
    t.Key("Gouverneur", 1);
    t.Key("Typ", 3);
    t.Key("Versorgung", 730);
    t.Key("Heimat12", 10000000);
    t.Key("Heimat18", 4000);
    t.Section("Listen");
    t.Key("Liste1", 300);
    t.Key("Liste2", 0);
    t.Section("Staedte");
    t.Key("Stadt0", 0);
    t.Key("Stadt1", 200);
    return t.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const auto seeds = NTestSupport::FuzzSeedFolder("towndata_fuzz");
    const std::string towns = SeedTowns();
    NTestSupport::WriteFuzzSeed(seeds, "towns.ini", towns);
    NTestSupport::AddFuzzSeedFolder(argc, argv, seeds);
    // The seed must reach the readers, or no input does.
    Input().Put(reinterpret_cast<const std::uint8_t*>(towns.data()), towns.size());
    CTownDataList list;
    list.LoadStaedteIni();
    if (list.GetCount() == 0)
        __builtin_trap();
    return 0;
}

// Every input reads three data files and distributes the start sites: the test run keeps to 500 of them.
extern "C" int TM2FuzzGeneratedInputs()
{
    return 500;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input().Put(data, size);
    CTownDataList list;
    // The goods readers refuse a file without their sections; the towns are read all the same.
    for (void (*load)() :
         {&CTradePrice::LoadBasePrices, &NProduction::LoadWarenIni, &NProduction::LoadConsumptionRates}) {
        try {
            load();
        } catch (const std::exception&) {
        }
    }
    for (std::uint8_t g = 0; g < GOODS_COUNT; ++g)
        if (CTradePrice::GetBasePrice(g) == 0)
            __builtin_trap();  // the base price divides
    try {
        list.LoadStaedteIni();
    } catch (const std::exception&) {
        return 0;  // an empty file is refused
    }
    // Every value that divides later is usable.
    const auto& t = NProduction::Tables();
    for (unsigned k = 0; k < NProduction::kWorkshopGoods; ++k) {
        if (t.workersPerWorkshop[k] == 0 || FASS < 1)
            __builtin_trap();
    }
    const auto order = CStadtCreate::ReadStartOrder(*NProduction::OpenDataIni(CStadtCreate::kStartIni));
    CStadtCreate::DistributeStartSites(list, order, CStadtCreate::StartSitesPerGood(81250));
    for (unsigned t = 0; t < list.GetCount() + 2; ++t) {
        for (unsigned i = 0; i < 6; ++i)
            (void)list.GetStartSites(t, i);
        (void)list.GetShipSide(t);
    }
    return 0;
}
