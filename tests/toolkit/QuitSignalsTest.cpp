// The signals that ask the program to end: the first is only noted by its handler and quits
// from the event loop, once; a second while the first is handled ends the process at once.
#include "toolkit/QuitSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>

#include "tests/support/QtLoop.h"
#include "tests/support/TestEnvironment.h"

namespace toolkit {
namespace {

using namespace std::chrono_literals;

class QuitSignalsTest : public ::testing::Test {
 protected:
  testing_support::TestEnvironment environment;
};

TEST_F(QuitSignalsTest, TheFirstSignalQuitsOnceFromTheEventLoop) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    int quits = 0;
    QuitSignals caught([&] { ++quits; });
    std::raise(signal);
    EXPECT_EQ(quits, 0) << sigabbrev_np(signal) << ": quit from inside the handler";
    EXPECT_TRUE(testing_support::RunQtLoopUntil([&] { return quits > 0; }, 5s, 10ms)) << sigabbrev_np(signal);
    testing_support::RunQtLoopFor(50);
    EXPECT_EQ(quits, 1) << sigabbrev_np(signal);
    EXPECT_EQ(QuitSignals::Caught(), signal);
  }
}

TEST_F(QuitSignalsTest, ASecondSignalWhileTheFirstIsHandledEndsTheProcessAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // Qt has threads of its own
  const auto signalTwice = [] {
    QuitSignals caught([] {});
    std::raise(SIGTERM);
    std::raise(SIGINT);
    std::_Exit(0);  // the second was swallowed
  };
  EXPECT_EXIT(signalTwice(), ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace toolkit
