// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/lab_page.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "editor/editor_store.h"
#include "lab/help_window.h"
#include "lab/lab_rules.h"
#include "lab/lab_style.h"
#include "lab/palette.h"
#include "lab/palette_sidebar.h"
#include "lab/panels/output_monitor.h"
#include "lab/panels/scope_panel.h"
#include "lab/workbench.h"
#include "model/catalogue.h"
#include "model/profile.h"
#include "model/workspace_store.h"
#include "pages/arduino_examples.h"
#include "schematic_view/schematic_view.h"
#include "sim/verdict.h"
#include "widgets/icons.h"
#include "widgets/ui_kit.h"

namespace vw::lab {
namespace {

// Width thresholds in pixels for applyWidthRules. Below 640 the save note and view switch hide,
// below 1024 the eight tool buttons hide, and below 1280 Reset and Fit hide.
constexpr int kNarrowWidth = 640;
constexpr int kToolsWidth = 1024;
constexpr int kResetWidth = 1280;

// Ink colour for every icon in the top bar except Run Simulation, whose icon is drawn in white.
const QColor kIconInk("#cbd5e1");

// The project title, cut with an ellipsis when it does not fit.
class ElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // A minimum width of 40 lets the layout squeeze the title far below its text width; paintEvent
  // then elides the text instead of clipping it.
  QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

 protected:
  // Paints the elided string itself, so text() keeps the full title that refreshTitle also puts in
  // the tooltip.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, width()));
  }
};

// The shared setup for icon buttons in the bar. The title is both tooltip and accessible name, and
// the "kind" property gives style sheets something to match. StrongFocus makes the button
// reachable by Tab as well as by click.
QToolButton* barButton(const QIcon& icon, const QString& title, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setIconSize(QSize(18, 18));
  button->setToolTip(title);
  button->setAccessibleName(title);
  button->setProperty("kind", "bar");
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

// A centred notice on the lab's dark background.
QWidget* notice(const QString& caption, const QString& heading, const QString& text,
                QWidget* parent) {
  // The outer area carries the gradient, and its centred column holds a card at most 460 px wide
  // with the caption in upper case, the heading and the wrapped body. Each style rule is keyed to
  // an object name so it does not spread to child widgets.
  auto* area = new QWidget(parent);
  area->setObjectName("labNotice");
  // A plain QWidget paints a style sheet background only with this attribute set.
  area->setAttribute(Qt::WA_StyledBackground);
  area->setStyleSheet(
      "QWidget#labNotice { background: qradialgradient(cx:0.5, cy:0.5, radius:0.8, fx:0.5, fy:0.5,"
      " stop:0 #0f1b2e, stop:1 #07101e); }");
  auto* column = new QVBoxLayout(area);
  column->setAlignment(Qt::AlignCenter);
  auto* card = new QFrame(area);
  card->setObjectName("noticeCard");
  card->setMaximumWidth(460);
  card->setStyleSheet(
      "QFrame#noticeCard { background: rgba(15, 23, 42, 0.92); border: 1px solid #1e293b;"
      "border-radius: 14px; }");
  auto* inner = new QVBoxLayout(card);
  inner->setContentsMargins(24, 20, 24, 22);
  inner->setSpacing(8);
  auto* cap = new QLabel(caption.toUpper(), card);
  cap->setProperty("kind", "caption");
  inner->addWidget(cap);
  auto* head = new QLabel(heading, card);
  head->setStyleSheet("color: #f8fafc; font-size: 18px; font-weight: 700;");
  inner->addWidget(head);
  auto* body = new QLabel(text, card);
  body->setWordWrap(true);
  body->setStyleSheet("color: #94a3b8;");
  inner->addWidget(body);
  column->addWidget(card);
  return area;
}

// An area that shows a short note until the view it hosts is added to its layout.
QWidget* placeholderArea(const QString& note, QWidget* parent) {
  // The note is named "placeholderNote" so hostView can find and hide it. Zero margins let the
  // hosted view fill the whole area.
  auto* area = new QWidget(parent);
  auto* column = new QVBoxLayout(area);
  column->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(note, area);
  label->setObjectName("placeholderNote");
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet("color: #94a3b8;");
  column->addWidget(label);
  return area;
}

// Puts the view in place of the area's note.
void hostView(QWidget* area, QWidget* view) {
  // Only a direct child with that name is looked for; an area without one simply gets the view.
  // The view is appended below anything already in the column, such as the export bar added in
  // updateMainArea.
  if (auto* note = area->findChild<QLabel*>("placeholderNote", Qt::FindDirectChildrenOnly))
    note->hide();
  area->layout()->addWidget(view);
  view->show();
}

// True only when a touchscreen is present and no mouse or touchpad is. A laptop with both a
// touchscreen and a touchpad therefore counts as having a fine pointer. The result feeds
// isMobileDevice in updateMainArea.
bool coarsePointerOnly() {
  bool touch = false, mouse = false;
  for (const QInputDevice* device : QInputDevice::devices()) {
    if (device->type() == QInputDevice::DeviceType::TouchScreen) touch = true;
    if (device->type() == QInputDevice::DeviceType::Mouse ||
        device->type() == QInputDevice::DeviceType::TouchPad)
      mouse = true;
  }
  return touch && !mouse;
}

}  // namespace

