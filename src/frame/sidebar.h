// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The workspace pages' navigation: logo, entries, profile row and the "Dark mode" switch.

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <vector>

#include "widgets/icons.h"

namespace vw::app {

inline constexpr int kSidebarWidth = 224;

struct NavTarget {
  QString path;
  QString label;
  Icon icon;
};
const std::vector<NavTarget>& navTargets();
// Whether the entry for `target` is highlighted on `path` ("/" only on exactly "/").
bool isNavEntryCurrent(const QString& target, const QString& path);

// A full-width sidebar row: pointing hand, hover fill, and the theme it is drawn in.
class SidebarButton : public QAbstractButton {
  Q_OBJECT

 public:
  SidebarButton(const QString& accessibleName, int height, QWidget* parent);
  void setDark(bool dark);
  bool dark() const { return dark_; }
  QSize sizeHint() const override;

 protected:
  // Fills the row with the hover colour while the pointer or the focus is on it.
  void paintHover(QPainter& painter);

 private:
  int height_;
  bool dark_ = true;
};

class NavEntry : public SidebarButton {
  Q_OBJECT

 public:
  NavEntry(const NavTarget& target, QWidget* parent);
  const QString& target() const { return target_.path; }
  void setCurrent(bool current);
  bool isCurrent() const { return current_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  NavTarget target_;
  bool current_ = false;
};

class DarkModeSwitch : public SidebarButton {
  Q_OBJECT

 public:
  explicit DarkModeSwitch(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class ProfileRow : public SidebarButton {
  Q_OBJECT

 public:
  explicit ProfileRow(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent*) override;
};

class Sidebar : public QWidget {
  Q_OBJECT

 public:
  explicit Sidebar(QWidget* parent = nullptr);

  void setPath(const QString& path);
  void setDark(bool dark);
  const std::vector<NavEntry*>& entries() const { return entries_; }
  DarkModeSwitch* darkModeSwitch() const { return darkSwitch_; }

 signals:
  void navigateRequested(const QString& path);
  void darkModeRequested(bool dark);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<NavEntry*> entries_;
  QWidget* header_ = nullptr;
  QLabel* name_ = nullptr;
  ProfileRow* profile_ = nullptr;
  DarkModeSwitch* darkSwitch_ = nullptr;
  bool dark_ = true;
};

}  // namespace vw::app
