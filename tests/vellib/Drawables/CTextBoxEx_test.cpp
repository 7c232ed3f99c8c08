// The extended text box: its record, the children made from the runs (text boxes named after
// the runs, a border child), the signal after every layout, and a box deleted by a handler of
// that signal in the middle of a frame.
#include "Drawables/CTextBoxEx.h"

#include "support/MonoFontTest.h"
#include "support/WidgetFiles.h"

#include "Src/CDrawableFactory.h"
#include "Src/CVelFile.h"
#include "Src/VelLibGlobals.h"
#include "Support/CArchiveManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

class TextBoxEx : public CMonoFontTest {
protected:
    void TearDown() override
    {
        CTextBoxEx::IsAsian(false);
        CMonoFontTest::TearDown();
    }
    std::unique_ptr<CTextBoxEx> Box(const std::u16string& text)
    {
        auto b = std::make_unique<CTextBoxEx>("Ex", nullptr, 0);
        b->SetSize(100, 60);
        b->Text(text);
        b->Font(font);
        b->HorAlign(CTextBox::HA_LEFT);
        return b;
    }
};

}  // namespace

TEST_F(TextBoxEx, EveryRunBecomesATextBoxChildAndTheSignalFollows)
{
    auto b = Box(u"one <O:0xffff0000>two");
    int laidOut = 0;
    b->sig_laid_out.connect([&] { ++laidOut; });
    b->FuncCreateSubDrawables();  // not created yet: nothing happens
    EXPECT_EQ(laidOut, 0);
    b->Create();
    h.Frame();
    EXPECT_EQ(laidOut, 1);
    ASSERT_EQ(b->TextChildren().size(), 2u);
    CTextBox* two = b->TextChildren()[1];
    EXPECT_EQ(two->GetName(), "Ex_TEXBOXEX_SUB1");
    EXPECT_EQ(two->Text(), u"two");
    EXPECT_EQ(two->Colour(0), 0xffff0000u);
    EXPECT_EQ(two->HorAlign(), CTextBox::HA_LEFT);
    EXPECT_EQ(two->VertAlign(), CTextBox::VA_BOTTOM);
    CPoint p;
    two->Pos(p);
    EXPECT_EQ(p, CPoint(32, 0));  // "one" and a space of 8 pixels each
    EXPECT_EQ(b->LaidOutHeight(), 16);
    EXPECT_EQ(b->GetWidth(), 56);  // the text's own width, not the box's
    EXPECT_TRUE(b->State() & CTextBoxEx::SF_CHILDREN);
    // Later frames keep the children; a new layout replaces them.
    h.Frame();
    EXPECT_EQ(laidOut, 1);
    b->Text(u"three");
    b->FuncCreateSubDrawables();
    EXPECT_EQ(laidOut, 2);
    ASSERT_EQ(b->TextChildren().size(), 1u);
    EXPECT_EQ(b->TextChildren()[0]->GetName(), "Ex_TEXBOXEX_SUB0");
    EXPECT_EQ(b->Children().size(), 1u);
}

TEST_F(TextBoxEx, TheAsianSwitchSelectsTheCharacterLayout)
{
    auto b = Box(u"abcdefghij 1234");
    b->Create();
    b->FuncCreateSubDrawables();
    ASSERT_EQ(b->TextChildren().size(), 2u);  // word layout: both words on one line? no: 80 + 2 + 32 > 100
    EXPECT_EQ(b->Runs()[1].line, 1);
    CTextBoxEx::IsAsian(true);
    b->Text(u"\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00\x4e00");
    b->FuncCreateSubDrawables();
    ASSERT_EQ(b->Runs().size(), 2u);
    EXPECT_EQ(b->Runs()[0].Width(), 96);
    EXPECT_EQ(b->Runs()[1].line, 1);
}

