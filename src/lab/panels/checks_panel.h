// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The breadboard checks over the workbench: a list of findings, each with its mend where the
// checks offer one, and the toolbar button that opens it with a count of what needs a look.

#include <QFrame>
#include <QToolButton>
#include <memory>
#include <vector>

#include "sim/breadboard_checks.h"

class QLabel;
class QVBoxLayout;

namespace vw::lab {

// The number on the "Checks" button: errors and warnings (notes are not counted).
int checksBadgeCount(const std::vector<Finding>& findings);

// "Checks" with a round count badge in its corner while the count is above zero.
class ChecksButton : public QToolButton {
  Q_OBJECT

 public:
  explicit ChecksButton(QWidget* parent = nullptr);
  void setCount(int count, bool errors);
  int count() const { return count_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int count_ = 0;
  bool errors_ = false;
};

class ChecksPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 340;

  explicit ChecksPanel(QWidget* parent = nullptr);
  // Rebuilds the rows when the findings changed.
  // Shared with whoever checked, so that a crowded bench's findings are held once.
  void showFindings(std::shared_ptr<const std::vector<Finding>> findings);
  const std::vector<Finding>& findings() const { return *findings_; }
  // The row of a finding, for tests and the keyboard; null past the end.
  QWidget* row(int index) const;

 signals:
  void findingClicked(int index);
  void fixRequested(int index);
  void closeRequested();

 private:
  std::shared_ptr<const std::vector<Finding>> findings_ = std::make_shared<std::vector<Finding>>();
  bool built_ = false;
  QVBoxLayout* rows_ = nullptr;
  QLabel* summary_ = nullptr;
  std::vector<QWidget*> rowWidgets_;
};

}  // namespace vw::lab
