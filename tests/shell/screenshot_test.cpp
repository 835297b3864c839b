// SPDX-License-Identifier: GPL-3.0-or-later
// A screenshot of the window shows what the user sees: the OpenGL views' pictures with the
// widgets around them and the overlays stacked above them, each view drawn once; the window's
// hidden OpenGL view (there only so the window is made for OpenGL) makes no context of its own.
// Runs on a real display.

#include "shell/screenshot.h"

#include <QApplication>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QtTest>

#include "shell/shell_window.h"

namespace {

class GreenView : public QOpenGLWidget, protected QOpenGLFunctions {
 public:
  using QOpenGLWidget::QOpenGLWidget;
  int paints = 0;

 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    ++paints;
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

QWidget* filled(QWidget* parent, const QColor& color) {
  auto* widget = new QWidget(parent);
  widget->setAutoFillBackground(true);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  return widget;
}

}  // namespace

class ScreenshotTest : public QObject {
  Q_OBJECT

 private slots:
  void viewsWidgetsAndOverlaysEachDrawnOnce() {
    vw::shell::ShellWindow window;
    auto* content = filled(&window, Qt::blue);
    window.setContent(content);
    window.resize(vw::shell::kMinimumWidth, vw::shell::kMinimumHeight);
    auto* view = new GreenView(content);
    view->setGeometry(100, 100, 400, 300);
    auto* overlay = filled(content, Qt::red);  // created later: stacked above the view
    overlay->setGeometry(150, 150, 50, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(view->paints > 0);
    QTest::qWait(50);

    const int paintsBefore = view->paints;
    const QImage shot = vw::shell::captureWindow(window);
    QCOMPARE(view->paints - paintsBefore, 1);
    QCOMPARE(shot.size(), window.size() * window.devicePixelRatioF());
    const struct {
      QPoint at;
      QColor color;
    } expected[] = {{{20, 20}, Qt::blue}, {{300, 300}, Qt::green}, {{170, 170}, Qt::red}};
    for (const auto& [at, color] : expected)
      QCOMPARE(shot.pixelColor(at * window.devicePixelRatioF()).rgb(), color.rgb());

    // The shell's own hidden view, laid out by the capture, stays without a context.
    for (auto* hidden : window.findChildren<QOpenGLWidget*>())
      if (hidden != view) QVERIFY(!hidden->context());
  }
};

QTEST_MAIN(ScreenshotTest)
#include "screenshot_test.moc"
