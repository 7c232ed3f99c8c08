// What static initialisation has filled before the program's entry runs: the event classes, the
// battle types, the letter and chronicle types and the table of the game's drawable types.
#include "Frontend2D/Drawables/GameDrawableTypes.h"
#include "Simulation/Battles/CBaseElement.h"
#include "Simulation/Events/CEventBase.h"
#include "Simulation/Events/CLetterHandler.h"

#include <gtest/gtest.h>

#include <string>

TEST(StaticInitialisation, EventBattleAndLetterTypesAreRegisteredBeforeTheEntry)
{
    for (int id = 0; id < 35; ++id)
        EXPECT_NE(CEventBase::GetFactory(static_cast<std::uint8_t>(id)), nullptr) << "event class " << id;
    EXPECT_EQ(CEventBase::GetFactory(35), nullptr);
    // The battle types built so far (harbour 1, land 2, coast 5, duel 6 and island 8 register
    // themselves with their classes).
    for (int type : {0, 3, 4, 7, 9})
        EXPECT_NE(CBaseElement::Factories()[type], nullptr) << "battle type " << type;
    // Letter and chronicle types 1-60 without 21, 26 and 41: 57 of them.
    int letters = 0;
    for (int id = 0; id <= 61; ++id) {
        const bool gap = id == 0 || id == 21 || id == 26 || id == 41 || id == 61;
        EXPECT_EQ(GetLetterHandler().IsRegistered(static_cast<std::uint8_t>(id)), !gap) << "letter type " << id;
        letters += GetLetterHandler().IsRegistered(static_cast<std::uint8_t>(id)) ? 1 : 0;
    }
    EXPECT_EQ(letters, 57);
}

TEST(StaticInitialisation, TheDrawableTypeTableHoldsIds99To134InOrder)
{
    const char* const names[] = {
        "CExTooltip",      "CStretchBg",     "CDrawText",          "CSeekarte",         "CSeekarteStadt",
        "CSeekarteSchiff", "CSeekarteRoute", "CSeekarteKreuz",     "CSeaBattleView",    "CMinimap",
        "CXPBar",          "CDynamicImg",    "CStarlingDiagramm",  "CTreasureMap",      "CColorStatic",
        "CStadtSchlachtAnim", "CWerftSchiff", "CShipLoadProgress", "CSeekarteMiniSelection", "CTownMap",
        "CIconButton",     "CSpecialTextBox", "CScrollObject",     "CProgressBarEx",    "CStaticEx",
        "CTransferSlider", "CDrawClient",    "CInterfaceCreature", "CFlag",             "C3DHarbourScene",
        "CFencingView",    "CHourglas",      "CWindrose",          "CSeamapStorm",      "CSprechBlase",
        "CMultipleChoice"};
    ASSERT_EQ(std::size(names), static_cast<std::size_t>(NGameDrawableTypes::kTypeCount));
    for (int i = 0; i < NGameDrawableTypes::kTypeCount; ++i) {
        const NGameDrawableTypes::STypeRow* row = NGameDrawableTypes::Row(99u + static_cast<unsigned>(i));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->id, 99u + static_cast<unsigned>(i));
        EXPECT_EQ(std::string(row->name), names[i]);
    }
    EXPECT_EQ(NGameDrawableTypes::Row(98), nullptr);
    EXPECT_EQ(NGameDrawableTypes::Row(135), nullptr);
    // The class reports "CXpBar" under the registered name "CXPBar".
    EXPECT_EQ(std::string(NGameDrawableTypes::Row(109)->className), "CXpBar");
}
