#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Frontend2D/Drawables/CScrollObject.h"

#include "Src/CDrawableFactory.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;

TEST(GameDrawableTypes, TheFactoryMakesTheRegisteredTypesByNameAndId)
{
    NTestSupport::CVelHarness h;
    CDrawableFactory factory;
    NGameDrawableTypes::RegisterStartMenuTypes(factory);
    EXPECT_EQ(factory.StringToTypeId("CScrollObject"), 121u);
    std::string name;
    ASSERT_TRUE(factory.TypeIdToString(121, name));
    EXPECT_EQ(name, "CScrollObject");
    std::unique_ptr<CDrawable> raw(factory.CreateTypeRaw("CScrollObject", "Area", nullptr));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->ClassName(), "CScrollObject");
    EXPECT_NE(dynamic_cast<CScrollObject*>(raw.get()), nullptr);
    EXPECT_TRUE(raw->IsInitialized());
    // A second registration is refused and the first stays.
    NGameDrawableTypes::RegisterStartMenuTypes(factory);
    EXPECT_EQ(factory.StringToTypeId("CScrollObject"), 121u);
}
