// The input-method handler over the scripted input method of the window stand-in: compositions
// and candidate lists reach the focused edit box through the client's window procedure; the
// candidate-page rule, invalid lists, the suppression rule, UI flags, the inert handler, the
// notifications and their failures; text from a real window (SDL's text editing and input).
#include "Src/CW32IMHandler.h"

#include "Drawables/CEditBox.h"
#include "support/MonoFontTest.h"

#include "Win32Imm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

class IMHandler : public CMonoFontTest {
protected:
    void SetUp() override
    {
        CMonoFontTest::SetUp();
        NWin32::ImmReset();
        const char* mode = std::getenv("TM2_WINDOW");
        const std::string before = mode ? mode : "";
        setenv("TM2_WINDOW", "headless", 1);
        window = NWin32::CreateGameWindow("ime", 800, 600);
        if (mode)
            setenv("TM2_WINDOW", before.c_str(), 1);
        else
            unsetenv("TM2_WINDOW");
        ASSERT_NE(window, nullptr);
        handler = new CW32IMHandler(window);
        h.client.UseIMHandler(handler);
    }
    void TearDown() override
    {
        box.reset();
        h.client.UseIMHandler(nullptr);
        NWin32::DestroyGameWindow(window);
        NWin32::ImmReset();
        CMonoFontTest::TearDown();
    }
    // A focused edit box: its focus switches the input method on for the window.
    CEditBox* Box()
    {
        box = std::make_unique<CEditBox>("Edit", nullptr, 0);
        box->SetSize(300, 20);
        box->Font(font);
        box->Create();
        box->SetFocus();
        h.Frame(0);
        return box.get();
    }
    // The window's queued messages through the client's window procedure, then a frame.
    void Pump()
    {
        NWin32::DispatchWindowMessages(window, [this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return h.client.WndProc(w, m, wp, lp); });
        h.Frame(0);
    }
    static NWin32::SImmCandidates Letters(int n, DWORD selection, DWORD pageStart, DWORD pageSize)
    {
        NWin32::SImmCandidates list;
        for (int i = 0; i < n; ++i)
            list.candidates.push_back(std::u16string(1, static_cast<char16_t>(u'A' + i)));
        list.selection = selection;
        list.pageStart = pageStart;
        list.pageSize = pageSize;
        return list;
    }

    HWND window = nullptr;
    CW32IMHandler* handler = nullptr;
    std::unique_ptr<CEditBox> box;
};

}  // namespace

TEST_F(IMHandler, TheScriptedInputMethodComposesIntoTheFocusedEditBox)
{
    CEditBox* b = Box();
    ASSERT_TRUE(handler->IsInitialized());
    EXPECT_TRUE(handler->InputEnabled());
    ASSERT_NE(NWin32::ImmAssociatedContext(window), nullptr);
    b->Text(u"ab");
    b->CursorPos(1);
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ni", 2));
    Pump();
    EXPECT_TRUE(b->IsComposing());
    EXPECT_EQ(b->Text(), u"anib");
    // A result together with a new composition: one change with both.
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ha", 1, u"\u65e5\u672c", u"", u"nihon"));
    Pump();
    EXPECT_TRUE(handler->Composition().hasResult);
    EXPECT_EQ(handler->Composition().result, u"\u65e5\u672c");
    EXPECT_EQ(handler->Composition().resultReading, u"nihon");
    EXPECT_EQ(handler->Composition().composition, u"ha");
    EXPECT_EQ(handler->Composition().cursor, 1);
    EXPECT_EQ(b->Text(), u"a\u65e5\u672chab");
    ASSERT_TRUE(NWin32::ImmCompose(window, u"", 0));
    ASSERT_TRUE(NWin32::ImmEndComposition(window));
    Pump();
    EXPECT_FALSE(b->IsComposing());
    EXPECT_EQ(b->Text(), u"a\u65e5\u672cb");
    // Characters never go on as character messages while the handler is ready.
    EXPECT_TRUE(handler->HandlesMessage(WM_CHAR, 'x', 0));
    EXPECT_EQ(handler->ProcessMessage(WM_CHAR, 'x', 0), 0);
}