TEST_F(TextBoxEx, BordersGetAChildAndDeletingTheDrawablesTakesForeignChildrenToo)
{
    auto b = Box(u"ab");
    b->BorderWidth(0, 2);
    b->BorderColour(0, 0xff00ff00u);
    new CDrawable("attached", b.get(), 0);
    b->Create();
    // The first frame makes the border child and then the layout, whose deletion of the old
    // children takes the border with it; the second frame makes the border again for good.
    h.Frame();
    EXPECT_FALSE(b->State() & CTextBoxEx::SF_BORDER);
    h.Frame();
    EXPECT_TRUE(b->State() & CTextBoxEx::SF_BORDER);
    // The first layout removed what was attached before it; the border child came after.
    bool border = false;
    for (CObject* c : b->Children()) {
        auto* d = dynamic_cast<CDrawable*>(c);
        ASSERT_NE(d, nullptr);
        EXPECT_NE(d->GetName(), "attached");
        if (d->GetName() == "Ex_TEXBOXEX_SUB_BORDER") {
            border = true;
            auto* t = dynamic_cast<CTextBox*>(d);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->BorderWidth(0), 2);
            EXPECT_EQ(t->BorderColour(0), 0xff00ff00u);
        }
    }
    EXPECT_TRUE(border);
    new CDrawable("attached2", b.get(), 0);
    b->DeleteDrawables();
    EXPECT_TRUE(b->Children().empty());
    EXPECT_FALSE(b->State() & (CTextBoxEx::SF_BORDER | CTextBoxEx::SF_CHILDREN));
    // Without borders no child is made and the check is not repeated.
    auto plain = Box(u"");
    plain->Create();
    h.Frame();
    h.Frame();
    EXPECT_TRUE(plain->State() & CTextBoxEx::SF_BORDER);
    EXPECT_TRUE(plain->Children().empty());
    EXPECT_EQ(plain->GetWidth(), 0);
}

TEST_F(TextBoxEx, AHandlerMayDeleteTheBoxInsideTheSignalOfAFrame)
{
    auto* b = Box(u"one two").release();
    b->Create();
    const std::weak_ptr<void> alive = b->AliveToken();
    int calls = 0;
    b->sig_laid_out.connect([&] {
        ++calls;
        delete b;
    });
    h.Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(alive.expired());
    h.Frame();
    EXPECT_EQ(calls, 1);
}

TEST_F(TextBoxEx, TheRecordLoadsWithAWrongSizeWordAndSavesBack)
{
    auto write = [](CVelFile& f, std::uint32_t sizeWord, std::int32_t stringId) {
        WriteDrawableHeader(f, 1, 2, 300, 80);
        CWidgetRecord r(CTextBoxEx::kRecord);
        r.U32(0, sizeWord);
        r.Text(4, "mono.fnt");
        r.I32(516, stringId);
        r.U32(520, 0xff010203u);
        r.U32(524, 0xff040506u);
        r.U32(528, 0x40000000u);
        r.I32(532, 1);
        r.I32(536, 2);
        r.I32(540, 7);
        r.I32(544, 8);
        r.I32(548, 3);
        r.I32(552, 2);
        r.U32(556 + 8, 0xff0000ffu);
        r.I32(572 + 8, 5);
        f.Write(r.Data(), r.Size());
    };
    CWidgetFile file(
        14, [&](CVelFile& f) { write(f, 123, -1); }, MonoFontFiles());
    std::unique_ptr<CDrawable> d(CTextBoxEx::CreateDrawable("Ex", nullptr, file.in));
    auto* b = dynamic_cast<CTextBoxEx*>(d.get());
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsInitialized());
    EXPECT_EQ(b->Text(), u"empty");  // string id -1 keeps the text of a fresh box
    EXPECT_TRUE(b->State() & CTextBoxEx::SF_FONT);
    EXPECT_EQ(b->Colour(0), 0xff010203u);
    EXPECT_EQ(b->Colour(1), 0xff040506u);
    EXPECT_EQ(b->Colour(2), 0u);
    EXPECT_EQ(b->BackColour(), 0x40000000u);
    EXPECT_EQ(b->ShadowType(), 1);
    EXPECT_EQ(b->ShadowSize(), 2);
    EXPECT_EQ(b->TextOffset(), CPoint(7, 8));
    EXPECT_EQ(b->HorAlign(), 3);
    EXPECT_EQ(b->VertAlign(), 2);
    EXPECT_EQ(b->BorderWidth(2), 5);
    EXPECT_EQ(b->BorderColour(2), 0xff0000ffu);

    CWidgetFile again(14, [&](CVelFile& f) { EXPECT_TRUE(b->SaveProperties(f)); });
    std::unique_ptr<CDrawable> back(CTextBoxEx::CreateDrawable("Fx", nullptr, again.in));
    auto* c = dynamic_cast<CTextBoxEx*>(back.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TextOffset(), CPoint(7, 8));
    EXPECT_EQ(c->BorderWidth(2), 5);
    EXPECT_TRUE(c->State() & CTextBoxEx::SF_FONT);  // the saved record names the font it read

    // A record that breaks off: the box is still returned, not marked initialised.
    CWidgetFile cut(14, [&](CVelFile& f) {
        WriteDrawableHeader(f, 0, 0, 10, 10);
        f.Write("abc", 3);
    });
    std::unique_ptr<CDrawable> broken(CTextBoxEx::CreateDrawable("Gx", nullptr, cut.in));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsInitialized());
}

