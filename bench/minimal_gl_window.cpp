// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: the smallest Qt program that shows a 1440 x 900 window holding an
// OpenGL view, clears it once, prints when that first frame was shown (as `voltwright
// --bench-frames` does for the lab's stage), saves the view as a PNG when given a file name,
// and exits. Runs of the lab are compared with runs of this one on the same display.
//
// With --placeholder it starts as the lab does: a window made for OpenGL shows a line of text
// first, and the view (sharing its context, beside a side bar) comes once that text was painted;
// the floor of that way of starting, before any 3D content.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "shell/process_age.h"

namespace {

class ClearView : public QOpenGLWidget, protected QOpenGLFunctions {
 public:
  using QOpenGLWidget::QOpenGLWidget;

 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(0.04f, 0.06f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

// Calls `then` once, after the watched widget's first paint.
class FirstPaint : public QObject {
 public:
  FirstPaint(QWidget* watched, std::function<void()> then) : then_(std::move(then)) {
    watched->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, then_);
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool placeholder = argc > 1 && QByteArray(argv[1]) == "--placeholder";
  if (placeholder) QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  const int pathArg = placeholder ? 2 : 1;
  const QString path = argc > pathArg ? QString::fromLocal8Bit(argv[pathArg]) : QString();

  // Prints and saves the view's first frame, then ends the program.
  bool shown = false;
  auto watch = [&path, &shown](ClearView* view) {
    QObject::connect(view, &QOpenGLWidget::frameSwapped, view, [view, &path, &shown] {
      if (shown) return;
      shown = true;
      if (const auto age = vw::shell::processAgeMs())
        std::printf("first frame since start: %.0f ms\n", *age);
      if (!path.isEmpty() && !view->grabFramebuffer().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        QCoreApplication::exit(1);
        return;
      }
      QCoreApplication::exit(0);
    });
  };
  if (!placeholder) {
    ClearView view;
    view.resize(1440, 900);
    watch(&view);
    view.show();
    return app.exec();
  }
  QWidget window;
  window.resize(1440, 900);
  // A hidden view of no size has the window made for OpenGL without a context of its own.
  (new QOpenGLWidget(&window))->resize(0, 0);
  auto* text = new QLabel("Opening the bench\u2026", &window);
  text->setGeometry(620, 430, 200, 40);
  FirstPaint firstPaint(text, [&] {
    auto* view = new ClearView(&window);
    view->setGeometry(200, 50, 1240, 850);
    watch(view);
    view->show();
  });
  window.show();
  return app.exec();
}
