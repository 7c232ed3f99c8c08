/*
 * Runs the "goods" and "towns" entries on the demo's own source files, copied to a temporary
 * folder. One test checks the three written ini files byte for byte in places. The other makes one
 * replacement in one source per case and looks for the expected fault in the message, so its
 * search texts are tied to the exact wording and spacing of those sources.
 */
#include "datagen/DemoData.h"
#include "datagen/IniText.h"

#include "support/DemoDataEntry.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// The files both tests work on; a source that an entry starts to need has to be added here.
constexpr auto kSources = {"goods.ini", "towns.txt", "homesupply.txt", "startverteilung.txt"};

void CopySources(const NTestSupport::CTempFolder& to)
{
    NTestSupport::CopyDemoSources(to, kSources);
}

// Runs the entry with one text of one file replaced, and hands back the message of the refusal for
// the caller to search.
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
    // FC is the single byte for the u umlaut in the game's code page, where UTF-8 would have two.
    // The literal is split because the "c" that follows would count as another hex digit.
    const std::string waren = NDemoData::ReadText(output.Path() / "Data" / "waren.ini");
    EXPECT_NE(waren.find("Fr\xFC"
                         "chte=50\r\n"),
              std::string::npos);
    EXPECT_NE(waren.find("Gew\xFC"
                         "rze=250\r\n"),
              std::string::npos);
    // Barrel counts are written times 1000: the 24 and 20 that end Tidemark's row in
    // homesupply.txt come out as Heimat17=24000 and Heimat18=20000.
    const std::string staedte = NDemoData::ReadText(output.Path() / "Data" / "staedte.ini");
    EXPECT_NE(staedte.find("[Tidemark]\r\n"), std::string::npos);
    // The home country's supply, the barrels in units of 1000.
    EXPECT_NE(
        staedte.find("Vizekoenig=0\r\nTyp=1\r\nVersorgung=60\r\nHeimat12=15000\r\nHeimat13=15000\r\n"
                     "Heimat14=15000\r\nHeimat15=15000\r\nHeimat16=16000\r\nHeimat17=24000\r\nHeimat18=20000\r\n\r\n"
                     "[Cartagena]"),
        std::string::npos);
    const std::string start = NDemoData::ReadText(output.Path() / "Data" / "startverteilung.ini");
    EXPECT_NE(start.find("[Staedte]\r\nStadt0=20\r\n"), std::string::npos);
    // Towns are numbered from 0, so Stadt59 is the sixtieth.
    EXPECT_NE(start.find("Stadt59="), std::string::npos);
}

TEST(TownsData, BrokenSourcesAreRefusedWithTheirFault)
{
    // Several search texts run across a line end: "24   20", the break and "48" pick the end of
    // town 47's row by the start of the next one. The limits are tried just outside, such as 0 and
    // 731 for days in 1..730, or -1 and 10001 for barrels in 0..10000.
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
        {"towns", "homesupply.txt", "47  Tidemark       1    60 ", "47  Tidemarc       1    60 ",
         "town 47 is Tidemark"},
        {"towns", "homesupply.txt", "48  Cartagena      3 ", "47  Tidemark       3 ", "town number given twice"},
        {"towns", "homesupply.txt", "47  Tidemark       1 ", "47  Tidemark       4 ",
         "type: '4' is not a whole number in 0..3"},
        {"towns", "homesupply.txt", "Tidemark       1    60 ", "Tidemark       1    0  ",
         "days: '0' is not a whole number in 1..730"},
        {"towns", "homesupply.txt", "Tidemark       1    60 ", "Tidemark       1    731",
         "days: '731' is not a whole number in 1..730"},
        {"towns", "homesupply.txt", "24   20\n48", "24   -1\n48", "'-1' is not a whole number in 0..10000"},
        {"towns", "homesupply.txt", "24   20\n48", "24   10001\n48", "'10001' is not a whole number in 0..10000"},
        {"towns", "homesupply.txt", "24   20\n48", "24\n48", "expected nr name type days and seven barrel counts"},
        {"towns", "homesupply.txt", "24   20\n48", "24   20 1\n48", "more than seven barrel counts"},
        {"goods", "goods.ini", "Holz=20, 3.0, 0", "Holz=0, 3.0, 0", "workers"},
        {"goods", "goods.ini", "Rum=20, 2.0, 2.0", "Rum=20, 0, 2.0", "output must be above 0"},
        {"goods", "goods.ini", "Wein=200", "Wein=0", "not a whole number"},
        {"goods", "goods.ini", "Fleisch=Mais", "Fleisch=Maiz", "unknown good"},
    };
    for (const auto& c : cases) {
        const std::string what = RunRefused(c.entry, c.file, c.from, c.to);
        // The fault is searched for within the message, so a case need not repeat the file and
        // line around it. The replaced text is printed on failure to tell the cases apart.
        EXPECT_NE(what.find(c.fault), std::string::npos) << c.from << " -> " << what;
    }
}

}  // namespace
