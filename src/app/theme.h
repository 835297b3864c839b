#pragma once
// Colours and faces of the interface.

class QApplication;

namespace vw::app {

// The dark look the window shows before the workspace's theme is known.
void applyStartupTheme(QApplication& app);

}  // namespace vw::app
