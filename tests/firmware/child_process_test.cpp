// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/child_process.h"

#include <gtest/gtest.h>

#include <thread>

namespace vw::firmware {
namespace {

using namespace std::chrono_literals;

// The deadline is absolute on steady_clock, counted from the moment this is called, and the cancel
// flag is optional.
ChildLimits within(std::chrono::milliseconds limit, const std::atomic<bool>* cancel = nullptr) {
  return {std::chrono::steady_clock::now() + limit, cancel};
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchangedAndBothStreamsAreCaptured) {
  // Under sh -c, the word after the script ("sh") becomes $0 and the next becomes $1. The script
  // prints "$1" quoted, so the semicolon, $( ) and quotes come out literally only if runChild
  // passes each argument as it is. Standard output and standard error land in one string, in the
  // order they were written, and exit status 3 is reported.
  auto outcome = runChild({{"/bin/sh", "-c", "echo \"$1\"; echo oops >&2; exit 3", "sh",
                            "a; rm -rf / $(x) 'b'"},
                           {}},
                          within(10s));
  EXPECT_EQ(outcome.end, ChildEnd::Exited);
  EXPECT_EQ(outcome.exitCode, 3);
  EXPECT_EQ(outcome.output, "a; rm -rf / $(x) 'b'\noops\n");
}

TEST(ChildProcess, TheLocaleIsPlainC) {
  auto outcome = runChild({{"/bin/sh", "-c", "echo $LC_ALL"}, {}}, within(10s));
  // The child sees LC_ALL set to C even though the command passes an empty second field.
  EXPECT_EQ(outcome.output, "C\n");
}

TEST(ChildProcess, TheDeadlineKillsTheWholeProcessGroup) {
  const auto started = std::chrono::steady_clock::now();
  // The grandchild holds the pipe open: the run ends only when it is killed too.
  auto outcome = runChild({{"/bin/sh", "-c", "sleep 30 & sleep 30"}, {}}, within(200ms));
  EXPECT_EQ(outcome.end, ChildEnd::TimedOut);
  // The sleeps last 30 s, so finishing well under 10 s shows the run ended by killing and not by
  // waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

// The flag turns true about 100 ms in, while the first sleep is running. The second command has
// not begun by then and is left unstarted.
TEST(ChildProcess, CancellationStopsRunningAndUnstartedCommands) {
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel = true;
  });
  auto outcomes = runChildren({{{"/bin/sleep", "30"}, {}}, {{"/bin/sleep", "30"}, {}}}, 1,
                              within(60s, &cancel));
  // Joining first makes sure the flag was set before the outcomes are checked.
  canceller.join();
  EXPECT_EQ(outcomes[0].end, ChildEnd::Cancelled);
  EXPECT_EQ(outcomes[1].end, ChildEnd::NotStarted);
}

// A nonzero exit counts as a failure. /bin/false reports Exited with code 1, and the command after
// it is never started.
TEST(ChildProcess, AFailureStopsTheStartOfTheRest) {
  auto outcomes = runChildren({{{"/bin/false"}, {}}, {{"/bin/true"}, {}}}, 1, within(10s));
  EXPECT_EQ(outcomes[0].end, ChildEnd::Exited);
  EXPECT_EQ(outcomes[0].exitCode, 1);
  EXPECT_EQ(outcomes[1].end, ChildEnd::NotStarted);
  // A program that cannot be run gives Failed, which is distinct from Exited with a nonzero code.
  EXPECT_EQ(runChild({{"/nonexistent/cc"}, {}}, within(10s)).end, ChildEnd::Failed);
}

}  // namespace
}  // namespace vw::firmware
