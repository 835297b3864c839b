// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one native window of the program.

#include <QWidget>

namespace vw::shell {

inline constexpr int kInitialWidth = 1440;
inline constexpr int kInitialHeight = 900;
inline constexpr int kMinimumWidth = 1100;
inline constexpr int kMinimumHeight = 700;

class ShellWindow : public QWidget {
  Q_OBJECT

 public:
  ShellWindow();
  // Fills the window with its content (the application frame). Made with the window as its
  // parent: a finished tree of widgets moved into the window would have every widget styled
  // a second time.
  void setContent(QWidget* content);
};

}  // namespace vw::shell
