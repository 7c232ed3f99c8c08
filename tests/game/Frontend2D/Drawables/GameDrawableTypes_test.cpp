#include "Frontend2D/Drawables/GameDrawableTypes.h"

#include "Drawables/CSlider.h"
#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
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

// The widget classes of the game's screens and the sea map's drawables (map, markers, route,
// cross, mini selection, wind rose, storm, chooser), the mini map, the town map, the treasure map,
// the shipyard's ship, the duel's fencing view, the sea battle's view and the inhabitants' speech
// bubble are there: every row of the table has its class.
TEST(GameDrawableTypes, EveryWidgetRowHasItsClassAndCDrawTextIsMadeRawOnly)
{
    for (unsigned id = kFirstId; id <= kLastId; ++id)
        EXPECT_TRUE(HasClass(id)) << id;

    NTestSupport::CVelHarness h;
    CDrawableFactory factory;
    RegisterStartMenuTypes(factory);
    // A raw transfer slider has its knob and track like one read from a file.
    std::unique_ptr<CDrawable> slider(factory.CreateTypeRaw("CTransferSlider", "Slider", nullptr));
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(static_cast<CSlider*>(slider.get())->DragButton(), nullptr);
    EXPECT_NE(static_cast<CSlider*>(slider.get())->Background(), nullptr);
    // A screen-file entry of type 101 never yields a drawable: its properties always fail.
    std::unique_ptr<CDrawable> text(factory.CreateTypeRaw("CDrawText", "Text", nullptr));
    ASSERT_NE(text, nullptr);
    CVelFile file;
    EXPECT_FALSE(text->LoadProperties(file));
    EXPECT_FALSE(text->SaveProperties(file));
}
