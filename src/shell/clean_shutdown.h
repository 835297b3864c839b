// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every way out of the program stores the user's work first: closing the window (by its
// button or the window manager), Ctrl+Q, SIGTERM and SIGINT (which end the program as closing
// the window does) and the session's logout. Only then is anything torn down.

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace vw::app {
class AppFrame;
}

namespace vw::shell {

class CleanShutdown : public QObject {
  Q_OBJECT

 public:
  // One at a time: it owns the process's SIGTERM and SIGINT handling while it lives.
  CleanShutdown(QWidget& window, app::AppFrame& frame, QObject* parent = nullptr);
  ~CleanShutdown() override;

  // Closes the window and ends the event loop; the pages store their work on the way out.
  void quit();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  QSocketNotifier* signals_ = nullptr;
};

}  // namespace vw::shell
