#include "Frontend2D/Drawables/CIconButton.h"
#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>

TEST(IconButton, CopiesKeepTheHitAreaAndOnlyItTakesClicks)
{
    NTestSupport::CVelHarness h;
    NVelLib::CDrawableFactory factory;
    NGameDrawableTypes::RegisterStartMenuTypes(factory);
    EXPECT_EQ(factory.StringToTypeId("CIconButton"), 119u);
    EXPECT_EQ(factory.StringToTypeId("CHourglas"), 130u);
    auto* sign = static_cast<CIconButton*>(factory.CreateTypeRaw("CIconButton", "Sign", nullptr));
    ASSERT_NE(sign, nullptr);
    std::unique_ptr<NVelLib::CDrawable> own(sign);
    sign->SetPos(100, 100);
    sign->SetSize(200, 80);
    sign->SetHitTop(40);
    sign->SetClickSound(91);
    std::unique_ptr<NVelLib::CDrawable> copy(factory.CreateTypeCopy("CIconButton", "Copy", nullptr, sign));
    auto* c = dynamic_cast<CIconButton*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->HitTop(), 40);
    EXPECT_EQ(c->ClickSound(), 91);
    // The hit area's edges: rows 40 to 79, columns 0 to 199.
    EXPECT_FALSE(c->InHitArea(0, 39));
    EXPECT_TRUE(c->InHitArea(0, 40));
    EXPECT_TRUE(c->InHitArea(199, 79));
    EXPECT_FALSE(c->InHitArea(200, 40));
    EXPECT_FALSE(c->InHitArea(10, 80));
}
