/*
 * Tests a group that keeps at most one of its toggle buttons checked. The fixture adds three
 * buttons with the values 10, 20 and 30 and records each index the selection signal sends. Clicks
 * go through the harness mouse and emit the signal, while Select() changes the checks silently.
 * The later tests take buttons, and then the group itself, away while the others are still in use.
 */
#include "Frontend2D/Drawables/CExRadioButtonGroup.h"

#include "Drawables/CButton.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace NVelLib;
using NTestSupport::CVelHarness;

namespace {

struct RadioGroup : ::testing::Test {
    CVelHarness h;
    std::vector<CButton*> buttons;
    std::unique_ptr<CExRadioButtonGroup> group = std::make_unique<CExRadioButtonGroup>();
    std::vector<int> selections;

    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            auto* b = static_cast<CButton*>(CButton::CreateDrawableRaw("R" + std::to_string(i), nullptr));
            b->ButtonType(1);
            // Buttons are 80 wide and 100 apart, so x = 20 + 100 * i in Click() falls inside
            // button i.
            b->SetPos(10 + 100 * i, 10);
            b->SetSize(80, 30);
            b->Create();
            buttons.push_back(b);
            EXPECT_EQ(group->Add(b), i);
            // Values differ from indexes, so a mix-up of the two would show.
            group->SetMemberValue(i, 10 * (i + 1));
        }
        group->signalSelection.connect([this](int i) { selections.push_back(i); });
        h.Frame();
    }
    void TearDown() override
    {
        // The group goes first, so the buttons are destroyed with no group left to follow them.
        // Tests set the entry of a button they removed to null, and the loop skips it.
        group.reset();
        for (CButton* b : buttons)
            if (b)
                b->Destroy();
        h.Frame();
    }
    void Click(int i)
    {
        h.Move(20 + 100 * i, 20);
        h.LeftClick();
    }
};

}  // namespace

TEST_F(RadioGroup, ClicksCheckOneMemberAndTheCheckedOneStaysChecked)
{
    Click(1);
    EXPECT_EQ(group->SelectedIndex(), 1);
    EXPECT_TRUE(buttons[1]->Checked());
    Click(2);
    EXPECT_EQ(group->SelectedIndex(), 2);
    EXPECT_FALSE(buttons[1]->Checked());
    EXPECT_TRUE(buttons[2]->Checked());
    Click(2);  // the checked member: stays checked, nothing emitted
    EXPECT_TRUE(buttons[2]->Checked());
    EXPECT_EQ(selections, (std::vector<int>{1, 2}));
    EXPECT_EQ(group->IndexOfValue(20), 1);
    EXPECT_EQ(group->IndexOfValue(99), -1);
    EXPECT_EQ(group->Add(nullptr), -1);
}

TEST_F(RadioGroup, SelectChecksWithoutTheSignalAndRefusesIndexesPastTheEnd)
{
    EXPECT_EQ(group->Select(-1), -1);  // nothing selected: nothing changes
    EXPECT_EQ(group->Select(2), 2);  // count - 1 works
    EXPECT_TRUE(buttons[2]->Checked());
    EXPECT_EQ(group->Select(0), 0);
    EXPECT_FALSE(buttons[2]->Checked());
    // A try block instead of EXPECT_THROW, because the count and index carried by the exception
    // are checked too.
    try {
        group->Select(3);
        FAIL() << "no exception";
    } catch (const CExRadioButtonGroupOOR& e) {
        EXPECT_EQ(e.count, 3);
        EXPECT_EQ(e.index, 3);
    }
    EXPECT_EQ(group->SelectedIndex(), 0);
    EXPECT_THROW(group->GetMemberValue(3), CExRadioButtonGroupOOR);
    EXPECT_THROW(group->SetMemberValue(-1, 5), CExRadioButtonGroupOOR);
    // With a member selected, -1 clears the selection and unchecks its button.
    EXPECT_EQ(group->Select(-1), -1);
    EXPECT_FALSE(buttons[0]->Checked());
    EXPECT_TRUE(selections.empty());
}

TEST_F(RadioGroup, DestroyedOrDeletedMembersLeaveAndTheSelectionStaysOnAPresentMember)
{
    group->Select(2);
    buttons[0]->Destroy();  // before the selection: it follows its member
    buttons[0] = nullptr;
    EXPECT_EQ(group->Count(), 2);
    EXPECT_EQ(group->SelectedIndex(), 1);
    // Value 30 belonged to index 2 before, which shows that the selection moved with its button
    // and not with its number.
    EXPECT_EQ(group->GetMemberValue(group->SelectedIndex()), 30);
    delete buttons[2];  // the selected last member: the one before takes it
    buttons[2] = nullptr;
    EXPECT_EQ(group->Count(), 1);
    EXPECT_EQ(group->SelectedIndex(), 0);
    group->RemoveMember(buttons[1]);
    EXPECT_EQ(group->SelectedIndex(), -1);
    EXPECT_EQ(group->Count(), 0);
    h.Frame();
}

TEST_F(RadioGroup, ASelectionHandlerMayDeleteTheGroup)
{
    // The token tells whether the object itself is gone; the null pointer alone would not.
    const std::weak_ptr<void> groupAlive = group->AliveToken();
    group->signalSelection.connect([this](int) { group.reset(); });
    Click(1);
    EXPECT_EQ(group, nullptr);
    EXPECT_TRUE(groupAlive.expired());
    EXPECT_TRUE(buttons[1]->Checked());
    Click(2);  // no group any more: a plain toggle
    // Nobody unchecks button 1 now, so both end up checked.
    EXPECT_TRUE(buttons[1]->Checked());
    EXPECT_TRUE(buttons[2]->Checked());
}
