// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The card in the lower right corner of the workbench that says what the tool does and
// which pin comes next.

#include <QFrame>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace vw::lab {

class PlacementGuide : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 300;
  explicit PlacementGuide(QWidget* parent = nullptr);

  void setState(const std::string& tool, const std::vector<std::string>& pendingHoles);
  bool active() const { return active_; }
  QString titleText() const;
  // Every text of the body and footer, one per line, for readers and tests.
  QString bodyText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string tool_;
  std::vector<std::string> pending_;
  bool built_ = false;
  bool active_ = false;
  QLabel* title_ = nullptr;
  QVBoxLayout* body_ = nullptr;
};

}  // namespace vw::lab
