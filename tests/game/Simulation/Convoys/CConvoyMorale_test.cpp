// Crew morale: its limits and the falls of losses, dismissals and time at sea.
#include "Simulation/Convoys/CConvoyMorale.h"

#include "Simulation/Templates/CMemStream.h"

#include <gtest/gtest.h>

// Checks crew morale as a 16.16 fixed-point number that stays between 0 and 5.0, except that
// FillUp lifts it to 5.5. Changes from ticks, losses, dismissals and mixing crews work on this one
// value, which also yields a factor and is saved as it is.
TEST(ConvoyMorale, StartsFullAndStaysWithinLimits)
{
    CConvoyMorale morale;
    EXPECT_EQ(morale.Get(), 5 * 65536);
    morale.AddOne();
    morale.RecoverTick();
    EXPECT_EQ(morale.Get(), 5 * 65536);
    morale.FillUp();
    EXPECT_EQ(morale.Get(), 5 * 65536 + 32768);
    morale.RecoverTick();
    EXPECT_EQ(morale.Get(), 5 * 65536) << "the next rise cuts 5.5 back to 5.0";
    morale.Set(65536);
    morale.SubtractTwo();
    EXPECT_EQ(morale.Get(), 0);
    morale.DecayTick();
    EXPECT_EQ(morale.Get(), 0);
    morale.Set(9 * 65536);
    EXPECT_EQ(morale.Get(), 5 * 65536);
}

TEST(ConvoyMorale, TimeAtSeaLowersIt)
{
    CConvoyMorale morale;
    for (int i = 0; i < 2560; ++i)
        morale.DecayTick();
    // Each tick takes 9 / 65536, so 2560 ticks cost 23040, about 0.35 of a point.
    EXPECT_EQ(morale.Get(), 5 * 65536 - 2560 * 9);
}

TEST(ConvoyMorale, Losses)
{
    struct {
        const char* label;
        int a, b;
        std::int32_t fall;
    } cases[] = {
        {"10 of 100", 10, 100, 32768},
        {"5 of 5", 5, 5, 0},
        {"0 of 100", 0, 100, 0},
        {"1 of 2 (total below 5)", 1, 2, 5 * 65536 / 2},
    };
    for (const auto& c : cases) {
        CConvoyMorale morale;
        EXPECT_EQ(morale.ReduceByLosses(c.a, c.b), c.fall) << c.label;
        EXPECT_EQ(morale.Get(), 5 * 65536 - c.fall) << c.label;
    }
    CConvoyMorale low;
    low.Set(65536);
    // 90 of 100 would cost 4.5, more than the 1.0 left, so morale stops at 0.
    low.ReduceByLosses(90, 100);
    EXPECT_EQ(low.Get(), 0);
}

TEST(ConvoyMorale, DismissalMixAndFactor)
{
    CConvoyMorale morale;
    morale.ReduceByDismissal(10, 100);
    EXPECT_EQ(morale.Get(), 4 * 65536);
    // A total of 0 must change nothing, as there is no share to work out.
    morale.ReduceByDismissal(10, 0);
    EXPECT_EQ(morale.Get(), 4 * 65536);
    // The mean is weighted by heads: 30 at 4.0 and 10 at 1.0 give 3.25.
    morale.MixIn(30, 1 * 65536, 10);
    EXPECT_EQ(morale.Get(), (4 * 65536 * 30 + 65536 * 10) / 40);
    morale.MixIn(0, 0, 0);
    EXPECT_EQ(morale.Get(), (4 * 65536 * 30 + 65536 * 10) / 40);

    morale.Set(5 * 65536);
    EXPECT_FLOAT_EQ(morale.GetFactor(), 1.0f);
    morale.Set(0);
    EXPECT_FLOAT_EQ(morale.GetFactor(), 1.5f);
    morale.Set(65536);
    // The factor is not a straight line between its ends, which would give 1.4 here.
    EXPECT_FLOAT_EQ(morale.GetFactor(), 1.3f);
}

TEST(ConvoyMorale, SavedAsOneWord)
{
    CConvoyMorale morale;
    morale.Set(12345);
    std::uint8_t bytes[4] = {};
    CMemStream out(bytes, 4);
    morale.Write(out);
    CConvoyMorale back;
    CMemStream in(static_cast<const std::uint8_t*>(bytes), 4);
    back.Read(in);
    EXPECT_EQ(back.Get(), 12345);
}
