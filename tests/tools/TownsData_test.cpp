#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include "support/DemoDataEntry.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

constexpr auto kSources = {"goods.ini", "towns.txt", "startverteilung.txt"};

void CopySources(const NTestSupport::CTempFolder& to)
{
    NTestSupport::CopyDemoSources(to, kSources);
}

std::string RunRefused(const char* entry, const std::string& file, const std::string& from, const std::string& to)
{
    return NTestSupport::RunDemoEntryRefused(entry, kSources, file, from, to);
}

TEST(TownsData, WritesTheThreeFilesInTheGamesCodePage)
{
    NTestSupport::CTempFolder source{"townsdata_src"};
    NTestSupport::CTempFolder output{"townsdata_out"};
    CopySources(source);
    ASSERT_NE(NTestSupport::DemoDataEntry("goods"), nullptr);
    ASSERT_NE(NTestSupport::DemoDataEntry("towns"), nullptr);
    NTestSupport::DemoDataEntry("goods")({source.Path(), output.Path()});
    NTestSupport::DemoDataEntry("towns")({source.Path(), output.Path()});
    const std::string waren = NDemoData::ReadText(output.Path() / "Data" / "waren.ini");
    EXPECT_NE(waren.find("Fr\xFC" "chte=50\r\n"), std::string::npos);
    EXPECT_NE(waren.find("Gew\xFC" "rze=250\r\n"), std::string::npos);
    const std::string staedte = NDemoData::ReadText(output.Path() / "Data" / "staedte.ini");
    EXPECT_NE(staedte.find("[Tidemark]\r\n"), std::string::npos);
    const std::string start = NDemoData::ReadText(output.Path() / "Data" / "startverteilung.ini");
    EXPECT_NE(start.find("[Staedte]\r\nStadt0=20\r\n"), std::string::npos);
    EXPECT_NE(start.find("Stadt59="), std::string::npos);
}

TEST(TownsData, BrokenSourcesAreRefusedWithTheirFault)
{
    struct Case {
        const char* entry;
        const char* file;
        const char* from;
        const char* to;
        const char* fault;
    } cases[] = {
        {"towns", "towns.txt", "Tidemark       Holland", "Tidemarc       Holland", "town 47 is Tidemark"},
        {"towns", "towns.txt", "Tidemark       Holland", "Tidemark       Portugal", "unknown nation"},
        {"towns", "towns.txt", "V    1   1    1   Zucker Rum Seile Holz", "-    1   1    1   Zucker Rum Seile Holz",
         "England needs governor seats and one viceroy seat"},
        {"towns", "towns.txt", "24  Kakao Farbstoffe\n", "24  Kakao Farbstoffe Gewürze\n", "is not made in workshops"},
        {"towns", "towns.txt", "-    4   4    24", "-    4   0    24", "neighbours"},
        {"towns", "towns.txt", "-    4   4    24", "-    4   4    1 ", "TFKurs must be 0-59, each once"},
        {"towns", "startverteilung.txt", "Liste1 = 60", "Liste1 = 3", "makes"},
        {"goods", "goods.ini", "Holz=20, 3.0, 0", "Holz=0, 3.0, 0", "workers"},
        {"goods", "goods.ini", "Rum=20, 2.0, 2.0", "Rum=20, 0, 2.0", "output must be above 0"},
        {"goods", "goods.ini", "Wein=200", "Wein=0", "not a whole number"},
        {"goods", "goods.ini", "Fleisch=Mais", "Fleisch=Maiz", "unknown good"},
    };
    for (const auto& c : cases) {
        const std::string what = RunRefused(c.entry, c.file, c.from, c.to);
        EXPECT_NE(what.find(c.fault), std::string::npos) << c.from << " -> " << what;
    }
}

}  // namespace
