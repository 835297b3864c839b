// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/sketch_build_runner.h"

#include <QMetaObject>

namespace vw::lab {

SketchBuildRunner::SketchBuildRunner(MakeBuilder makeBuilder, QObject* parent)
    : QObject(parent), makeBuilder_(std::move(makeBuilder)) {
  // The default factory runs on the worker at the first build. The toolchain search therefore
  // never blocks the GUI thread.
  if (!makeBuilder_)
    makeBuilder_ = [] {
      return std::make_unique<firmware::SketchBuilder>(
          firmware::SketchBuildOptions{firmware::userCacheDir(), firmware::bundledLibrariesDir()},
          firmware::findToolchain());
    };
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  connect(&quiet_, &QTimer::timeout, this, &SketchBuildRunner::start);
  // context_ has no parent, because an object with a parent cannot be moved to another thread. It
  // is deleted through deleteLater once the worker's event loop ends.
  context_ = new QObject();
  context_->moveToThread(&worker_);
  connect(&worker_, &QThread::finished, context_, &QObject::deleteLater);
  worker_.setObjectName("sketch builds");
  worker_.start(QThread::LowPriority);
}

SketchBuildRunner::~SketchBuildRunner() {
  // The compiler runs as a child process: stopping it is quick.
  stop_ = true;
  ++generation_;
  worker_.quit();
  // Waits for the worker to finish before builder_ and the other members it uses are destroyed.
  worker_.wait();
}

void SketchBuildRunner::edited(const QString& sketch) {
  text_ = sketch;
  // Each edit restarts the single-shot timer, so only a kQuietMs pause triggers start().
  quiet_.start();
}

void SketchBuildRunner::buildNow(const QString& sketch) {
  text_ = sketch;
  quiet_.stop();
  start();
}

void SketchBuildRunner::cancel() {
  quiet_.stop();
  ++generation_;
  stop_ = true;
}

void SketchBuildRunner::start() {
  // The newer generation first, then the stop: a build that checks its generation after
  // clearing the flag is either stopped or skipped.
  const unsigned generation = ++generation_;
  stop_ = true;
  emit buildStarted();
  const std::string sketch = text_.toStdString();
  // The lambda runs on the worker thread, in queue order, with its own copy of the text. Requests
  // queued behind a newer one fail the generation test and are skipped without building.
  QMetaObject::invokeMethod(context_, [this, generation, sketch] {
    // Clears any stop left by an earlier request before this build begins.
    stop_ = false;
    std::optional<firmware::SketchBuildResult> result;
    if (generation == generation_) {
      if (!builder_) builder_ = makeBuilder_();
      result = builder_->build(sketch, &stop_);
    }
    // The result is posted back to the runner's thread. The generation is checked again there,
    // because a newer start() may have come in during the build.
    QMetaObject::invokeMethod(this, [this, generation, sketch, result] {
      if (result && generation == generation_ && !result->cancelled)
        emit buildFinished(QString::fromStdString(sketch), *result);
    });
  });
}

}  // namespace vw::lab
