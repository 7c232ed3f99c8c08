// The random generator against the standard library's MT19937 loaded with the same state.
#include "Simulation/CRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

// A standard MT19937 whose state is the 69069 seeding of the given seed, about to regenerate.
std::mt19937 ReferenceFor(std::uint32_t seed)
{
    std::ostringstream text;
    std::uint32_t x = seed | 1u;
    for (int i = 0; i < 624; ++i) {
        text << x << ' ';
        x *= 69069u;
    }
    text << 624;
    std::mt19937 reference;
    std::istringstream in(text.str());
    in >> reference;
    return reference;
}

}  // namespace

TEST(Random, SeededSequenceMatchesMT19937AcrossReloads)
{
    CRandom random(12345);
    std::mt19937 reference = ReferenceFor(12345);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(random.Next(), reference()) << i;
}

TEST(Random, UnseededGeneratorSeedsWith4357)
{
    CRandom unseeded;
    std::mt19937 reference = ReferenceFor(4357);
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(unseeded.Next(), reference()) << i;
}

TEST(Random, SeedIsForcedOdd)
{
    CRandom zero(0), one(1);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(zero.Next(), one.Next());
    CRandom reseeded(99);
    reseeded.Next();
    reseeded.Seed(1);
    CRandom fresh(1);
    EXPECT_EQ(reseeded.Next(), fresh.Next());
}
