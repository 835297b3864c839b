// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_window.h"

#include <QIcon>
#include <QOpenGLWidget>
#include <QVBoxLayout>

#include "render/stage_widget.h"

namespace vw::shell {

ShellWindow::ShellWindow() {
  setObjectName("main");
  setWindowTitle(QString::fromUtf8("Voltwright \u2013 Design. Simulate. Innovate."));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/icon-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
  resize(kInitialWidth, kInitialHeight);
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  setAcceptDrops(true);  // project files dropped anywhere on the window are imported

  // The Circuit Lab draws with OpenGL. A hidden OpenGL view, there from the start, has the window
  // made for OpenGL at once; opening the lab later would re-create it, blank for as long as the
  // first 3D frame takes. At no size that view never makes a context of its own, not even when
  // a screenshot of the window lays out every hidden widget.
  if (StageWidget::openGlAvailable()) {
    auto* view = new QOpenGLWidget(this);
    view->resize(0, 0);
    view->hide();
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void ShellWindow::setContent(QWidget* content) {
  Q_ASSERT(content->parentWidget() == this);
  layout()->addWidget(content);
}

}  // namespace vw::shell
