// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running bench on its worker thread. The interface thread hands it the editor's states
// and the user's commands and takes a finished frame at its own pace; it never waits for a
// build, a slice or a solve. Serial bytes, the UART's rate and rebuilt firmware come out as
// signals, for the serial monitor and the sketch editor.

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "live/live_runner.h"

namespace vw {
struct EditorState;
}

namespace vw::lab {

class LiveBench : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFrameMs = 33;
  // The slow-motion choices, simulated seconds per real second.
  static constexpr std::array<double, 4> kSpeeds = {1, 0.1, 0.01, 0.001};

  // Builds sketches with the installed toolchain into the user's cache folder.
  explicit LiveBench(QObject* parent = nullptr);
  // With another builder (tests).
  LiveBench(live::SketchBuild build, bool toolchain, QObject* parent = nullptr);
  ~LiveBench() override;

  // The editor's circuit, power switch and operating point.
  void showState(const EditorState& state);
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // From power-on again: capacitors discharged, chips reset.
  void restart();
  void setSpeed(double speed);
  double speed() const { return speed_; }
  // The holes the scope follows live; none while it shows the power-on run.
  void setScopeHoles(const std::vector<std::string>& holes);

  // The newest frame taken (never null).
  std::shared_ptr<const live::LiveFrame> frame() const { return frame_; }
  // Takes the worker's newest frame and reports now, rather than at the next tick.
  void poll();

 public slots:
  // Bytes into the first running microcontroller's UART.
  void sendSerial(const QByteArray& bytes);

 signals:
  // A new frame is there (frame()).
  void frameReady();
  // Bytes the sketch wrote, as they arrive in the running bench.
  void serialReceived(const QString& partId, const QByteArray& bytes, double simSeconds);
  // The UART rate the sketch set.
  void serialBaudChanged(const QString& partId, int baud);
  // After a rebuild: ok, the new firmware runs; not ok, the old one is kept and the message
  // says why.
  // A built sketch's firmware went onto the chip (`running`) or would not load; the
  // sketch editor tells of builds that fail.
  void firmwareLoaded(const QString& partId, bool running, const QString& message);

 private:
  using Command = std::function<void(live::LiveRunner&, double wall)>;
  // Makes the runner on the worker: finding the toolchain runs the compiler, which the
  // interface thread does not wait for.
  using MakeRunner = std::function<std::unique_ptr<live::LiveRunner>()>;
  LiveBench(MakeRunner makeRunner, QObject* parent);
  void post(Command command);
  void work(const MakeRunner& makeRunner);

  // Shared with the worker, under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Command> commands_;
  std::shared_ptr<const live::LiveFrame> latest_;
  std::vector<live::RunnerEvent> events_;
  bool quit_ = false;

  std::thread worker_;
  QTimer tick_;
  std::shared_ptr<const live::LiveFrame> frame_;
  bool paused_ = false;
  double speed_ = 1;
};

}  // namespace vw::lab
