// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 3D working area of the lab: the stage, prepared on first use, under the bench overlay
// (toolbar, inspector, output monitor, readouts) and the placement guide.

#include <QPointer>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "editor/editor_state.h"
#include "editor/placement_preview.h"
#include "model/profile.h"
#include "render/stage_widget.h"
#include "scene/board_overlay.h"
#include "scene/stage.h"
#include "sim/breadboard_checks.h"

class QLabel;

namespace vw {
class Board;
class EditorStore;
}  // namespace vw

namespace vw::lab {

class BenchToolbar;
class ChecksPanel;
class Inspector;
class LiveBench;
class OutputMonitor;
class PlacementGuide;
class ProbeReadout;
class VoltageLegend;
class ScopePanel;
class TimeBar;
class WarningBox;

// The hole a drop at `point` (pixels from the surface's top-left corner) lands on, projected
// with the stage's initial camera whatever the camera shows now.
std::optional<std::string> projectDrop(const Board& board, QSizeF surface, QPointF point);

// The stage's input for an editor state.
StageInput stageInputFor(const EditorState& state);

class Workbench : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kEdge = 16;
  static constexpr int kPanelTop = 85;
  static constexpr int kWideMargin = 370;

  Workbench(EditorStore& editor, QWidget* parent = nullptr);
  ~Workbench() override;

  void showState(std::shared_ptr<const EditorState> state);
  // Null until the stage has been prepared.
  StageWidget* stage() const { return stage_; }
  bool stageReady() const { return stageReady_; }
  void cameraCommand(const QString& type, bool active = false);
  // The "3D quality" preference, for this stage and any made later.
  void setQualityChoice(RenderQuality choice);

  bool monitorOpen() const { return monitorOpen_; }
  void setMonitorOpen(bool open);
  bool checksOpen() const { return checksOpen_; }
  void setChecksOpen(bool open);
  // The breadboard checks of the state shown, updated after every evaluation.
  const std::vector<Finding>& findings() const { return *findings_; }
  // Selects what a finding names, marks its holes and turns the view to them.
  void showFinding(int index);
  // Applies a finding's mend as one undo step.
  void fixFinding(int index);
  const std::vector<std::string>& markedHoles() const { return markedHoles_; }
  // The voltage overlay: strips tinted by voltage, with its legend.
  bool voltagesShown() const { return voltagesShown_; }
  void setVoltagesShown(bool shown);
  // What lies over the board now: the strip voltages (with the overlay on) and the net of the
  // hovered hole or of the selected wire.
  const BoardOverlay& overlay() const { return overlay_; }
  bool scopeOpen() const { return scopeOpen_; }
  void setScopeOpen(bool open);
  ScopePanel* scope() const { return scope_; }
  // Places the tool's part at the hole under a point of this widget; false when it finds none.
  bool dropTool(const QString& tool, QPoint at);
  // A palette drag of the current tool over a point of this widget: the part's ghost stands
  // where the drop would put it (nowhere off the board) until the drag ends.
  void previewDrop(QPoint at);
  void endDropPreview();
  const PlacementPreview& placementPreview() const { return preview_; }

  // The bench running in time while the supply is on.
  LiveBench* live() const { return live_; }
  // Made with the first frame of a bench that runs in time; null until then.
  TimeBar* timeBar() const { return timeBar_; }
  // Pauses or resumes a running bench; false when nothing runs.
  bool togglePause();
  // What the views show: the editor's state with the running values while the bench runs.
  const EditorState* shownState() const { return shown_ ? shown_.get() : state_.get(); }

  BenchToolbar* toolbar() const { return toolbar_; }
  Inspector* inspector() const { return inspector_; }
  // Made the first time it opens; null until then.
  OutputMonitor* monitor() const { return monitor_; }
  PlacementGuide* guide() const { return guide_; }
  ProbeReadout* probe() const { return probe_; }
  ChecksPanel* checks() const { return checks_; }
  VoltageLegend* legend() const { return legend_; }
  WarningBox* warning() const { return warning_; }
  // The right margin the probe readout and the guide keep now (16, or 370 beside a panel).
  int rightMargin() const { return int(margin_); }

 signals:
  // Preparing or drawing the stage failed; the page shows its fallback.
  void failed(const QString& message);
  // The link under "Opening the bench…" asks for the 2D schematic instead.
  void schematicRequested();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void prepareStage();
  void layoutOverlay();
  // The output monitor, with its sketch editor and serial tabs, costs the start of every lab:
  // it is made when first opened.
  void ensureMonitor();
  // The time bar, with its slow-motion choice, likewise waits for a bench that runs in time.
  void ensureTimeBar();
  void refreshPanels();
  void refreshChecks();
  void pushStageInput(StageWidget::InputChange change = StageWidget::InputChange::Edit);
  void refreshOverlay();
  // The strips' voltage tints and the key, from the values shown.
  void refreshVoltageTints();
  // A new frame of the running bench: the views show its values.
  void showFrame();
  void refreshShown();

  EditorStore& editor_;
  std::shared_ptr<const EditorState> state_;
  StageWidget* stage_ = nullptr;
  bool stageReady_ = false;
  QWidget* placeholder_ = nullptr;
  QWidget* dim_ = nullptr;
  BenchToolbar* toolbar_ = nullptr;
  Inspector* inspector_ = nullptr;
  OutputMonitor* monitor_ = nullptr;
  PlacementGuide* guide_ = nullptr;
  ProbeReadout* probe_ = nullptr;
  WarningBox* warning_ = nullptr;
  ChecksPanel* checks_ = nullptr;
  bool monitorOpen_ = false;
  bool checksOpen_ = false;
  std::shared_ptr<const std::vector<Finding>> findings_ = std::make_shared<std::vector<Finding>>();
  std::shared_ptr<const SimulationResult> checkedSim_;  // the result the findings belong to
  std::vector<std::string> markedHoles_;
  VoltageLegend* legend_ = nullptr;
  bool voltagesShown_ = false;
  BoardOverlay overlay_;
  std::optional<std::string> dragHole_;  // the hole a palette drag is over
  PlacementPreview preview_;
  std::shared_ptr<const SimulationResult> tintedSim_;  // the result the strip tints show
  ScopePanel* scope_ = nullptr;
  bool scopeOpen_ = false;
  LiveBench* live_ = nullptr;
  TimeBar* timeBar_ = nullptr;
  std::shared_ptr<const EditorState> shown_;  // state_ with the running values, while running
  bool moveMode_ = false;  // sent to the stage whenever one is prepared
  RenderQuality quality_ = RenderQuality::Automatic;
  double margin_ = kEdge;
  QVariantAnimation slide_;
};

}  // namespace vw::lab
