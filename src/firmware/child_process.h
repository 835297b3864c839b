// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Programs of the AVR toolchain run as child processes: an argument vector (never a shell
// line), standard output and error captured together, a deadline and a cancel flag. Runs block
// the calling thread, so callers keep them off interface threads.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vw::firmware {

struct ChildCommand {
  std::vector<std::string> argv;  // argv[0] is the program's absolute path
  std::filesystem::path workingDirectory;  // empty: the caller's
};

enum class ChildEnd { Exited, Failed, TimedOut, Cancelled, NotStarted };

struct ChildOutcome {
  ChildEnd end = ChildEnd::NotStarted;
  int exitCode = -1;   // when Exited
  std::string output;  // standard output and error, interleaved as written
  bool succeeded() const { return end == ChildEnd::Exited && exitCode == 0; }
};

struct ChildLimits {
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  const std::atomic<bool>* cancel = nullptr;  // set from any thread to stop the run
};

// Runs the commands, at most `jobs` at a time, and returns their outcomes in order. A command
// that does not succeed stops the start of the ones not yet started (they stay NotStarted); at
// the deadline or on cancellation every running child's process group is killed.
std::vector<ChildOutcome> runChildren(const std::vector<ChildCommand>& commands, int jobs,
                                      const ChildLimits& limits);
ChildOutcome runChild(const ChildCommand& command, const ChildLimits& limits);

}  // namespace vw::firmware
