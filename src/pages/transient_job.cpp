// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/transient_job.h"

#include <QMetaObject>

#include "model/board.h"

namespace vw::app {

// Registers the result type so it can be carried by queued signal connections.
TransientJob::TransientJob(QObject* parent) : QObject(parent) {
  qRegisterMetaType<std::shared_ptr<const vw::TransientResult>>();
}

TransientJob::~TransientJob() {
  // Stops every worker, finished or not, and joins it, so no thread still runs with this object's
  // `this` once it is gone.
  for (auto& w : workers_) {
    w.cancel->store(true);
    if (w.thread.joinable()) w.thread.join();
  }
}

// Does not join the thread. Bumping the generation makes the check at 424 drop any result already
// queued.
void TransientJob::cancel() {
  if (current_) current_->store(true);
  current_.reset();
  ++generation_;
  busy_ = false;
}

// Joins only the workers whose done flag is set; running ones stay in the list.
void TransientJob::reapFinishedThreads() {
  std::erase_if(workers_, [](Worker& w) {
    if (!w.done->load()) return false;
    w.thread.join();
    return true;
  });
}

// Cancels the previous run first, so only the latest request can emit finished.
void TransientJob::start(const CircuitRecord& circuit, bool powerOn, TransientOptions options) {
  cancel();
  reapFinishedThreads();
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  current_ = stop;
  busy_ = true;
  const unsigned generation = generation_;
  std::thread thread([this, circuit, powerOn, options, stop, done, generation]() mutable {
    options.cancel = stop.get();
    auto result = std::make_shared<const TransientResult>(
        simulateTransient(Board::forPreset(circuit.boardId), circuit, powerOn, options));
    if (!stop->load())
      // Delivered on the job's own thread; dropped there when a newer request came first.
      QMetaObject::invokeMethod(
          this,
          [this, result, generation] {
            if (generation != generation_) return;
            busy_ = false;
            emit finished(result);
          },
          Qt::QueuedConnection);
    // Set after the result is posted, so reapFinishedThreads() joins the thread only once its work
    // is over.
    done->store(true);
  });
  workers_.push_back({std::move(thread), stop, done});
}

}  // namespace vw::app
