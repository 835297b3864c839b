// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/workbench.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/editor_store.h"
#include "editor/net_highlight.h"
#include "editor/store_actions.h"
#include "lab/bench_readouts.h"
#include "lab/bench_toolbar.h"
#include "lab/inspector.h"
#include "lab/lab_style.h"
#include "lab/live_bench.h"
#include "lab/panels/bench_serial_wiring.h"
#include "lab/panels/checks_panel.h"
#include "lab/panels/output_monitor.h"
#include "lab/panels/scope_panel.h"
#include "lab/placement_guide.h"
#include "lab/time_bar.h"
#include "lab/voltage_legend.h"
#include "model/board.h"
#include "render/stage_widget.h"
#include "scene/camera.h"
#include "scene/picking.h"
#include "sim/net_view.h"

namespace vw::lab {
namespace {

// Reported through failed when no OpenGL is available or the stage never becomes valid.
constexpr char kNoContext[] = "the OpenGL context could not be created";

// Height of the board's top plane in world units; drops are projected onto it and findings are
// focused at it.
constexpr double kBoardTop = 0.34;
// Farthest a drop point may lie from a hole and still land in it.
constexpr double kDropRadius = 0.35;
// Length of the margin slide when a side panel opens or closes.
constexpr int kSlideMs = 180;

// A faint layer over the workbench while the monitor is open; a click on it closes the monitor.
class DimLayer : public QWidget {
 public:
  DimLayer(QWidget* parent, std::function<void()> clicked)
      : QWidget(parent), clicked_(std::move(clicked)) {
    setObjectName("monitorDim");
  }

 protected:
  // Paints a mostly transparent dark fill over the whole workbench.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(2, 6, 23, 46)); }
  void mousePressEvent(QMouseEvent* event) override {
    // The press is accepted so it goes no further than this layer.
    event->accept();
    clicked_();
  }

