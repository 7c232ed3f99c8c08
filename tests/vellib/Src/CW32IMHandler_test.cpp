// The input-method handler over the scripted input method of the window stand-in: compositions
// and candidate lists reach the focused edit box through the client's window procedure; the
// candidate-page rule, invalid lists, the suppression rule, UI flags, the inert handler, the
// notifications and their failures; text from a real window (SDL's text editing and input);
// the edit box's candidate list copied from the screen's template: rows, size, place, highlight,
// scrolling, clicks, and handlers that delete the box while it is open.
#include "Src/CW32IMHandler.h"

#include "Drawables/CEditBox.h"
#include "Drawables/CListBox.h"
#include "Drawables/CSlider.h"
#include "Drawables/CTextBox.h"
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
        // The client's own handler goes before the input method is reset: the reset frees its
        // context, and a new context may take the freed address, which that handler would then
        // destroy as its own when it goes.
        h.client.UseIMHandler(nullptr);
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
        candidateTemplate.reset();
        h.Frame(0);  // destroyed lists go at the frame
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
        NWin32::DispatchWindowMessages(
            window, [this](HWND w, UINT m, WPARAM wp, LPARAM lp) { return h.client.WndProc(w, m, wp, lp); });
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

    // One template row of the candidate template: a text box of w x h, with the test font or
    // none.
    struct SRow {
        int w, h;
        bool font;
    };
    // The screen's candidate template, created and hidden: template rows in order (even rows,
    // odd rows, ..., the highlighted row last) and a vertical slider 16 px wide.
    CListBox* CandidateTemplate(const std::vector<SRow>& rows)
    {
        auto* lb = static_cast<CListBox*>(CListBox::CreateDrawableRaw("System_IMECandidateTemplate", nullptr));
        candidateTemplate.reset(lb);
        lb->SetSize(60, 100);
        lb->VSlider()->SetSize(16, 100);
        lb->SetTLayout(1, static_cast<int>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            auto* t = static_cast<CTextBox*>(CTextBox::CreateDrawableRaw("T" + std::to_string(r), nullptr));
            t->SetSize(rows[r].w, rows[r].h);
            if (rows[r].font)
                t->Font(font);
            lb->SetTEntry(0, static_cast<int>(r), t);
        }
        lb->Show(false);
        lb->Create();
        return lb;
    }
    // Row heights, widths and texts of the list.
    static std::vector<std::string> Rows(const CListBox& list)
    {
        std::vector<std::string> out;
        for (int r = 0; r < list.RowCount(); ++r) {
            const auto* cell = dynamic_cast<const CTextBox*>(list.Entry(0, r));
            if (!cell) {
                out.push_back("none");
                continue;
            }
            const CRect& rc = cell->Rect();
            std::string text(cell->Text().begin(), cell->Text().end());
            out.push_back(std::to_string(rc.right - rc.left) + "x" + std::to_string(rc.bottom - rc.top) + " '" + text +
                          "'");
        }
        return out;
    }
    void Press(int x, int y)
    {
        h.Move(x, y);
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        h.Frame(0);
    }

    HWND window = nullptr;
    CW32IMHandler* handler = nullptr;
    std::unique_ptr<CEditBox> box;
    std::unique_ptr<CListBox> candidateTemplate;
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
    const std::weak_ptr<void> alive = b->AliveToken();
    int changes = 0;
    b->sig_text_changed.connect([this, &changes] {
        ++changes;
        box.reset();
    });
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ka", 2));
    ASSERT_TRUE(NWin32::ImmEndComposition(window));
    ASSERT_TRUE(NWin32::ImmStartComposition(window));  // a later composition finds no target
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ki", 2));
    Pump();
    EXPECT_EQ(box, nullptr);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(changes, 1);  // the later composition reached no box
    EXPECT_EQ(h.Wm().GetFocus(), nullptr);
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

