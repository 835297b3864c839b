// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Power-on transients computed on a worker thread, so no view waits for them. A new request
// cancels the one still running; only the newest request's result is delivered.

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "model/circuit.h"
#include "sim/transient.h"

namespace vw::app {

class TransientJob : public QObject {
  Q_OBJECT

 public:
  explicit TransientJob(QObject* parent = nullptr);
  ~TransientJob() override;

  // Starts a run of a copy of the circuit; options.cancel is the job's own.
  void start(const CircuitRecord& circuit, bool powerOn, TransientOptions options);
  // Cancels the running request; its result is not delivered.
  void cancel();
  bool busy() const { return busy_; }

 signals:
  void finished(std::shared_ptr<const vw::TransientResult> result);

 private:
  void reapFinishedThreads();

  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
  std::shared_ptr<std::atomic<bool>> current_;
  unsigned generation_ = 0;
  bool busy_ = false;
};

}  // namespace vw::app

Q_DECLARE_METATYPE(std::shared_ptr<const vw::TransientResult>)