LabPage::LabPage(app::PageContext& context, QWidget* parent) : Page(context, parent) {
  setObjectName("labPage");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(labStyleSheet());
  setAcceptDrops(true);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // The width rules hide top bar controls, so the bar's content never sets the page's width.
  column->setSizeConstraint(QLayout::SetNoConstraint);
  // The bar keeps a fixed kTopBarHeight, and its controls are all built by buildTopBar before it
  // joins the column.
  topBar_ = new QWidget(this);
  topBar_->setObjectName("labTopBar");
  topBar_->setAttribute(Qt::WA_StyledBackground);
  topBar_->setFixedHeight(kTopBarHeight);
  buildTopBar(topBar_);
  column->addWidget(topBar_);

  auto* row = new QHBoxLayout();
  row->setSpacing(0);
  // A tool chosen in the palette goes through chooseTool, which also leaves move mode. A chosen
  // board goes straight to the editor store.
  palette_ = new PaletteSidebar(this);
  connect(palette_, &PaletteSidebar::toolChosen, this, &LabPage::chooseTool);
  connect(palette_, &PaletteSidebar::boardChosen, this,
          [this](const QString& id) { context_.app.editor.setBoard(id.toStdString()); });
  row->addWidget(palette_);
  // The stack holds four pages: the workbench host, the mobile notice, the schematic host and the
  // fallback host. Only updateMainArea and showFailure pick the current one.
  main_ = new QStackedWidget(this);
  main_->setObjectName("labMain");
  main_->setAttribute(Qt::WA_StyledBackground);
  // The host persists while the Workbench inside it is deleted and rebuilt across visits and view
  // switches.
  workbenchHost_ = new QWidget(main_);
  auto* hostLayout = new QVBoxLayout(workbenchHost_);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  mobileNotice_ = notice(
      "Circuit Lab", "Not available on mobile",
      "The circuit simulator needs a larger screen and precise pointer input for placing parts, "
      "routing wires, and running the bench. Open this page on a desktop or laptop to use Circuit "
      "Lab.",
      main_);
  // The 2D view and the fallback drawing are prepared the first time they are needed.
  schematicHost_ = placeholderArea(QString::fromUtf8("Loading schematic\u2026"), main_);
  fallbackHost_ = placeholderArea(QString(), main_);
  main_->addWidget(workbenchHost_);
  main_->addWidget(mobileNotice_);
  main_->addWidget(schematicHost_);
  main_->addWidget(fallbackHost_);
  row->addWidget(main_, 1);
  column->addLayout(row, 1);

  // The guard ends kLoadingGuardMs after a load. Edits that arrived during it were only flagged,
  // and are saved once here; std::exchange reads and clears the flag in one step.
  guardTimer_.setSingleShot(true);
  connect(&guardTimer_, &QTimer::timeout, this, [this] {
    loadingGuard_ = false;
    if (std::exchange(editedDuringGuard_, false)) scheduleAutosave();
  });
  // Single-shot: it saves whichever project is loaded when it fires, and does nothing if none is.
  autosave_.setSingleShot(true);
  connect(&autosave_, &QTimer::timeout, this, [this] {
    if (loadedId_) saveInto(*loadedId_);
  });

  // Both subscriptions are held as members. Editor changes drive autosave, the views and the bar;
  // workspace changes refresh the title, for example after a rename.
  editorSubscription_ = context_.app.editor.subscribe([this] { editorChanged(); });
  workspaceSubscription_ = context_.app.workspace.subscribe([this] { refreshTitle(); });
  // Leaving the editor route saves and tears down. A route change to another editor project is
  // handled by routeShown instead.
  connect(&context_.router, &app::Router::routeChanged, this, [this] {
    if (open_ && context_.router.route().page != app::PageId::Editor) leavePage();
  });
  // An application-wide filter, so shortcuts reach handleKey whichever child has focus; the
  // destructor removes it again.
  qApp->installEventFilter(this);
  // Seeds the comparison in editorChanged, so the state present at construction never counts as an
  // edit.
  previous_ = context_.app.editor.state();
}

LabPage::~LabPage() { qApp->removeEventFilter(this); }

