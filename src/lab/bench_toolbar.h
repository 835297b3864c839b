// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The strip at the top right of the workbench: the output monitor button, the bench power
// switch, the supply voltage and the supply current.

#include <QFrame>

#include "widgets/number_field.h"

class QLabel;
class QToolButton;

namespace vw {
struct EditorState;
class EditorStore;
}  // namespace vw

namespace vw::lab {

class ChecksButton;

class BenchToolbar : public QFrame {
  Q_OBJECT

 public:
  BenchToolbar(EditorStore& editor, QWidget* parent = nullptr);
  void showState(const EditorState& state);
  void setMonitorOpen(bool open);
  void setScopeOpen(bool open);
  QToolButton* monitorButton() const { return monitor_; }
  QToolButton* scopeButton() const { return scope_; }
  QToolButton* powerButton() const { return power_; }
  app::NumberField* voltageField() const { return voltage_; }
  QLabel* currentLabel() const { return current_; }
  ChecksButton* checksButton() const { return checks_; }
  QToolButton* voltagesButton() const { return voltages_; }

 signals:
  void monitorToggled();
  void checksToggled();
  void voltagesToggled();
  void scopeToggled();

 private:
  EditorStore& editor_;
  QToolButton* monitor_ = nullptr;
  QToolButton* scope_ = nullptr;
  QToolButton* power_ = nullptr;
  app::NumberField* voltage_ = nullptr;
  QLabel* current_ = nullptr;
  ChecksButton* checks_ = nullptr;
  QToolButton* voltages_ = nullptr;
};

}  // namespace vw::lab
