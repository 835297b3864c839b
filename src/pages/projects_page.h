// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The projects page at "/projects": search, status filter, inline rename, open, results and
// delete.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "model/workspace_store.h"
#include "navigation/page.h"
#include "widgets/inline_edit_watch.h"
#include "widgets/ui_kit.h"

class QGridLayout;

namespace vw::app {

class ProjectsPage : public WorkspacePage {
  Q_OBJECT

 public:
  ProjectsPage(PageContext& context, QWidget* parent = nullptr);

  SearchField* searchField() const { return search_; }
  QComboBox* statusFilter() const { return filter_; }
  // The ids of the rows shown, top to bottom.
  const std::vector<std::string>& shownIds() const { return shownIds_; }
  // The name field of the row being renamed; none when no name is being edited.
  QLineEdit* nameEditor() const { return editor_; }

  void startRename(const std::string& id);
  void deleteProject(const std::string& id);
  // A name being typed is saved, as leaving its field would.
  void finishPendingEdits() override;

 protected:
  void routeShown(const Route& route) override;

 private:
  void rebuild();
  QWidget* nameCell(const Project& project);
  QWidget* actionsCell(const Project& project);
  // Ends the edit; with `save`, a non-empty trimmed name renames the project.
  void finishRename(bool save);

  Subscription subscription_;
  SearchField* search_ = nullptr;
  QComboBox* filter_ = nullptr;
  Card* results_ = nullptr;
  QLabel* empty_ = nullptr;
  QWidget* table_ = nullptr;
  QGridLayout* grid_ = nullptr;
  std::vector<std::string> shownIds_;
  // The row whose name is being edited, and what has been typed so far.
  std::optional<std::string> editingId_;
  QString editText_;
  QLineEdit* editor_ = nullptr;
  InlineEditWatch renameWatch_;  // Enter, Escape and leaving the name field
};

}  // namespace vw::app
