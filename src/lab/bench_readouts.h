// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small readouts over the workbench: the probe's reading and the circuit warning box.

#include <QFrame>

class QLabel;
class QPushButton;

namespace vw {
struct EditorState;
}

namespace vw::lab {

class ProbeReadout : public QFrame {
  Q_OBJECT

 public:
  explicit ProbeReadout(QWidget* parent = nullptr);
  // Shown while the editor has a probe hole.
  void showState(const EditorState& state);
  QString voltageText() const;
  QString currentText() const;
  QPushButton* addToScopeButton() const { return addToScope_; }

 signals:
  // "Add to scope" on the probed hole.
  void addToScope(const QString& hole);

 private:
  QPushButton* addToScope_ = nullptr;
  QLabel* voltage_ = nullptr;
  QLabel* current_ = nullptr;
  QLabel* hole_ = nullptr;
};

class WarningBox : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 330;
  explicit WarningBox(QWidget* parent = nullptr);
  // Shown while the result has warnings.
  void showState(const EditorState& state);
  QStringList lines() const;

 private:
  QLabel* list_ = nullptr;
};

}  // namespace vw::lab
