/*
 * Checks the name hash against fixed values and its upper bound, for both the string and the C
 * string overload.
 */
#include "Src/HashName.h"

#include <gtest/gtest.h>

#include <string>

using NVelLib::HashName;

TEST(HashName, KnownValuesWithSignedBytes)
{
    struct Case {
        const char* label;
        std::string text;
        std::uint32_t hash;
    };
    // Each byte is added to 64 times the value so far: "AB" gives 65 * 64 + 66 = 4226. A lone -28
    // wraps to 4294967268 as 32 unsigned bits, and its remainder modulo 9999991 is 4971129.
    const Case cases[] = {
        {"empty", "", 0u},
        {"one letter", "A", 65u},
        {"two letters", "AB", 4226u},
        {"byte 0xE4 counts as -28", std::string(1, '\xE4'), 4971129u},
        // 4226 * 64 - 28 stays positive: no wrap, plain remainder.
        {"signed byte after letters", std::string("AB") + '\xE4', (4226u * 64u - 28u) % 9999991u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashName(c.text), c.hash) << c.label;
        EXPECT_EQ(HashName(c.text.c_str()), c.hash) << c.label;
    }
    EXPECT_EQ(HashName(static_cast<const char*>(nullptr)), 0u);
}

TEST(HashName, LongTextsStayBelowModulus)
{
    std::string text;
    for (int i = 0; i < 500; ++i)
        text += static_cast<char>(i * 37);
    EXPECT_LT(HashName(text), NVelLib::kHashNameModulus);
    // A string object hashes up to its length, embedded zeros included.
    EXPECT_NE(HashName(std::string("a\0b", 3)), HashName("a"));
}
