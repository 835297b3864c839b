// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulations page at "/simulations": the history of recorded runs, searchable.

#include <QLabel>

#include "model/workspace_store.h"
#include "navigation/page.h"
#include "widgets/ui_kit.h"

namespace vw::app {

class SimulationsPage : public WorkspacePage {
  Q_OBJECT

 public:
  SimulationsPage(PageContext& context, QWidget* parent = nullptr);

  SearchField* searchField() const { return search_; }
  // The runs listed, top to bottom.
  const std::vector<std::string>& shownRunIds() const { return shownRunIds_; }

 protected:
  void routeShown(const Route& route) override;

 private:
  void rebuild();

  Subscription subscription_;
  QLabel* passed_ = nullptr;
  QLabel* warnings_ = nullptr;
  QLabel* failed_ = nullptr;
  SearchField* search_ = nullptr;
  QVBoxLayout* list_ = nullptr;
  QLabel* empty_ = nullptr;
  std::vector<std::string> shownRunIds_;
};

}  // namespace vw::app
