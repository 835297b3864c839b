// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small readouts over the workbench: the probe's reading and the circuit warning box.

#include <QFrame>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace vw {
struct EditorState;
struct SimulationResult;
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
  // Which net the probe reads and that net's voltage.
  QString netText() const;
  QPushButton* addToScopeButton() const { return addToScope_; }
  // The holes already on the scope: "Add to scope" is off for those.
  void setScopeHoles(std::vector<std::string> holes);

 signals:
  // "Add to scope" on the probed hole.
  void addToScope(const QString& hole);

 private:
  QPushButton* addToScope_ = nullptr;
  QLabel* voltage_ = nullptr;
  QLabel* current_ = nullptr;
  QLabel* hole_ = nullptr;
  QLabel* net_ = nullptr;
  // The net line of the last probe, kept while the result and the hole stay the same.
  std::shared_ptr<const SimulationResult> netSim_;
  std::string netHole_;
  std::vector<std::string> scopeHoles_;
  void refreshAddToScope();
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