void LabPage::buildTopBar(QWidget* bar) {
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(10, 0, 12, 0);
  row->setSpacing(4);

  // Navigating to "/" ends the page through the routeChanged handler connected in the constructor.
  auto* back = barButton(app::iconSet(app::Icon::ChevronLeft, kIconInk), "Back to Dashboard", bar);
  connect(back, &QToolButton::clicked, this, [this] { context_.router.navigate("/"); });
  row->addWidget(back);
  title_ = new ElidedLabel(bar);
  title_->setObjectName("labTitle");
  row->addWidget(title_, 1);
  saveNote_ = new QLabel(QString::fromUtf8("\u2022 All changes saved"), bar);
  saveNote_->setObjectName("saveNote");
  row->addWidget(saveNote_);
  row->addSpacing(8);

  // The lambdas below capture this reference, so they rely on the store in the page context living
  // as long as the buttons.
  EditorStore& editor = context_.app.editor;
  select_ = barButton(app::iconSet(app::Icon::Pointer, kIconInk), "Select components", bar);
  // A second click while selecting turns tools off and clears the selection. Either way, move mode
  // ends.
  connect(select_, &QToolButton::clicked, this, [this, &editor] {
    if (editor.state()->tool == "select") {
      editor.setTool("none");
      editor.select(std::nullopt);
    } else {
      editor.setTool("select");
    }
    leaveMoveMode();
  });
  delete_ = barButton(app::iconSet(app::Icon::Trash, kIconInk), "Delete components", bar);
  // Mirrors Select: a second click while deleting switches to no tool and clears the selection.
  connect(delete_, &QToolButton::clicked, this, [this, &editor] {
    if (editor.state()->tool == "delete") {
      editor.setTool("none");
      editor.select(std::nullopt);
    } else {
      editor.setTool("delete");
    }
    leaveMoveMode();
  });
  auto* rotate = barButton(
      app::iconSet(app::Icon::RotateClockwise, kIconInk),
      QString::fromUtf8("Rotate selected component 180\u00b0 (pins swap / reverse on the board)"),
      bar);
  rotate->setObjectName("Rotate");
  // Rotation acts on the current selection and leaves the tool and move mode as they are.
  connect(rotate, &QToolButton::clicked, this, [&editor] { editor.rotateSelected(); });
  // Checkable, but refreshTopBar resets the checked state from moveMode_ after each change, so the
  // button always follows the page's flag.
  move_ = barButton(app::iconSet(app::Icon::Move, kIconInk), "Move / pan the board", bar);
  move_->setCheckable(true);
  connect(move_, &QToolButton::clicked, this, &LabPage::toggleMoveMode);
  auto* undo = barButton(app::iconSet(app::Icon::Undo, kIconInk), "Undo", bar);
  connect(undo, &QToolButton::clicked, this, [&editor] { editor.undo(); });
  auto* redo = barButton(app::iconSet(app::Icon::Redo, kIconInk), "Redo", bar);
  connect(redo, &QToolButton::clicked, this, [&editor] { editor.redo(); });
  // Each button does what its title says: the stage's "zoom-in" moves the camera away.
  auto* zoomOut = barButton(app::iconSet(app::Icon::ZoomOut, kIconInk), "Zoom Out", bar);
  connect(zoomOut, &QToolButton::clicked, this, [this] { sendCamera("zoom-in"); });
  auto* zoomIn = barButton(app::iconSet(app::Icon::ZoomIn, kIconInk), "Zoom In", bar);
  connect(zoomIn, &QToolButton::clicked, this, [this] { sendCamera("zoom-out"); });
  // These object names are what topBarControl looks up, and they differ from the tooltips.
  select_->setObjectName("Select");
  delete_->setObjectName("Delete");
  move_->setObjectName("Move");
  undo->setObjectName("Undo");
  redo->setObjectName("Redo");
  zoomOut->setObjectName("Zoom Out");
  zoomIn->setObjectName("Zoom In");
  // applyWidthRules hides this group together below kToolsWidth. Reset, Fit and the view switch
  // follow their own thresholds.
  tools_ = {select_, delete_, rotate, move_, undo, redo, zoomOut, zoomIn};
  for (QWidget* tool : tools_) row->addWidget(tool);

  reset_ = barButton(QIcon(), "Reset camera view", bar);
  reset_->setText("Reset");
  reset_->setObjectName("Reset");
  reset_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(reset_, &QToolButton::clicked, this, [this] { sendCamera("reset-view"); });
  row->addWidget(reset_);
  fit_ = barButton(QIcon(), "Frame the whole circuit (F)", bar);
  fit_->setText("Fit");
  fit_->setObjectName("Fit");
  fit_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(fit_, &QToolButton::clicked, this, [this] { sendCamera("fit"); });
  row->addWidget(fit_);
  // Starts as "2D View"; refreshTopBar flips the text to "3D Lab" while the 2D view is shown.
  viewSwitch_ = barButton(QIcon(), "2D View", bar);
  viewSwitch_->setObjectName("View");
  viewSwitch_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(viewSwitch_, &QToolButton::clicked, this, [this] {
    setViewMode(viewMode_ == ViewMode::ThreeD ? ViewMode::TwoD : ViewMode::ThreeD);
  });
  row->addWidget(viewSwitch_);
  row->addSpacing(6);

  // runSimulation saves, runs, records a verdict and then moves to the results page.
  run_ = new QPushButton(app::iconSet(app::Icon::Play, Qt::white, 14), "Run Simulation", bar);
  run_->setObjectName("Run Simulation");
  run_->setProperty("kind", "run");
  run_->setCursor(Qt::PointingHandCursor);
  connect(run_, &QPushButton::clicked, this, &LabPage::runSimulation);
  row->addWidget(run_);
  // Each example opens as a new project of its own, so the one being edited stays as it is.
  auto* examples = barButton(app::iconSet(app::Icon::Chip, kIconInk), "Open an Arduino example", bar);
  examples->setObjectName("Examples");
  examples->setText("Examples");
  examples->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  examples->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(examples);
  menu->setObjectName("examplesMenu");
  for (const app::ArduinoExample& example : app::arduinoExamples()) {
    QAction* open = menu->addAction(example.name);
    open->setToolTip(example.description);
    connect(open, &QAction::triggered, this, [this, &example] {
      // The new project's route goes through routeShown, whose openProject first saves the project
      // being left.
      const std::string id = app::createProjectFromExample(context_.app.workspace, example);
      context_.router.navigate("/editor/" + QString::fromStdString(id));
    });
  }
  examples->setMenu(menu);
  row->addWidget(examples);
  auto* help = barButton(app::iconSet(app::Icon::Help, kIconInk), "Help", bar);
  help->setObjectName("Help");
  help->setText("Help");
  help->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  connect(help, &QToolButton::clicked, this, &LabPage::openHelp);
  row->addWidget(help);
  auto* share = barButton(app::iconSet(app::Icon::Share, kIconInk), "Share project", bar);
  share->setObjectName("Share");
  share->setText("Share");
  share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  row->addWidget(share);
}

