// The texts the demo data's screens show fit the boxes that show them, measured in the boxes' own
// fonts as the program draws them: a text wider than its box is cut at both ends (centred) or at
// one, and a text laid out on more lines than its box holds is cut at the bottom.
#include "support/HeadlessProgram.h"

#include "Simulation/TextFormat.h"
#include "screens/logbook/CNationsPage.h"

#include "Drawables/CTextBox.h"
#include "Drawables/CTextBoxEx.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<NVelLib::CDrawable> LoadScreen(const std::string& screen)
{
    std::unique_ptr<NVelLib::CDrawable> root;
    try {
        root.reset(NVelLib::g_pDrawableFab->CreateType(nullptr, ("scripts\\" + screen + "_800x600.screen").c_str(),
                                                       nullptr, nullptr));
    } catch (const NOrvane::CException& e) {
        ADD_FAILURE() << screen << ": " << e.what();
    }
    return root;
}

NVelLib::CDrawable* Child(NVelLib::CDrawable& root, const std::string& name)
{
    for (NVelLib::CObject* o : root.Children())
        if (auto* d = dynamic_cast<NVelLib::CDrawable*>(o); d != nullptr && d->GetName() == name)
            return d;
    return nullptr;
}

std::string Narrow(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

// Checks that the text, shown in the named text box of the screen, fits the box.
void ExpectFits(NVelLib::CDrawable& root, const std::string& name, const std::u16string& text)
{
    NVelLib::CDrawable* d = Child(root, name);
    ASSERT_NE(d, nullptr) << name;
    int w = 0, h = 0;
    d->Size(w, h);
    if (auto* box = dynamic_cast<NVelLib::CTextBox*>(d)) {
        ASSERT_TRUE(box->Font()) << name;
        const int room = w - box->BorderWidth(1) - box->BorderWidth(3);
        const int width = box->Font()->GetStrLen(NVelLib::g_pRenderer2D, text.c_str());
        EXPECT_LE(width, room) << name << " \"" << Narrow(text) << "\"";
        EXPECT_LE(box->Font()->CharHeight(), h) << name << " \"" << Narrow(text) << "\"";
        return;
    }
    auto* ex = dynamic_cast<NVelLib::CTextBoxEx*>(d);
    ASSERT_NE(ex, nullptr) << name << " is no text box";
    ASSERT_TRUE(ex->Font()) << name;
    // As the screens' code shows one: created, then given its text and laid out.
    ex->Create();
    ex->Text(text);
    ex->FuncCreateSubDrawables();
    EXPECT_GT(ex->LaidOutHeight(), 0) << name << " laid nothing out";
    // Nothing stands above the box's top, where the box cuts it off.
    for (const NVelLib::CMarkupRun& run : ex->Runs())
        EXPECT_GE(std::min(run.top, run.bottom), 0) << name << " \"" << Narrow(text) << "\"";
    EXPECT_LE(ex->GetWidth(), w) << name << " \"" << Narrow(text) << "\"";
    EXPECT_LE(ex->LaidOutHeight(), h) << name << " \"" << Narrow(text) << "\"";
}

// The boxes, named in their order along a row, each end before the next begins.
void ExpectRow(NVelLib::CDrawable& root, const std::vector<std::string>& names)
{
    int end = 0;
    std::string before;
    for (const std::string& name : names) {
        NVelLib::CDrawable* d = Child(root, name);
        ASSERT_NE(d, nullptr) << name;
        NVelLib::CPoint at;
        d->Pos(at);
        int w = 0, h = 0;
        d->Size(w, h);
        EXPECT_LE(end, at.x) << before << " runs into " << name;
        end = at.x + w;
        before = name;
    }
}

class DemoTextsFit : public ::testing::Test {
protected:
    NTestSupport::CHeadlessProgram program{TM2_GAMEDATA_DIR};
};

}  // namespace

