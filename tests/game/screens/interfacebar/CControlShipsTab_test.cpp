// The ships page of the control interface: the order of a convoy's ships, the grouping of a
// town's many ships, the battle-ship toggle and the ship's info text.
#include "screens/interfacebar/CControlShipsTab.h"

#include "InterfaceBarFixture.h"
#include "support/StubBattle.h"

#include "Simulation/Convoys/CPlaceLists.h"
#include "Simulation/Towns/CStadt.h"
#include "Simulation/Towns/CStadtLager.h"

#include "Frontend2D/Drawables/CColorStatic.h"
#include "Frontend2D/Drawables/CDynamicImg.h"
#include "Frontend2D/TextFormat.h"

#include "Drawables/CStatic.h"

namespace {

// Each test sets a convoy, town or battle on the panel and reads the ships page back through these
// helpers. The page is looked up afresh on each call, so no test holds a pointer to it.
class ControlShipsTabTest : public NTestSupport::CInterfaceBarTest {
protected:
    CControlShipsTab& Ships() { return *Panel().ShipsTab(); }
    // The index must lie below the convoy's ship count, and the handle is dereferenced unchecked.
    // The reference is to the live ship, so changes made through it are what the page reads.
    CSchiff& ShipOf(CKonvoi& k, int i) { return *k.Ships[std::size_t(i)].Resolve(); }
    // Collects the ship handles of the visible entries from the first slot on. Hidden entries are
    // skipped, so a position in the result equals the entry index only while no gap lies between
    // visible ones.
    std::vector<std::uint32_t> Shown()
    {
        std::vector<std::uint32_t> out;
        for (int i = 0; i < CControlShipsTab::ENTRIES; ++i)
            if (Ships().Entry(i).root->IsVisible())
                out.push_back(Ships().Entry(i).ship.GetValue());
        return out;
    }
};

TEST_F(ControlShipsTabTest, BattleShipsComeFirstThenTheHigherTypeThenCannonsThenCrew)
{
    CKonvoi& k = NewConvoy(*player, {2, 5, 5, 5, 1}, CONVOY_PLAYER);
    // The three ships of type 5 differ only here. Ship 2 leads with 12 cannons despite its crew of
    // 5; ships 3 and 1 tie at 10 cannons, so their crews of 30 and 20 decide.
    ShipOf(k, 1).SetCrewDeal(10, 20, 0);
    ShipOf(k, 2).SetCrewDeal(12, 5, 0);
    ShipOf(k, 3).SetCrewDeal(10, 30, 0);
    // The marked ship has the lowest type, 1, and would come last without the mark, so its first
    // place can only come from the flag.
    ShipOf(k, 4).SetBattleShipFlag(true);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_SHIPS);
    const auto v = [&k](int i) { return k.Ships[std::size_t(i)].GetValue(); };
    EXPECT_EQ(Shown(), (std::vector<std::uint32_t>{v(4), v(2), v(3), v(1), v(0)}));
    EXPECT_TRUE(Ships().Entry(0).signs[0]->IsVisible());
    EXPECT_FALSE(Ships().Entry(1).signs[0]->IsVisible());
}

TEST_F(ControlShipsTabTest, MoreThanTenShipsInATownAreGroupedByTypeWithTheirCount)
{
    CStadt& town = NewTown(0);
    // Types alternate from firstType: ten ships from type 1 give five of type 1 and five of type
    // 2. The later call for a single ship adds one more of type 1, which makes six and five.
    const auto harbour = [&](int count, std::uint8_t firstType) {
        for (int i = 0; i < count; ++i) {
            const CSchiffHandle s = CreateSchiff(CStadtHandle(), player->GetHandle(), std::uint8_t(firstType + i % 2));
            s.Resolve()->AddToTown(town.GetHandle());
        }
    };
    harbour(10, 1);
    Panel().SetTown(town.GetHandle());
    Ships().Update();
    EXPECT_EQ(Shown().size(), 10u) << "ten are listed one by one";
    for (int i = 0; i < 10; ++i) {
        // A count of 0 stands for an entry that is one ship and not a group, and its count text
        // stays hidden.
        EXPECT_EQ(Ships().Entry(i).count, 0) << i;
        EXPECT_FALSE(Ships().Entry(i).countText->IsVisible()) << i;
    }
    harbour(1, 1);
    // The eleventh ship went straight into the town, so the page is told to read the harbour
    // again.
    Ships().Update();
    ASSERT_EQ(Shown().size(), 2u) << "eleven are grouped";
    // The higher type first: six of type 1 and five of type 2.
    EXPECT_EQ(Ships().Entry(0).count, 5);
    EXPECT_EQ(Ships().Entry(1).count, 6);
    EXPECT_EQ(NTestSupport::CInterfaceBarTest::TextOf(Ships().Entry(1).countText), u"6");
    EXPECT_TRUE(Ships().IsHintShown()) << "fewer than six entries";
}