TEST_F(IMHandler, CandidatesAppearAsRowsOfTheTemplateRowsAboveTheBox)
{
    // Even rows measure with no font, odd rows with the test font: the width is the odd font's.
    CandidateTemplate({{40, 20, false}, {40, 30, true}, {44, 20, true}});
    CEditBox* b = Box();
    b->SetPos(100, 300);
    CListBox* list = b->CandidateList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetName(), "Edit_CandidateList");
    EXPECT_EQ(list->GetParent(), nullptr);
    EXPECT_FALSE(list->IsVisible());
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ka", 2));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(4, 1, 0, 4)));
    Pump();
    ASSERT_EQ(b->CandidateList(), list);
    EXPECT_TRUE(list->IsVisible());
    EXPECT_TRUE(b->CandidatesShown());
    int w = 0, hh = 0;
    list->Size(w, hh);
    EXPECT_EQ(w, 16 + kMonoWidth + 10);
    EXPECT_EQ(hh, 20 + 30 + 20 + 30);
    EXPECT_EQ(list->Opaque(), 4);
    EXPECT_EQ(list->ColumnCount(), 1);
    CPoint at;
    list->Pos(at);
    EXPECT_EQ(at, CPoint(102, 202));  // above the box, 2 px right and down
    CPoint slider;
    list->VSlider()->Pos(slider);
    EXPECT_EQ(slider, CPoint(w - 16, 0));
    // Row 1 is highlighted; 100 px at 20 a row ask for five rows: one empty row is added.
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"40x20 'A'", "44x20 'B'", "40x20 'C'", "40x30 'D'", "40x20 ''"}));
    EXPECT_EQ(b->HighlightedRow(), 1);
    // The selection moves on: the old row gets its own template row back.
    ASSERT_TRUE(NWin32::ImmChangeCandidates(window, Letters(4, 2, 0, 4)));
    Pump();
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"40x20 'A'", "40x30 'B'", "44x20 'C'", "40x30 'D'", "40x20 ''"}));
    EXPECT_EQ(b->HighlightedRow(), 2);
    ASSERT_TRUE(NWin32::ImmCloseCandidates(window));
    Pump();
    EXPECT_FALSE(list->IsVisible());
    EXPECT_FALSE(b->CandidatesShown());
    EXPECT_TRUE(b->IsComposing());

    // With two template rows or fewer every row is cloned from template row 0.
    box.reset();
    candidateTemplate.reset();
    h.Frame(0);
    CandidateTemplate({{40, 20, true}, {44, 30, true}});
    b = Box();
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 0, 0, 3)));
    Pump();
    ASSERT_NE(b->CandidateList(), nullptr);
    EXPECT_EQ(Rows(*b->CandidateList()), (std::vector<std::string>{"44x30 'A'", "40x20 'B'", "40x20 'C'"}));
}

TEST_F(IMHandler, TheCandidateListStaysBelowHalfTheDisplayWidthAndScrollsToTheSelection)
{
    // The 800 px display: rows are added while the height is below 400.
    const struct {
        int rowHeight;
        int listHeight;
        int rows;
    } cases[] = {
        {50, 400, 9},  // eight rows make exactly 400: no ninth
        {57, 456, 9},  // seven make 399: an eighth
        {40, 360, 9},  // all nine fit below
    };
    // A new box over a template of rows of the height, nine candidates open.
    auto open = [this](int rowHeight) {
        box.reset();
        candidateTemplate.reset();
        h.Frame(0);
        CandidateTemplate({{40, rowHeight, true}, {40, rowHeight, true}, {40, rowHeight, true}});
        CEditBox* b = Box();
        EXPECT_TRUE(NWin32::ImmStartComposition(window));
        EXPECT_TRUE(NWin32::ImmOpenCandidates(window, Letters(9, 0, 0, 9)));
        Pump();
        return b->CandidateList();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rowHeight);
        CListBox* list = open(c.rowHeight);
        ASSERT_NE(list, nullptr);
        int w = 0, hh = 0;
        list->Size(w, hh);
        EXPECT_EQ(hh, c.listHeight);
        EXPECT_EQ(list->RowCount(), c.rows);
    }
    // Rows of 50: the ninth is out of sight until it is selected.
    CListBox* list = open(50);
    ASSERT_NE(list, nullptr);
    CEditBox* b = box.get();
    EXPECT_EQ(list->ScrollPos().y, 0);
    ASSERT_TRUE(NWin32::ImmChangeCandidates(window, Letters(9, 8, 0, 9)));
    Pump();
    EXPECT_GT(list->ScrollPos().y, 0);
    EXPECT_EQ(b->HighlightedRow(), 8);
    ASSERT_TRUE(NWin32::ImmChangeCandidates(window, Letters(9, 0, 0, 9)));
    Pump();
    EXPECT_EQ(list->ScrollPos().y, 0);
}

