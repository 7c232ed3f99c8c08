// The typewriter text box: parts appear one after another at the reveal speed, the reveal ends
// with one signal, links colour together and are signalled; handlers may delete the box.
#include "Frontend2D/Drawables/CRevealTextBox.h"

#include "Drawables/CTextBox.h"
#include "support/MonoFontTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace NVelLib;
using namespace NTestSupport;

namespace {

// Drives one text box with frames of chosen length and records its signals: finished counts the
// ends of reveals and pens keeps the pen positions in order. The fixture owns the box through a
// raw pointer, so a test whose handler deletes it must also set box to null.
struct SpecialTextBox : CMonoFontTest {
    CSpecialTextBox* box = nullptr;
    int finished = 0;
    std::vector<CPoint> pens;

    void SetUp() override
    {
        CMonoFontTest::SetUp();
        box = static_cast<CSpecialTextBox*>(CSpecialTextBox::CreateDrawableRaw("Spec", nullptr));
        box->SetPos(100, 100);
        box->SetSize(400, 60);
        box->Font(font);
        box->HorAlign(CTextBox::HA_LEFT);
        box->Create();
        box->sig_reveal_finished.connect([this] { ++finished; });
        box->sig_pen_moved.connect([this](CPoint p) { pens.push_back(p); });
    }
    void TearDown() override
    {
        // The box goes before the base fixture is torn down, because it was given that fixture's
        // font. Where a test has already deleted it, box is null and delete does nothing.
        delete box;
        CMonoFontTest::TearDown();
    }
    void Click(const CPoint& p)
    {
        // The pointer is moved first so that the box has seen it at this place before the button
        // goes down.
        h.Move(p.x, p.y);
        h.Message(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        h.Message(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // Long frames until the reveal has finished (each frame ends at most one part).
    void RunOut()
    {
        // Returns at once if finished is not 0, so a test that runs a second reveal must reset the
        // counter first. The limit of 50 frames ends the loop even if the signal never comes.
        for (int i = 0; i < 50 && finished == 0; ++i)
            h.Frame(60000);
    }
    static int Width(const CDrawable* d)
    {
        int w = 0, h = 0;
        d->Size(w, h);
        return w;
    }
};

}  // namespace

TEST_F(SpecialTextBox, PartsGrowAtTheRevealSpeedOneAfterAnotherAndTheEndIsSignalledOnce)
{
    EXPECT_EQ(box->RevealSpeed(), 25u);
    // One part a word, in reading order.
    box->StartReveal(u"The fleet sails at dawn for <O:0xffff0000>Havana");
    // The colour tag adds no part of its own: the seven are The, fleet, sails, at, dawn, for and
    // Havana.
    ASSERT_EQ(box->PartCount(), 7u);
    CDrawable* first = box->CurrentPart();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(Width(first), 0);
    for (CDrawable* d : box->TextChildren())
        EXPECT_EQ(d->IsVisible(), d == first);

    // "The" is 24 pixels: 25 pixels a second gives 22 after 0.88 s, 23 one millisecond before
    // 0.94 s and 24 at 0.94 s (23.5 rounded up), then the part is whole.
    struct Step {
        std::uint32_t ms;
        int width;
    } steps[] = {{880, 22}, {59, 23}, {1, 24}};
    // The steps add up to 880, 939 and 940 ms. At 939 ms the exact width is 23.475, which still
    // rounds down, so the fraction must be kept from frame to frame.
    for (const Step& s : steps) {
        h.Frame(s.ms);
        EXPECT_EQ(Width(first), s.width) << s.ms;
    }
    ASSERT_FALSE(pens.empty());
    CPoint at;
    first->Pos(at);
    // The pen stands at the right edge of the part in screen coordinates: the box's position of
    // 100, plus the part's place inside the box, plus its 24 pixels of width.
    EXPECT_EQ(pens.back(), CPoint(100 + at.x + 24, 100 + at.y));

    // The part was whole: the next one starts from 0, and each later one in turn.
    std::vector<CDrawable*> seen{first};
    // The current part is looked at before each frame, while a new one still has width 0. A frame
    // of 60 seconds completes one part only, and the time left over is not passed on to the next.
    for (int i = 0; i < 20 && finished == 0; ++i) {
        CDrawable* current = box->CurrentPart();
        if (current != nullptr && current != seen.back()) {
            EXPECT_EQ(Width(current), 0);
            EXPECT_TRUE(current->IsVisible());
            seen.push_back(current);
        }
        h.Frame(60000);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(box->CurrentPart(), nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(box->RevealDone());
    const std::size_t moves = pens.size();
    h.Frame(1000);
    h.Frame(1000);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(pens.size(), moves);
    for (CDrawable* d : seen)
        EXPECT_GT(Width(d), 0);
}

TEST_F(SpecialTextBox, TextWithoutPartsFinishesAtTheNextFrame)
{
    box->StartReveal(u"");
    EXPECT_EQ(box->PartCount(), 0u);
    // The reveal counts as done straight away, but the signal waits for a frame, so no handler
    // runs inside StartReveal.
    EXPECT_TRUE(box->RevealDone());
    EXPECT_EQ(finished, 0);
    h.Frame();
    EXPECT_EQ(finished, 1);
    h.Frame();
    EXPECT_EQ(finished, 1);
}

TEST_F(SpecialTextBox, HoveringOneLinkColoursAllLinksAndClicksOnALinkAreSignalled)
{
    box->LinksOn(true);
    box->StartReveal(u"Sail to <O:0xff202080>Havana<O:0xff000000> or <O:0xff202080>Nassau");
    RunOut();
    ASSERT_EQ(finished, 1);
    std::vector<CTextBox*> links;
    CTextBox* plain = nullptr;
    // Parts are told apart by colour. The words tagged 0xff202080 differ from the box's own colour
    // and are links; the others match it, and plain ends up as the last of them.
    for (CTextBox* t : box->TextChildren()) {
        if (t->Colour(0) != box->Colour(0))
            links.push_back(t);
        else
            plain = t;
    }
    ASSERT_EQ(links.size(), 2u);
    ASSERT_NE(plain, nullptr);
    int pressed = 0, doubled = 0;
    box->sig_link_pressed.connect([&] { ++pressed; });
    box->sig_link_double_clicked.connect([&] { ++doubled; });

    auto centre = [](CTextBox* t) {
        // Not the true middle but a point 4 right and 8 down from the part's corner, made absolute
        // because mouse messages are sent in those coordinates.
        const CPoint p = t->RelToAbs(CPoint(0, 0));
        return CPoint(p.x + 4, p.y + 8);
    };
    const CPoint onLink = centre(links[1]);
    h.Move(onLink.x, onLink.y);
    for (CTextBox* link : links)
        EXPECT_EQ(link->Colour(0), CSpecialTextBox::kLinkHover);
    EXPECT_EQ(plain->Colour(0), box->Colour(0));
    Click(onLink);
    EXPECT_EQ(pressed, 1);
    // The double click must not count as another press: pressed is still 1 when it is checked
    // again below.
    h.Message(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onLink.x, onLink.y));
    EXPECT_EQ(doubled, 1);

    const CPoint onPlain = centre(plain);
    h.Move(onPlain.x, onPlain.y);
    for (CTextBox* link : links)
        EXPECT_EQ(link->Colour(0), CSpecialTextBox::kLinkNormal);
    Click(onPlain);
    EXPECT_EQ(pressed, 1);

    h.Move(onLink.x, onLink.y);
    // Leaving the box altogether must reset the links too, without the pointer first crossing
    // plain text.
    h.Move(700, 500);  // leaves the box
    for (CTextBox* link : links)
        EXPECT_EQ(link->Colour(0), CSpecialTextBox::kLinkNormal);
}

TEST_F(SpecialTextBox, APenSlotMayDeleteTheBoxAndLaterSlotsGetThePen)
{
    std::vector<CPoint> later;
    // The box dies in the middle of its own signal. The slot connected after this one must still
    // be called, with the same point that the fixture's slot stored in pens.
    box->sig_pen_moved.connect([this](CPoint) {
        delete box;
        box = nullptr;
    });
    box->sig_pen_moved.connect([&later](CPoint p) { later.push_back(p); });
    box->StartReveal(u"Havana");
    for (int i = 0; i < 50 && box != nullptr; ++i)
        h.Frame(200);
    EXPECT_EQ(box, nullptr);
    // Exactly one call each: the first pen movement deletes the box, so no second one can follow.
    ASSERT_EQ(later.size(), 1u);
    ASSERT_EQ(pens.size(), 1u);
    EXPECT_EQ(later[0], pens[0]);
    h.Frame();
}

TEST_F(SpecialTextBox, HandlersMayDeleteTheBoxOrStartANewReveal)
{
    // A finished handler starts the next text: that reveal runs on.
    int restarts = 0;
    box->sig_reveal_finished.connect([&] {
        // Only the first end starts a new text; otherwise every end would start another reveal.
        if (restarts++ == 0)
            box->StartReveal(u"Next");
    });
    box->StartReveal(u"");
    h.Frame();
    EXPECT_EQ(restarts, 1);
    // The reveal started inside the handler must still be running here, so ending the old one may
    // not mark the new one as done.
    EXPECT_FALSE(box->RevealDone());
    finished = 0;
    RunOut();
    EXPECT_EQ(restarts, 2);

    // A link handler deletes the box while the link parts are walked.
    box->LinksOn(true);
    box->StartReveal(u"<O:0xff202080>Havana");
    finished = 0;
    RunOut();
    box->sig_link_pressed.connect([this] {
        delete box;
        box = nullptr;
    });
    ASSERT_FALSE(box->TextChildren().empty());
    const CPoint p = box->TextChildren()[0]->RelToAbs(CPoint(2, 2));
    // Click goes on sending messages after the handler may have deleted the box. It uses only the
    // point and the harness, never box itself.
    Click(p);
    EXPECT_EQ(box, nullptr);
    // One more frame must run without the deleted box.
    h.Frame();
}
