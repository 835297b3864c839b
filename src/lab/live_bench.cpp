// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/live_bench.h"

#include <chrono>

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "editor/editor_state.h"
#include "firmware/sketch_build.h"

namespace vw::lab {
namespace {

// The most wall time one pass of the worker spends running the circuit before it looks at
// commands and frames again.
constexpr double kStepBudget = 0.02;
// How long the worker rests between passes: while running, a little; otherwise until told.
constexpr auto kRunningRest = std::chrono::milliseconds(2);
// While the runner neither runs nor builds, the worker still wakes at least every 50 ms even
// without a command. A posted command wakes it at once through wake_.
constexpr auto kIdleRest = std::chrono::milliseconds(50);
// A positive nice value lowers the worker's priority compared with the interface thread.
constexpr int kWorkerNiceness = 5;

// Seconds since the first call, read from a monotonic clock, so wall times handed to the runner
// never step back when the system clock is changed. The first call returns about 0.
double wallSeconds() {
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point origin = Clock::now();
  return std::chrono::duration<double>(Clock::now() - origin).count();
}

// Runs on the worker through work(). It searches for the toolchain, then wraps one SketchBuilder
// in the runner's build function. The builder is held by shared_ptr inside the lambda, so it lives
// as long as the runner keeps that function.
std::unique_ptr<live::LiveRunner> installedRunner() {
  std::optional<firmware::Toolchain> toolchain = firmware::findToolchain();
  // Read before the toolchain is moved into the builder; after the move it could no longer be
  // asked.
  const bool found = toolchain.has_value();
  auto builder = std::make_shared<firmware::SketchBuilder>(
      firmware::SketchBuildOptions{firmware::userCacheDir(), firmware::bundledLibrariesDir()},
      std::move(toolchain));
  return std::make_unique<live::LiveRunner>(
      [builder](const std::string& sketch, const std::atomic<bool>* cancel) {
        return builder->build(sketch, cancel);
      },
      found);
}

}  // namespace

// Delegates with installedRunner, so the toolchain search happens later on the worker and not in
// this constructor.
LiveBench::LiveBench(QObject* parent) : LiveBench(MakeRunner(installedRunner), parent) {}

// The runner is still made on the worker, from the given build function and toolchain flag.
LiveBench::LiveBench(live::SketchBuild build, bool toolchain, QObject* parent)
    : LiveBench(
          [build = std::move(build), toolchain] {
            return std::make_unique<live::LiveRunner>(build, toolchain);
          },
          parent) {}

// Every constructor ends here. frame_ starts as an empty frame so frame() is never null before the
// first poll. The worker starts at once; the timer then polls every kFrameMs (33 ms) on the
// interface thread.
LiveBench::LiveBench(MakeRunner makeRunner, QObject* parent) : QObject(parent) {
  frame_ = std::make_shared<const live::LiveFrame>();
  worker_ = std::thread([this, makeRunner = std::move(makeRunner)] { work(makeRunner); });
  tick_.setInterval(kFrameMs);
  connect(&tick_, &QTimer::timeout, this, &LiveBench::poll);
  tick_.start();
}

// quit_ is set under the lock so the worker's wait predicate cannot miss it. The worker then
// leaves its loop and ends its runner before join returns. Commands still queued at that point are
// never run.
LiveBench::~LiveBench() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

// Every setter goes through here. Commands run on the worker in posting order, each given the wall
// time at which it runs.
void LiveBench::post(Command command) {
  {
    std::lock_guard lock(mutex_);
    commands_.push_back(std::move(command));
  }
  wake_.notify_all();
}

// The lambda keeps its own circuit, power flag and sim values, so the worker never touches the
// EditorState. mutable lets them be moved into the runner.
void LiveBench::showState(const EditorState& state) {
  post([circuit = state.circuit(), on = state.powerOn, sim = state.sim](live::LiveRunner& runner,
                                                                         double wall) mutable {
    runner.setCircuit(std::move(circuit), on, std::move(sim), wall);
  });
}

// paused_ is kept on this thread so paused() answers at once, before the worker has run the
// command.
void LiveBench::setPaused(bool paused) {
  paused_ = paused;
  post([paused](live::LiveRunner& runner, double wall) { runner.setPaused(paused, wall); });
}

void LiveBench::restart() {
  post([](live::LiveRunner& runner, double wall) { runner.restart(wall); });
}

void LiveBench::setSpeed(double speed) {
  speed_ = speed;
  post([speed](live::LiveRunner& runner, double wall) { runner.setSpeed(speed, wall); });
}

void LiveBench::setScopeHoles(const std::vector<std::string>& holes) {
  post([holes](live::LiveRunner& runner, double) { runner.setScopeHoles(holes); });
}

void LiveBench::sendSerial(const QByteArray& bytes) {
  post([text = bytes.toStdString()](live::LiveRunner& runner, double) { runner.sendSerial(text); });
}

// The newest frame and the queued events are swapped out under a short lock, and the signals are
// emitted after it is released. A slot can then call post, which takes the same non-recursive
// mutex, without deadlock. Only the newest frame survives between polls, while events pile up, so
// none is lost. Firmware events whose build did not happen emit nothing.
void LiveBench::poll() {
  std::shared_ptr<const live::LiveFrame> latest;
  std::vector<live::RunnerEvent> events;
  {
    std::lock_guard lock(mutex_);
    latest = std::move(latest_);
    events = std::exchange(events_, {});
  }
  for (const live::RunnerEvent& e : events) {
    const QString part = QString::fromStdString(e.partId);
    switch (e.kind) {
      case live::RunnerEvent::Kind::Serial:
        emit serialReceived(part, QByteArray::fromStdString(e.bytes), e.simSeconds);
        break;
      case live::RunnerEvent::Kind::Baud:
        emit serialBaudChanged(part, e.baud);
        break;
      case live::RunnerEvent::Kind::Firmware:
        if (e.built) emit firmwareLoaded(part, e.ok, QString::fromStdString(e.message));
        break;
    }
  }
  // latest is null when the worker made no frame since the last poll; frame_ then keeps the
  // previous one.
  if (latest) {
    frame_ = std::move(latest);
    emit frameReady();
  }
}

void LiveBench::work(const MakeRunner& makeRunner) {
#ifdef __linux__
  // The window comes first: on a busy machine the circuit runs slower (the time bar says so)
  // rather than the frames and the keys waiting for it.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNiceness);
#endif
  // Made and ended on this thread; its end stops a build still running.
  const std::unique_ptr<live::LiveRunner> runner = makeRunner();
  // Frames also come when due on time; frameDue starts true so the first pass always publishes
  // one.
  double lastFrame = -1;
  bool frameDue = true;
  for (;;) {
    std::vector<Command> commands;
    {
      std::unique_lock lock(mutex_);
      const live::RunPhase phase = runner->phase();
      // While running or building, the worker rests 2 ms between passes instead of 50 ms.
      const bool busy = phase == live::RunPhase::Running || runner->building();
      // The predicate ends the wait early for quit or a new command, and also guards against
      // spurious wake-ups.
      wake_.wait_for(lock, busy ? kRunningRest : kIdleRest,
                     [this] { return quit_ || !commands_.empty(); });
      if (quit_) break;
      commands = std::exchange(commands_, {});
    }
    // Commands run outside the lock, so post never waits for a build or a solve.
    for (Command& command : commands) command(*runner, wallSeconds());
    // Any command forces a frame this pass, so its effect shows at the next tick.
    frameDue |= !commands.empty();
    // Steps for at most kStepBudget (0.02 s) of wall time, reading the clock through wallSeconds.
    runner->step(wallSeconds, kStepBudget);
    const double wall = wallSeconds();
    // Without a command, frames are made at most once per kFrameMs, that is 0.033 s of wall time.
    if (frameDue || wall - lastFrame >= kFrameMs / 1000.0) {
      auto frame = std::make_shared<const live::LiveFrame>(runner->frame(wall));
      std::vector<live::RunnerEvent> events = runner->takeEvents();
      std::lock_guard lock(mutex_);
      latest_ = std::move(frame);
      // Events are appended, not replaced, because the interface thread may not have polled since
      // the last frame.
      events_.insert(events_.end(), std::make_move_iterator(events.begin()),
                     std::make_move_iterator(events.end()));
      lastFrame = wall;
      frameDue = false;
    }
  }
}

}  // namespace vw::lab