TEST_F(TextBoxEx, TheRunsAreDrawnFromTheFrameAfterTheLayout)
{
    // Inside a page, as on a screen.
    CDrawable page("Page", nullptr, 0);
    page.SetSize(800, 600);
    CTextBoxEx* b = Box(u"one two").release();
    page.AddChild(b);
    b->SetPos(10, 20);
    page.Create();
    h.Frame();
    h.TakeCalls();
    h.Frame();
    std::vector<std::string> drawn;
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("TextOutW", 0) == 0 && c.find(" draw ") != std::string::npos)
            drawn.push_back(c.substr(0, c.find(" draw ")));
    // Each run's box is 16 high with its text bottom-aligned: the base line 13 below the run's
    // top (height + descent + 1).
    EXPECT_EQ(drawn, (std::vector<std::string>{"TextOutW \"one\" at 10 33", "TextOutW \"two\" at 42 33"}));
}

TEST_F(TextBoxEx, PicturesAreCopiesOfTheirTemplatesAndBehindOnesGoToTheBack)
{
    // A picture template file of 20 x 10 beside the font.
    CDrawable tmpl("tmpl", nullptr, 0);
    tmpl.SetSize(20, 10);
    CTestArchive pictures("pictures");
    for (const auto& [name, bytes] : MonoFontFiles())
        pictures.Write(name, bytes);
    {
        CVelFile out;
        ASSERT_TRUE(out.Open(pictures.Path("pic.vel").c_str(), CVersionedFile::FileModeWrite));
        ASSERT_TRUE(g_pDrawableFab->SaveType("CDrawable", &tmpl, out));
    }
    CArchiveManager* saved = g_pArchiveMgr;
    ASSERT_TRUE(pictures.Mount());
    {
        auto b = Box(u"ab<G:pic.vel> <GS:TEXTFLUSS_HINTERGRUND:12,2><G:pic.vel><G:nothing.vel>");
        b->Create();
        b->FuncCreateSubDrawables();
        ASSERT_EQ(b->Runs().size(), 3u);  // the missing template makes no run
        std::vector<std::string> children;
        for (CObject* c : b->Children()) {
            auto* d = dynamic_cast<CDrawable*>(c);
            ASSERT_NE(d, nullptr);
            CPoint p;
            d->Pos(p);
            int w = 0, ht = 0;
            d->Size(w, ht);
            children.push_back(d->ClassName() + " " + d->GetName() + " " + std::to_string(p.x) + "," +
                               std::to_string(p.y) + " " + std::to_string(w) + "x" + std::to_string(ht));
        }
        // The behind picture first (sent to the back), at the numbers' top 2; then the text and
        // the picture beside it on the first line. Every picture tag takes a name when it is read
        // (the missing one too) and another when placed: 0 ab 1, picture 2; 3, 4, behind 5.
        EXPECT_EQ(children, (std::vector<std::string>{"CDrawable Ex_TEXBOXEX_SUB5 44,2 20x10",
                                                      "CTextBox Ex_TEXBOXEX_SUB1 0,0 16x16",
                                                      "CDrawable Ex_TEXBOXEX_SUB2 16,0 20x10"}));
        EXPECT_EQ(b->Runs()[2].bottom, 12);
    }
    pictures.Unmount();
    g_pArchiveMgr = saved;
}
