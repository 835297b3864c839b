// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Simulation Results": the verdict, figures, waveforms, measurements, warnings, checks and the
// report of the editor's present circuit and result (not of a stored run).

#include <QWidget>

#include "app/page.h"
#include "editor/results_report.h"
#include "model/workspace_store.h"

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QVBoxLayout;

namespace vw::app {

class Card;
class PageButton;

// The supply voltage and current drawn as two lines over a 600 × 240 plot area.
class WaveformPlot : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformPlot(QWidget* parent = nullptr);
  void setSupply(bool powerOn, double volts, double amperes);
  QSize sizeHint() const override { return {600, 240}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return width * 240 / 600; }

  // The points of the two lines in plot units, for drawing and for checks.
  static QPolygonF voltageLine(bool powerOn, double volts, double amperes);
  static QPolygonF currentLine(double amperes);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  bool powerOn_ = false;
  double volts_ = 0;
  double amperes_ = 0;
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

 private:
  ReportSubject subject() const;
  QString editorPath() const;
  void refresh();
  void downloadReport();
  void share();

  QString projectId_;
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
  QVBoxLayout* measurements_ = nullptr;
  QVBoxLayout* warnings_ = nullptr;
  QVBoxLayout* checks_ = nullptr;
  QPlainTextEdit* logs_ = nullptr;
  QVBoxLayout* quickStats_ = nullptr;
};

}  // namespace vw::app
