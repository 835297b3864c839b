// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reports page at "/reports": the workspace's figures, every project with its status, the
// summary report download and each project's export.

#include <QLabel>

#include "model/workspace_store.h"
#include "navigation/page.h"

namespace vw::app {

class ReportsPage : public WorkspacePage {
  Q_OBJECT

 public:
  ReportsPage(PageContext& context, QWidget* parent = nullptr);

  void downloadReport();
  void exportProject(const std::string& id);

 protected:
  void routeShown(const Route& route) override;

 private:
  void refresh();
  // Asks where to save and writes the text there; tells the user when it cannot be written.
  void saveJson(const QString& suggestedName, const std::string& text);

  Subscription subscription_;
  QLabel* projects_ = nullptr;
  QLabel* totalRuns_ = nullptr;
  QLabel* successRate_ = nullptr;
  QLabel* warningsFails_ = nullptr;
  QVBoxLayout* list_ = nullptr;
};

}  // namespace vw::app