// A recursive search under the bar by object name, such as "Zoom Out" or "Examples"; an unknown
// name yields null.
QWidget* LabPage::topBarControl(const QString& name) const {
  return topBar_->findChild<QWidget*>(name);
}

// ---- Opening, saving and leaving ------------------------------------------------------------

void LabPage::routeShown(const app::Route& route) {
  // True on the first visit and after leavePage, when the page was closed.
  const bool reopening = !open_;
  open_ = true;
  if (workbench_) workbench_->setQualityChoice(storedQuality());  // Settings may have changed it
  // The same project shown again while open: only the title refreshes, so the editor state, camera
  // and pending saves stay untouched.
  if (!reopening && route.projectId == routeId_ && loadedId_ &&
      *loadedId_ == route.projectId.toStdString()) {
    refreshTitle();  // the frame shows the same route again (a theme change)
    return;
  }
  routeId_ = route.projectId;
  // A fresh visit starts in 3D with move mode off and any earlier failure forgotten, so the
  // workbench is built and tried again.
  if (reopening) {
    viewMode_ = ViewMode::ThreeD;
    moveMode_ = false;
    failed_ = false;
    if (help_) help_->close();
  }
  // Other pages open a new project with a tool ready ("/editor/new?tool=led").
  if (route.projectId == "new" && !route.queryValue("tool").isEmpty())
    toolForNewProject_ = route.queryValue("tool").toStdString();
  // For "new" or an unknown id this replaces the route, and the resulting routeShown loads the
  // project under its real id.
  openProject(route.projectId);
  refreshTitle();
  // updateMainArea builds the workbench if needed; editorChanged then pushes the current state
  // into it and into the bar.
  updateMainArea();
  editorChanged();
}

// Without a storage, the preference falls back to Automatic.
RenderQuality LabPage::storedQuality() const {
  KeyValueStore* storage = context_.app.storage;
  return storage ? loadPreferences(*storage).renderQuality : RenderQuality::Automatic;
}

