// Checks a 2D-library exception as the library raises it: its class, its code (the library tag
// 0x564C and the number), its text and its details in order.
#pragma once

#include "OrvaneException.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace NTestSupport {

using VelErrorInfos = std::vector<std::pair<std::string, std::string>>;

constexpr int VelErrorCode(int number)
{
    return (0x564C << 16) | number;
}

template <class E, class F>
void ExpectVelError(F&& f, int number, const std::string& text, const VelErrorInfos& infos = {})
{
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << text;
    } catch (const E& e) {
        EXPECT_EQ(VelErrorCode(number), e.GetCode());
        EXPECT_EQ(text, e.GetText());
        EXPECT_EQ(infos, e.GetInfos());
    }
}

}  // namespace NTestSupport
