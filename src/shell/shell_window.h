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
  // Takes ownership of the content (the application frame).
  explicit ShellWindow(QWidget* content);
};

}  // namespace vw::shell