void LabPage::openProject(const QString& id) {
  WorkspaceStore& workspace = context_.app.workspace;
  // An empty id or "new" always creates a project. "new" names it "Untitled Project", while an
  // empty id leaves the name to the store.
  if (id.isEmpty() || id == "new") {
    const Project project = workspace.createProject(
        id == "new" ? std::optional<std::string>("Untitled Project") : std::nullopt);
    openCreated(project);
    return;
  }
  const std::optional<Project> project = workspace.getProject(id.toStdString());
  // An id the workspace does not know also yields a fresh "Untitled Project" instead of an empty
  // bench.
  if (!project) {
    openCreated(workspace.createProject("Untitled Project"));
    return;
  }
  // The old project is saved before loadCircuit replaces the editor's circuit; afterwards its
  // edits could no longer be read.
  if (loadedId_ && *loadedId_ != project->id) saveInto(*loadedId_);
  // The save above already covers any pending autosave. Stopping the timer keeps it from firing
  // while the guard is in force.
  autosave_.stop();
  loadingGuard_ = true;
  guardTimer_.start(kLoadingGuardMs);  // a pending clear of an earlier load is dropped
  // True on the first load or when switching projects. Reloading the same project keeps the tool,
  // search text and probes.
  const bool another = loadedId_ != project->id;
  context_.app.editor.loadCircuit(project->circuit);
  if (another) startClean();
  editedDuringGuard_ = false;  // the load itself is no edit
  loadedId_ = project->id;
  context_.app.editorProjectId = project->id;
  workspace.setActiveProjectId(project->id);
  workspace.touchProject(project->id);
  // A tool from the route is used once and only if it names a part template, the probe or a supply
  // clip; any other value is dropped.
  if (toolForNewProject_) {
    const std::string tool = *std::exchange(toolForNewProject_, std::nullopt);
    if (partTemplate(tool) || tool == "probe" || tool == "psu-positive" || tool == "psu-negative")
      context_.app.editor.setTool(tool);
  }
}

// Another project opens on a clean bench: nothing armed, searched, hovered or scoped in the
// last one carries over (the load itself drops the pending holes, selection and probe).
void LabPage::startClean() {
  EditorStore& editor = context_.app.editor;
  editor.setTool("select");
  editor.setHover(std::nullopt);
  palette_->searchField()->clear();
  if (workbench_) workbench_->scope()->forgetProbes();
}

void LabPage::openCreated(const Project& project) {
  // A workspace too full to take the project refused it (and says so): back to the dashboard,
  // rather than looking for the missing project again and again.
  if (context_.app.workspace.lastActionRefused()) {
    context_.router.replace("/");
    return;
  }
  // The placeholder route is replaced by the project's own, and routeShown then loads it.
  context_.router.replace("/editor/" + QString::fromStdString(project.id));
}

void LabPage::saveInto(const std::string& id) {
  // The project may be gone (deleted elsewhere); the store ignores a save to nothing.
  context_.app.workspace.saveCircuit(id, context_.app.editor.getCircuitSnapshot());
}

// A change is saved at most kAutosaveMs after it was made: further changes join the pending
// save rather than postpone it, so a crash during steady editing loses at most that much.
void LabPage::scheduleAutosave() {
  // For example, an edit at 0 ms starts the timer, an edit at 300 ms leaves it running, and both
  // are saved together at 500 ms.
  if (!autosave_.isActive()) autosave_.start(kAutosaveMs);
}

// Does nothing while closed or with nothing loaded. Otherwise the direct save makes both the
// pending timer and a deferred guard save redundant.
void LabPage::finishPendingEdits() {
  if (!open_ || !loadedId_) return;
  autosave_.stop();
  editedDuringGuard_ = false;
  saveInto(*loadedId_);
}

void LabPage::leavePage() {
  // open_ is cleared first, so editor changes from here on neither schedule saves nor reach the
  // views.
  open_ = false;
  autosave_.stop();
  editedDuringGuard_ = false;
  if (loadedId_) saveInto(*loadedId_);
  // Deleting through the QPointer leaves workbench_ null, which updateMainArea takes as the signal
  // to build a new one.
  if (help_) help_->close();
  // The workbench is built anew on the next visit, with the camera at its initial view.
  if (workbench_) delete workbench_;
}

void LabPage::editorChanged() {
  const auto state = context_.app.editor.state();
  const auto& before = *previous_;
  // Only the board, supply settings, parts and wires count as circuit changes. A change of tool,
  // hover or selection refreshes the views but is never saved.
  const bool circuitChanged =
      state->boardId != before.boardId || state->psuVoltage != before.psuVoltage ||
      state->psuPositive != before.psuPositive || state->psuNegative != before.psuNegative ||
      !(state->parts == before.parts) || !(state->wires == before.wires);
  previous_ = state;
  if (circuitChanged && open_ && loadedId_) {
    // During the guard a change is only flagged; the guard timer's timeout saves it.
    if (loadingGuard_)
      editedDuringGuard_ = true;
    else
      scheduleAutosave();
  }
  // While closed, the state is still recorded in previous_ so the next comparison starts from it,
  // but no view is updated.
  if (!open_) return;
  if (workbench_) workbench_->showState(state);
  palette_->setPlacing(viewMode_ == ViewMode::ThreeD);
  palette_->setState(QString::fromStdString(state->tool), QString::fromStdString(state->boardId),
                     moveMode_);
  refreshTopBar();
}

