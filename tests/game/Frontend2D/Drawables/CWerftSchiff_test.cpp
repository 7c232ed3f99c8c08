// The shipyard's ship picture: the cross-fade's runs and their end signals, and what a frame
// draws at each fade value and ship type.
#include "Frontend2D/Drawables/CWerftSchiff.h"
#include "services/CTM2ExtLoader.h"

#include "support/DataFolder.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WerftSchiff : ::testing::Test {
    NTestSupport::CVelHarness h;
    NTestSupport::CDataFolder data;
    CWerftSchiff* ship = nullptr;
    std::vector<int> ends;
    void SetUp() override
    {
        ship = static_cast<CWerftSchiff*>(CWerftSchiff::CreateDrawableRaw("WS_ship", nullptr));
        ship->SetPos(10, 20);
        ship->SetSize(400, 260);
        ship->Create();
        ship->FadeEnded.connect([this](int v) { ends.push_back(v); });
    }
    void TearDown() override
    {
        if (ship)
            ship->Destroy();
        h.Frame();
    }
    // The count belongs to the shared loader and not to this ship, so tests compare it before and
    // after instead of expecting a fixed number.
    int Shown() { return GetExtLoader().CallFeature(1)->ShipsShown(); }
    // The picture's blit of one frame with its tint.
    std::string PictureTint(std::uint32_t ms = 10)
    {
        h.TakeCalls();
        h.Frame(ms);
        for (const std::string& c : h.TakeCalls())
            if (c.rfind("Blit 10 20 ", 0) == 0)
                return c.substr(c.find("cc=") + 3, 8);
        return "";
    }
};

}  // namespace

TEST_F(WerftSchiff, AFadeInShowsTheShipAndEndsWithOneAFadeOutWithZero)
{
    EXPECT_EQ(ship->ClassName(), "CWerftSchiff");
    ASSERT_TRUE(ship->HasPicture());
    ship->SetShipType(3);
    ship->SetFlag(5);
    EXPECT_EQ(ship->GetShipType(), 3);
    const int before = Shown();
    EXPECT_EQ(PictureTint(), "FFFFFFFF") << "V = 0: only the picture";
    EXPECT_EQ(Shown(), before);
    ship->StartFadeIn();
    PictureTint();  // the first step starts the clock
    // A fade takes 600 ms from 0 to 255. Halfway the value is 127, so the picture's alpha is 255 -
    // 127 = 128, hex 80.
    EXPECT_EQ(PictureTint(300), "80FFFFFF");
    EXPECT_GT(Shown(), before);
    EXPECT_EQ(GetExtLoader().CallFeature(1)->LastShipType(), 3);
    EXPECT_EQ(GetExtLoader().CallFeature(1)->LastShipFlag(), 5);
    ship->StartFadeIn();  // rising already: nothing changes
    // 599 ms in total give 254, leaving an alpha of 1. Had the second StartFadeIn restarted the
    // run, the picture would still be about half visible.
    EXPECT_EQ(PictureTint(299), "01FFFFFF");
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(PictureTint(1), "00FFFFFF") << "V = 255: only the ship";
    EXPECT_EQ(ends, std::vector<int>{1});
    ship->StartFade();
    PictureTint();
    PictureTint(600);
    // The end value tells the direction: 1 for the ship fully shown, 0 for the picture back.
    EXPECT_EQ(ends, (std::vector<int>{1, 0}));
    EXPECT_EQ(ship->FadeValue(), 0);
}

TEST_F(WerftSchiff, AFadeAgainstTheRunningOneStartsFromItsOwnStart)
{
    ship->SetShipType(0);
    ship->StartFade();
    PictureTint();
    PictureTint(300);
    EXPECT_LT(ship->FadeValue(), 255);
    ship->StartFadeIn();  // falling: jumps to 0 and rises
    // The value jumps instead of turning round where it was, and the new run needs its full 600
    // ms.
    EXPECT_EQ(ship->FadeValue(), 0);
    PictureTint();
    PictureTint(600);
    EXPECT_EQ(ends, std::vector<int>{1}) << "the fade-out's end was dropped with its run";
}

TEST_F(WerftSchiff, NoShipTypeOrTypeEighteenDrawsOnlyThePicture)
{
    // Type 17 is the counter-check: it is drawn, so the zeros for the other two come from the type
    // and not from the fade.
    for (std::uint8_t type : {CWerftSchiff::NO_SHIP, std::uint8_t(18), std::uint8_t(17)}) {
        ship->SetShipType(type);
        ship->StartFadeIn();
        PictureTint();
        // Taken after the frame that starts the clock, so the difference covers exactly one frame
        // with the fade at its end.
        const int before = Shown();
        PictureTint(600);
        EXPECT_EQ(Shown() - before, type == 17 ? 1 : 0) << int(type);
        ship->StartFade();
        PictureTint();
        PictureTint(600);
    }
}

TEST_F(WerftSchiff, TheFadesEndMayDeleteTheDrawable)
{
    ship->FadeEnded.connect([this](int) {
        ship->Destroy();
        // TearDown destroys the ship if the pointer is still set, so the handler has to clear it.
        ship = nullptr;
    });
    ship->StartFadeIn();
    PictureTint();
    PictureTint(600);
    EXPECT_EQ(ship, nullptr);
}

TEST_F(WerftSchiff, TheShipShowsFromTheSideInTheMiddleAsThePictureFadesAway)
{
    ship->SetShipType(5);
    ship->StartFadeIn();
    PictureTint();
    h.TakeCalls();
    h.Frame(600);
    // The side view is blitted full before the shipyard's picture, centred in the 400 x 260.
    std::string side, picture;
    // Blits are sorted by position, and the last of each kind counts. This relies on the side view
    // being smaller than 400 x 260, since otherwise it would start at 10 20 as well.
    for (const std::string& c : h.TakeCalls())
        if (c.rfind("Blit ", 0) == 0)
            (c.rfind("Blit 10 20 ", 0) == 0 ? picture : side) = c;
    ASSERT_FALSE(side.empty());
    EXPECT_NE(side.find("cc=FFFFFFFF"), std::string::npos) << side;
    EXPECT_NE(picture.find("cc=00FFFFFF"), std::string::npos) << picture;
    int x = 0, y = 0, w = 0, hh = 0;
    // The two skipped numbers do not count towards sscanf's result, hence 4. A view 300 wide, for
    // instance, would have to start at 10 + 50 = 60.
    ASSERT_EQ(std::sscanf(side.c_str(), "Blit %d %d %*d %*d %d %d", &x, &y, &w, &hh), 4) << side;
    EXPECT_EQ(x, 10 + (400 - w) / 2);
    EXPECT_EQ(y, 20 + (260 - hh) / 2);
}