TEST_F(ControlShipsTabTest, TheBattleShipToggleMarksAndUnmarksTheShip)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_SHIPS);
    // The handle is kept instead of reading the entry again later, because the mark takes part in
    // the sort order and an entry may hold another ship after a toggle.
    const CSchiffHandle first = Ships().Entry(0).ship;
    ASSERT_FALSE(first.Resolve()->IsBattleShip());
    Ships().ToggleBattleShip(0);
    EXPECT_TRUE(first.Resolve()->IsBattleShip());
    EXPECT_TRUE(Ships().Entry(0).signs[0]->IsVisible());
    Ships().ToggleBattleShip(0);
    EXPECT_FALSE(first.Resolve()->IsBattleShip());
    // Not in a foreign convoy.
    CKonvoi& foreign = NewConvoy(*other, {2}, CONVOY_AI_TRADER);
    foreign.MarkVisible();
    Panel().SetConvoy(foreign.GetHandle());
    Ships().ToggleBattleShip(0);
    EXPECT_FALSE(ShipOf(foreign, 0).IsBattleShip());
}

// In a sea battle the page lists no convoy's ships: it shows the places of the battle's ship
// portraits until the battle fills them, also when the page was open before the battle; back with
// a convoy the places go and its ships return.
TEST_F(ControlShipsTabTest, InABattleThePageShowsTheShipPlacesAndNoConvoysShips)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    // Gives one character for each place: 1 for visible, 0 for hidden and ? for a control that
    // does not exist. A missing control thus matches neither expected string and fails both
    // comparisons.
    const auto places = [this] {
        std::string out;
        for (int i = 0; i < CControlShipsTab::ENTRIES; ++i) {
            const NVelLib::CDrawable* slot = Ships().OptionalControl(FormatIndexedName("INS_Slot_bg_%02d", i, 0));
            out += slot == nullptr ? '?' : slot->IsVisible() ? '1' : '0';
        }
        return out;
    };
    // The round brackets matter: with braces the two values would be taken as a list of
    // characters, not as a length and a fill character.
    const std::string none(std::size_t(CControlShipsTab::ENTRIES), '0');
    const std::string all(std::size_t(CControlShipsTab::ENTRIES), '1');
    // The battle is entered once from the goods page, so the panel itself must switch tabs, and
    // once with the ships page already open, where no change of tab would refresh it.
    for (const std::int32_t before : {CControlInterface::TAB_GOODS, CControlInterface::TAB_SHIPS}) {
        Panel().SetConvoy(k.GetHandle());
        Panel().SelectTab(CControlInterface::TAB_SHIPS);
        EXPECT_EQ(Ships().Mode(), CControlShipsTab::MODE_CONVOY) << before;
        EXPECT_EQ(Shown().size(), 2u) << before;
        EXPECT_EQ(places(), none) << before;
        Panel().SelectTab(before);

        // The handle is empty, so there is no battle to fill the entries and only the places can
        // show.
        Panel().SetBattle(CBattleHandle(), false);
        EXPECT_EQ(Panel().ActiveTabKey(), CControlInterface::TAB_SHIPS) << before;
        EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_SEA_BATTLE) << before;
        EXPECT_EQ(Ships().Mode(), CControlShipsTab::MODE_BATTLE) << before;
        EXPECT_TRUE(Ships().GetRoot()->IsVisible()) << before;
        EXPECT_TRUE(Shown().empty()) << before;
        EXPECT_EQ(places(), all) << before;
        // The battle-ship toggle is the convoy's alone.
        Ships().ToggleBattleShip(0);
        EXPECT_FALSE(ShipOf(k, 0).IsBattleShip()) << before;

        // Only the page's mode changes and no convoy is passed again: the two entries must come
        // back from the convoy set before the battle.
        Ships().SetMode(CControlShipsTab::MODE_CONVOY);
        EXPECT_EQ(places(), none) << before;
        EXPECT_EQ(Shown().size(), 2u) << before;
    }
}

