// The edit box: typed characters through the real key path (window messages, the keyboard
// layout of the window stand-in), limits and filters at their boundaries, Escape and Enter,
// read only, the blink and the record.
#include "Drawables/CEditBox.h"

#include "support/MonoFontTest.h"
#include "support/WidgetFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

class EditBox : public CMonoFontTest {
protected:
    std::unique_ptr<CEditBox> Box(int width = 200)
    {
        auto b = std::make_unique<CEditBox>("Edit", nullptr, 0);
        b->SetSize(width, 20);
        b->Font(font);
        b->Create();
        b->SetFocus();
        h.Frame(0);
        b->sig_text_changed.connect([this] { ++changed; });
        b->sig_key_not_taken.connect([this](int vk) { notTaken.push_back(vk); });
        return b;
    }
    // A key down, delivered in the frame that follows.
    void Press(UINT vk)
    {
        h.Key(vk);
        h.Frame(0);
    }
    // Letters and digits by their virtual keys (the US layout gives lowercase letters).
    void Type(const char* keys)
    {
        for (const char* k = keys; *k; ++k)
            Press(*k >= 'a' && *k <= 'z' ? static_cast<UINT>(*k - 'a' + 'A')
                  : *k == ' '            ? VK_SPACE
                                         : static_cast<UINT>(*k));
    }

    int changed = 0;
    std::vector<int> notTaken;
};

}  // namespace

TEST_F(EditBox, TypedCharactersGoInAtTheCursor)
{
    auto b = Box();
    EXPECT_TRUE(b->IsEditing());
    Type("helo");
    EXPECT_EQ(b->Text(), u"helo");
    EXPECT_EQ(changed, 4);
    Press(VK_LEFT);
    Type("l");
    EXPECT_EQ(b->Text(), u"hello");
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(b->Text(), u"ello");
    Press(VK_END);
    Press(VK_BACK);
    EXPECT_EQ(b->Text(), u"ell");
    EXPECT_EQ(b->CursorPos(), 3);
    Press(VK_RIGHT);  // at the end: stays
    EXPECT_EQ(b->CursorPos(), 3);
    Press(VK_HOME);
    Press(VK_BACK);  // at the start: nothing
    EXPECT_EQ(b->Text(), u"ell");
    EXPECT_EQ(changed, 7);
    Press(VK_F1);  // no character
    Press(VK_UP);  // a key of 33-47: nothing at all
    Press(VK_TAB);  // a control character: not taken, the text unchanged
    EXPECT_EQ(b->Text(), u"ell");
    EXPECT_EQ(notTaken, (std::vector<int>{VK_F1, VK_TAB}));
    EXPECT_EQ(changed, 7);
}

TEST_F(EditBox, LimitsAndFiltersAtTheirBoundaries)
{
    {
        auto b = Box();
        b->MaxLengthCh(8);
        Type("abcdefghi");
        EXPECT_EQ(b->Text(), u"abcdefgh");
        EXPECT_EQ(changed, 8);
    }
    struct Case {
        const char* label;
        int pixels;
        const char16_t* expected;
    };
    // 8 pixels a character: the twelfth makes 96.
    for (const Case& c : {Case{"exactly the maximum", 96, u"aaaaaaaaaaaa"}, Case{"one below", 95, u"aaaaaaaaaaa"},
                          Case{"one above", 97, u"aaaaaaaaaaaa"}}) {
        SCOPED_TRACE(c.label);
        auto b = Box();
        b->MaxLengthPx(c.pixels);
        Type("aaaaaaaaaaaaa");
        EXPECT_EQ(b->Text(), c.expected);
    }
    {
        auto b = Box(100);
        b->MaxLengthPx(101);  // wider than the box: not taken
        EXPECT_EQ(b->MaxLengthPx(), -1);
        b->MaxLengthPx(100);
        EXPECT_EQ(b->MaxLengthPx(), 100);
    }
    {
        auto b = Box();
        b->AllowedChars(u"0123456789 ");
        b->NAllowedChars(u" ");
        Type("a1 b2");
        EXPECT_EQ(b->Text(), u"12");
    }
}

TEST_F(EditBox, EscapeRestoresWhenTheEditEndsAndEnterEndsIt)
{
    auto b = Box();
    int escapes = 0, ended = 0;
    b->sig_escape.connect([&] { ++escapes; });
    b->sig_edit_ended.connect([&] { ++ended; });
    b->Text(u"old");
    b->KillFocus();
    b->SetFocus();  // the text at focus gain is kept
    Press(VK_END);
    Type("x");
    Press(VK_ESCAPE);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(b->Text(), u"oldx");  // not yet
    b->KillFocus();
    EXPECT_EQ(b->Text(), u"old");
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(b->IsEditing());
    b->SetFocus();
    Type("y");
    Press(VK_RETURN);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(b->Text(), u"oldy");
}

