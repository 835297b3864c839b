// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/projects_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <algorithm>

#include "model/project_file.h"
#include "widgets/theme.h"

namespace vw::app {
namespace {

// Index 0 means "no filter". The other entries are compared verbatim with each project's status
// text, so their spelling must match the stored statuses exactly.
const QStringList kStatusChoices = {"All statuses", "Pass", "Warning", "Failed", "Draft"};

QString projectText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// renameWatch_ reports every end of an inline edit through finishRename, passing whether to save.
ProjectsPage::ProjectsPage(PageContext& context, QWidget* parent)
    : WorkspacePage(context, "Projects", "Open, create, rename, or remove breadboard lab projects.",
                    parent),
      renameWatch_([this](bool save) { finishRename(save); }) {
  auto* newButton = new PageButton("New Project", ButtonKind::Primary, Icon::Plus, this);
  newButton->setAutoDefault(true);
  connect(newButton, &QPushButton::clicked, this, [this] {
    // The new project's id, returned by createProject, is used to open the editor on it straight
    // away.
    context_.router.navigate("/editor/" + projectText(context_.app.workspace.createProject().id));
  });
  addHeaderAction(newButton);

  auto* controls = new QHBoxLayout();
  controls->setSpacing(12);
  search_ = new SearchField("Search projects...", this);
  controls->addWidget(search_, 1);
  filter_ = new QComboBox(this);
  filter_->addItems(kStatusChoices);
  filter_->setAccessibleName("Status filter");
  filter_->setMinimumWidth(160);
  controls->addWidget(filter_);
  body()->addLayout(controls);

  results_ = new Card({}, this);
  empty_ = makeText("No projects match. Create a new one to get started.", "muted", results_);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMinimumHeight(80);
  results_->content()->addWidget(empty_);
  table_ = new QWidget(results_);
  grid_ = new QGridLayout(table_);
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setHorizontalSpacing(16);
  grid_->setVerticalSpacing(10);
  grid_->setColumnStretch(0, 1);
  results_->content()->addWidget(table_);
  body()->addWidget(results_);

  // Typing in the search field, changing the status filter and any workspace change all lead to
  // the same full rebuild. The workspace subscription is kept in subscription_ for as long as the
  // page exists.
  connect(search_, &QLineEdit::textChanged, this, &ProjectsPage::rebuild);
  connect(filter_, &QComboBox::currentIndexChanged, this, &ProjectsPage::rebuild);
  subscription_ = context_.app.workspace.subscribe([this] { rebuild(); });
  rebuild();
}

void ProjectsPage::routeShown(const Route&) { rebuild(); }

// Filters the workspace's projects, orders them newest first, then redraws every row of the grid
// from scratch. It also keeps an inline rename alive across the redraw, or drops it when its row
// is no longer listed.
void ProjectsPage::rebuild() {
  const auto state = context_.app.workspace.state();
  // With an empty needle, QString::contains("") is true for every string, so the search lets every
  // project through.
  const QString needle = search_->text().trimmed().toLower();
  const QString status = filter_->currentIndex() > 0 ? filter_->currentText() : QString();

  std::vector<const Project*> shown;
  for (const Project& project : state->projects) {
    // A project passes if its status matches the chosen one, and the needle occurs
    // case-insensitively in either its name or its description.
    if (!status.isEmpty() && projectText(project.status) != status) continue;
    if (!projectText(project.name).toLower().contains(needle) &&
        !projectText(project.description).toLower().contains(needle))
      continue;
    shown.push_back(&project);
  }
  // stable_sort keeps workspace order among projects with equal updatedAt. For example, two
  // projects both updated at the same millisecond stay in the order the store lists them.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Project* a, const Project* b) { return a->updatedAt > b->updatedAt; });

  // The row being renamed stays in edit while it is still listed; its old field goes quietly.
  renameWatch_.watch(nullptr);
  // editor_ is set again only by nameCell, and only when the edited row is drawn in this pass.
  // Until then it must not point at a field that is about to be removed with the grid.
  editor_ = nullptr;
  // When the edited project was filtered out or deleted, the edit ends without saving. A later
  // rename starts again from the stored name.
  if (editingId_ && std::none_of(shown.begin(), shown.end(),
                                 [&](const Project* p) { return p->id == *editingId_; }))
    editingId_.reset();

  clearLayout(grid_);
  shownIds_.clear();
  // Exactly one of the two is visible: the "no projects" message or the grid.
  empty_->setVisible(shown.empty());
  table_->setVisible(!shown.empty());
  if (shown.empty()) return;

  auto place = [this](QWidget* cell, int row, int column, Qt::Alignment align = {},
                      int columns = 1) {
    grid_->addWidget(cell, row, column, 1, columns, align);
    if (table_->isVisible()) cell->show();  // at once, so the name field can take the focus
  };
  const char* headings[] = {"Name", "Status", "Updated", "Actions"};
  // Row 0 holds the headings, and each project then uses two grid rows: a full-width divider, then
  // its cells. For example, the first project has its divider on row 1 and cells on row 2, and the
  // second has row 3 and row 4.
  for (int column = 0; column < 4; ++column)
    place(makeText(headings[column], "label", table_), 0, column, Qt::AlignLeft);

  int row = 1;
  for (const Project* project : shown) {
    auto* divider = new QFrame(table_);
    divider->setProperty("kind", "divider");
    divider->setFixedHeight(1);
    place(divider, row++, 0, {}, 4);
    place(nameCell(*project), row, 0, Qt::AlignVCenter);
    place(new StatusPill(projectText(project->status), dark(), table_), row, 1, Qt::AlignVCenter);
    place(makeText(relativeTimeText(project->updatedAt), "muted", table_), row, 2,
          Qt::AlignVCenter);
    place(actionsCell(*project), row, 3, Qt::AlignVCenter);
    // shownIds_ matches the rows' top-to-bottom order, because the grid is filled in the sorted
    // order.
    shownIds_.push_back(project->id);
    ++row;
  }
  refreshIcons(table_, dark());
  // Focus and select-all happen after every row exists, so typing immediately replaces the whole
  // name.
  if (editor_) {
    editor_->setFocus(Qt::OtherFocusReason);
    editor_->selectAll();
  }
}

// Returns one of two cell shapes: an editable name field with save and cancel buttons for the row
// being renamed, or the name label with a pencil button and an optional description.
QWidget* ProjectsPage::nameCell(const Project& project) {
  auto* cell = new QWidget(table_);
  auto* layout = new QVBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  const std::string id = project.id;

  // Comparing the optional with a string is false when no edit is in progress.
  if (editingId_ == id) {
    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    // The field starts from editText_, not the stored name, so text typed so far survives rebuilds
    // caused by other changes. textEdited fires only on user edits, which keeps editText_ equal to
    // what the user typed.
    editor_ = new QLineEdit(editText_, cell);
    editor_->setAccessibleName("Project name");
    connect(editor_, &QLineEdit::textEdited, this,
            [this](const QString& text) { editText_ = text; });
    renameWatch_.watch(editor_);
    line->addWidget(editor_, 1);
    // A click on either button hands the focus straight back to the field, so pressing
    // "Cancel" does not first save by leaving it.
    auto* save = new IconButton(Icon::Check, "Save name", cell);
    connect(save, &QToolButton::clicked, this, [this] { finishRename(true); });
    auto* cancel = new IconButton(Icon::Cross, "Cancel", cell);
    connect(cancel, &QToolButton::clicked, this, [this] { finishRename(false); });
    for (QWidget* button : {static_cast<QWidget*>(save), static_cast<QWidget*>(cancel)}) {
      button->setFocusPolicy(Qt::ClickFocus);
      button->setFocusProxy(editor_);
    }
    line->addWidget(save);
    line->addWidget(cancel);
    layout->addLayout(line);
    return cell;
  }

  auto* line = new QHBoxLayout();
  line->setSpacing(4);
  QLabel* name = makeText(projectText(project.name), "title", cell);
  name->setWordWrap(true);  // only names too long for one line wrap
  name->ensurePolished();
  // The minimum width is the text's width plus 8 px, capped at 320. For example, a 150 px name
  // gets 158 and stays on one line, while a 500 px name gets 320 and wraps.
  name->setMinimumWidth(std::min(name->fontMetrics().horizontalAdvance(name->text()) + 8, 320));
  line->addWidget(name);
  auto* rename = new IconButton(Icon::Pencil, "Rename project", cell);
  connect(rename, &QToolButton::clicked, this, [this, id] { startRename(id); });
  line->addWidget(rename, 0, Qt::AlignVCenter);
  line->addStretch(1);
  layout->addLayout(line);
  if (!project.description.empty()) {
    QLabel* description = makeText(projectText(project.description), "muted", cell);
    description->setWordWrap(true);
    layout->addWidget(description);
  }
  return cell;
}

QWidget* ProjectsPage::actionsCell(const Project& project) {
  auto* cell = new QWidget(table_);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // The lambdas keep copies of the id and path, because they run on clicks long after this call
  // and after the Project reference is gone.
  const std::string id = project.id;
  const QString path = projectText(id);
  auto add = [&](Icon icon, const QString& title, auto action) {
    auto* button = new IconButton(icon, title, cell);
    connect(button, &QToolButton::clicked, this, action);
    layout->addWidget(button);
  };
  add(Icon::Pencil, "Rename", [this, id] { startRename(id); });
  add(Icon::OpenFolder, "Open in editor",
      [this, path] { context_.router.navigate("/editor/" + path); });
  add(Icon::Play, "Run / results", [this, path] { context_.router.navigate("/results/" + path); });
  add(Icon::Trash, "Delete project", [this, id] { deleteProject(id); });
  return cell;
}

// Starting a rename on the row already being edited does nothing. If another row is mid-edit, its
// text is saved first. An id the workspace no longer knows leaves the page unchanged.
void ProjectsPage::startRename(const std::string& id) {
  if (editingId_ == id) return;
  if (editingId_) finishRename(true);  // like leaving the other row's field
  const auto project = context_.app.workspace.getProject(id);
  if (!project) return;
  // This is set only after the possible save, because finishRename clears editingId_.
  editingId_ = id;
  editText_ = projectText(project->name);
  rebuild();
}

void ProjectsPage::finishPendingEdits() { finishRename(true); }

// editingId_ is cleared before the rename, so the rebuild triggered by the workspace's
// notification draws the row without an editor. With save false, or a name that is empty after
// trimming, nothing is stored and the old name is redrawn.
void ProjectsPage::finishRename(bool save) {
  if (!editingId_) return;
  const std::string id = *editingId_;
  const std::string name = trimText(editText_.toStdString());
  editingId_.reset();
  if (save && !name.empty())
    context_.app.workspace.renameProject(id, name);  // notifies, and so rebuilds
  else
    rebuild();
}

// Asks before deleting, quoting the current name. The row disappears through the workspace
// subscription, not here. An id that is already gone, or a declined question, changes nothing.
void ProjectsPage::deleteProject(const std::string& id) {
  const auto project = context_.app.workspace.getProject(id);
  if (!project) return;
  const QString question = "Delete project “" + projectText(project->name) + "”?";
  if (context_.app.dialogs.confirm(question)) context_.app.workspace.deleteProject(id);
}

}  // namespace vw::app
