// The message panel on the demo data's screen under the interface bar, driven by the harness's
// clock: typing, making room, the scroll-out after the idle time, the default text, the modes.
#include "screens/interfacebar/CMessagePanel.h"

#include "InterfaceBarFixture.h"

#include "Frontend2D/Drawables/CHourglas.h"
#include "Frontend2D/Drawables/CRevealTextBox.h"
#include "Frontend2D/Drawables/CScrollObject.h"
#include "screens/seamap/CWindrose.h"

#include "Drawables/CButton.h"
#include "Src/StringHelpers.h"

#include "OrvaneException.h"
#include "ScreenVariant.h"

#include <functional>
#include <vector>

namespace {

// Walks one message panel, owned by the bar of the base fixture, through its states and checks
// positions, entries and visibility on the way. AddMessages changes the state at once, to typing,
// making room or fading out the default text, and frames then carry the panel to waiting,
// scrolling out and the default text. Time moves through h.Frame, so RunUntil, WriteAll and
// Advance are what let anything happen between two checks. Top, Bottom and TableHeight give the
// pixel measures that the layout tests compare.
class MessagePanelTest : public NTestSupport::CInterfaceBarTest {
protected:
    // The bar's first update has faded the mission in: the tests begin with an empty panel.
    void SetUp() override
    {
        NTestSupport::CInterfaceBarTest::SetUp();
        // A failed ASSERT here ends SetUp, and GoogleTest then skips the test body, so no test
        // starts from a half-built panel.
        ASSERT_TRUE(RunUntil([this] { return Panel().State() == CMessagePanel::STATE_DEFAULT_SHOWN; }));
        Panel().Clear(false);
    }
    // The panel is asked of the bar on each call. After bar->Reset() the bar returns null, so
    // Panel() must not be used from then on.
    CMessagePanel& Panel() { return *bar->GetMessagePanel(); }
    // Frames of 50 ms until the condition holds; false after the limit.
    bool RunUntil(const std::function<bool()>& done, std::uint32_t limitMs = 30000)
    {
        // The condition is tested before each frame, so one that already holds costs no time. The
        // default limit of 30000 ms allows 600 frames.
        for (std::uint32_t t = 0; t < limitMs; t += 50) {
            if (done())
                return true;
            h.Frame(50);
        }
        // The last frame of the loop may have been the one that met the condition, so it is tested
        // once more.
        return done();
    }
    // The library's frame clock takes at most a second a frame: long waits go in short frames.
    void Advance(std::uint32_t ms)
    {
        // The time is rounded up to whole frames: 9900 ms gives 198 frames, and 120 ms would give
        // three, that is 150 ms.
        for (std::uint32_t t = 0; t < ms; t += 50)
            h.Frame(50);
    }
    bool WriteAll()
    {
        // Waiting is the state after the last queued message is written. A panel that already
        // waits returns at once, so this works after AddMessages because that call leaves the
        // waiting state itself.
        return RunUntil([this] { return Panel().State() == CMessagePanel::STATE_WAITING; });
    }
    static int Top(const NVelLib::CDrawable* d)
    {
        NVelLib::CPoint p;
        d->Pos(p);
        return p.y;
    }
    static int Bottom(const NVelLib::CDrawable* d)
    {
        int w = 0, hh = 0;
        d->Size(w, hh);
        return Top(d) + hh;
    }
    // Entry positions are compared directly with this height: a bottom equal to it touches the
    // table's lower edge, and a negative one lies above the table.
    int TableHeight()
    {
        int w = 0, hh = 0;
        Panel().ScrollTable()->Size(w, hh);
        return hh;
    }
};

TEST_F(MessagePanelTest, AMessageIsTypedInWithTheQuillAndTheIdleTimerFollows)
{
    // After the id and the text come the number a click on a link in the message reports, whether
    // the message goes to the front, and whether a separator may stand between it and the next
    // one.
    Panel().AddMessages(100, u"A convoy has arrived.", 0, false, true);
    ASSERT_EQ(Panel().Entries().size(), 1u);
    const CMessagePanel::SEntry& entry = *Panel().Entries()[0];
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_TYPING);
    EXPECT_TRUE(entry.box->IsVisible());
    EXPECT_FALSE(entry.box->RevealDone());
    EXPECT_FALSE(Panel().HasIdleTimer());
    // The box is visible as soon as the message is added, but the quill may need some frames to
    // appear, hence the wait.
    ASSERT_TRUE(RunUntil([&] { return Panel().Quill()->IsVisible(); })) << "the quill follows the pen";
    ASSERT_TRUE(WriteAll());
    EXPECT_TRUE(entry.box->RevealDone());
    EXPECT_FALSE(Panel().Quill()->IsVisible());
    EXPECT_TRUE(Panel().HasIdleTimer());
}

