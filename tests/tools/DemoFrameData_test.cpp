// What the game's frame takes from the demo data set beyond texts and music: the welcome popup's
// voices and the input-method screen with its candidate template.
#include "app/CQuestionPopups.h"
#include "services/Helpers.h"

#include "Src/CDrawable.h"
#include "Src/CDrawableFactory.h"
#include "Src/HashName.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include "OrvaneArchive.h"
#include "support/DataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(DemoFrameData, EveryNationAndStartHasItsWelcomeVoice)
{
    NTestSupport::CDataFolder data;
    const arc_container container = NVelLib::ArchiveContainer();
    // Four nations by four starts make 16 voice names. The check is only that the archive holds a
    // file of each name; nothing is decoded or played.
    for (std::uint32_t nation = 0; nation < 4; ++nation)
        for (std::uint32_t start = 0; start < 4; ++start) {
            const std::string voice = CQuestionPopups::WelcomeVoice(nation, start);
            EXPECT_TRUE(arc_Exists(container, voice.c_str())) << voice;
        }
}

TEST(DemoFrameData, TheInputMethodScreenHoldsTheCandidateTemplate)
{
    NTestSupport::CDataFolder data;
    NVelLib::CDrawableFactory factory;
    // The global factory is replaced just for the CreateType call and put back before the first
    // ASSERT. A failing ASSERT returns at once and would otherwise leave the global pointing at a
    // destroyed local.
    NVelLib::CDrawableFactory* previous = NVelLib::g_pDrawableFab;
    NVelLib::g_pDrawableFab = &factory;
    std::unique_ptr<NVelLib::CDrawable> screen(
        factory.CreateType(nullptr, InputMethodScreenFile, "System_IMEScreen", nullptr));
    NVelLib::g_pDrawableFab = previous;
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->IsVisible());
    // The count has to be asserted before front() is called, as front() on an empty container is
    // undefined. The child is then looked at through a plain pointer that this test does not
    // delete.
    ASSERT_EQ(screen->Children().size(), 1u);
    const NVelLib::CObject* tmpl = screen->Children().front();
    EXPECT_EQ(tmpl->GetName(), "System_IMECandidateTemplate");
    EXPECT_EQ(tmpl->ClassName(), "CListBox");
}

}  // namespace