TEST_F(ControlShipsTabTest, InABattleEachSidesPortraitLiesFaintlyBehindItsFiveEntries)
{
    CKonvoi& own = NewConvoy(*player, {2}, CONVOY_PLAYER);
    CKonvoi& other = NewConvoy(*player, {3}, CONVOY_MILITARY);
    // Reads the picture files of five places, starting at 0 or 5. A place that is missing or no
    // dynamic image is reported and skipped, which also leaves the list too short to match.
    const auto portraits = [this](int from) {
        std::vector<std::string> files;
        for (int i = from; i < from + CControlShipsTab::ENTRIES / 2; ++i) {
            const auto* slot =
                dynamic_cast<const CDynamicImg*>(Ships().OptionalControl(FormatIndexedName("INS_Slot_bg_%02d", i, 0)));
            EXPECT_NE(slot, nullptr);
            if (slot == nullptr)
                continue;
            files.push_back(slot->FileName());
            EXPECT_TRUE(slot->IsVisible()) << i;
            EXPECT_EQ(slot->Colour(), CControlShipsTab::PORTRAIT_COLOUR) << i;
        }
        return files;
    };
    const std::vector<std::string> england(5, "images\\interface\\nation00.aim");
    const std::vector<std::string> holland(5, "images\\interface\\nation02.aim");
    const std::vector<std::string> pirates(5, "images\\interface\\nation_piraten.aim");
    // The attacker's nation behind the first five, the defender's behind the others; a nation
    // byte above the table's six is taken modulo six.
    auto* battle = new NTestSupport::CStubBattle;
    const CBattleHandle handle = g_Battles.Add(battle);
    battle->sides[0] = own.GetHandle();
    battle->sides[1] = other.GetHandle();
    // The attacker's 2 selects nation02, and the defender's 6 leaves 0 modulo six and so selects
    // nation00.
    own.Nation = 2;
    other.Nation = 6;
    Panel().SetBattle(handle, false);
    EXPECT_EQ(portraits(0), holland);
    EXPECT_EQ(portraits(5), england);
    // The player's own flag on the defending side comes to the front: the other side's picture
    // goes behind the last five.
    own.Nation = 10;
    // Side 1 now carries the player's flag and takes the first five places. The pirate picture of
    // side 0, whose byte is 10, is therefore looked for from place 5 on.
    other.Nation = 5;
    // The same battle is set again so that the places are filled from the changed nation bytes.
    Panel().SetBattle(handle, false);
    EXPECT_EQ(portraits(5), pirates);
    EXPECT_EQ(CControlShipsTab::BattlePortrait(*battle, 1), CControlShipsTab::PlayerFlagFile());
    // A pirate without an island, and a mission's convoy, which shows the player's pirates.
    other.Nation = 4;
    // The byte 4 itself gives no picture, although 10, which also leaves 4 modulo six, gave the
    // pirates' one above.
    EXPECT_EQ(CControlShipsTab::BattlePortrait(*battle, 1), "");
    // The nation stays 4, so the convoy's type alone makes the difference.
    other.Type = CONVOY_MISSION;
    EXPECT_EQ(CControlShipsTab::BattlePortrait(*battle, 1), CControlShipsTab::PLAYER_PIRATE_PORTRAIT);
    // A battle without convoys shows its town's flag, the player's flag for a town of his.
    auto* siege = new NTestSupport::CStubBattle;
    g_Battles.Add(siege);
    CStadt& town = NewTown(3);
    // The sides are left unset, so the town is the only source of a picture. Side 0 is asked
    // before the town becomes the player's and side 1 after it.
    siege->town = town.GetHandle();
    EXPECT_EQ(CControlShipsTab::BattlePortrait(*siege, 0), "images\\interface\\nation03.aim");
    town.SetFlags(TOWN_PLAYER_TOWN);
    EXPECT_EQ(CControlShipsTab::BattlePortrait(*siege, 1), CControlShipsTab::PlayerFlagFile());
    // The test uses no check that ends it early, so both battles leave the global array even after
    // a failed expectation.
    siege->Remove();
    battle->Remove();
}