TEST_F(MessagePanelTest, MessagesWithoutTextTwiceTheSameIdOrOutsideTheMessageModesAreDropped)
{
    Panel().AddMessages(7, u"", 0, false, true);
    EXPECT_TRUE(Panel().Entries().empty());
    Panel().AddMessages(7, u"First", 0, false, true);
    Panel().AddMessages(7, u"Again", 0, false, true);
    EXPECT_EQ(Panel().Entries().size(), 1u);
    // Notices without an id are all kept, each under a name of its own.
    Panel().AddMessages(-1, u"Saved", 0, true, true);
    // Both notices go before the message with id 7, which therefore ends up at index 2. The panel
    // puts "<c>" before the text it was given, so comparisons with an entry's text need that
    // prefix.
    Panel().AddMessages(-1, u"Saved", 0, true, true);
    ASSERT_EQ(Panel().Entries().size(), 3u);
    EXPECT_NE(Panel().Entries()[0]->box->GetName(), Panel().Entries()[1]->box->GetName());
    EXPECT_EQ(Panel().Entries()[2]->text, u"<c>First") << "notices go to the front";
    for (int mode : {CMessagePanel::MODE_HOURGLASS, CMessagePanel::MODE_WINDROSE}) {
        Panel().SetMode(mode);
        // Counted after SetMode, because changing to these modes can itself remove entries. The
        // ids 50 + mode differ from those used before, so a drop cannot come from a repeated id.
        const std::size_t before = Panel().Entries().size();
        Panel().AddMessages(50 + mode, u"Lost", 0, false, true);
        EXPECT_EQ(Panel().Entries().size(), before) << mode;
    }
    Panel().SetMode(CMessagePanel::MODE_MESSAGES_OVER_WINDROSE);
    const std::size_t before = Panel().Entries().size();
    Panel().AddMessages(60, u"Kept", 0, false, true);
    EXPECT_EQ(Panel().Entries().size(), before + 1);
}

// The flag belongs to the earlier message, while the separator widget is held by the later entry.
// The second message passes true in both rounds, so the outcome depends on the first one's flag
// alone.
TEST_F(MessagePanelTest, ASeparatorStandsBetweenTwoMessagesUnlessTheFirstAskedForNone)
{
    for (const bool separator : {true, false}) {
        Panel().Clear(false);
        Panel().AddMessages(-1, u"First", 0, false, separator);
        Panel().AddMessages(-1, u"Second", 0, false, true);
        ASSERT_TRUE(WriteAll());
        const auto& entries = Panel().Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0]->separator, nullptr);
        EXPECT_EQ(entries[1]->separator != nullptr, separator);
        if (separator) {
            EXPECT_GT(Top(entries[1]->separator), Bottom(entries[0]->box));
            EXPECT_GT(Top(entries[1]->box), Bottom(entries[1]->separator));
        } else {
            EXPECT_GT(Top(entries[1]->box), Bottom(entries[0]->box));
        }
    }
}