TEST_F(EditBox, AReadOnlyBoxTakesNoKeysAndDoesNotEdit)
{
    auto b = std::make_unique<CEditBox>("Edit", nullptr, 0);
    b->SetSize(100, 20);
    b->Font(font);
    b->ReadOnly(true);
    b->Create();
    b->SetFocus();
    EXPECT_FALSE(b->IsEditing());
    Press('A');
    EXPECT_TRUE(b->Text().empty());
}

TEST_F(EditBox, BlinkAndCursorFrequencyBounds)
{
    auto b = Box();
    for (const auto& [f, kept] : {std::pair{100, 2000}, {4000, 2000}, {101, 101}, {3999, 3999}}) {
        b->CursorFreq(2000);
        b->CursorFreq(f);
        EXPECT_EQ(b->CursorFreq(), kept) << f;
    }
    b->CursorFreq(2000);
    // The timer of the focus gain ticks every 20 ms, each tick 12 more alpha from 0.
    EXPECT_EQ(b->BlinkAlpha(), 0);
    h.Frame(20);
    EXPECT_EQ(b->BlinkAlpha(), 12);
    h.Frame(20);
    EXPECT_EQ(b->BlinkAlpha(), 24);
    Press(VK_SHIFT);  // any key shows the cursor fully
    EXPECT_EQ(b->BlinkAlpha(), 255);
}

TEST_F(EditBox, TheRecordRoundTripsAndAHandlerMayDeleteTheBox)
{
    auto b = Box();
    b->MaxLengthCh(12);
    b->TextHAlign(0);
    b->Colour(0xff112233u, 0);
    b->Colour(0xff445566u, 1);
    b->TextEffect(CEditBox::EFFECT_SHADOW);
    b->ShadowDepth(2);
    CWidgetFile file(14, [&](CVelFile& f) { EXPECT_TRUE(b->SaveProperties(f)); });
    std::unique_ptr<CDrawable> d(CEditBox::CreateDrawable("Copy", nullptr, file.in));
    auto* c = dynamic_cast<CEditBox*>(d.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->MaxLengthCh(), 12);
    EXPECT_EQ(c->TextHAlign(), 0);
    EXPECT_EQ(c->Colour(0), 0xff112233u);
    EXPECT_EQ(c->CurrentColour(), 0xff112233u);
    EXPECT_EQ(c->Colour(1), 0xff445566u);
    EXPECT_EQ(c->TextEffect(), CEditBox::EFFECT_SHADOW);
    EXPECT_EQ(c->ShadowDepth(), 2);
    CWidgetFile cut(14, [&](CVelFile& f) {
        WriteDrawableHeader(f, 0, 0, 10, 10);
        f.Write("abc", 3);
    });
    EXPECT_EQ(CEditBox::CreateDrawable("Cut", nullptr, cut.in), nullptr);

    CEditBox* doomed = Box().release();
    const std::weak_ptr<void> doomedAlive = doomed->AliveToken();
    int changes = 0;
    doomed->sig_text_changed.connect([&] {
        ++changes;
        delete doomed;
    });
    Type("a");
    h.Frame(20);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(doomedAlive.expired());
    EXPECT_EQ(h.Wm().GetFocus(), nullptr);
}

namespace {

tagIMComposition Composing(const std::u16string& text, int cursor, const std::u16string& result = u"",
                           bool hasResult = false)
{
    tagIMComposition c;
    c.composition = text;
    c.cursor = cursor;
    c.result = result;
    c.hasResult = hasResult;
    return c;
}

}  // namespace

