// Every screen file of the demo data set opens through the program's own loaders with everything
// it names, and so do the icons, flags and goods pictures the screens' code asks for by name: the
// engine writes "cannot load" in the log for any file it was asked for and could not read, and
// no such line may come; nor does a copy of a picture template without a picture ask for one.
#include "support/HeadlessProgram.h"

#include "Frontend2D/Drawables/CIconButton.h"
#include "Simulation/Towns/ProductionData.h"

#include "Drawables/CStaticImg.h"
#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/VelLibGlobals.h"
#include "Support/CAnimation.h"

#include "OrvaneException.h"
#include "OrvaneLogging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The log's lines after the first `from` bytes that say a file could not be loaded.
std::vector<std::string> CannotLoadLines(std::uintmax_t from)
{
    std::ifstream in(NOrvane::Log().GetPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> lines;
    std::istringstream rest(from < text.size() ? text.substr(from) : std::string());
    for (std::string line; std::getline(rest, line);)
        if (line.find("cannot load") != std::string::npos)
            lines.push_back(line);
    return lines;
}

// No line of the log after the first `from` bytes says that a file could not be loaded.
void ExpectNothingMissing(std::uintmax_t from)
{
    const std::vector<std::string> missing = CannotLoadLines(from);
    std::string all;
    for (const std::string& line : missing)
        all += line + "\n";
    EXPECT_TRUE(missing.empty()) << all;
}

std::uintmax_t LogSize()
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(NOrvane::Log().GetPath(), error);
    return error ? 0 : size;
}

}  // namespace

TEST(ScreenFiles, EveryScreenAndEveryPictureItsCodeNamesLoads)
{
    NTestSupport::CHeadlessProgram program(TM2_GAMEDATA_DIR);
    NOrvane::Log().Write(1, "screen files: loading every screen\n");
    const std::uintmax_t from = LogSize();
    ASSERT_GT(from, 0u);

    std::vector<std::string> screens;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(TM2_GAMEDATA_DIR) / "scripts"))
        if (e.path().extension() == ".screen")
            screens.push_back(e.path().filename().string());
    ASSERT_GT(screens.size(), 100u);
    for (const std::string& file : screens) {
        std::unique_ptr<NVelLib::CDrawable> root;
        try {
            root.reset(NVelLib::g_pDrawableFab->CreateType(nullptr, ("scripts\\" + file).c_str(), nullptr, nullptr));
        } catch (const NOrvane::CException& e) {
            ADD_FAILURE() << file << ": " << e.what();
        }
        EXPECT_NE(nullptr, root) << file;
    }

    // The names the screens' code builds: the icon buttons' table, the nations' flags of the
    // town information and the goods' large pictures.
    std::vector<std::string> built;
    built.reserve(CIconButton::kIconCount + 4 + NProduction::kGoods);
    for (int id = 0; id < CIconButton::kIconCount; ++id)
        built.push_back(CIconButton::IconFile(id));
    for (unsigned nation = 0; nation < 4; ++nation)
        built.push_back(std::string("scripts\\Tm2_Flagge_") + NProduction::GetNationName(nation) + ".anim");
    for (unsigned good = 0; good < NProduction::kGoods; ++good) {
        char name[64];
        std::snprintf(name, sizeof name, "scripts\\Tm2_Waren_Gross_%02u.anim", good);
        built.emplace_back(name);
    }
    for (const std::string& name : built) {
        NVelLib::CAnimation animation;
        EXPECT_TRUE(animation.Load(name.c_str())) << name;
    }

    ExpectNothingMissing(from);
}

// The credits copy their picture template, which holds no picture, before the script names the
// picture: neither a copy of it nor a copy of such a copy asks for a file of no name, and a copy
// of a template with a picture holds that picture.
TEST(ScreenFiles, ACopyOfAPictureTemplateWithoutAPictureAsksForNoFile)
{
    NTestSupport::CHeadlessProgram program(TM2_GAMEDATA_DIR);
    NOrvane::Log().Write(1, "screen files: copying the credits' picture template\n");
    const std::uintmax_t from = LogSize();
    std::unique_ptr<NVelLib::CDrawable> root(
        NVelLib::g_pDrawableFab->CreateType(nullptr, "scripts\\CREDITS_800x600.screen", nullptr, nullptr));
    ASSERT_NE(root, nullptr);
    NVelLib::CDrawable* source = nullptr;
    for (NVelLib::CObject* o : root->Children())
        if (auto* d = dynamic_cast<NVelLib::CStaticImg*>(o); d != nullptr && d->GetName() == "CR_image")
            source = d;
    ASSERT_NE(source, nullptr);
    auto* copy = dynamic_cast<NVelLib::CStaticImg*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CStaticImg", "CR_image_copy", root.get(), source));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->LoadedName().empty());
    auto* again = dynamic_cast<NVelLib::CStaticImg*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CStaticImg", "CR_image_again", root.get(), copy));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->LoadedName().empty());
    ASSERT_TRUE(copy->LoadGfx("pics/credits_seal.png"));
    auto* pictured = dynamic_cast<NVelLib::CStaticImg*>(
        NVelLib::g_pDrawableFab->CreateTypeCopy("CStaticImg", "CR_image_seal", root.get(), copy));
    ASSERT_NE(pictured, nullptr);
    EXPECT_EQ(pictured->LoadedName(), "pics/credits_seal.png");
    ExpectNothingMissing(from);
}
