/*
 * Checks that DirectX result codes turn into exceptions only on failure, and that the shared
 * DirectInput object is created and released once.
 */
#include "Vantorra/DXWrapper.h"

#include "Win32Compat.h"

#include <gtest/gtest.h>

using namespace NVelLib;

TEST(DXCheck, OnlyFailureCodesFail)
{
    EXPECT_NO_THROW(DXCheck(0, "file", 1));
    EXPECT_NO_THROW(DXCheck(1, "file", 2));  // a success code
    // The largest code without the top bit, which marks a failure; E_FAIL, 0x80004005, has it set.
    EXPECT_NO_THROW(DXCheck(0x7FFFFFFF, "file", 3));
    try {
        DXCheck(E_FAIL, "dxapdirectinput", 44);
        FAIL() << "no exception";
    } catch (const CDXException& e) {
        EXPECT_EQ(e.Result(), E_FAIL);
        // The details come in a fixed order: result code, file, line.
        ASSERT_EQ(e.GetInfos().size(), 3u);
        EXPECT_EQ(e.GetInfos()[0].second, "0x80004005");
        EXPECT_EQ(e.GetInfos()[1].second, "dxapdirectinput");
        EXPECT_EQ(e.GetInfos()[2].second, "44");
    }
    ASSERT_TRUE(NWin32::LastMessageBox().has_value());
    EXPECT_EQ(NWin32::LastMessageBox()->caption, "DXError");
}

TEST(DXWrapper, SharedDirectInputIsMadeOnceAndReleasedOnce)
{
    const int before = NWin32::DirectInputObjects();
    EXPECT_TRUE(RequestSharedDirectInput());
    EXPECT_TRUE(RequestSharedDirectInput());
    EXPECT_EQ(NWin32::DirectInputObjects(), before + 1);
    // One release ends the object after two requests, so requests are not counted.
    ReleaseSharedDirectInput();
    EXPECT_EQ(NWin32::DirectInputObjects(), before);
}

TEST(DXWrapper, AWrongVersionEndsInTheCheck)
{
    EXPECT_THROW(CDXDirectInput(nullptr, 0x0700), CDXException);
}