TEST_F(IMHandler, AClickedCandidateRowReachesTheInputMethodAndTheCompositionGoesOn)
{
    CandidateTemplate({{40, 20, true}, {40, 20, true}, {40, 20, true}});
    CEditBox* b = Box();
    b->SetPos(100, 300);
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmCompose(window, u"ka", 2));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 0, 0, 3)));
    Pump();
    CListBox* list = b->CandidateList();
    ASSERT_NE(list, nullptr);
    CPoint at;
    list->Pos(at);
    ASSERT_EQ(at, CPoint(102, 242));  // 60 px above the box
    h.Frame(0);
    const std::size_t before = NWin32::ImmNotifications().size();
    Press(at.x + 5, at.y + 2 * 20 + 5);  // row 2
    h.Frame(0);
    const auto sent = NWin32::ImmNotifications();
    ASSERT_EQ(sent.size(), before + 2);
    EXPECT_EQ(sent[before].action, NI_SELECTCANDIDATESTR);
    EXPECT_EQ(sent[before].value, 2u);
    EXPECT_EQ(sent[before + 1].action, NI_CLOSECANDIDATE);
    // The press did not take the focus away and end the composition.
    EXPECT_TRUE(b->IsComposing());
    EXPECT_TRUE(b->HasFocus());
}

TEST_F(IMHandler, AHandlerThatDeletesTheBoxWhileItsCandidateListIsOpenIsSafe)
{
    CandidateTemplate({{40, 20, true}, {40, 20, true}, {40, 20, true}});
    for (int path = 0; path < 3; ++path) {
        SCOPED_TRACE(path);
        CEditBox* b = Box();
        b->SetPos(100, 300);
        ASSERT_TRUE(NWin32::ImmStartComposition(window));
        ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 0, 0, 3)));
        Pump();
        CListBox* list = b->CandidateList();
        ASSERT_NE(list, nullptr);
        const std::weak_ptr<void> listAlive = list->AliveToken();
        if (path == 0) {
            // Inside the list's own signal, after the box took the row.
            list->sig_cell_pressed.connect([this](const CPoint&) { box.reset(); });
            Press(107, 247);
        } else if (path == 1) {
            // While the composition ends and the list is hidden.
            b->sig_text_changed.connect([this] { box.reset(); });
            ASSERT_TRUE(NWin32::ImmEndComposition(window));
            Pump();
        } else {
            box.reset();
        }
        EXPECT_EQ(box, nullptr);
        h.Frame(0);
        h.Frame(0);
        EXPECT_TRUE(listAlive.expired());
        NWin32::ImmEndComposition(window);
        Pump();
    }
}

TEST_F(IMHandler, WithoutTheCandidateTemplateTheBoxShowsNoListAndKeepsThePage)
{
    CEditBox* b = Box();
    EXPECT_EQ(b->CandidateList(), nullptr);
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(3, 1, 0, 3)));
    Pump();
    EXPECT_EQ(b->Candidates(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
    EXPECT_FALSE(b->CandidatesShown());
    b->ChooseCandidate(CPoint(0, 1));
    h.Frame(0);
    EXPECT_EQ(NWin32::ImmNotifications().back().action, NI_CLOSECANDIDATE);

    // A template that goes after the box was created is forgotten; the list copied stays.
    box.reset();
    CListBox* t = CandidateTemplate({{40, 20, true}});
    b = Box();
    EXPECT_EQ(b->CandidateTemplate(), t);
    t->Destroy();
    EXPECT_EQ(b->CandidateTemplate(), nullptr);
    (void)candidateTemplate.release();  // the window manager deletes it
    h.Frame(0);
    ASSERT_NE(b->CandidateList(), nullptr);
    ASSERT_TRUE(NWin32::ImmStartComposition(window));
    ASSERT_TRUE(NWin32::ImmOpenCandidates(window, Letters(2, 0, 0, 2)));
    Pump();
    EXPECT_EQ(b->CandidateList()->RowCount(), 2);
    EXPECT_TRUE(b->CandidatesShown());
}
