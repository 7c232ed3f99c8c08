#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Src/CDrawableFactory.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace NVelLib;
using namespace NGameDrawableTypes;

TEST(GameDrawableTypes, TheTableHoldsIdsNinetyNineToOneThirtyFourWithTheirClassNames)
{
    for (int i = 0; i < kTypeCount; ++i)
        EXPECT_EQ(Types()[i].id, kFirstId + static_cast<unsigned>(i));
    EXPECT_EQ(Row(98), nullptr);
    EXPECT_EQ(Row(135), nullptr);
    EXPECT_STREQ(Row(109)->name, "CXPBar");
    EXPECT_STREQ(Row(109)->className, "CXpBar");
    for (unsigned id : {101u, 116u, 118u})
        EXPECT_STREQ(Row(id)->className, "CDrawable") << id;
    EXPECT_STREQ(Row(99)->name, "CExTooltip");
    EXPECT_STREQ(Row(134)->name, "CMultipleChoice");
}

// Every type whose class exists is made by name and raw, reports the table's class name, and is
// registered under its id by the state that owns it.
TEST(GameDrawableTypes, TheFactoryMakesEachRegisteredTypeByNameAndRaw)
{
    NTestSupport::CVelHarness h;
    CDrawableFactory factory;
    const int taken = RegisterStartMenuTypes(factory) + RegisterMainGameTypes(factory);
    int made = 0;
    for (int i = 0; i < kTypeCount; ++i) {
        const STypeRow& row = Types()[i];
        if (!HasClass(row.id)) {
            EXPECT_EQ(factory.StringToTypeId(row.name), TYPEID_INVALID) << row.name;
            continue;
        }
        ++made;
        EXPECT_EQ(factory.StringToTypeId(row.name), row.id) << row.name;
        std::string name;
        ASSERT_TRUE(factory.TypeIdToString(row.id, name));
        EXPECT_EQ(name, row.name);
        std::unique_ptr<CDrawable> raw(factory.CreateTypeRaw(row.name, "Made", nullptr));
        ASSERT_NE(raw, nullptr) << row.name;
        EXPECT_EQ(raw->ClassName(), row.className);
        EXPECT_TRUE(raw->IsInitialized());
    }
    EXPECT_TRUE(HasClass(121));
    EXPECT_EQ(taken, made);
    // A second registration is refused and the first stays.
    EXPECT_EQ(RegisterStartMenuTypes(factory), 0);
    EXPECT_EQ(factory.StringToTypeId("CScrollObject"), 121u);
}