 private:
  std::function<void()> clicked_;
};

// A ring that turns while the bench is being prepared.
class Spinner : public QWidget {
 public:
  explicit Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(36, 36);
    timer_.setInterval(30);
    connect(&timer_, &QTimer::timeout, this, [this] {
      // 12° every 30 ms: one full turn in 900 ms.
      angle_ = (angle_ + 12) % 360;
      update();
    });
    timer_.start();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    p.setPen(QPen(QColor("#1e293b"), 3));
    p.drawEllipse(r);
    p.setPen(QPen(QColor("#60a5fa"), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree; a negative start turns the 90° arc clockwise as
    // angle_ grows.
    p.drawArc(r, -angle_ * 16, 90 * 16);
  }

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace

// Maps a point on the stage to the board hole under it, using the stage's initial camera rather
// than the user's current view. Returns none for an empty surface, a ray that misses the board's
// plane, or a point farther than kDropRadius from any hole.
std::optional<std::string> projectDrop(const Board& board, QSizeF surface, QPointF point) {
  if (surface.width() <= 0) return std::nullopt;
  const OrbitCamera initial;  // the stage's initial view, not the current one
  const Ray ray =
      screenRay(initial, surface.width(), std::max(surface.height(), 1.0), point.x(), point.y());
  const std::optional<double> along = intersectHorizontalPlane(ray, kBoardTop);
  if (!along) return std::nullopt;
  const glm::dvec3 at = ray.origin + ray.direction * *along;
  // The board lies in x and z; the hit point's height is not used.
  return board.nearestHole(at.x, at.z, kDropRadius);
}

// Copies the editor state into the stage's input; the wire colour goes along only while the wire
// tool is active, and the simulation fields stay default without a solve.
StageInput stageInputFor(const EditorState& state) {
  StageInput input;
  input.circuit = state.circuit();
  input.powerOn = state.powerOn;
  input.pendingHoles = state.pendingHoles;
  input.probeHole = state.probeHole;
  input.hoverHole = state.hoverHole;
  input.selectedId = state.selectedId;
  if (state.tool == "wire") input.wireToolColor = state.wireColor;
  input.tool = state.tool;
  if (state.sim) {
    input.supplyCurrent = state.sim->supplyCurrent;
    input.sim = *state.sim;
  }
  return input;
}

Workbench::Workbench(EditorStore& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("workbench");
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet("QWidget#workbench { background: #07101e; }");

  // Spinner, label and a link to the 2D schematic, shown until the stage's first picture.
  placeholder_ = new QWidget(this);
  auto* column = new QVBoxLayout(placeholder_);
  column->setAlignment(Qt::AlignCenter);
  auto* spinner = new Spinner(placeholder_);
  column->addWidget(spinner, 0, Qt::AlignHCenter);
  auto* opening = new QLabel(QString::fromUtf8("Opening the bench\u2026"), placeholder_);
  opening->setStyleSheet("color: #94a3b8;");
  column->addWidget(opening, 0, Qt::AlignHCenter);
  auto* to2d = new QToolButton(placeholder_);
  to2d->setText("Switch to 2D schematic");
  to2d->setObjectName("switchTo2d");
  to2d->setProperty("kind", "link");
  to2d->setCursor(Qt::PointingHandCursor);
  connect(to2d, &QToolButton::clicked, this, &Workbench::schematicRequested);
  column->addWidget(to2d, 0, Qt::AlignHCenter);

  dim_ = new DimLayer(this, [this] { setMonitorOpen(false); });
  inspector_ = new Inspector(editor_, this);
  guide_ = new PlacementGuide(this);
  warning_ = new WarningBox(this);
  probe_ = new ProbeReadout(this);
  checks_ = new ChecksPanel(this);
  legend_ = new VoltageLegend(this);
  // The overlays start hidden; showState, the toolbar toggles and layoutOverlay decide when they
  // appear.
  legend_->hide();
  toolbar_ = new BenchToolbar(editor_, this);
  scope_ = new ScopePanel(this);
  scope_->hide();
  dim_->hide();
  inspector_->hide();
  probe_->hide();
  warning_->hide();
  checks_->hide();
  connect(toolbar_, &BenchToolbar::monitorToggled, this, [this] { setMonitorOpen(!monitorOpen_); });
  connect(toolbar_, &BenchToolbar::checksToggled, this, [this] { setChecksOpen(!checksOpen_); });
  connect(toolbar_, &BenchToolbar::voltagesToggled, this,
          [this] { setVoltagesShown(!voltagesShown_); });
  connect(checks_, &ChecksPanel::closeRequested, this, [this] { setChecksOpen(false); });
  connect(checks_, &ChecksPanel::findingClicked, this, &Workbench::showFinding);
  connect(checks_, &ChecksPanel::fixRequested, this, &Workbench::fixFinding);
  connect(toolbar_, &BenchToolbar::scopeToggled, this, [this] { setScopeOpen(!scopeOpen_); });
  connect(scope_, &ScopePanel::closeRequested, this, [this] { setScopeOpen(false); });
  // Adding a probe from the readout also opens the scope.
  connect(probe_, &ProbeReadout::addToScope, this, [this](const QString& hole) {
    scope_->addProbe(hole.toStdString());
    setScopeOpen(true);
  });
  // probesChanged has two receivers: this one keeps the readout's list of scoped holes current,
  // followScope below tells the live bench.
  connect(scope_, &ScopePanel::probesChanged, this,
          [this] { probe_->setScopeHoles(scope_->probes()); });
  // Sets the readout's initial list, before any probesChanged.
  probe_->setScopeHoles(scope_->probes());

  live_ = new LiveBench(this);
  connect(live_, &LiveBench::frameReady, this, &Workbench::showFrame);
  // The scope's live window follows its probes while it shows the running bench.
  auto followScope = [this] {
    // When the scope is not live the bench gets an empty list.
    live_->setScopeHoles(scope_->live() ? scope_->probes() : std::vector<std::string>{});
  };
  connect(scope_, &ScopePanel::probesChanged, this, followScope);
  connect(scope_, &ScopePanel::liveToggled, this, followScope);

  slide_.setDuration(kSlideMs);
  slide_.setEasingCurve(QEasingCurve::OutCubic);
  // Each animation step moves margin_ and lays the overlay out again, so the right-hand readouts
  // slide with the panel.
  connect(&slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    margin_ = value.toDouble();
    layoutOverlay();
  });

  // The stage is prepared once the spinner has been painted, so the page, its overlay and
  // "Opening the bench…" show at once, before the slow first 3D frame.
  spinner->installEventFilter(this);
}

// Runs once: the filter removes itself at the spinner's first paint, and the zero timer defers
// prepareStage until control returns to the event loop after that paint. The event is still passed
// on.
bool Workbench::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    watched->removeEventFilter(this);
    QTimer::singleShot(0, this, &Workbench::prepareStage);
  }
  return QWidget::eventFilter(watched, event);
}

Workbench::~Workbench() = default;

void Workbench::prepareStage() {
  // A second call finds stage_ set and does nothing.
  if (stage_) return;
  if (!StageWidget::openGlAvailable()) {
    emit failed(kNoContext);
    return;
  }
  stage_ = new StageWidget(this);
  stage_->setObjectName("stage");
  connect(stage_, &StageWidget::holePressed, this,
          [this](const QString& hole) { editor_.clickHole(hole.toStdString()); });
  connect(stage_, &StageWidget::selectRequested, this, [this](const QString& id) {
    // Empty ids and holes from the stage mean none: deselect, or clear the hover.
    editor_.select(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
  });
  connect(stage_, &StageWidget::holeHovered, this, [this](const QString& hole) {
    editor_.setHover(hole.isEmpty() ? std::nullopt
                                    : std::optional<std::string>(hole.toStdString()));
  });
  // The operable part models: switches, push buttons, potentiometer knobs.
  connect(stage_, &StageWidget::switchToggleRequested, this,
          [this](const QString& id) { editor_.toggleSwitch(id.toStdString()); });
  connect(stage_, &StageWidget::buttonPressRequested, this,
          [this](const QString& id, bool pressed) {
            editor_.setButtonPressed(id.toStdString(), pressed);
          });
  connect(stage_, &StageWidget::resistanceDragged, this, [this](double ohms) {
    // A pointer move that leaves the value where it is records no undo step.
    const Part* part = editor_.state()->selectedPart();
    if (part && part->props.number("resistance") == ohms) return;
    editor_.setSelectedResistance(ohms);
    editor_.setResistorValue(ohms);
  });
  connect(stage_, &StageWidget::deleteSelectedRequested, this,
          [this] { editor_.deleteSelected(); });
  // Queued, so the placeholder is gone before the window shows that picture.
  connect(stage_, &StageWidget::firstPictureDrawn, placeholder_, &QWidget::hide,
          Qt::QueuedConnection);
  connect(stage_, &QOpenGLWidget::frameSwapped, this, [this] {
    // Only the first swapped frame counts: it marks the stage ready, hides the placeholder and
    // reports any GL error the stage recorded.
    if (stageReady_) return;
    stageReady_ = true;
    placeholder_->hide();
    if (!stage_->glError().isEmpty()) emit failed(stage_->glError());
  });
  // Settings chosen before the stage existed are applied now: quality, the current input and move
  // mode.
  stage_->setQualityChoice(quality_);
  pushStageInput();
  if (moveMode_) stage_->cameraCommand("move-mode", true);  // chosen before the stage existed
  stage_->setGeometry(rect());
  // Lowered below all its siblings, the placeholder included, which covers it until the first
  // picture.
  stage_->lower();
  stage_->show();
  // A context that cannot be made never draws a frame; say so instead of spinning forever.
  QTimer::singleShot(0, this, [this] {
    // Checked after one turn of the event loop, once the stage has had a chance to show.
    if (stage_ && stage_->isVisible() && !stage_->isValid() && !stageReady_)
      emit failed(kNoContext);
  });
}

// Order matters: the live bench takes the state first so refreshShown reads its current frame, and
// the live picture is rebuilt before any view reads shownState(). The warning, guide and scope get
// the editor's own state.
void Workbench::showState(std::shared_ptr<const EditorState> state) {
  state_ = std::move(state);
  live_->showState(*state_);
  refreshShown();
  refreshChecks();
  refreshOverlay();
  pushStageInput();
  toolbar_->showState(*shownState());
  probe_->showState(*shownState());
  warning_->showState(*state_);
  guide_->setState(state_->tool, state_->pendingHoles);
  scope_->showState(*state_);
  // Last, since it reads the selection and lays the overlay out.
  refreshPanels();
}

void Workbench::refreshShown() {
  const auto frame = live_->frame();
  // A run counts while it runs, is paused, or has stopped with its last frame.
  const bool running = frame->phase == live::RunPhase::Running ||
                       frame->phase == live::RunPhase::Paused ||
                       frame->phase == live::RunPhase::Stopped;
  if (!state_ || !state_->powerOn || !running || !frame->sim) {
    shown_.reset();
    return;
  }
  // A copy of the edited state whose solve is replaced by the live run's, e.g. the run's voltages
  // instead of the operating point's.
  auto shown = std::make_shared<EditorState>(*state_);
  shown->sim = frame->sim;
  shown_ = std::move(shown);
}

void Workbench::showFrame() {
  const auto frame = live_->frame();
  // Off and Still have no time axis; every other phase, Building included, needs the bar.
  const bool inTime = frame->phase != live::RunPhase::Off && frame->phase != live::RunPhase::Still;
  if (inTime) ensureTimeBar();
  if (timeBar_) {
    // Lay out again only if the bar appeared, vanished or its text changed length, the cheap signs
    // that its size may have changed.
    const bool barShown = timeBar_->isVisibleTo(this);
    const QString barText = timeBar_->text();
    timeBar_->showFrame(*frame);
    if (timeBar_->isVisibleTo(this) != barShown || timeBar_->text().size() != barText.size())
      layoutOverlay();
  }
  inspector_->setChipActivity(frame->chips);
  scope_->setLiveAvailable(inTime);
  if (frame->scope) scope_->showLiveRun(frame->scope);
  // Continue when a live picture exists now or existed before; the second case lets the views drop
  // the run's picture when it ends.
  const bool wasShown = shown_ != nullptr;
  refreshShown();
  if (!shown_ && !wasShown) return;  // the operating point's picture stands
  refreshVoltageTints();
  pushStageInput(StageWidget::InputChange::Running);
  toolbar_->showState(*shownState());
  probe_->showState(*shownState());
  if (inspector_->isVisible()) inspector_->showState(*shownState());
  if (monitorOpen_) {
    monitor_->showState(*shownState());
    monitor_->showOledPixels(frame->oled);
  }
  if (probe_->isVisibleTo(this)) layoutOverlay();  // its readout's width follows the values
}

bool Workbench::togglePause() {
  const live::RunPhase phase = live_->frame()->phase;
  if (phase != live::RunPhase::Running && phase != live::RunPhase::Paused) return false;
  // Pauses a running bench and resumes a paused one; other phases return false and change nothing.
  live_->setPaused(phase == live::RunPhase::Running);
  live_->poll();
  return true;
}

void Workbench::refreshPanels() {
  if (!state_) return;
  // The selected id may name a part or a wire.
  const bool selection =
      state_->selectedPart() || (state_->selectedId && state_->wires.find(*state_->selectedId));
  // The inspector and the monitor share the right side; an open monitor hides the inspector.
  const bool inspectorShown = selection && !monitorOpen_;
  if (inspectorShown) inspector_->showState(*shownState());
  inspector_->setVisible(inspectorShown);
  if (monitorOpen_) monitor_->showState(*shownState());
  if (monitor_) monitor_->setVisible(monitorOpen_);
  dim_->setVisible(monitorOpen_);
  toolbar_->setMonitorOpen(monitorOpen_);

  // The right margin widens while either side panel is open.
  const double target = inspectorShown || monitorOpen_ ? kWideMargin : kEdge;
  // Compare with where the margin is heading, so a call during a slide to the same target does not
  // restart it.
  const double heading =
      slide_.state() == QAbstractAnimation::Running ? slide_.endValue().toDouble() : margin_;
  if (target != heading) {
    slide_.stop();
    slide_.setStartValue(margin_);
    slide_.setEndValue(target);
    // A hidden workbench takes the target at once instead of animating.
    if (isVisible())
      slide_.start();
    else
      margin_ = target;
  }
  layoutOverlay();
}

void Workbench::pushStageInput(StageWidget::InputChange change) {
  if (!stage_ || !state_) return;
  StageInput input = stageInputFor(*shownState());
  // While a live picture is shown, the stage also gets the run's tones and display pixels.
  if (shown_) {
    const auto frame = live_->frame();
    input.toneFrequencies = frame->tones;
    input.oledPixels = frame->oled;
  }
  // Hole tints combine the net highlight, poor holes, voltage strips and the holes marked by a
  // finding.
  input.holeTints = boardOverlayTints(Board::forPreset(state_->boardId), overlay_, markedHoles_);
  input.ghost = preview_.ghost;
  input.hoverPoor = preview_.hoverPoor;
  stage_->setInput(std::move(input), change);
}

void Workbench::refreshChecks() {
  // Every evaluation brings a new result; edits that do not evaluate (a label) change no check
  // but the names in the messages, which follow with the next evaluation.
  if (!state_ || !state_->sim || state_->sim == checkedSim_) return;
  checkedSim_ = state_->sim;
  findings_ = std::make_shared<const std::vector<Finding>>(
      lintCircuit(Board::forPreset(state_->boardId), state_->circuit(), *state_->sim));
  const std::vector<Finding>& found = *findings_;
  bool errors = false;
  // errors is true when at least one finding has Error severity.
  for (const Finding& finding : found) errors |= finding.severity == Severity::Error;
  toolbar_->checksButton()->setCount(checksBadgeCount(found), errors);
  if (checksOpen_) checks_->showFindings(findings_);  // a closed list is filled as it opens
  // A mark stays while some finding still points at its holes.
  const bool stillPointed = std::any_of(found.begin(), found.end(), [this](const Finding& f) {
    // A mark survives only if some finding lists exactly the same holes, in the same order.
    return !markedHoles_.empty() && f.holes == markedHoles_;
  });
  if (!stillPointed) markedHoles_.clear();
  if (checksOpen_) layoutOverlay();
}

void Workbench::refreshOverlay() {
  if (!state_) return;
  const Board& board = Board::forPreset(state_->boardId);
  // The net highlight and the placement preview, which depends on the hole a drag hovers over.
  overlay_.netHoles = highlightedNetHoles(board, *state_);
  preview_ = vw::placementPreview(board, *state_, dragHole_);
  overlay_.poorHoles = preview_.poorHoles;
  refreshVoltageTints();
}

void Workbench::refreshVoltageTints() {
  if (!state_) return;
  const Board& board = Board::forPreset(state_->boardId);
  const auto& sim = shownState()->sim;
  if (!voltagesShown_ || !sim) {
    overlay_.strips.clear();
    // Resetting tintedSim_ makes the strips recompute when the voltages are shown again.
    tintedSim_.reset();
    return;
  }
  // Strips are recomputed only for a new solve; a hover or a supply change reuses them.
  if (sim != tintedSim_) {
    tintedSim_ = sim;
    overlay_.strips = stripVoltages(board, state_->circuit(), *sim);
  }
  overlay_.supply = state_->psuVoltage;
  // A solve with no voltages draws the legend's bar grey.
  const bool powered = !sim->voltages.empty();
  legend_->showScale(state_->psuVoltage, powered);
  // The hovered hole reads its strip's tint; a strip in use that no solve reaches has none.
  const std::optional<double> volts =
      state_->hoverHole ? holeReading(board, overlay_.strips, *sim, *state_->hoverHole)
                        : std::nullopt;
  legend_->showHover(state_->hoverHole, volts);
}

void Workbench::setVoltagesShown(bool shown) {
  if (shown == voltagesShown_) return;
  voltagesShown_ = shown;
  toolbar_->voltagesButton()->setChecked(shown);
  setStyleFlag(toolbar_->voltagesButton(), "on", shown);
  legend_->setVisible(shown);
  layoutOverlay();
  refreshOverlay();
  pushStageInput();
  // Laid out twice: first with the legend visible, then after refreshOverlay has set its scale and
  // hover texts, which can change its size.
  layoutOverlay();
}

void Workbench::setChecksOpen(bool open) {
  if (open == checksOpen_) return;
  checksOpen_ = open;
  // The list is filled only when it opens; refreshChecks keeps an open one current.
  if (open) checks_->showFindings(findings_);
  checks_->setVisible(open);
  toolbar_->checksButton()->setChecked(open);
  setStyleFlag(toolbar_->checksButton(), "on", open);
  // Closing drops the finding's marked holes, and the stage repaints without them.
  if (!open && !markedHoles_.empty()) {
    markedHoles_.clear();
    pushStageInput();
  }
  layoutOverlay();
}

void Workbench::showFinding(int index) {
  if (index < 0 || index >= int(findings_->size()) || !state_) return;
  const Finding finding = (*findings_)[std::size_t(index)];
  markedHoles_ = finding.holes;
  // Select the first part or wire it names; selecting needs the selection tool.
  for (const std::string& id : finding.parts) {
    if (!state_->parts.find(id) && !state_->wires.find(id)) continue;
    // The probe tool is kept as it is.
    if (state_->tool != "select" && state_->tool != "probe") editor_.setTool("select");
    editor_.select(id);
    break;
  }
  pushStageInput();
  const Board& board = Board::forPreset(state_->boardId);
  double x = 0, z = 0;
  int count = 0;
  // The camera turns to the average of the finding's holes that exist on the board, e.g. holes at
  // x = 0 and x = 2 give x = 1; with none the view stays.
  for (const std::string& hole : finding.holes)
    if (board.hasHole(hole)) {
      const Vec3 at = board.holePosition(hole);
      x += at.x;
      z += at.z;
      ++count;
    }
  if (count > 0 && stage_) stage_->focusOn(x / count, kBoardTop, z / count);
}

void Workbench::fixFinding(int index) {
  if (index < 0 || index >= int(findings_->size())) return;
  // The fix is a list of store actions applied through the editor.
  const std::vector<StoreAction> fix = (*findings_)[std::size_t(index)].fix;
  markedHoles_.clear();
  applyStoreActions(editor_, fix);
  pushStageInput();
}

// Created at the first frame with a time axis and kept from then on; its signals go straight to
// the bench, except Pause, which checks the phase first.
void Workbench::ensureTimeBar() {
  if (timeBar_) return;
  timeBar_ = new TimeBar(this);
  connect(timeBar_, &TimeBar::pauseToggled, this, &Workbench::togglePause);
  connect(timeBar_, &TimeBar::restartRequested, live_, &LiveBench::restart);
  connect(timeBar_, &TimeBar::speedChosen, live_, &LiveBench::setSpeed);
}

void Workbench::ensureMonitor() {
  if (monitor_) return;
  monitor_ = new OutputMonitor(editor_, this);
  connect(monitor_, &OutputMonitor::closeRequested, this, [this] { setMonitorOpen(false); });
  // Until the monitor first shows a state it names no microcontroller, so the running bench
  // had nothing to tell it before now.
  connectBenchSerial(live_, monitor_);
}

void Workbench::setMonitorOpen(bool open) {
  if (open == monitorOpen_) return;
  // The monitor exists before the flag is set, because refreshPanels uses monitor_ whenever
  // monitorOpen_ is true.
  if (open) ensureMonitor();
  monitorOpen_ = open;
  refreshPanels();
}

void Workbench::setScopeOpen(bool open) {
  if (open == scopeOpen_) return;
  scopeOpen_ = open;
  scope_->setVisible(open);
  toolbar_->setScopeOpen(open);
  layoutOverlay();
}

void Workbench::setQualityChoice(RenderQuality choice) {
  quality_ = choice;
  if (stage_) stage_->setQualityChoice(choice);
}

void Workbench::cameraCommand(const QString& type, bool active) {
  // Move mode is kept for a stage still to come; the other commands are lost without one.
  if (type == QLatin1String("move-mode")) moveMode_ = active;
  if (stage_) stage_->cameraCommand(type, active);
}

bool Workbench::dropTool(const QString& tool, QPoint at) {
  if (!stage_ || tool.isEmpty() || !state_) return false;
  // Drop points arrive in workbench coordinates and are mapped into the stage's.
  const QPoint inStage = stage_->mapFrom(this, at);
  const auto hole =
      projectDrop(Board::forPreset(state_->boardId), QSizeF(stage_->size()), QPointF(inStage));
  // A point that lands in no hole places nothing and returns false.
  if (!hole) return false;
  editor_.placePartAt(tool.toStdString(), *hole);
  return true;
}

void Workbench::previewDrop(QPoint at) {
  if (!stage_ || !state_) return;
  const auto hole = projectDrop(Board::forPreset(state_->boardId), QSizeF(stage_->size()),
                                QPointF(stage_->mapFrom(this, at)));
  // Moving within the same hole, or staying off the board, changes nothing.
  if (hole == dragHole_) return;
  dragHole_ = hole;
  refreshOverlay();
  pushStageInput();
}

void Workbench::endDropPreview() {
  if (!dragHole_) return;
  dragHole_.reset();
  // Without a state the drop hole is still cleared, but nothing is redrawn.
  if (!state_) return;
  refreshOverlay();
  pushStageInput();
}

void Workbench::resizeEvent(QResizeEvent*) {
  if (stage_) stage_->setGeometry(rect());
  layoutOverlay();
}

void Workbench::layoutOverlay() {
  const int w = width(), h = height();
  // The animated right margin, truncated to whole pixels.
  const int margin = int(margin_);
  placeholder_->setGeometry(rect());
  dim_->setGeometry(rect());

  toolbar_->adjustSize();
  // The toolbar keeps the top-right corner.
  toolbar_->move(w - kEdge - toolbar_->width(), kEdge);

  const int panelHeight = std::max(0, h - kPanelTop - kEdge);
  inspector_->setGeometry(w - kEdge - Inspector::kWidth, kPanelTop, Inspector::kWidth, panelHeight);
  if (monitor_) {
    // Never wider than the window minus 32 px.
    const int monitorWidth = std::min(OutputMonitor::kWidth, window()->width() - 32);
    monitor_->setGeometry(w - kEdge - monitorWidth, kPanelTop, monitorWidth, panelHeight);
  }

  // Hidden readouts are measured when they show; every change of what they show lays out again.
  if (probe_->isVisibleTo(this)) {
    probe_->adjustSize();
    probe_->move(w - margin - probe_->width(), kPanelTop);
  }

  // The bottom-left column, lowest first: the scope when it is open, the voltage key above it;
  // the checks list takes what is left above them.
  constexpr int kGap = 8;
  int columnTop = h - kEdge;
  if (scopeOpen_) {
    // The scope spans what the right margin leaves, between 320 and 720 px wide; its height is
    // ScopePanel::kHeight, shrunk on short windows but never under 160 px.
    const int scopeWidth = std::max(320, std::min(720, w - margin - 2 * kEdge));
    const int scopeHeight = std::min(ScopePanel::kHeight, std::max(160, h - kPanelTop - kEdge));
    scope_->setGeometry(kEdge, columnTop - scopeHeight, scopeWidth, scopeHeight);
    // Each item moves columnTop up to just above itself, kGap apart.
    columnTop = scope_->y() - kGap;
  }
  if (legend_->isVisibleTo(this)) {
    legend_->adjustSize();
    legend_->move(kEdge, columnTop - legend_->height());
    columnTop = legend_->y() - kGap;
  }

  // The time bar at the top left, as wide as the toolbar leaves room for; the checks list below
  // it takes what is left above the column.
  int leftTop = kEdge;
  if (timeBar_ && timeBar_->isVisibleTo(this)) {
    // At least 240 px, otherwise its preferred width unless that would come within 2·kEdge of the
    // toolbar.
    const int barWidth =
        std::max(240, std::min(timeBar_->sizeHint().width(), toolbar_->x() - 2 * kEdge));
    // The label wraps, so the height comes from heightForWidth when the layout gives one, else
    // from the size hint.
    timeBar_->setGeometry(kEdge, kEdge, barWidth, timeBar_->heightForWidth(barWidth) > 0
                                                      ? timeBar_->heightForWidth(barWidth)
                                                      : timeBar_->sizeHint().height());
    leftTop = timeBar_->geometry().bottom() + kGap;
  }
  // At most ChecksPanel::kWidth wide and at least 200 px; 120 to 480 px tall within the space
  // between the time bar and the column.
  checks_->setGeometry(kEdge, leftTop, std::min(ChecksPanel::kWidth, std::max(200, w - 2 * kEdge)),
                       std::max(120, std::min(480, columnTop - leftTop)));

  // The guide and the warning keep the bottom right; where the scope reaches under them they
  // stand on it instead of covering it.
  const auto bottomClearOfScope = [&](int left, int bottom) {
    // Only a widget whose left edge lies left of the scope's right edge is lifted above it.
    return scopeOpen_ && left < scope_->geometry().right() ? std::min(bottom, scope_->y() - kGap)
                                                           : bottom;
  };
  const int guideWidth = std::min(PlacementGuide::kMaxWidth, std::max(160, w - margin - kEdge));
  guide_->setFixedWidth(guideWidth);
  guide_->setFixedHeight(guide_->heightForWidth(guideWidth) > 0 ? guide_->heightForWidth(guideWidth)
                                                                : guide_->sizeHint().height());
  const int guideLeft = w - margin - guideWidth;
  // The guide sits 18 px above the bottom edge, the warning 108 px, each moved up over an open
  // scope.
  guide_->move(guideLeft, bottomClearOfScope(guideLeft, h - 18) - guide_->height());

  if (warning_->isVisibleTo(this)) {
    warning_->setFixedWidth(std::min(WarningBox::kMaxWidth, std::max(200, w - 36)));
    warning_->adjustSize();
    const int warningLeft = w - 18 - warning_->width();
    warning_->move(warningLeft,
                   bottomClearOfScope(warningLeft, h - 108) - warning_->height());
  }


  // Stacking, lowest first: the stage, the scope, the dimming layer, the inspector, the monitor
  // and the guide, the warning, the probe readout, the toolbar.
  for (QWidget* layer : {static_cast<QWidget*>(scope_), static_cast<QWidget*>(dim_),
                         static_cast<QWidget*>(inspector_),
                         static_cast<QWidget*>(monitor_), static_cast<QWidget*>(guide_),
                         static_cast<QWidget*>(checks_), static_cast<QWidget*>(legend_),
                         static_cast<QWidget*>(warning_), static_cast<QWidget*>(probe_),
                         static_cast<QWidget*>(timeBar_), static_cast<QWidget*>(toolbar_)})
    if (layer) layer->raise();
}

}  // namespace vw::lab
