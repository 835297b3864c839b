// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --bench-frames: renders frames of the Circuit Lab's stage and prints what each one cost.

#include <QElapsedTimer>
#include <QObject>
#include <optional>
#include <vector>

class QTimer;
class QWidget;

namespace vw {
class StageWidget;
}

namespace vw::shell {

class StageBench : public QObject {
  Q_OBJECT

 public:
  // Waits for the stage inside `window`, then renders `frames` frames (turning the view at
  // each with `orbit`) and quits the application with 0 (1 when no stage appears).
  StageBench(QWidget& window, int frames, bool orbit, QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void frameDone();
  void finish();

  // Drags the pointer a step further across the stage.
  void orbitStep();

  QWidget& window_;
  int frames_;
  bool orbit_;
  int orbitSteps_ = 0;
  // Whether the bench's sketches are still being built or loaded.
  bool sketchesStarting() const;
  int warmUp_ = 3;  // the first frames upload meshes and compile programs
  StageWidget* stage_ = nullptr;
  std::optional<double> firstFrameMs_;  // since the process started
  std::optional<double> fullFrameMs_;   // the first with shadows (the first goes without)
  QElapsedTimer wall_;
  QElapsedTimer shown_;  // since the stage was shown
  std::vector<double> cpuMs_;
  std::vector<double> wallMs_;
  std::vector<int> drawCalls_;
  std::vector<std::size_t> triangles_;
  int stillUsed_ = 0, stillRedrawn_ = 0, stillPatched_ = 0;  // frames
  // How long an event posted to the interface thread waits (a key press answered).
  QTimer* nudge_ = nullptr;
  std::vector<double> eventWaitMs_;
};

}  // namespace vw::shell
