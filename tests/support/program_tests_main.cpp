// The entry of the tests that start the built program as a child. Set once for the
// whole test process: a child that stops reading its input, or ends early, must make
// the test's write to it fail, not end the test process by SIGPIPE.
#include <csignal>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
