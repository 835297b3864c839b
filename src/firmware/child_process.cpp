// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// The parent's environment, copied and filtered for the children by childEnvironment.
extern char** environ;

namespace vw::firmware {
namespace {

using Clock = std::chrono::steady_clock;

// One started child: its index into commands and outcomes, its pid (also its process group id),
// and the read end of its output pipe.
struct Running {
  std::size_t index = 0;
  pid_t pid = -1;
  int outFd = -1;
};

// The toolchain's messages in plain ASCII and English, whatever the user's locale.
std::vector<std::string> childEnvironment() {
  std::vector<std::string> env;
  // Locale, colour and terminal variables are dropped and LC_ALL=C is added once at the end, so
  // each child sees one locale setting.
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") ||
        entry.starts_with("GCC_COLORS=") || entry.starts_with("TERM="))
      continue;
    env.emplace_back(entry);
  }
  env.emplace_back("LC_ALL=C");
  return env;
}

// The pointers point into texts, so texts must outlive the result and must not be resized; the
// final null is the terminator posix_spawn needs.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

// Starts one child in its own process group (so a kill reaches the compiler's own children)
// with standard output and error on one pipe.
bool start(const ChildCommand& command, std::vector<std::string>& env, Running& running,
           std::string& failure) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of other children; the copies made by dup2 onto 1 and 2 do not
  // carry the flag, so only the child's output descriptors hold the write end.
  if (pipe2(fds, O_CLOEXEC) != 0) {
    failure = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so a child that reads it gets end of file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  if (!command.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, command.workingDirectory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Process group 0 makes the child the leader of a new group whose id is its pid, which
  // kill(-pid) in runChildren relies on; the empty mask keeps signals blocked here from staying
  // blocked in the child.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);

  // Copied because pointers needs strings it may point into mutably.
  std::vector<std::string> argv = command.argv;
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(env);
  pid_t pid = -1;
  // posix_spawn uses argv[0] as the path with no PATH search; argv must hold at least one entry.
  int status =
      posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, argvPointers.data(), envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's write end is closed in both cases; while any copy stays open, drain never sees
  // end of file.
  close(fds[1]);
  if (status != 0) {
    close(fds[0]);
    failure = "cannot start " + argv[0];
    return false;
  }
  // Non-blocking, so drain can read until the pipe is empty and return to poll.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  running.pid = pid;
  running.outFd = fds[0];
  return true;
}

// Returns with open still true once the pipe is empty or a read fails other than by EINTR, and
// with open false at end of file.
void drain(int fd, std::string& output, bool& open) {
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      // A runaway compiler cannot fill the memory with messages.
      if (output.size() < (std::size_t{1} << 20)) output.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) open = false;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
}

// Blocks until the child ends; a death by signal, including the SIGKILL of stopAll, counts as
// Failed here.
ChildOutcome reap(Running& r, std::string output) {
  close(r.outFd);
  int status = 0;
  while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildOutcome outcome;
  outcome.output = std::move(output);
  if (WIFEXITED(status)) {
    outcome.end = ChildEnd::Exited;
    outcome.exitCode = WEXITSTATUS(status);
  } else {
    outcome.end = ChildEnd::Failed;
  }
  return outcome;
}

}  // namespace

std::vector<ChildOutcome> runChildren(const std::vector<ChildCommand>& commands, int jobs,
                                      const ChildLimits& limits) {
  // Indexed like commands; an entry that is never started keeps the default NotStarted.
  std::vector<ChildOutcome> outcomes(commands.size());
  std::vector<std::string> outputs(commands.size());
  std::vector<Running> running;
  std::vector<std::string> env = childEnvironment();
  std::size_t next = 0;
  bool stopStarting = false;
  // A jobs value below 1 runs one child at a time.
  jobs = std::max(1, jobs);

  // Kills each running group, waits for it, and replaces the end with the reason while keeping the
  // output gathered so far.
  auto stopAll = [&](ChildEnd why) {
    for (Running& r : running) {
      kill(-r.pid, SIGKILL);
      ChildOutcome outcome = reap(r, std::move(outputs[r.index]));
      outcome.end = why;
      outcomes[r.index] = std::move(outcome);
    }
    running.clear();
  };

  for (;;) {
    while (!stopStarting && next < commands.size() && static_cast<int>(running.size()) < jobs) {
      Running r;
      r.index = next++;
      std::string failure;
      // A child that cannot start stops further starts, and its output holds the failure text;
      // children already running go on to finish.
      if (!start(commands[r.index], env, r, failure)) {
        outcomes[r.index].end = ChildEnd::Failed;
        outcomes[r.index].output = failure;
        stopStarting = true;
        break;
      }
      running.push_back(r);
    }
    // The loop ends once nothing runs, either because all commands finished or because starting
    // stopped and the running ones ended.
    if (running.empty()) break;
    if (limits.cancel && limits.cancel->load()) {
      stopAll(ChildEnd::Cancelled);
      break;
    }
    auto now = Clock::now();
    if (now >= limits.deadline) {
      stopAll(ChildEnd::TimedOut);
      break;
    }
    // Wake at least every 20 ms to notice a cancellation.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(limits.deadline - now);
    // A deadline 500 ms away gives 20, one 7 ms away gives 7; a passed deadline has already been
    // handled above.
    int timeout = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, 20));
    std::vector<pollfd> fds;
    for (const Running& r : running) fds.push_back({r.outFd, POLLIN, 0});
    // On a timeout every revents stays 0, and the loop goes round to check cancellation and the
    // deadline again.
    poll(fds.data(), fds.size(), timeout);
    // Walks backwards, so erasing running[i] shifts only entries already visited, and fds[i] still
    // matches running[i] for every index still to come.
    for (std::size_t i = running.size(); i-- > 0;) {
      if (fds[i].revents == 0) continue;
      bool open = true;
      drain(running[i].outFd, outputs[running[i].index], open);
      // revents is also set on hang-up; the child is reaped only once drain has read the end of
      // file.
      if (open) continue;
      Running finished = running[i];
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
      outcomes[finished.index] = reap(finished, std::move(outputs[finished.index]));
      // A child that does not succeed stops later starts, but leaves the other running children
      // alone.
      if (!outcomes[finished.index].succeeded()) stopStarting = true;
    }
  }
  return outcomes;
}

ChildOutcome runChild(const ChildCommand& command, const ChildLimits& limits) {
  // One command and one job; front exists because outcomes has exactly one entry.
  return runChildren({command}, 1, limits).front();
}

}  // namespace vw::firmware