TEST_F(MessagePanelTest, AMessageTallerThanTheFreeSpaceScrollsTheTextUpByTheMissingHeightAndTen)
{
    Panel().AddMessages(-1, u"First", 0, false, true);
    ASSERT_TRUE(WriteAll());
    // The entries are held through pointers, so this reference stays valid when the list grows. It
    // would dangle once the entry itself is dropped.
    const CMessagePanel::SEntry& first = *Panel().Entries()[0];
    const int firstTop = Top(first.box);
    Panel().AddMessages(-1,
                        u"A long message that needs several lines of the panel, so long that it "
                        u"cannot stand below the first one without the written text moving up out "
                        u"of its way, line after line after line.",
                        0, false, true);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_MAKING_ROOM);
    const CMessagePanel::SEntry& second = *Panel().Entries()[1];
    ASSERT_NE(second.separator, nullptr);
    EXPECT_FALSE(second.box->IsVisible()) << "typing waits for the room";
    // Where the long message was to begin before the text moved.
    const int wanted = Bottom(second.separator) + (Top(second.separator) - Bottom(first.box));
    ASSERT_TRUE(RunUntil([&] { return Panel().State() == CMessagePanel::STATE_TYPING; }));
    int w = 0, boxHeight = 0;
    second.box->Size(w, boxHeight);
    // With a table 100 high, a wanted top of 60 and a box of 70, 30 pixels are missing. The text
    // moves up by 40 and the new box ends at 60 + 70 - 40 = 90, ten above the lower edge.
    const int missing = wanted + boxHeight - TableHeight();
    ASSERT_GT(missing, 0);
    EXPECT_EQ(firstTop - Top(first.box), missing + 10);
    EXPECT_EQ(Bottom(second.box), TableHeight() - 10);
}

TEST_F(MessagePanelTest, WrittenMessagesMoreThanAHundredPixelsAboveTheTableGoWhenTheNextIsWritten)
{
    for (int i = 0; i < 8; ++i)
        Panel().AddMessages(-1, u"Message " + std::u16string(1, char16_t(u'1' + i)), 0, false, true);
    ASSERT_TRUE(WriteAll());
    const auto& entries = Panel().Entries();
    ASSERT_LT(entries.size(), 8u) << "the first ones have gone";
    EXPECT_EQ(entries.back()->text, u"<c>Message 8");
    for (const auto& e : entries)
        EXPECT_GE(Bottom(e->box), -100) << NVelLib::WStringToString(e->text, 1252);
    // The first stood more than 100 pixels above the table when the last was written.
    h.Frame();
    EXPECT_EQ(CBaseControl::FindDrawable("MsgBoxEntry_0001"), nullptr);
}