// ---- Top bar --------------------------------------------------------------------------------

QString LabPage::title() const {
  // The name comes from the project named by the route rather than from loadedId_; labTitle
  // receives no name when that project is not found.
  std::optional<std::string> name;
  if (auto project = context_.app.workspace.getProject(routeId_.toStdString()))
    name = project->name;
  return QString::fromStdString(labTitle(routeId_.toStdString(), name));
}

void LabPage::refreshTitle() {
  // The same text goes to the tooltip and the scope, so the full name stays readable when the
  // label is elided.
  title_->setText(title());
  title_->setToolTip(title_->text());
  if (workbench_) workbench_->scope()->setProjectName(title_->text());
  title_->update();
}

void LabPage::refreshTopBar() {
  const std::string& tool = context_.app.editor.state()->tool;
  const bool selecting = tool == "select";
  // Move mode also sets the select tool, so Select is marked "on" only when the select tool is
  // active without move mode.
  setStyleFlag(select_, "on", selecting && !moveMode_);
  select_->setToolTip(selecting ? QString::fromUtf8("Select mode ON \u2014 click again to turn off")
                                : "Select components");
  const bool deleting = tool == "delete";
  setStyleFlag(delete_, "danger", deleting);
  delete_->setToolTip(deleting ? QString::fromUtf8("Delete mode ON \u2014 click again to turn off")
                               : "Delete components");
  setStyleFlag(move_, "on", moveMode_);
  move_->setChecked(moveMode_);
  move_->setToolTip(moveMode_ ? "Exit move mode" : "Move / pan the board");
  viewSwitch_->setText(viewMode_ == ViewMode::ThreeD ? "2D View" : "3D Lab");
}

void LabPage::applyWidthRules() {
  // For example, at 1100 px the save note, view switch and tool buttons show, while Reset and Fit
  // hide.
  const int w = width();
  saveNote_->setVisible(w >= kNarrowWidth);
  viewSwitch_->setVisible(w >= kNarrowWidth);
  for (QWidget* tool : tools_) tool->setVisible(w >= kToolsWidth);
  reset_->setVisible(w >= kResetWidth);
  fit_->setVisible(w >= kResetWidth);
}

void LabPage::resizeEvent(QResizeEvent* event) {
  Page::resizeEvent(event);
  applyWidthRules();
  // The help window covers the whole page and follows its size.
  if (help_) help_->setGeometry(rect());
  if (open_) updateMainArea();  // the mobile check follows the window's width
}

// ---- Tools, move mode and camera ------------------------------------------------------------

void LabPage::sendCamera(const QString& type, bool active) {
  // The command is emitted for outside listeners and is also passed to the current workbench, if
  // there is one.
  emit cameraCommand(type, active);
  if (workbench_) workbench_->cameraCommand(type, active);
}

void LabPage::toggleMoveMode() {
  moveMode_ = !moveMode_;
  sendCamera("move-mode", moveMode_);
  // Entering move mode also picks the select tool. editorChanged is called directly because
  // moveMode_ is not part of the editor state, and the store may not notify when the tool was
  // already select.
  if (moveMode_) context_.app.editor.setTool("select");
  editorChanged();
}

void LabPage::leaveMoveMode() {
  const bool was = moveMode_;
  // The stage is always told move-mode is off, but the views refresh only if it was on.
  moveMode_ = false;
  sendCamera("move-mode", false);
  if (was) editorChanged();
}

void LabPage::chooseTool(const QString& tool) {
  leaveMoveMode();
  context_.app.editor.setTool(tool.toStdString());
}

// ---- Views ----------------------------------------------------------------------------------

void LabPage::setViewMode(ViewMode mode) {
  if (mode == viewMode_) return;
  viewMode_ = mode;
  if (mode == ViewMode::ThreeD) failed_ = false;  // a bench that failed is tried again
  if (mode == ViewMode::TwoD && workbench_) delete workbench_;  // its monitor closes with it
  updateMainArea();
  refreshTopBar();
  // The palette offers placing only in 3D.
  palette_->setPlacing(mode == ViewMode::ThreeD);
}

bool LabPage::workbenchShown() const {
  // Gates both shortcuts and palette drops: each needs an open page showing a live 3D bench.
  return open_ && viewMode_ == ViewMode::ThreeD && !mobileBlocked_ && !failed_ && workbench_;
}

