// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/clean_shutdown.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

#include "frame/app_frame.h"

namespace vw::shell {
namespace {

// A signal handler may only do async-signal-safe work: it writes a byte that the event loop
// reads and answers.
int gSignalPipe[2] = {-1, -1};

void onQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

void handleQuitSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

CleanShutdown::CleanShutdown(QWidget& window, app::AppFrame& frame, QObject* parent)
    : QObject(parent), window_(window) {
  // Ctrl+Q wherever the focus is, text fields included: seen before any widget takes the key.
  qApp->installEventFilter(this);

  // Whatever ends the event loop, the pages store their work before anything is destroyed.
  connect(qApp, &QCoreApplication::aboutToQuit, &frame, &app::AppFrame::finishPendingEdits);
  // Logging out may end the process without a quit: store everything when the session asks.
  connect(qGuiApp, &QGuiApplication::commitDataRequest, &frame,
          [&frame](QSessionManager&) { frame.finishPendingEdits(); });

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) == 0) {
    signals_ = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
    connect(signals_, &QSocketNotifier::activated, this, [this] {
      char byte = 0;
      [[maybe_unused]] const auto read = ::read(gSignalPipe[1], &byte, 1);
      quit();
    });
    handleQuitSignals(onQuitSignal);
  }
}

CleanShutdown::~CleanShutdown() {
  qApp->removeEventFilter(this);
  if (!signals_) return;
  handleQuitSignals(SIG_DFL);
  delete signals_;
  ::close(gSignalPipe[0]);
  ::close(gSignalPipe[1]);
  gSignalPipe[0] = gSignalPipe[1] = -1;
}

bool CleanShutdown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  const QKeySequence pressed(key->keyCombination());
  for (const QKeySequence& quitKey : QKeySequence::keyBindings(QKeySequence::Quit)) {
    if (pressed == quitKey) {
      quit();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void CleanShutdown::quit() {
  window_.close();
  QCoreApplication::quit();
}

}  // namespace vw::shell