// Once a message is written the panel drops exactly the written ones whose bottom lies more than
// 100 pixels above the table after the text moved up for it, and the separators move up with the
// text they stand between.
TEST_F(MessagePanelTest, AWrittenMessageDropsTheEntriesScrolledOutAndTheSeparatorsMoveWithTheText)
{
    int dropped = 0;
    for (int i = 0; i < 10; ++i) {
        // Texts and bottoms are copied, since writing the next message may destroy the entries
        // they come from.
        std::vector<std::pair<std::u16string, int>> before;
        for (const auto& e : Panel().Entries())
            before.emplace_back(e->text, Bottom(e->box));
        const std::u16string text = u"Message " + std::u16string(1, char16_t(u'0' + i));
        Panel().AddMessages(-1, text, 0, false, true);
        ASSERT_TRUE(WriteAll()) << i;
        const auto& entries = Panel().Entries();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back()->text, u"<c>" + text);
        // How far the text moved: the message before the new one always stays.
        int shift = 0;
        if (!before.empty()) {
            ASSERT_GE(entries.size(), 2u) << i;
            ASSERT_EQ(entries[entries.size() - 2]->text, before.back().first) << i;
            // The whole text moves together, so one surviving entry gives the distance for all. In
            // the first round nothing stood before and the shift stays 0.
            shift = before.back().second - Bottom(entries[entries.size() - 2]->box);
        }
        std::vector<std::u16string> kept, wanted;
        // The last entry is the new message and is left out, as it was not in the earlier list.
        for (std::size_t k = 0; k + 1 < entries.size(); ++k)
            kept.push_back(entries[k]->text);
        for (const auto& [old, bottom] : before) {
            // The limit itself still counts as kept: a bottom of 20 with a shift of 120 gives -100
            // and stays, a shift of 121 gives -101 and goes.
            if (bottom - shift >= -100)
                wanted.push_back(old);
            else
                ++dropped;
        }
        EXPECT_EQ(kept, wanted) << i;
        // Starts at 1 because the check needs the entry above, and the first remaining entry has
        // none.
        for (std::size_t k = 1; k < entries.size(); ++k) {
            ASSERT_NE(entries[k]->separator, nullptr) << k;
            EXPECT_GE(Top(entries[k]->separator), Bottom(entries[k - 1]->box)) << i << " " << k;
            EXPECT_LE(Bottom(entries[k]->separator), Top(entries[k]->box)) << i << " " << k;
        }
    }
    // Without this the test could pass with no entry ever reaching the limit.
    EXPECT_GT(dropped, 0);
}

TEST_F(MessagePanelTest, TenSecondsAfterTheLastMessageTheTextScrollsOutAndTheMissionFadesIn)
{
    bar->UpdateMissionText();
    Panel().Clear(false);
    Panel().AddMessages(-1, u"First", 0, false, true);
    ASSERT_TRUE(WriteAll());
    // The two waits lie on either side of the ten seconds: 9.9 s is still waiting, and 200 ms more
    // makes 10.1 s.
    Advance(9900);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_WAITING);
    Advance(200);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_SCROLLING_OUT);
    ASSERT_TRUE(RunUntil([&] { return Panel().State() == CMessagePanel::STATE_DEFAULT_SHOWN; }));
    EXPECT_TRUE(Panel().Entries().empty());
    EXPECT_TRUE(Panel().DefaultBox()->IsVisible());
    EXPECT_EQ(Panel().DefaultBox()->Text(), LoadText("IDTM_NO_MSG"));
    EXPECT_FALSE(Panel().UpButton()->IsVisible());
    EXPECT_FALSE(Panel().DownButton()->IsVisible()) << "the mission fits";
}

TEST_F(MessagePanelTest, AMessageDuringTheWaitStopsTheTimerAndIsTypedBelow)
{
    Panel().AddMessages(-1, u"First", 0, false, true);
    ASSERT_TRUE(WriteAll());
    Advance(5000);
    Panel().AddMessages(-1, u"Second", 0, false, true);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_TYPING);
    EXPECT_FALSE(Panel().HasIdleTimer());
    ASSERT_TRUE(WriteAll());
    // Eleven seconds have now passed since the first message was written but six since the second,
    // so a timer that was not restarted would have run out. The next 4200 ms bring the second one
    // to 10.2 s.
    Advance(6000);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_WAITING) << "the ten seconds begin anew";
    Advance(4200);
    EXPECT_NE(Panel().State(), CMessagePanel::STATE_WAITING);
    // Both entries are still there, since scrolling out empties the list by the time the default
    // text is shown.
    ASSERT_EQ(Panel().Entries().size(), 2u);
    EXPECT_GT(Top(Panel().Entries()[1]->box), Bottom(Panel().Entries()[0]->box));
}