TEST_F(IMHandler, CandidatePagesFollowTheSelectionAndInvalidListsAreEmpty)
{
    Box();
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    Pump();
    const struct {
        const char* label;
        NWin32::SImmCandidates list;
        std::uint32_t pageStart, pageSize, selection;
        std::size_t count;
    } cases[] = {
        {"selection inside the page", Letters(30, 5, 0, 9), 0, 9, 5, 30},
        {"selection 23 of 30, pages of 9", Letters(30, 23, 0, 9), 18, 9, 23, 30},
        {"selection 28: the last page is short", Letters(30, 28, 0, 9), 27, 3, 28, 30},
        {"selection at the page's end moves on", Letters(30, 9, 0, 9), 9, 9, 9, 30},
        {"selection one below the page's end stays", Letters(30, 8, 0, 9), 0, 9, 8, 30},
        {"page size 0 keeps the page start", Letters(4, 3, 1, 0), 1, 0, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(NWin32::ImmOpenCandidates(window, c.list));
        Pump();
        EXPECT_EQ(handler->Candidates().pageStart, c.pageStart);
        EXPECT_EQ(handler->Candidates().pageSize, c.pageSize);
        EXPECT_EQ(handler->Candidates().selection, c.selection);
        EXPECT_EQ(handler->Candidates().candidates.size(), c.count);
    }
    // The edit box takes the page from the event.
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(12, 10, 9, 9)));
    Pump();
    EXPECT_EQ(box->Candidates(), (std::vector<std::u16string>{u"J", u"K", u"L"}));

    NWin32::SImmCandidates negative = Letters(5, 0, 0, 0);
    negative.pageSize = 0x80000000u;
    NWin32::SImmCandidates belowStart = Letters(5, 0, 6, 2);
    NWin32::SImmCandidates countPastList = Letters(2, 0, 0, 2);
    countPastList.count = 1000000;
    for (const auto& bad : {negative, belowStart, countPastList}) {
        ASSERT_TRUE(NWin32::ImmChangeCandidates(window, bad));
        Pump();
        EXPECT_EQ(handler->Candidates().selection, 0xFFFFFFFFu);
        EXPECT_TRUE(handler->Candidates().candidates.empty());
        EXPECT_EQ(handler->Candidates().pageSize, 0u);
    }
}

TEST_F(IMHandler, TheApplicationSwallowsItsMessagesOnlyForAnAtCaretInputMethodWithoutSpecialUI)
{
    Box();
    const struct {
        DWORD properties;
        LRESULT handledNotify;
    } cases[] = {
        {IME_PROP_AT_CARET, 1},
        {IME_PROP_AT_CARET | IME_PROP_SPECIAL_UI, 0},
        {IME_PROP_SPECIAL_UI, 0},
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        NWin32::ImmSetProperties(c.properties);
        handler->ProcessMessage(WM_INPUTLANGCHANGE, 0, 0);  // the properties are read again
        EXPECT_EQ(handler->ProcessMessage(WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1), c.handledNotify);
    }
    // Another list than 0 is the input method's own: placed at the caret when it has no special UI.
    NWin32::ImmSetProperties(IME_PROP_AT_CARET);
    handler->ProcessMessage(WM_INPUTLANGCHANGE, 0, 0);
    EXPECT_EQ(handler->ProcessMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 2), 0);
    EXPECT_EQ(NWin32::ImmCandidateWindow(NWin32::ImmAssociatedContext(window)).dwStyle, CFS_CANDIDATEPOS);
}

TEST_F(IMHandler, WithUIFlagsZeroOnlyCompositionEventsAreSent)
{
    CEditBox* b = Box();
    handler->ShowWindow(0);
    EXPECT_EQ(handler->UIFlags(), 0u);
    ASSERT_NE(NWin32::ImmAssociatedContext(window), nullptr);  // the new context took the window
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ka", 2));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 0, 0, 3)));
    Pump();
    EXPECT_EQ(b->Text(), u"ka");
    EXPECT_TRUE(b->Candidates().empty());
    EXPECT_EQ(handler->ProcessMessage(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), 0);
}

