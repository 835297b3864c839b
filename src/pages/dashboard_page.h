// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dashboard at "/": counts, recent projects, the week's verdicts, the activity feed, quick
// actions and the project import.

#include <QLabel>

#include "model/workspace_store.h"
#include "navigation/page.h"
#include "widgets/icons.h"

namespace vw::app {

class RingChart;

class DashboardPage : public WorkspacePage {
  Q_OBJECT

 public:
  DashboardPage(PageContext& context, QWidget* parent = nullptr);

  // The quick actions, also reachable by tests.
  void newProject();
  void importCircuit();
  void runSimulation();

 protected:
  void routeShown(const Route& route) override;
  void themeChanged() override;

 private:
  struct StatCard {
    QLabel* value = nullptr;
    QLabel* change = nullptr;
  };

  StatCard addStatCard(QLayout* row, const QString& label, Icon icon, const QColor& tint,
                       const QString& target);
  QWidget* buildSummaryCard();
  void refresh();
  void openProject(const std::string& id);

  Subscription subscription_;
  StatCard projects_;
  StatCard runs_;
  StatCard successRate_;
  StatCard components_;
  QVBoxLayout* recentList_ = nullptr;
  QVBoxLayout* activityList_ = nullptr;
  RingChart* ring_ = nullptr;
  QLabel* passedLegend_ = nullptr;
  QLabel* warningsLegend_ = nullptr;
  QLabel* failedLegend_ = nullptr;
};

}  // namespace vw::app
