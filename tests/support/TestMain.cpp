// The main of every test program: each run gets user folders of its own inside the build tree,
// so no test reads or writes the real home folder and tests running side by side (ctest runs
// every test in a process of its own) never share one. Every test runs with the floating-point
// traps the game runs with (invalid operation, division by zero and overflow unmasked): such a
// fault throws the exception library's exception, which fails the test that caused it.
#include "support/ProgramHome.h"

#include "OrvaneException.h"
#include "Win32Float.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const NTestSupport::CProgramHome home(TM2_TEST_HOME);
    NOrvane::ConfigureExceptionDialog("catch_all", nullptr);
    _controlfp(_controlfp(0, 0) & ~(_EM_INVALID | _EM_ZERODIVIDE | _EM_OVERFLOW), _MCW_EM);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