TEST_F(EditBox, ACompositionGoesInAtTheCursorAndItsResultStays)
{
    auto b = Box();
    b->TextHAlign(0);
    b->CursorSize(1, 20);
    b->Text(u"abcd");
    b->CursorPos(2);
    // Composition events as the input-method handler posts them to the focused drawable.
    auto send = [&](CEvent::EventType type, const tagIMComposition& c) {
        CIMEvent e(type, c);
        switch (type) {
        case CEvent::EV_IMSTARTCOMPOSITION:
            h.Wm().IMStartComposition(&e);
            break;
        case CEvent::EV_IMCOMPOSE:
            h.Wm().IMCompose(&e);
            break;
        default:
            h.Wm().IMEndComposition(&e);
            break;
        }
        h.Frame(0);
    };
    send(CEvent::EV_IMSTARTCOMPOSITION, Composing(u"xy", 1));
    EXPECT_TRUE(b->IsComposing());
    EXPECT_EQ(b->Text(), u"abxycd");
    EXPECT_EQ(b->CursorPos(), 3);
    EXPECT_EQ(b->CompositionStart(), 2);
    EXPECT_EQ(b->CompositionLength(), 2);
    // Drawn behind the composed text: 16 px in, 16 px wide, the cursor's height.
    h.TakeCalls();
    h.Frame(0);
    bool filled = false;
    for (const std::string& c : h.TakeCalls())
        filled = filled || c.rfind("FillRect 16 0 16 20 colour=780000C8", 0) == 0;
    EXPECT_TRUE(filled);
    // Keys do not edit while composing: characters are not taken.
    Press('Q');
    Press(VK_BACK);
    EXPECT_EQ(b->Text(), u"abxycd");
    EXPECT_EQ(notTaken, (std::vector<int>{'Q'}));

    send(CEvent::EV_IMCOMPOSE, Composing(u"xyz", 3));
    EXPECT_EQ(b->Text(), u"abxyzcd");
    send(CEvent::EV_IMCOMPOSE, Composing(u"q", 1, u"R", true));
    EXPECT_EQ(b->Text(), u"abRqcd");
    EXPECT_EQ(b->CompositionStart(), 3);
    const int before = changed;
    send(CEvent::EV_IMENDCOMPOSITION, tagIMComposition());
    EXPECT_FALSE(b->IsComposing());
    EXPECT_EQ(b->CompositionStart(), -1);
    EXPECT_EQ(changed, before + 1);
}

TEST_F(EditBox, AResultBeyondTheLimitIsTakenBackAndCandidatesArePaged)
{
    auto b = Box();
    b->MaxLengthCh(4);
    b->Text(u"abc");
    b->CursorPos(3);
    CIMEvent start(CEvent::EV_IMSTARTCOMPOSITION, Composing(u"", 0));
    h.Wm().IMStartComposition(&start);
    h.Frame(0);
    CIMEvent commit(CEvent::EV_IMCOMPOSE, Composing(u"k", 1, u"de", true));
    h.Wm().IMCompose(&commit);
    h.Frame(0);
    // "abcde" is above 4 characters: the result goes, the composition goes on after the text.
    EXPECT_EQ(b->Text(), u"abck");
    EXPECT_EQ(b->CompositionStart(), 3);

    tagIMCandidates list;
    for (int i = 0; i < 12; ++i)
        list.candidates.push_back(std::u16string(1, static_cast<char16_t>(u'A' + i)));
    list.pageSize = 9;
    list.pageStart = 9;
    list.selection = 10;
    CIMEvent open(CEvent::EV_IMOPENCANDIDATES, list);
    h.Wm().IMOpenCandidates(&open);
    h.Frame(0);
    EXPECT_EQ(b->Candidates(), (std::vector<std::u16string>{u"J", u"K", u"L"}));
    EXPECT_EQ(b->PageSize(), 9u);
    EXPECT_EQ(b->CursorPos(), 4);  // the end of the composed text
}

TEST(EditBoxCandidates, TheListStandsAboveBelowOrBesideTheBoxAndStaysOnTheDisplay)
{
    // A box of 200 x 20 on an 800 x 600 display.
    const struct {
        const char* label;
        CPoint box;
        int listWidth, listHeight;
        CPoint at;
    } cases[] = {
        {"room above", {300, 300}, 100, 120, {302, 182}},
        {"exactly room above", {300, 120}, 100, 120, {302, 2}},
        {"one pixel short above: below", {300, 119}, 100, 120, {302, 141}},
        {"at the top of the screen: below", {300, 0}, 100, 120, {302, 22}},
        {"below ends at the display's bottom", {300, 100}, 100, 480, {302, 122}},
        {"no room below: left of the box", {300, 100}, 100, 481, {202, -128}},
        {"exactly room at the left", {100, 100}, 100, 481, {2, -128}},
        {"no room at the left: right of the box", {99, 100}, 100, 481, {301, -128}},
        {"right of the box ends at the display's edge", {0, 100}, 600, 590, {202, -183}},
        {"no room at the right: half over the box", {50, 100}, 660, 590, {-78, -183}},
        {"half over the box ends at the display's edge", {50, 100}, 1100, 590, {-298, -183}},
        {"still too wide: at the display's right edge", {50, 100}, 1200, 590, {-398, -183}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(CEditBox::CandidatePosition(c.box, 200, 20, c.listWidth, c.listHeight, 800, 600), c.at);
    }
}
