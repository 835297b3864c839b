// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds the sketch being edited on a worker thread once typing pauses. A newer text stops the
// build of an older one, so only the latest text's build is ever reported.

#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "firmware/sketch_build.h"

namespace vw::lab {

class SketchBuildRunner : public QObject {
  Q_OBJECT

 public:
  static constexpr int kQuietMs = 600;  // without typing before a build starts

  using MakeBuilder = std::function<std::unique_ptr<firmware::SketchBuilder>()>;
  // The builder is made on the worker thread at the first build (finding the toolchain reads
  // the disk). By default it is the program's: the user's cache folder and our libraries.
  explicit SketchBuildRunner(MakeBuilder makeBuilder = {}, QObject* parent = nullptr);
  ~SketchBuildRunner() override;

  // The text changed: its build starts after kQuietMs without another change.
  void edited(const QString& sketch);
  // Builds the text at once (a sketch shown for the first time).
  void buildNow(const QString& sketch);
  // Forgets the pending and running build: none of them is reported.
  void cancel();

 signals:
  void buildStarted();
  // `sketch` is the text that was built.
  void buildFinished(const QString& sketch, const firmware::SketchBuildResult& result);

 private:
  void start();

  MakeBuilder makeBuilder_;
  QThread worker_;
  QObject* context_ = nullptr;  // lives on the worker thread; builds run in its slots
  std::unique_ptr<firmware::SketchBuilder> builder_;  // used only on the worker thread
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> generation_{0};
  QString text_;
  QTimer quiet_;
};

}  // namespace vw::lab