TEST_F(ControlShipsTabTest, ASelectedShipSwitchesTheHeadAndAClickOnItAgainGoesBack)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_SHIPS);
    // Setting the convoy and the tab may have sent events too; clearing them makes the last one
    // belong to the click.
    events.clear();
    Ships().OnEntryClicked(1);
    EXPECT_EQ(Ships().SelectedIndex(), 1);
    EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_OWN_SHIP);
    // Stops the test here, since reading the last element of an empty list is undefined.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().menu, 16u);
    EXPECT_EQ(events.back().value1, std::int32_t(Ships().Entry(1).ship.GetValue()));
    Ships().OnEntryClicked(1);
    EXPECT_EQ(Ships().SelectedIndex(), -1);
    EXPECT_EQ(Panel().HeadMode(), CControlInterface::HEAD_CONVOY);
}

TEST_F(ControlShipsTabTest, APressOnAWindowAboveThePageIsThatWindowsAndOneOnThePageSelects)
{
    CKonvoi& k = NewConvoy(*player, {2, 3}, CONVOY_PLAYER);
    Panel().SetConvoy(k.GetHandle());
    Panel().SelectTab(CControlInterface::TAB_SHIPS);
    h.Frame();
    // A negative x means that no point is found yet, and it is also what keeps both loops running.
    NVelLib::CPoint at(-1, -1);
    // Scans the window row by row in steps of two pixels. The first hit lies on the entry's edge,
    // so the point is moved four pixels inwards, and the check below confirms that it is still on
    // the entry.
    for (int y = 0; y < 600 && at.x < 0; y += 2)
        for (int x = 0; x < 800 && at.x < 0; x += 2)
            if (Ships().EntryAt(NVelLib::CPoint(x, y)) == 1)
                at = NVelLib::CPoint(x + 4, y + 4);
    ASSERT_EQ(Ships().EntryAt(at), 1) << "the second entry stands in the window";
    h.Move(at.x, at.y);
    h.LeftClick();
    EXPECT_EQ(Ships().SelectedIndex(), 1) << "a press on the page selects";
    // The second press takes the selection back, so a ship selected through the box later would
    // show as a change from -1.
    h.LeftClick();
    ASSERT_EQ(Ships().SelectedIndex(), -1);

    // A box in front of the page takes the press itself.
    auto* box = static_cast<CColorStatic*>(CColorStatic::CreateDrawableRaw("ModalBox", nullptr));
    box->Create();
    box->SetPos(0, 0);
    // The box covers the whole area scanned above, so the chosen point lies under it.
    box->SetSize(800, 600);
    box->Show(true);
    box->ToFront();
    int boxPresses = 0;
    box->pressed.connect([&boxPresses] { ++boxPresses; });
    h.Frame();
    // One pixel aside, so that the pointer really changes its place after the box has appeared.
    h.Move(at.x + 1, at.y);
    h.LeftClick();
    EXPECT_EQ(boxPresses, 1);
    EXPECT_EQ(Ships().SelectedIndex(), -1) << "no ship is selected through the box";
    // The box's callback refers to the local counter, so the box goes before the counter does.
    box->Destroy();
}

TEST_F(ControlShipsTabTest, TheHullShowsOnePercentForOnePointOfAThousand)
{
    CKonvoi& k = NewConvoy(*player, {2}, CONVOY_PLAYER);
    CSchiff& s = ShipOf(k, 0);
    // The full hull is asked from the ship, so the cases hold whatever the maximum of its type is.
    const std::int32_t full = s.GetMaxHull();
    ASSERT_GT(full, 0);
    const struct {
        std::int32_t hull;
        std::int32_t percent;
    } cases[] = {{0, 0}, {1, 1}, {full, 100}, {full / 2, 50}};
    for (const auto& c : cases) {
        s.SetHull(c.hull);
        EXPECT_EQ(CControlShipsTab::InfoText(s),
                  FillText("IDT_IFB_SCHIFFINFO", {FormatShipType(s.GetShipType()), FormatPercent(c.percent),
                                                  FormatNumber(s.GetGuns(), true), FormatNumber(s.GetSailors(), true)}))
            << c.hull;
    }
}

}  // namespace
