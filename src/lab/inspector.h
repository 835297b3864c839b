// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The panel at the right of the workbench that shows and edits the selected part or wire.

#include <QFrame>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "live/live_runner.h"

class QLabel;
class QVBoxLayout;

namespace vw {
struct EditorState;
class EditorStore;
}  // namespace vw

namespace vw::lab {

class Inspector : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 300;
  Inspector(EditorStore& editor, QWidget* parent = nullptr);

  // Rebuilds for a new selection; otherwise only refreshes the values shown.
  void showState(const EditorState& state);
  // The running microcontrollers' pins, shown with the next state.
  void setChipActivity(std::vector<live::ChipActivity> chips) { chips_ = std::move(chips); }
  // "Wire inspector", "Component inspector".
  QString heading() const { return accessibleName(); }

 private:
  using Refresh = std::function<void(const EditorState&)>;
  void rebuild(const EditorState& state);
  void buildWire(const EditorState& state);
  void buildPart(const EditorState& state);
  void buildKindSection(const std::string& kind);
  // The chips' live readouts; false for any other kind.
  bool buildChipSection(const std::string& kind);
  // The starter-kit kinds' sections; false for any other kind.
  bool buildKitSection(const std::string& kind);
  // A caption over a slider that edits a number property of the selected part.
  void addPropSlider(const QString& title, const std::string& prop, double minimum,
                     double maximum, bool logarithmic, double fallback,
                     const std::function<QString(double)>& text);
  // A caption over a number field that edits a number property of the selected part.
  void addPropNumber(const QString& title, const std::string& prop, double minimum,
                     double maximum, double fallback, const QString& unit);
  // A check box that edits a flag property of the selected part.
  void addPropFlag(const QString& title, const std::string& prop);
  void buildRatings(const std::string& kind);
  void buildConnections(const EditorState& state);
  // A microcontroller's pins as its firmware runs: mode, level, PWM duty and frequency.
  void buildPinTable();
  // Runs now and on every later state of the same selection.
  void onRefresh(Refresh refresh, const EditorState& state);
  // The name under which the editor folds typing into one undo step: the field and its part.
  std::string typingField(std::string_view field) const;

  EditorStore& editor_;
  QWidget* content_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  std::string shownKey_;
  std::vector<Refresh> refreshes_;
  std::vector<live::ChipActivity> chips_;
};

}  // namespace vw::lab
