// The main of every test program: each run gets user folders of its own inside the build tree,
// so no test reads or writes the real home folder and tests running side by side (ctest runs
// every test in a process of its own) never share one.
#include "support/ProgramHome.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const NTestSupport::CProgramHome home(TM2_TEST_HOME);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