TEST_F(IMHandler, NotificationsReachTheInputMethodAndFailuresAreReported)
{
    CEditBox* b = Box();
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 0, 0, 3)));
    Pump();
    // A candidate chosen by the player goes to the input method at the box's next drawing.
    b->ChooseCandidate(CPoint(0, 2));
    h.Frame(0);
    const auto sent = NWin32::ImmNotifications();
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 2].action, NI_SELECTCANDIDATESTR);
    EXPECT_EQ(sent[sent.size() - 2].value, 2u);
    EXPECT_EQ(sent.back().action, NI_CLOSECANDIDATE);

    NWin32::ImmFailNotify(true);
    EXPECT_FALSE(handler->SelectCandidate(0, 1));
    handler->EnableIM(false);
    EXPECT_TRUE(handler->SelectCandidate(0, 1));  // disabled: nothing to tell
    const std::size_t before = NWin32::ImmNotifications().size();
    handler->EndComposition();
    handler->CloseCandidate(0);
    EXPECT_EQ(NWin32::ImmNotifications().size(), before);
    NWin32::ImmFailNotify(false);
    handler->EnableIM(true);
    handler->EndComposition();
    EXPECT_EQ(NWin32::ImmNotifications().back().action, NI_COMPOSITIONSTR);
    EXPECT_EQ(NWin32::ImmNotifications().back().index, CPS_COMPLETE);
}

TEST_F(IMHandler, WithoutAContextTheHandlerIsInertAndPassesEverythingOn)
{
    NWin32::ImmFailCreate(true);
    auto* inert = new CW32IMHandler(window);
    h.client.UseIMHandler(inert);
    handler = inert;
    EXPECT_FALSE(inert->IsInitialized());
    for (UINT m : {WM_CHAR, WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_NOTIFY, WM_INPUTLANGCHANGE})
        EXPECT_FALSE(inert->HandlesMessage(m, 0, 0)) << m;
    CEditBox* b = Box();
    EXPECT_FALSE(NWin32::ImmStartComposition(window));  // the input method is off for the window
    b->Text(u"x");
    h.client.WndProc(window, WM_IME_STARTCOMPOSITION, 0, 0);
    EXPECT_FALSE(b->IsComposing());
}

TEST_F(IMHandler, AHandlerThatDeletesTheBoxDuringACompositionLeavesTheDispatchSound)
{
    CEditBox* b = Box();
    b->sig_text_changed.connect([this] { box.reset(); });
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ka", 2));
    ASSERT_TRUE(NWin32::ImmEndComposition(window));
    ASSERT_TRUE(NWin32::ImmStartComposition(window));  // a later composition finds no target
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ki", 2));
    Pump();
    EXPECT_EQ(box, nullptr);
}

TEST_F(IMHandler, TextOfARealWindowBecomesCompositionsAndTheirResults)
{
    CEditBox* b = Box();
    // Text editing composes; an empty edit cancels the composition.
    NWin32::ImmTextEditing(window, u"ka", 2);
    Pump();
    EXPECT_TRUE(b->IsComposing());
    EXPECT_EQ(b->Text(), u"ka");
    NWin32::ImmTextEditing(window, u"", 0);
    Pump();
    EXPECT_FALSE(b->IsComposing());
    EXPECT_EQ(b->Text(), u"");
    // The composition's text input is its result.
    NWin32::ImmTextEditing(window, u"ni", 2);
    EXPECT_TRUE(NWin32::ImmTextInput(window, u"\u306b", u""));
    Pump();
    EXPECT_EQ(b->Text(), u"\u306b");
    // Typed text that the last key gave already is that key's; other text is a result of its own.
    EXPECT_FALSE(NWin32::ImmTextInput(window, u"a", u"a"));
    EXPECT_TRUE(NWin32::ImmTextInput(window, u"\u00e9", u"e"));
    Pump();
    EXPECT_EQ(b->Text(), u"\u306b\u00e9");
}