TEST_F(DemoTextsFit, TheConvoyPanelNamesEveryTownItIsBoundForWithinItsBox)
{
    const std::unique_ptr<NVelLib::CDrawable> root = LoadScreen("INTERFACE_KONVOI_INFO");
    ASSERT_NE(root, nullptr);
    ExpectFits(*root, "IKI_Aktion_Stadt", LoadText("IDTM_AUF_SEE"));
    for (int town = 0; town < 60; ++town) {
        const std::u16string name = LoadText(FormatText("ID_TOWN_%02d", town));
        ASSERT_FALSE(name.empty()) << town;
        ExpectFits(*root, "IKI_Aktion_Stadt", name);
        ExpectFits(*root, "IKI_Aktion_Stadt", FillText("IDTM_IFB_UNTERWEGS_NACH_STADT", {name}));
    }
}

TEST_F(DemoTextsFit, ACaptainForHireShowsHisWageAndSkillsEachBesideItsWholeLabel)
{
    const std::unique_ptr<NVelLib::CDrawable> root = LoadScreen("NPC_CAPTAIN_INFO");
    ASSERT_NE(root, nullptr);
    const char* const labels[][2] = {{"NGC_Lbl_Gold", "ID_NPC_CAPTAIN_INFO_WAGE"},
                                     {"NGC_Lbl_Battle", "ID_NPC_CAPTAIN_INFO_BATTLE"},
                                     {"NGC_Lbl_Nav", "ID_NPC_CAPTAIN_INFO_NAV"},
                                     {"NGC_Lbl_Handel", "ID_NPC_CAPTAIN_INFO_TRADE"}};
    for (const auto& [box, text] : labels)
        ExpectFits(*root, box, LoadText(text));
    // The highest wage (five gold for each skill point and five), skills of one digit.
    ExpectFits(*root, "NGC_Gold", FormatNumber(1280, true));
    for (const char* skill : {"NGC_Battle", "NGC_Nav", "NGC_Handel"})
        ExpectFits(*root, skill, FormatNumber(9, true));
    ExpectRow(*root, {"NGC_Lbl_Gold", "NGC_Gold", "NGC_Lbl_Battle", "NGC_Battle", "NGC_Lbl_Nav", "NGC_Nav",
                      "NGC_Lbl_Handel", "NGC_Handel"});
}

TEST_F(DemoTextsFit, AMarketTradersRequestShowsItsBarrelsWhole)
{
    const std::unique_ptr<NVelLib::CDrawable> root = LoadScreen("NPC_WAREN_STATUS");
    ASSERT_NE(root, nullptr);
    for (const std::int32_t barrels : {1, 10, 99, 100, 999})
        ExpectFits(*root, "NWS_TxtFass", FormatBarrels(barrels, false));
}

TEST_F(DemoTextsFit, TheChroniclesNationsShowTheirStandingAsFlagsWithinTheBox)
{
    const std::unique_ptr<NVelLib::CDrawable> root = LoadScreen("NATION_PAGE");
    ASSERT_NE(root, nullptr);
    // The highest standing shows four flags of the nation: pictures, not its name four times.
    for (std::uint8_t nation = 0; nation < 4; ++nation) {
        const std::string box = "CHN_Verh_Flags_" + std::to_string(nation + 1);
        ExpectFits(*root, box, CNationsPage::ReputationSymbols(nation, 3));
        const auto* ex = dynamic_cast<NVelLib::CTextBoxEx*>(Child(*root, box));
        ASSERT_NE(ex, nullptr);
        int pictures = 0;
        for (const NVelLib::CMarkupRun& run : ex->Runs()) {
            pictures += run.IsPicture() ? 1 : 0;
            EXPECT_TRUE(run.IsPicture() || run.text.find_first_not_of(u' ') == std::u16string::npos)
                << box << " shows \"" << Narrow(run.text) << "\"";
        }
        EXPECT_EQ(pictures, 4) << box;
    }
}
