// A test fixture of the library started headless with the monospace test font mounted and held
// as `font`.
#pragma once

#include "support/MonoFont.h"
#include "support/VelHarness.h"

#include <gtest/gtest.h>

namespace NTestSupport {

class CMonoFontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fonts.Mount());
        font = NVelLib::CFontPtr("mono.fnt", nullptr);
        ASSERT_TRUE(font);
    }
    void TearDown() override
    {
        font.Release();
        fonts.Unmount();
    }

    CVelHarness h;
    CMonoFontArchive fonts{"monotest"};
    NVelLib::CFontPtr font;
};

}  // namespace NTestSupport
