/*
 * Checks that message ids are shared by the languages while each language has its own texts.
 * Nothing can be looked up before Init, which fills language 0 and makes it active.
 */
#include "Src/CMessageProvider.h"

#include <gtest/gtest.h>

using NVelLib::CMessageProvider;

TEST(CMessageProvider, EnglishTableHasFortyTexts)
{
    CMessageProvider p;
    EXPECT_EQ(p.GetMessageA(0), nullptr);
    ASSERT_TRUE(p.Init());
    EXPECT_STREQ(p.GetMessageA(0), "Failed to create drawable (%s)");
    EXPECT_STREQ(p.GetMessageA(39), "Warning, cannot find node to activate.%s");
    EXPECT_EQ(p.GetMessageA(40), nullptr);
}

TEST(CMessageProvider, LanguagesShareIdsAndStartAsCopies)
{
    CMessageProvider p;
    ASSERT_TRUE(p.Init());
    EXPECT_EQ(p.RegisterMessage(1, "x"), CMessageProvider::kInvalidId);
    EXPECT_EQ(p.RegisterLanguage("Deutsch"), 1u);
    // Ids 0 to 39 are taken, so the next one is 40. Language 1 gets the id too, with an empty
    // text.
    EXPECT_EQ(p.RegisterMessage(0, "forty"), 40u);

    ASSERT_TRUE(p.SetActiveLanguage(1));
    EXPECT_STREQ(p.GetMessageA(39), "Warning, cannot find node to activate.%s");
    EXPECT_STREQ(p.GetMessageA(40), "");
    EXPECT_TRUE(p.SetMessageText(1, 39, "Warnung"));
    EXPECT_STREQ(p.GetMessageA(39), "Warnung");
    EXPECT_FALSE(p.SetMessageText(1, 41, "x"));
    EXPECT_FALSE(p.SetMessageText(2, 0, "x"));

    // A failed switch does not keep the old language: afterwards none is active and lookups give
    // null.
    EXPECT_FALSE(p.SetActiveLanguage(5));
    EXPECT_EQ(p.GetMessageA(0), nullptr);
    // A language registered while none is active does not become active.
    p.RegisterLanguage("Third");
    EXPECT_EQ(p.GetMessageA(0), nullptr);
}