void LabPage::updateMainArea() {
  // The device check combines the system's name, the pointer devices and the window's width, so a
  // narrow window can also block the bench.
  mobileBlocked_ =
      isMobileDevice((QSysInfo::productType() + " " + QSysInfo::prettyProductName()).toStdString(),
                     coarsePointerOnly(), window()->width());
  // 2D comes before the mobile and failure checks, so the schematic shows even where the bench is
  // blocked.
  if (viewMode_ == ViewMode::TwoD) {
    main_->setCurrentWidget(schematicHost_);
    if (!schematic_)
      QTimer::singleShot(0, this, [this] {
        if (schematic_) return;
        schematic_ =
            new SchematicView(context_.app.editor, SchematicView::Mode::Topology, schematicHost_);
        // The drawing goes into lab reports: offer it as SVG or PNG above the view.
        auto* bar = new QHBoxLayout();
        bar->setContentsMargins(12, 8, 12, 0);
        bar->addStretch(1);
        auto* exportButton = new app::PageButton("Export schematic", app::ButtonKind::Secondary,
                                                 app::Icon::Download, schematicHost_);
        exportButton->setStyleSheet(app::workspaceStyleSheet(true));
        connect(exportButton, &QPushButton::clicked, this, [this] {
          schematic_->exportSchematic([this](const QString& name) {
            return context_.app.dialogs.chooseFileToSave(name,
                                                         "SVG drawing (*.svg);;PNG image (*.png)");
          });
        });
        bar->addWidget(exportButton);
        // The cast holds because placeholderArea gave every host a QVBoxLayout.
        static_cast<QVBoxLayout*>(schematicHost_->layout())->addLayout(bar);
        hostView(schematicHost_, schematic_);
      });
    return;
  }
  if (mobileBlocked_) {
    // A blocked device frees the bench; it is rebuilt once the check passes again.
    if (workbench_) delete workbench_;
    main_->setCurrentWidget(mobileNotice_);
    return;
  }
  if (failed_) {
    main_->setCurrentWidget(fallbackHost_);
    return;
  }
  if (!workbench_) {
    // Exceptions thrown while building switch to the fallback at once; failures after that arrive
    // through the failed signal.
    try {
      workbench_ = new Workbench(context_.app.editor, workbenchHost_);
      workbench_->setQualityChoice(storedQuality());
      workbenchHost_->layout()->addWidget(workbench_);
      workbench_->show();
      connect(workbench_, &Workbench::failed, this, &LabPage::showFailure);
      workbench_->scope()->setSaveChooser([this](const QString& name, const QString& filter) {
        return context_.app.dialogs.chooseFileToSave(name, filter);
      });
      workbench_->scope()->setProjectName(title());
      // Queued: the switch deletes the workbench that holds the link being clicked.
      connect(workbench_, &Workbench::schematicRequested, this,
              [this] { setViewMode(ViewMode::TwoD); }, Qt::QueuedConnection);
      workbench_->cameraCommand("move-mode", moveMode_);  // a new stage pans as the page says
      workbench_->showState(context_.app.editor.state());
    } catch (const std::exception& error) {
      showFailure(QString::fromUtf8(error.what()));
      return;
    }
  }
  main_->setCurrentWidget(workbenchHost_);
}

void LabPage::showFailure(const QString& message) {
  std::fprintf(stderr, "[CircuitLab] failed to load: %s\n", qPrintable(message));
  std::fflush(stderr);
  failed_ = true;
  // deleteLater rather than delete, since failed may be emitted from inside the workbench; the
  // QPointer clears once the deletion happens.
  if (workbench_) workbench_->deleteLater();
  // The fallback drawing is built on the first failure and reused after that.
  if (!fallback_) {
    fallback_ =
        new SchematicView(context_.app.editor, SchematicView::Mode::Fallback, fallbackHost_);
    hostView(fallbackHost_, fallback_);
  }
  main_->setCurrentWidget(fallbackHost_);
}

// ---- Run Simulation and help ----------------------------------------------------------------

void LabPage::runSimulation() {
  WorkspaceStore& workspace = context_.app.workspace;
  EditorStore& editor = context_.app.editor;
  std::optional<std::string> id;
  // The route's id wins over the loaded one. Saving first makes the stored circuit match what
  // runs.
  if (!routeId_.isEmpty())
    id = routeId_.toStdString();
  else if (loadedId_)
    id = loadedId_;
  if (id) saveInto(*id);
  editor.runNow();
  const auto state = editor.state();
  // With no result in the state, the verdict is judged on an empty SimulationResult.
  static const SimulationResult kEmpty;
  const RunVerdict verdict =
      runVerdict(state->sim ? *state->sim : kEmpty,
                 SupplyClips{state->psuPositive, state->psuNegative}, state->parts.size());
  if (id) {
    const auto project = workspace.getProject(*id);
    // The run is recorded under the project's name, or under its id when the project is missing or
    // unnamed.
    const std::string name = project && !project->name.empty() ? project->name : *id;
    workspace.recordSimRun({*id, name, verdict.status, verdict.notes, std::nullopt});
  }
  // Without any id, the results page opens "/results/dc-motor".
  context_.router.navigate("/results/" + QString::fromStdString(id.value_or("dc-motor")));
}

