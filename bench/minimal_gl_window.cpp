// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for start-up: the smallest Qt program that shows a 1440 x 900 window holding an
// OpenGL view, clears it once, prints when that first frame was shown (as `voltwright
// --bench-frames` does for the lab's stage), saves the window as a PNG when given a file name,
// and exits. Runs of the lab are compared with runs of this one on the same display.

#include <QApplication>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include "shell/process_age.h"

namespace {

class ClearView : public QOpenGLWidget, protected QOpenGLFunctions {
 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(0.04f, 0.06f, 0.09f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  ClearView view;
  view.resize(1440, 900);
  bool shown = false;
  QObject::connect(&view, &QOpenGLWidget::frameSwapped, &view, [&] {
    if (shown) return;
    shown = true;
    if (const auto age = vw::shell::processAgeMs())
      std::printf("first frame since start: %.0f ms\n", *age);
    if (!path.isEmpty() && !view.grabFramebuffer().save(path, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      QCoreApplication::exit(1);
      return;
    }
    QCoreApplication::exit(0);
  });
  view.show();
  return app.exec();
}
