// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

class QWidget;

namespace vw::shell {

// The whole window as painted, including what OpenGL views draw into their framebuffers
// (a plain widget grab leaves those empty).
QImage captureWindow(QWidget& window);

}  // namespace vw::shell
