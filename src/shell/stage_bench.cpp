// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/stage_bench.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>

#include "lab/live_bench.h"
#include "lab/time_bar_text.h"
#include "lab/workbench.h"
#include "render/renderer.h"
#include "render/stage_widget.h"
#include "shell/process_age.h"

namespace vw::shell {
namespace {

// If no stage inside the window has been shown after this long, the constructor's timer ends the
// application with exit code 1.
constexpr int kStageTimeoutMs = 15000;
constexpr int kNudgeMs = 97;  // off the frames' rhythm
// Measured from when the stage was shown. Past this limit, frames count even while sketches still
// start, so a bench that never starts still finishes.
constexpr int kSketchStartMs = 60000;  // a sketch that has not started by then never will

// Returns the upper middle of a sorted copy. For {4, 1, 3, 2} it sorts to {1, 2, 3, 4} and returns
// index 2, which is 3. An empty list gives T{}, which is 0 for the numbers used here.
template <typename T>
T median(std::vector<T> values) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

// The filter sits on the whole application because the stage widget may be created later and
// anywhere under the window. eventFilter removes it once the stage is found.
StageBench::StageBench(QWidget& window, int frames, bool orbit, QObject* parent)
    : QObject(parent), window_(window), frames_(frames), orbit_(orbit) {
  // Watched from the moment it is shown, so that its first frame counts.
  QCoreApplication::instance()->installEventFilter(this);
  // The timer is tied to this object. Once a stage was found it does nothing, so a long benchmark
  // run is never cut short by it.
  QTimer::singleShot(kStageTimeoutMs, this, [this] {
    if (stage_) return;
    std::fprintf(stderr, "voltwright: no 3D stage appeared on this route\n");
    QCoreApplication::exit(1);
  });
}

bool StageBench::eventFilter(QObject* watched, QEvent* event) {
  // Only a Show event of a StageWidget below `window` is taken, and only the first one. Every
  // event is passed on unchanged, since the filter returns false.
  auto* stage = event->type() == QEvent::Show ? qobject_cast<StageWidget*>(watched) : nullptr;
  if (stage_ || !stage || !window_.isAncestorOf(stage)) return false;
  stage_ = stage;
  QCoreApplication::instance()->removeEventFilter(this);
  // Every swapped frame calls frameDone. Both clocks start here, so frame wall times and the
  // sketch start limit count from the showing.
  connect(stage_, &QOpenGLWidget::frameSwapped, this, &StageBench::frameDone);
  wall_.start();
  shown_.start();
  nudge_ = new QTimer(this);
  nudge_->setInterval(kNudgeMs);
  // Every 97 ms a call is queued to this object with a started clock. The time until it runs is
  // how long a posted event waits behind rendering.
  connect(nudge_, &QTimer::timeout, this, [this] {
    QElapsedTimer posted;
    posted.start();
    QMetaObject::invokeMethod(
        this, [this, posted] { eventWaitMs_.push_back(posted.nsecsElapsed() / 1e6); },
        Qt::QueuedConnection);
  });
  nudge_->start();
  return false;
}

void StageBench::frameDone() {
  // Each process age is taken once: at the first swapped frame, and at the first frame whose
  // render stats report shadows.
  if (!firstFrameMs_) firstFrameMs_ = processAgeMs();
  if (!fullFrameMs_ && stage_->renderStats().shadowsShown) fullFrameMs_ = processAgeMs();
  // The first three frames are dropped without a record. Later frames are dropped while sketches
  // start, for at most a minute after showing.
  if (warmUp_ > 0) {
    --warmUp_;
  } else if (sketchesStarting() && shown_.elapsed() < kSketchStartMs) {
    // Frames of a bench whose sketches are still being built show a circuit that does not
    // run yet; they are not the running bench's.
  } else {
    cpuMs_.push_back(stage_->lastFrameMilliseconds());
    const RenderStats& stats = stage_->renderStats();
    drawCalls_.push_back(stats.drawCalls);
    triangles_.push_back(stats.triangles);
    stillUsed_ += stats.stillPictureUsed;
    stillRedrawn_ += stats.stillPictureRedrawn;
    stillPatched_ += stats.stillPicturePatched;
    wallMs_.push_back(wall_.nsecsElapsed() / 1e6);
  }
  // The clock restarts on every frame, kept or not, so each kept wall time spans exactly one frame
  // interval.
  wall_.restart();
  // Only kept frames count. With frames_ at 100 and three warm-up frames, finish runs on the 103rd
  // swap at the earliest. A count of zero or less ends on the first frame.
  if (int(cpuMs_.size()) >= frames_) {
    finish();
    return;
  }
  if (orbit_) orbitStep();
  // The next frame is requested from the event loop rather than inside the swap signal, so the
  // stage keeps redrawing until enough frames were kept.
  QTimer::singleShot(0, stage_, qOverload<>(&QWidget::update));
}

void StageBench::orbitStep() {
  // Across the middle of the stage and back, a few pixels a frame.
  const QPointF centre(stage_->width() / 2.0, stage_->height() / 2.0);
  // The x offset follows the phase. Phase 0 gives -80 px, phase 20 gives 0, phase 40 gives +80 and
  // phase 60 gives 0 again, so one sweep takes 80 frames at 4 px per frame.
  const int phase = orbitSteps_++ % 80;
  const QPointF at = centre + QPointF(4.0 * (phase < 40 ? phase : 80 - phase) - 80, 0);
  auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, stage_->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(stage_, &event);
  };
  // The button is pressed once, on the first step, and never released, so every later move is a
  // drag with the left button held.
  if (orbitSteps_ == 1) send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
}

bool StageBench::sketchesStarting() const {
  const auto* workbench = window_.findChild<lab::Workbench*>();
  // Without a workbench under the window there are no sketches to wait for.
  if (!workbench) return false;
  const live::LiveFrame& frame = *workbench->live()->frame();
  // A bench counts as starting while it is building, or while it runs with any chip whose sketch
  // is not running yet.
  if (frame.phase == live::RunPhase::Building) return true;
  return frame.phase == live::RunPhase::Running &&
         std::any_of(frame.chips.begin(), frame.chips.end(),
                     [](const live::ChipActivity& chip) { return !chip.running; });
}

void StageBench::finish() {
  // Stops frameDone from running on frames that still swap before the application quits.
  disconnect(stage_, nullptr, this, nullptr);
  std::printf("frames: %d\n", frames_);
  std::printf("cpu per frame (build and submit, median): %.3f ms\n", median(cpuMs_));
  std::printf("draw calls per frame (median): %d\n", median(drawCalls_));
  std::printf("triangles per frame (median): %zu\n", median(triangles_));
  std::printf("wall time per frame (median): %.3f ms\n", median(wallMs_));
  // max_element on an empty list gives end(), so the longest wall time is printed only when frames
  // were kept.
  if (!wallMs_.empty())
    std::printf("wall time per frame (longest): %.3f ms\n",
                *std::max_element(wallMs_.begin(), wallMs_.end()));
  std::printf("kept picture of the still items: used in %d, drawn anew in %d, patched in %d\n",
              stillUsed_, stillRedrawn_, stillPatched_);
  if (!eventWaitMs_.empty())
    std::printf("a posted event waits (median, longest): %.1f ms, %.1f ms\n", median(eventWaitMs_),
                *std::max_element(eventWaitMs_.begin(), eventWaitMs_.end()));
  const QualityGovernor& quality = stage_->quality();
  std::printf("quality level (0 full .. %d cheapest): %d, %s; at rest %d\n", kLowestQuality,
              quality.level(), std::string(renderQualityName(quality.choice())).c_str(),
              quality.restingLevel());
  // A bench that runs in time: how far it got and at what pace.
  if (const auto* workbench = window_.findChild<lab::Workbench*>()) {
    const std::string running = timeBarText(*workbench->live()->frame());
    if (!running.empty()) std::printf("running bench: %s\n", running.c_str());
  }
  if (firstFrameMs_) std::printf("first frame since start: %.0f ms\n", *firstFrameMs_);
  if (fullFrameMs_) std::printf("first frame with shadows since start: %.0f ms\n", *fullFrameMs_);
  std::fflush(stdout);
  // Exit code 0 marks a finished run; the constructor's timer uses 1.
  QCoreApplication::exit(0);
}

}  // namespace vw::shell