void LabPage::openHelp() {
  // Created on first use as a child that covers the whole page.
  if (!help_) help_ = new HelpWindow(this);
  help_->setGeometry(rect());
  help_->open();
}

// ---- Keyboard -------------------------------------------------------------------------------

bool LabPage::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses count, only while the bench is shown and the page is visible. Returning true
  // consumes the key so the focused widget never sees it.
  if (event->type() != QEvent::KeyPress || !workbenchShown() || !isVisible()) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys aimed at widgets in other top-level windows pass through untouched.
  if (!widget || widget->window() != window()) return false;
  return handleKey(static_cast<QKeyEvent*>(event), widget);
}

bool LabPage::handleKey(QKeyEvent* key, QWidget* target) {
  EditorStore& editor = context_.app.editor;
  const auto mods = key->modifiers();
  // Either Control or Meta counts as the command modifier.
  const bool command = mods & (Qt::ControlModifier | Qt::MetaModifier);
  const bool shift = mods & Qt::ShiftModifier;
  switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      if (app::isTypingTarget(target)) return false;  // text fields keep their own editing keys
      editor.deleteSelected();
      return true;
    case Qt::Key_Z:
      if (!command) return false;
      // Ctrl+Z undoes, and Ctrl+Shift+Z redoes.
      if (shift)
        editor.redo();
      else
        editor.undo();
      return true;
    case Qt::Key_Y:
      // The help window lists Ctrl + Y for redo, so the key does what it says.
      if (!command) return false;
      editor.redo();
      return true;
    case Qt::Key_V:
      // Plain V toggles the voltage display. With a modifier the key is passed on, so Ctrl+V still
      // reaches other handlers.
      if (command || app::isTypingTarget(target) || !workbench_) return false;
      workbench_->setVoltagesShown(!workbench_->voltagesShown());
      return true;
    case Qt::Key_S:
      // The scope opens and closes with S, except while typing.
      if (command || app::isTypingTarget(target) || !workbench_) return false;
      workbench_->setScopeOpen(!workbench_->scopeOpen());
      return true;
    case Qt::Key_F:
      if (command || app::isTypingTarget(target)) return false;
      sendCamera("fit");
      return true;
    case Qt::Key_Space:
      // Space pauses and resumes a running bench, except while typing.
      if (command || app::isTypingTarget(target) || !workbench_) return false;
      // The workbench's own answer decides whether Space is consumed.
      return workbench_->togglePause();
    case Qt::Key_Escape: {
      // Escape steps back one level: the help or the monitor closes and a pending placement is
      // cancelled; with nothing of that left to cancel, the select tool comes back.
      const bool cancels = !editor.state()->pendingHoles.empty() || (help_ && help_->isOpen()) ||
                           (workbench_ && workbench_->monitorOpen());
      // cancels is computed before these resets. A press that closes the monitor therefore keeps
      // the tool, and a second press then brings back select.
      editor.resetPending();
      if (workbench_) workbench_->setMonitorOpen(false);
      if (help_) help_->close();
      // chooseTool also leaves move mode.
      if (!cancels && editor.state()->tool != "select") chooseTool("select");
      return true;
    }
    default:
      return false;
  }
}

// ---- Drag and drop from the palette ---------------------------------------------------------

void LabPage::dragEnterEvent(QDragEnterEvent* event) {
  // Only palette tool drags are accepted, and only while the bench is shown. The copy action
  // leaves the palette's item in place.
  if (workbenchShown() && event->mimeData()->hasFormat(kToolMimeType)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void LabPage::dragMoveEvent(QDragMoveEvent* event) {
  if (workbenchShown() && event->mimeData()->hasFormat(kToolMimeType)) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The drag position is mapped from page to workbench coordinates before previewing.
    if (workbench_) workbench_->previewDrop(workbench_->mapFrom(this, event->position().toPoint()));
  } else {
    event->ignore();
  }
}

void LabPage::dragLeaveEvent(QDragLeaveEvent*) {
  // Clears the preview whether or not the drag was accepted.
  if (workbench_) workbench_->endDropPreview();
}

void LabPage::dropEvent(QDropEvent* event) {
  if (!workbenchShown() || !event->mimeData()->hasFormat(kToolMimeType)) {
    event->ignore();
    return;
  }
  // The payload is the tool id as UTF-8.
  const QString tool = QString::fromUtf8(event->mimeData()->data(kToolMimeType));
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // The preview ends before the drop, so the placed part replaces it.
  workbench_->endDropPreview();
  workbench_->dropTool(tool, workbench_->mapFrom(this, event->position().toPoint()));
}

}  // namespace vw::lab