TEST_F(MessagePanelTest, AMessageWhileTheDefaultTextIsShownFadesItOutAndIsThenTyped)
{
    // The panel was cleared in SetUp, so the new default text can come in without a message before
    // it.
    Panel().SetDefaultText(u"Bring wine to Tampa.");
    ASSERT_TRUE(RunUntil([&] { return Panel().State() == CMessagePanel::STATE_DEFAULT_SHOWN; }));
    Panel().AddMessages(-1, u"News", 0, false, true);
    EXPECT_EQ(Panel().State(), CMessagePanel::STATE_DEFAULT_FADING_OUT);
    ASSERT_TRUE(RunUntil([&] { return Panel().State() == CMessagePanel::STATE_TYPING; }));
    EXPECT_FALSE(Panel().DefaultBox()->IsVisible());
    ASSERT_TRUE(WriteAll());
    EXPECT_TRUE(Panel().Entries()[0]->box->RevealDone());
}

TEST_F(MessagePanelTest, TheHourglassAndWindRoseModesClearTheWrittenMessagesAndKeepTheRest)
{
    Panel().AddMessages(-1, u"First", 0, false, true);
    Panel().AddMessages(-1, u"Second", 0, false, true);
    ASSERT_EQ(Panel().State(), CMessagePanel::STATE_TYPING);
    Panel().SetMode(CMessagePanel::MODE_HOURGLASS);
    // The first message was still being typed and goes with the written ones. The second had not
    // been started, so it is kept for later.
    ASSERT_EQ(Panel().Entries().size(), 1u);
    EXPECT_EQ(Panel().Entries()[0]->text, u"<c>Second");
    EXPECT_FALSE(Panel().ScrollTable()->IsVisible());
    EXPECT_TRUE(Panel().Hourglass()->IsVisible());
    EXPECT_TRUE(Panel().Hourglass()->IsRunning());
    EXPECT_EQ(Panel().Hourglass()->Value(), 50u);
    EXPECT_EQ(Panel().TimeLeftText(), LoadText("IDTM_MEB_TIME_LEFT"));
    EXPECT_FALSE(Panel().Windrose()->IsVisible());
    const struct {
        int mode;
        bool table, windrose;
        std::uint8_t alpha;
    } cases[] = {{CMessagePanel::MODE_WINDROSE, false, true, 255},
                 {CMessagePanel::MODE_MESSAGES_OVER_WINDROSE, true, true, 50},
                 {CMessagePanel::MODE_MESSAGES, true, false, 50}};
    for (const auto& c : cases) {
        Panel().SetMode(c.mode);
        EXPECT_EQ(Panel().ScrollTable()->IsVisible(), c.table) << c.mode;
        EXPECT_EQ(Panel().Windrose()->IsVisible(), c.windrose) << c.mode;
        EXPECT_EQ(Panel().Windrose()->alpha, c.alpha) << c.mode;
        EXPECT_FALSE(Panel().Hourglass()->IsVisible()) << c.mode;
        EXPECT_FALSE(Panel().UpButton()->IsVisible()) << c.mode;
    }
    // No frame has run since the modes changed, so the waiting message has had no time to be
    // typed.
    EXPECT_EQ(Panel().Entries().size(), 1u) << "the unwritten one waits";
}

TEST_F(MessagePanelTest, TheTimeLeftFadesOutInTheGivenTimeAndAnUnchangedTextIsLeftAlone)
{
    Panel().SetMode(CMessagePanel::MODE_HOURGLASS);
    Panel().SetTimeLeftText(u"12", 600);
    EXPECT_EQ(Panel().TimeLeftText(), u"12");
    EXPECT_EQ(Panel().Fader().Direction(), CTimedValue::DIR_FALLING);
    ASSERT_TRUE(RunUntil([&] { return Panel().Fader().Direction() == CTimedValue::DIR_IDLE; }, 2000));
    // The same text again must leave the fader idle, otherwise a caller repeating the value would
    // restart the fade each time.
    Panel().SetTimeLeftText(u"12", 600);
    EXPECT_EQ(Panel().Fader().Direction(), CTimedValue::DIR_IDLE);
}

