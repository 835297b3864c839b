// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Simulation Results": the verdict, figures, waveforms, measurements, warnings, checks and the
// report of a circuit's present result (not of a stored run): the editor's when the page is
// about the project in the editor (or none), else the project's own circuit run on its own.

#include <QWidget>
#include <memory>
#include <optional>

#include "editor/editor_state.h"
#include "editor/results_report.h"
#include "model/axis_ticks.h"
#include "model/workspace_store.h"
#include "navigation/page.h"
#include "sim/transient.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace vw::app {

class Card;
class PageButton;
class TransientJob;

// The supply voltage and current of the circuit's power-on transient, drawn as two lines over a
// 600 × 240 plot area with a time axis below, a volts axis on the left and a linear current axis
// on the right; until the transient is computed, the present operating point as flat lines.
class WaveformPlot : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformPlot(QWidget* parent = nullptr);
  void setSupply(bool powerOn, double volts, double amperes);
  // The run's first probe is the positive clip's hole; none shows the operating point.
  void setTransient(std::shared_ptr<const TransientResult> run);
  const TransientResult* transient() const { return run_.get(); }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

  // The points of the two lines in plot units, for drawing and for checks.
  static QPolygonF voltageLine(bool powerOn, double volts, const TransientResult* run);
  static QPolygonF currentLine(double amperes, const TransientResult* run);
  // The current axis: from 0 to a round value at or above the run's (or the present) peak.
  static LinearAxis currentAxis(double amperes, const TransientResult* run);

  // A tick label as drawn: its axis, its text and the plot-unit point of its tick.
  enum class Axis { Volts, Current, Time };
  struct TickLabel {
    Axis axis;
    QString text;
    QPointF at;
  };
  // The labels of the three axes as the plot draws them (no time axis before a run is known).
  std::vector<TickLabel> tickLabels() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool powerOn_ = false;
  double volts_ = 0;
  double amperes_ = 0;
  std::shared_ptr<const TransientResult> run_;
};

class ResultsPage : public Page {
  Q_OBJECT

 public:
  ResultsPage(PageContext& context, QWidget* parent = nullptr);

  QString title() const;
  QString status() const;
  QString reportText() const;
  void selectTab(int index);
  int currentTab() const;

  static const QStringList& tabNames();

 protected:
  void routeShown(const Route& route) override;
  void showEvent(QShowEvent* event) override;

 private:
  ReportSubject subject() const;
  // The state shown: the editor's, or the standalone run of another project's circuit.
  std::shared_ptr<const EditorState> shownState() const;
  // Runs the routed project's circuit on its own when it is not the editor's and has changed.
  void followProject();
  QString editorPath() const;
  void refresh();
  void downloadReport();
  void share();
  // Starts the power-on transient of the editor's circuit when it changed since the last one.
  void followTransient();

  QString projectId_;
  std::optional<CircuitRecord> ownCircuit_;  // the other project's circuit last run
  std::shared_ptr<const EditorState> ownRun_;
  Subscription editorSubscription_;
  Subscription workspaceSubscription_;

  QLabel* heading_ = nullptr;
  Card* banner_ = nullptr;
  QLabel* bannerIcon_ = nullptr;
  QLabel* bannerTitle_ = nullptr;
  QLabel* bannerLine_ = nullptr;
  QLabel* figureSupply_ = nullptr;
  QLabel* figureCurrent_ = nullptr;
  QLabel* figureCounts_ = nullptr;
  QLabel* figureStatus_ = nullptr;
  std::vector<PageButton*> tabButtons_;
  QStackedWidget* tabs_ = nullptr;
  WaveformPlot* plot_ = nullptr;
  QLabel* plotSpan_ = nullptr;
  TransientJob* transientJob_ = nullptr;
  std::optional<std::pair<CircuitRecord, bool>> transientOf_;  // circuit and power switch
  QVBoxLayout* measurements_ = nullptr;
  QVBoxLayout* warnings_ = nullptr;
  QVBoxLayout* checks_ = nullptr;
  QPlainTextEdit* logs_ = nullptr;
  QVBoxLayout* quickStats_ = nullptr;
};

}  // namespace vw::app