TEST_F(MessagePanelTest, AScreenWithoutOneOfItsControlsIsRefusedWithItsName)
{
    // Each case spoils one control's line: a replacement keeps the name but declares another
    // widget type, an empty one leaves the control out. Both must be refused with the same
    // message.
    const struct {
        const char* line;
        const char* replacement;
        const char* name;
    } cases[] = {
        {"MEB_TimeLeft ", "  CTextBoxEx MEB_TimeLeft 100 40 200 30", "MEB_TimeLeft"},
        {"MEB_Sanduhr ", "  CStatic MEB_Sanduhr 24 10 64 96", "MEB_Sanduhr"},
        {"MEB_Windrose ", "  CStatic MEB_Windrose 95 6 124 104", "MEB_Windrose"},
        {"MEB_btn_up ", "  CIconButton MEB_btn_up 290 8 20 20", "MEB_btn_up"},
        {"MEB_btn_down ", "", "MEB_btn_down"},
        {"MEB_ScrollTable ", "", "MEB_ScrollTable"},
        {"MEB_DefaultTb ", "  CTextBox MEB_DefaultTb 12 6 276 104", "MEB_DefaultTb"},
        {"MEB_AniDummy_Feder ", "", "MEB_AniDummy_Feder"},
        {"MEB_TmplTextBox ", "", "MEB_TmplTextBox"},
        {"MEB_TmplTrenner ", "", "MEB_TmplTrenner"},
    };
    // The bar's own panel goes first: the names are global.
    bar->Reset();
    h.Frame();
    for (const auto& c : cases) {
        const std::string thrown = NTestSupport::ThrownByVariant<CMessagePanel>(h, "MessageBox", c.line, c.replacement);
        EXPECT_NE(thrown.find(std::string("?::CreateControl : Could not load drawable: '") + c.name + "'"),
                  std::string::npos)
            << c.name << ": " << thrown;
    }
}

TEST_F(MessagePanelTest, DestroyingThePanelWhileItTypesAndScrollsLeavesNothingBehind)
{
    Panel().AddMessages(-1, u"First", 0, false, true);
    Panel().AddMessages(-1, u"Second", 0, false, true);
    h.Frame(50);
    bar->Reset();
    h.Frame(50);
    // Eleven seconds is longer than the ten-second idle time, so a timer that outlived the panel
    // would go off within this wait.
    Advance(11000);
    EXPECT_EQ(CBaseControl::FindDrawable("MsgBoxEntry_0001"), nullptr);
    EXPECT_EQ(bar->GetMessagePanel(), nullptr);
}

}  // namespace

// A message naming a town the way the game's messages do (the link markup of the demo data's
// strings around the name): once written, a click on the name says the town's handle.
TEST_F(MessagePanelTest, AClickOnTheTownAMessageNamesSaysItsHandle)
{
    const std::u16string link =
        FillText("IDTM_FORMAT_MSGBOX_LINK", {LoadText("FONT_BLACK_14"), u"Tampico", LoadText("FONT_BOLD_14")});
    // Passed as the message's number, and expected back unchanged from LinkClickedA. The signal
    // carries an int, and 0x210007 is 2162695, which fits.
    const std::uint32_t town = 0x210007u;
    std::vector<int> pressed;
    Panel().LinkClickedA.connect([&](int value) { pressed.push_back(value); });
    Panel().AddMessages(300, u"A fire broke out in " + link + u".", town, false, true);
    ASSERT_TRUE(WriteAll());
    CSpecialTextBox* box = Panel().Entries().back()->box;
    NVelLib::CPoint at;
    ASSERT_TRUE(box->FirstLinkMiddle(at)) << "the town's name is a link";
    // Beside the name: nothing; on it: the town.
    h.Move(at.x, at.y - 40);
    h.LeftClick();
    h.Frame(50);
    EXPECT_TRUE(pressed.empty());
    h.Move(at.x, at.y);
    h.Frame(50);
    h.LeftClick();
    h.Frame(50);
    EXPECT_EQ(pressed, (std::vector<int>{int(town)}));
}
