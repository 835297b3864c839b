// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/results_page.h"

#include <QClipboard>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <cmath>
#include <utility>

#include "editor/editor_store.h"
#include "model/clock.h"
#include "model/number_text.h"
#include "pages/breadboard_checks_card.h"
#include "pages/transient_job.h"
#include "sim/number_format.h"
#include "sim/verdict.h"
#include "widgets/theme.h"
#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// editorPath uses this when the route carries no project id.
const QString kFallbackProject = "dc-motor";

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString holeOr(const std::optional<std::string>& hole, const QString& fallback) {
  // A hole that is unset or empty counts as not set.
  return hole && !hole->empty() ? qs(*hole) : fallback;
}

// A small figure: a label above its value.
QWidget* figure(const QString& label, QLabel*& value, QWidget* parent) {
  // The value label is handed back through the reference, so refresh can set its text later.
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(makeText(label.toUpper(), "label", box));
  value = makeText({}, "title", box);
  layout->addWidget(value);
  return box;
}

// The value is selectable, so a reading can be copied out with the mouse.
QWidget* tile(const QString& label, const QString& value, QWidget* parent) {
  auto* card = new Card({}, parent);
  card->content()->addWidget(makeText(label, "muted", card));
  auto* text = makeText(value, "title", card);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  card->content()->addWidget(text);
  return card;
}

// A card with a header row and one row per entry.
Card* table(const QString& title, const QStringList& columns, const QList<QStringList>& rows,
            QWidget* parent) {
  // Entries go on row r+1 below the header row. An entry with fewer cells than there are columns
  // leaves the rest of its row empty.
  auto* card = new Card(title, parent);
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(6);
  for (int c = 0; c < columns.size(); ++c)
    grid->addWidget(makeText(columns[c], "label", card), 0, c);
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows[r].size(); ++c)
      grid->addWidget(makeText(rows[r][c], "body", card), r + 1, c);
  card->content()->addLayout(grid);
  return card;
}

QLabel* checkLine(const QString& text, bool ok, QWidget* parent) {
  // Passed checks show a green tick, and failed ones an amber warning sign.
  auto* label = makeText(QString(ok ? "✓  " : "⚠  ") + text, "body", parent);
  label->setStyleSheet(QString("color: %1;").arg(ok ? "#34d399" : "#fbbf24"));
  return label;
}

}  // namespace

WaveformPlot::WaveformPlot(QWidget* parent) : QWidget(parent) {
  setMinimumSize(300, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Stores the steady-state supply reading and schedules a repaint. Nothing is computed until
// paintEvent.
void WaveformPlot::setSupply(bool powerOn, double volts, double amperes) {
  powerOn_ = powerOn;
  volts_ = volts;
  amperes_ = amperes;
  update();
}

// Passing nullptr clears the transient, so the next paint falls back to the flat steady-state
// lines.
void WaveformPlot::setTransient(std::shared_ptr<const TransientResult> run) {
  run_ = std::move(run);
  update();
}

namespace {

// Everything is laid out on a fixed 640 by 240 logical canvas, which paintEvent scales to the
// widget.
constexpr double kPlotLeft = 40;
constexpr double kPlotWidth = 540;
constexpr double kPlotRight = kPlotLeft + kPlotWidth;
constexpr double kCanvasWidth = 640;  // room right of the plot for the current axis's labels
constexpr double kCanvasHeight = 240;
constexpr double kVoltsTop = 15;         // volts at the top of the voltage band
constexpr double kCurrentBottom = 180;   // y of 0 A
constexpr double kCurrentHeight = 60;    // the current band's height
constexpr double kTimeAxisY = 210;
constexpr std::size_t kMostPoints = 2000;  // more points than this are thinned for drawing
const QColor kVoltageColor(0x22, 0xc5, 0x5e);
const QColor kCurrentColor(0x3b, 0x82, 0xf6);
const QColor kLabelColor(0x94, 0xa3, 0xb8);

// Maps 0 V to y 120 and kVoltsTop (15 V) to y 40. For example, 7.5 V gives 120 − 0.5·80 = 80.
double voltageY(double volts) { return 120 - volts / kVoltsTop * 80; }

// One point per time point of the run (thinned evenly when there are very many).
template <typename Y>
QPolygonF traceLine(const TransientResult& run, const std::vector<double>& values, Y y) {
  QPolygonF line;
  // n is the shorter of the time and value vectors, so a length mismatch never reads past either
  // one.
  const std::size_t n = std::min(run.time.size(), values.size());
  // The stride is the ceiling of n / kMostPoints. For example, 4500 samples give a stride of 3, so
  // indices 0, 3, …, 4497 are drawn, which is 1500 points.
  const std::size_t stride = n > kMostPoints ? (n + kMostPoints - 1) / kMostPoints : 1;
  // A stop time of zero or less is treated as 1 to avoid dividing by it. Otherwise x = 40 +
  // t/stop·540, so t = stop lands on x 580.
  const double stop = run.stop > 0 ? run.stop : 1;
  for (std::size_t i = 0; i < n; i += stride)
    line << QPointF(kPlotLeft + run.time[i] / stop * kPlotWidth, y(values[i]));
  // The final sample is added when the stride skipped it, so the line reaches the run's end. With
  // 4500 samples, (4499) % 3 = 2, so index 4499 is appended.
  if (n > 0 && (n - 1) % stride != 0)
    line << QPointF(kPlotLeft + run.time[n - 1] / stop * kPlotWidth, y(values[n - 1]));
  return line;
}

QPolygonF flatLine(double y) {
  return QPolygonF{QPointF(kPlotLeft, y), QPointF(kPlotRight, y)};
}

QString tickText(const LinearAxis& axis, double value) {
  return qs(axis.label(value) + " " + axis.unit);
}

}  // namespace

QSize WaveformPlot::sizeHint() const {
  return {static_cast<int>(kCanvasWidth), static_cast<int>(kCanvasHeight)};
}

// Keeps the canvas's 640:240 aspect. For example, a width of 800 gives a height of 800·240/640 =
// 300.
int WaveformPlot::heightForWidth(int width) const {
  return static_cast<int>(width * kCanvasHeight / kCanvasWidth);
}

// With power off, a flat line at 0 V. Without a run, or with no probes, a flat line at the set
// voltage. Otherwise the line starts at 0 V on the left edge and follows the first probe's
// samples.
QPolygonF WaveformPlot::voltageLine(bool powerOn, double volts, const TransientResult* run) {
  if (!powerOn) return flatLine(voltageY(0));
  if (!run || run->probes.empty()) return flatLine(voltageY(volts));
  // The supply steps from 0 V at the instant of power-on.
  QPolygonF line{QPointF(kPlotLeft, voltageY(0))};
  line << traceLine(*run, run->probes.front().volts, voltageY);
  return line;
}

LinearAxis WaveformPlot::currentAxis(double amperes, const TransientResult* run) {
  // The axis must cover both the steady current and every transient sample. Otherwise a start-up
  // surge would be drawn above the band.
  double peak = amperes;
  if (run)
    for (double a : run->supplyCurrent) peak = std::max(peak, a);
  // A circuit that draws nothing still gets a readable axis.
  return linearAxis(0, peak > 0 ? peak : 1e-3, 3, "A");
}

QPolygonF WaveformPlot::currentLine(double amperes, const TransientResult* run) {
  // The axis's last tick sits at the band top, y 120 (180 − 60), and values scale linearly down to
  // y 180 at 0 A. Negative currents are clamped to 0, so they lie on the band's bottom.
  const double top = currentAxis(amperes, run).ticks.back();
  auto y = [top](double a) { return kCurrentBottom - std::max(0.0, a) / top * kCurrentHeight; };
  if (!run) return flatLine(y(amperes));
  return traceLine(*run, run->supplyCurrent, y);
}

// Returns the labels in canvas coordinates, and paintEvent draws them. The current axis uses the
// run only while power is on, matching the line that paintEvent draws.
std::vector<WaveformPlot::TickLabel> WaveformPlot::tickLabels() const {
  std::vector<TickLabel> labels;
  const LinearAxis volts = linearAxis(0, kVoltsTop, 3, "V");
  for (double v : volts.ticks) labels.push_back({Axis::Volts, tickText(volts, v), {kPlotLeft, voltageY(v)}});
  const LinearAxis amps = currentAxis(amperes_, powerOn_ ? run_.get() : nullptr);
  for (double a : amps.ticks)
    labels.push_back({Axis::Current, tickText(amps, a),
                      {kPlotRight, kCurrentBottom - a / amps.ticks.back() * kCurrentHeight}});
  if (run_ && run_->stop > 0) {
    const LinearAxis time = linearAxis(0, run_->stop, 5, "s");
    for (double t : time.ticks)
      if (t <= run_->stop * (1 + 1e-9))
        labels.push_back(
            {Axis::Time, tickText(time, t), {kPlotLeft + t / run_->stop * kPlotWidth, kTimeAxisY}});
  }
  return labels;
}

void WaveformPlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Uses one uniform scale, the smaller of the two ratios, and centres the result. For example, a
  // 960 by 240 widget gets scale 1 and a 160 px left offset.
  const double scale = std::min(width() / kCanvasWidth, height() / kCanvasHeight);
  p.translate((width() - kCanvasWidth * scale) / 2, (height() - kCanvasHeight * scale) / 2);
  p.scale(scale, scale);

  const QColor grid(0x1e, 0x29, 0x3b);
  p.setPen(QPen(grid, 1));
  for (double y : {30.0, 75.0, 120.0, 165.0, 210.0})
    p.drawLine(QPointF(kPlotLeft, y), QPointF(kPlotRight, y));

  // Axes: volts on the left over the voltage band, current on the right over the current band,
  // time along the bottom; each tick a short mark outside the plot and its label.
  p.setPen(QPen(grid.lighter(160), 1));
  // The left axis runs from the voltage band's top, y 40, down to the time axis at y 210. The
  // right axis spans only the current band, y 120 to 180.
  p.drawLine(QPointF(kPlotLeft, voltageY(kVoltsTop)), QPointF(kPlotLeft, kTimeAxisY));
  p.drawLine(QPointF(kPlotRight, kCurrentBottom - kCurrentHeight),
             QPointF(kPlotRight, kCurrentBottom));
  QFont tickFont = font();
  tickFont.setPixelSize(11);
  p.setFont(tickFont);
  for (const TickLabel& tick : tickLabels()) {
    const QPointF at = tick.at;
    if (tick.axis == Axis::Time) {
      p.setPen(QPen(grid.lighter(160), 1));
      p.drawLine(at, at + QPointF(0, 4));
      p.setPen(kLabelColor);
      p.drawText(QRectF(at.x() - 40, at.y() + 5, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                 tick.text);
    } else if (tick.axis == Axis::Volts) {
      p.setPen(QPen(grid.lighter(160), 1));
      p.drawLine(at, at - QPointF(4, 0));
      p.setPen(kVoltageColor);
      // Volt labels are right-aligned in the 34 px margin left of the plot. Current labels fill
      // the space right of the plot. Time labels are centred under their tick marks.
      p.drawText(QRectF(0, at.y() - 8, kPlotLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
                 tick.text);
    } else {
      p.setPen(QPen(grid.lighter(160), 1));
      p.drawLine(at, at + QPointF(4, 0));
      p.setPen(kCurrentColor.lighter(130));
      p.drawText(QRectF(kPlotRight + 6, at.y() - 8, kCanvasWidth - kPlotRight - 6, 16),
                 Qt::AlignLeft | Qt::AlignVCenter, tick.text);
    }
  }

  p.setPen(QPen(kVoltageColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(voltageLine(powerOn_, volts_, run_.get()));
  // The current line is painted after the voltage line, so it lies on top, slightly transparent
  // where the two cross.
  p.setOpacity(0.9);
  p.setPen(QPen(kCurrentColor, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // The run is passed only with power on, so a powered-off circuit shows the flat steady current
  // instead of a stale transient.
  p.drawPolyline(currentLine(amperes_, powerOn_ ? run_.get() : nullptr));
  p.setOpacity(1);

  // Legend, in the interface's normal text size.
  QFont legend = font();
  legend.setPixelSize(kBodyTextPx);
  p.setFont(legend);
  double x = kPlotLeft + 4;
  for (const auto& [name, color] : {std::pair{QString(" V supply"), kVoltageColor},
                                    std::pair{QString(" I supply"), kCurrentColor}}) {
    p.fillRect(QRectF(x, 9, 12, 3), color);
    p.setPen(kLabelColor);
    p.drawText(QPointF(x + 12, 16), name);
    // Each legend entry advances x by its 12 px swatch, the text's width and a 20 px gap.
    x += 12 + p.fontMetrics().horizontalAdvance(name) + 20;
  }
}

// The order matches the stacked pages added in the constructor: Waveforms, Measurements, Warnings,
// Circuit Checks, Logs. One index therefore picks both the button and the page.
const QStringList& ResultsPage::tabNames() {
  static const QStringList names = {"Waveforms", "Measurements", "Warnings", "Circuit Checks",
                                    "Logs"};
  return names;
}

ResultsPage::ResultsPage(PageContext& context, QWidget* parent) : Page(context, parent) {
  // An immersive page: the dark design's colours whatever the theme.
  setStyleSheet(workspaceStyleSheet(true) +
                "QPushButton[tab=\"true\"][selected=\"true\"] { background: #2563eb; color: white;"
                " border-color: #2563eb; }");

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setStyleSheet(
      "QScrollArea, QScrollArea > QWidget > QWidget#resultsContent"
      " { background: transparent; }");
  auto* content = new QWidget(scroll);
  content->setObjectName("resultsContent");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(28, 20, 28, 28);
  column->setSpacing(18);
  scroll->setWidget(content);
  outer->addWidget(scroll);

  // Header: back, title, actions.
  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  auto* back = new IconButton(Icon::ArrowLeft, "Back", content);
  connect(back, &QAbstractButton::clicked, this,
          [this] { context_.router.navigate(editorPath()); });
  header->addWidget(back);
  heading_ = makeText({}, "heading", content);
  heading_->setStyleSheet("font-size: 22px;");
  header->addWidget(heading_, 1);
  auto* toEditor =
      new PageButton("Back to editor", ButtonKind::Secondary, Icon::ArrowLeft, content);
  connect(toEditor, &QAbstractButton::clicked, this,
          [this] { context_.router.navigate(editorPath()); });
  auto* rerun = new PageButton("Re-run", ButtonKind::Secondary, Icon::Refresh, content);
  // When showing the editor's own circuit, Re-run asks the editor to run, and its subscription
  // refreshes the page. When showing another project's own run, the run is repeated locally and
  // refreshed here, because no store notifies about ownRun_.
  connect(rerun, &QAbstractButton::clicked, this, [this] {
    if (!ownRun_) {
      context_.app.editor.runNow();
      return;
    }
    ownRun_ = std::make_shared<const EditorState>(EditorStore::runAgain(*ownRun_));
    refresh();
  });
  auto* download =
      new PageButton("Download Report", ButtonKind::Secondary, Icon::Download, content);
  connect(download, &QAbstractButton::clicked, this, &ResultsPage::downloadReport);
  auto* shareButton = new PageButton("Share", ButtonKind::Primary, Icon::Share, content);
  connect(shareButton, &QAbstractButton::clicked, this, &ResultsPage::share);
  for (QWidget* w : std::initializer_list<QWidget*>{toEditor, rerun, download, shareButton})
    header->addWidget(w);
  column->addLayout(header);

  auto* columns = new QHBoxLayout();
  columns->setSpacing(18);
  auto* main = new QVBoxLayout();
  main->setSpacing(18);

  // Status banner with the four figures.
  banner_ = new Card({}, content);
  auto* bannerRow = new QHBoxLayout();
  bannerRow->setSpacing(14);
  bannerIcon_ = new QLabel(banner_);
  bannerIcon_->setFixedSize(40, 40);
  bannerIcon_->setAlignment(Qt::AlignCenter);
  bannerRow->addWidget(bannerIcon_, 0, Qt::AlignTop);
  auto* bannerText = new QVBoxLayout();
  bannerTitle_ = makeText({}, "title", banner_);
  bannerTitle_->setStyleSheet("font-size: 20px; font-weight: 700;");
  bannerLine_ = makeText({}, "muted", banner_);
  bannerText->addWidget(bannerTitle_);
  bannerText->addWidget(bannerLine_);
  bannerRow->addLayout(bannerText, 1);
  auto* figures = new QHBoxLayout();
  figures->setSpacing(24);
  figures->addWidget(figure("Supply", figureSupply_, banner_));
  figures->addWidget(figure("Supply current", figureCurrent_, banner_));
  figures->addWidget(figure("Parts / wires", figureCounts_, banner_));
  figures->addWidget(figure("Status", figureStatus_, banner_));
  bannerRow->addLayout(figures);
  banner_->content()->addLayout(bannerRow);
  main->addWidget(banner_);

  // Tabs.
  auto* tabRow = new QHBoxLayout();
  tabRow->setSpacing(6);
  for (int i = 0; i < tabNames().size(); ++i) {
    auto* button = new PageButton(tabNames()[i], ButtonKind::Secondary, std::nullopt, content);
    button->setProperty("tab", true);
    connect(button, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
    tabRow->addWidget(button);
    tabButtons_.push_back(button);
  }
  tabRow->addStretch(1);
  main->addLayout(tabRow);

  tabs_ = new QStackedWidget(content);
  // Each call appends one page to tabs_, so the order of the makeTab calls below fixes the tab
  // indices.
  auto makeTab = [this](QVBoxLayout*& layout) {
    auto* tab = new QWidget(tabs_);
    layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    tabs_->addWidget(tab);
    return tab;
  };
  QVBoxLayout* waveforms = nullptr;
  makeTab(waveforms);
  auto* plotCard = new Card("Supply waveforms", content);
  plot_ = new WaveformPlot(plotCard);
  plotCard->content()->addWidget(plot_);
  plotSpan_ = makeText({}, "muted", plotCard);
  plotCard->content()->addWidget(plotSpan_);
  transientJob_ = new TransientJob(this);
  // A finished transient is shown at once, and the span line states its duration.
  connect(transientJob_, &TransientJob::finished, this,
          [this](std::shared_ptr<const TransientResult> run) {
            plotSpan_->setText(
                "Power-on transient, 0 to " + qs(engineeringText(run->stop, "s")));
            plot_->setTransient(std::move(run));
          });
  waveforms->addWidget(plotCard);
  waveforms->addStretch(1);
  makeTab(measurements_);
  makeTab(warnings_);
  makeTab(checks_);
  QVBoxLayout* logs = nullptr;
  makeTab(logs);
  logs_ = new QPlainTextEdit(content);
  logs_->setReadOnly(true);
  logs_->setMinimumHeight(360);
  QFont mono("IBM Plex Mono");
  mono.setStyleHint(QFont::Monospace);
  mono.setPixelSize(12);
  logs_->setFont(mono);
  logs->addWidget(logs_);
  main->addWidget(tabs_);
  main->addStretch(1);
  columns->addLayout(main, 1);

  auto* stats = new Card("Quick stats", content);
  stats->setFixedWidth(260);
  quickStats_ = stats->content();
  columns->addWidget(stats, 0, Qt::AlignTop);
  column->addLayout(columns, 1);

  // An editor change only redraws. A workspace change first re-decides which circuit to show,
  // because the project may have been renamed, edited, deleted or opened in the editor.
  editorSubscription_ = context_.app.editor.subscribe([this] { refresh(); });
  workspaceSubscription_ = context_.app.workspace.subscribe([this] {
    followProject();
    refresh();
  });
  // The page opens on the Measurements tab, index 1.
  selectTab(1);
  refresh();
}

// The route's project id picks the circuit before the first redraw for this visit.
void ResultsPage::routeShown(const Route& route) {
  projectId_ = route.projectId;
  followProject();
  refresh();
}

void ResultsPage::showEvent(QShowEvent* event) {
  Page::showEvent(event);
  followTransient();
}

// Starts a power-on transient only when the pair of circuit and power state differs from the last
// one started. Repeated refreshes with nothing changed therefore leave the running or finished
// result alone.
void ResultsPage::followTransient() {
  // Only a page in view computes; a hidden one catches up when it is shown again.
  if (!isVisible()) return;
  auto state = shownState();
  std::pair<CircuitRecord, bool> subject{
      ownRun_ ? *ownCircuit_ : context_.app.editor.getCircuitSnapshot(), state->powerOn};
  if (transientOf_ && *transientOf_ == subject) return;
  transientOf_ = subject;
  // The old curve is cleared and a message shown until TransientJob reports finished.
  plot_->setTransient(nullptr);
  plotSpan_->setText("Computing the power-on transient…");
  TransientOptions options;
  options.probes = std::vector<std::string>{subject.first.psuPositive.value_or("")};  // the supply's own voltage
  transientJob_->start(subject.first, subject.second, options);
}

// The page falls back to the editor's live state when there is no project id, the project is
// unknown, or the same project is open in the editor. Otherwise it runs the project's stored
// circuit on its own, and runs it again only when that circuit has changed.
void ResultsPage::followProject() {
  const std::string id = projectId_.toStdString();
  const std::optional<Project> project =
      id.empty() ? std::nullopt : context_.app.workspace.getProject(id);
  if (!project || context_.app.editorProjectId == id) {
    ownCircuit_.reset();
    ownRun_.reset();
    return;
  }
  if (ownCircuit_ == project->circuit) return;
  ownCircuit_ = project->circuit;
  ownRun_ = std::make_shared<const EditorState>(EditorStore::runStandalone(project->circuit));
}

std::shared_ptr<const EditorState> ResultsPage::shownState() const {
  // Every figure, tab and report reads through this, so all of them describe the same run.
  return ownRun_ ? ownRun_ : context_.app.editor.state();
}

// A project name is taken only when it is not empty. The stored status is also passed on, for
// pageVerdict to use.
ReportSubject ResultsPage::subject() const {
  ReportSubject subject;
  if (!projectId_.isEmpty()) {
    subject.projectId = projectId_.toStdString();
    if (auto project = context_.app.workspace.getProject(*subject.projectId)) {
      if (!project->name.empty()) subject.projectName = project->name;
      subject.storedStatus = project->status;
    }
  }
  return subject;
}

QString ResultsPage::editorPath() const {
  return "/editor/" + (projectId_.isEmpty() ? kFallbackProject : projectId_);
}

QString ResultsPage::title() const { return qs(resultsTitle(subject())); }

QString ResultsPage::status() const {
  auto state = shownState();
  return qs(pageVerdict(*state->sim, {state->psuPositive, state->psuNegative}, state->parts.size(),
                        subject().storedStatus));
}

QString ResultsPage::reportText() const {
  return qs(resultsReport(*shownState(), subject(), nowMs()).dump(2));
}

int ResultsPage::currentTab() const { return tabs_->currentIndex(); }

// Qt does not re-evaluate property selectors by itself, so each button is unpolished and polished
// again to pick up its new "selected" style.
void ResultsPage::selectTab(int index) {
  tabs_->setCurrentIndex(index);
  for (int i = 0; i < static_cast<int>(tabButtons_.size()); ++i) {
    tabButtons_[i]->setProperty("selected", i == index);
    tabButtons_[i]->style()->unpolish(tabButtons_[i]);
    tabButtons_[i]->style()->polish(tabButtons_[i]);
  }
}

// Rebuilds every tab from one state snapshot on each call, whichever tab is visible.
void ResultsPage::refresh() {
  auto state = shownState();
  const SimulationResult& result = *state->sim;
  const QString pageStatus = status();
  const QString heading = title();
  // The magnitude is used, so the sign the solver gives the supply current never shows.
  const double current = std::fabs(result.supplyCurrent);
  heading_->setText(QString::fromUtf8("Simulation Results – ") + heading);

  // Banner
  const StatusColors colors = statusColors(pageStatus, true);
  banner_->setStyleSheet(QString("QFrame[kind=\"card\"] { background: %1; border: 1px solid %2; }")
                             .arg(cssColor(colors.fill), cssColor(colors.text)));
  // Any status other than "Pass" or "Warning" is drawn as a failure.
  const Icon icon = pageStatus == "Pass"      ? Icon::CircleCheck
                    : pageStatus == "Warning" ? Icon::Alert
                                              : Icon::Cross;
  bannerIcon_->setPixmap(iconPixmap(icon, colors.text, 28, devicePixelRatioF()));
  bannerTitle_->setText("Simulation " + (pageStatus == "Pass"      ? QString("Passed")
                                         : pageStatus == "Warning" ? QString("Warning")
                                                                   : QString("Failed")));
  bannerTitle_->setStyleSheet(
      QString("font-size: 20px; font-weight: 700; color: %1;").arg(cssColor(colors.text)));
  bannerLine_->setText(pageStatus == "Pass" ? "Circuit solved with power applied."
                       : pageStatus == "Warning"
                           ? QString::fromUtf8("Completed with warnings — review measurements.")
                           : "Short circuit or solver error.");
  const QString supply = state->powerOn ? qs(formatVoltage(state->psuVoltage)) : "OFF";
  figureSupply_->setText(supply);
  figureCurrent_->setText(qs(formatCurrent(current)));
  figureCounts_->setText(QString("%1 / %2").arg(state->parts.size()).arg(state->wires.size()));
  figureStatus_->setText(pageStatus);

  plot_->setSupply(state->powerOn, state->psuVoltage, current);
  // This follows setSupply. A new transient starts only if the circuit or power state changed.
  followTransient();

  // Measurements
  clearLayout(measurements_);
  auto* tiles = new QGridLayout();
  tiles->setSpacing(12);
  QString probe = "none";
  // With a probe set, a dash is shown when the solver has no voltage for that hole.
  if (state->probeHole) {
    auto volts = result.voltages.find(*state->probeHole);
    probe =
        qs(*state->probeHole) + ": " + (volts ? qs(formatVoltage(*volts)) : QString::fromUtf8("—"));
  }
  const QList<QPair<QString, QString>> tileValues = {
      {"V supply", supply},
      {"I supply", qs(formatCurrent(current))},
      {"+ clip", holeOr(state->psuPositive, "not set")},
      {QString::fromUtf8("− clip"), holeOr(state->psuNegative, "not set")},
      {"Probe", probe}};
  for (int i = 0; i < tileValues.size(); ++i)
    tiles->addWidget(tile(tileValues[i].first, tileValues[i].second, this), 0, i);
  measurements_->addLayout(tiles);

  // A part's "label" property comes first, then the given fallback, then the part's kind. An id
  // matching no part gives the fallback, or the id itself.
  auto partLabel = [&](const std::string& id, const QString& fallback) -> QString {
    for (const Part& part : state->parts)
      if (part.id == id) {
        if (auto label = part.props.text("label")) return qs(*label);
        return fallback.isEmpty() ? qs(part.kind) : fallback;
      }
    return fallback.isEmpty() ? qs(id) : fallback;
  };
  QList<QStringList> leds, motors, thyristors;
  for (const auto& [id, led] : result.leds)
    leds << QStringList{partLabel(id, {}), led.on ? "ON" : "off", qs(formatCurrent(led.current)),
                        QString::number(std::lround(led.brightness * 100)) + "%"};
  for (const auto& [id, motor] : result.motors)
    motors << QStringList{partLabel(id, "Motor"), motor.on ? "SPINNING" : "stopped",
                          qs(formatCurrent(motor.current)), qs(formatVoltage(motor.voltage))};
  for (const auto& [id, scr] : result.thyristors)
    thyristors << QStringList{partLabel(id, "SCR"), scr.conducting ? "LATCHED" : "off",
                              qs(formatCurrent(scr.iak))};
  if (!leds.isEmpty())
    measurements_->addWidget(table("LEDs", {"Name", "State", "I", "Bright"}, leds, this));
  if (!motors.isEmpty())
    measurements_->addWidget(table("Motors", {"Name", "State", "I", "V"}, motors, this));
  if (!thyristors.isEmpty())
    measurements_->addWidget(table("Thyristors", {"Name", "State", "I"}, thyristors, this));
  if (leds.isEmpty() && motors.isEmpty() && thyristors.isEmpty())
    measurements_->addWidget(
        makeText(QString::fromUtf8("No active device measurements — place parts and run again."),
                 "muted", this));
  measurements_->addStretch(1);

  // Warnings
  clearLayout(warnings_);
  auto* warningCard = new Card({}, this);
  // A Warning the simulator gave no words for (no current drawn, a stressed part, a clip set to
  // nothing) is named by the run verdict's note rather than passed off as "No warnings.".
  const RunVerdict verdict =
      runVerdict(result, {state->psuPositive, state->psuNegative}, state->parts.size());
  if (result.warnings.empty() && !result.shortCircuit && verdict.notes) {
    auto* line = makeText(qs(*verdict.notes), "body", warningCard);
    line->setObjectName("verdictNote");
    line->setWordWrap(true);
    line->setStyleSheet("color: #fbbf24;");
    warningCard->content()->addWidget(line);
  } else if (result.warnings.empty() && !result.shortCircuit) {
    warningCard->content()->addWidget(makeText("No warnings.", "body", warningCard));
  } else {
    // A short circuit is listed first, in red, ahead of the simulator's own warnings.
    if (result.shortCircuit) {
      auto* line = makeText("Short circuit detected.", "body", warningCard);
      line->setStyleSheet("color: #f87171; font-weight: 600;");
      warningCard->content()->addWidget(line);
    }
    for (const std::string& warning : result.warnings) {
      auto* line = makeText(qs(warning), "body", warningCard);
      line->setWordWrap(true);
      line->setStyleSheet("color: #fbbf24;");
      warningCard->content()->addWidget(line);
    }
  }
  warnings_->addWidget(warningCard);
  warnings_->addStretch(1);

  // Circuit checks
  clearLayout(checks_);
  auto* checkCard = new Card({}, this);
  // Both clips must be set to a non-empty hole for this check to pass.
  const bool clips = state->psuPositive && !state->psuPositive->empty() && state->psuNegative &&
                     !state->psuNegative->empty();
  checkCard->content()->addWidget(checkLine("PSU clips connected", clips, checkCard));
  checkCard->content()->addWidget(checkLine("Power is ON", state->powerOn, checkCard));
  checkCard->content()->addWidget(
      checkLine("At least one component placed", !state->parts.empty(), checkCard));
  checkCard->content()->addWidget(checkLine("Wires present", !state->wires.empty(), checkCard));
  checkCard->content()->addWidget(checkLine("No short circuit", !result.shortCircuit, checkCard));
  // This line is ticked whenever the page draws, since a result exists by then.
  checkCard->content()->addWidget(checkLine("Solver completed", true, checkCard));
  checks_->addWidget(checkCard);
  checks_->addWidget(breadboardChecksCard(*state, this));
  checks_->addStretch(1);

  // The Logs tab shows the same two-space-indented JSON that Download Report writes.
  logs_->setPlainText(reportText());

  // Quick stats
  clearLayout(quickStats_);
  const QList<QPair<QString, QString>> stats = {
      {"Project", heading},
      {"Board parts", QString::number(state->parts.size())},
      {"Wires", QString::number(state->wires.size())},
      {"Supply I", qs(formatCurrent(current))},
      {"Power", state->powerOn ? "ON" : "OFF"}};
  for (const auto& [label, value] : stats) {
    auto* row = new QHBoxLayout();
    row->addWidget(makeText(label, "muted", this));
    row->addStretch(1);
    auto* text = makeText(value, "body", this);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(text);
    quickStats_->addLayout(row);
  }
}

void ResultsPage::downloadReport() {
  // The suggested name uses the project id, for example "dc-motor-report.json", or
  // "simulation-report.json" without one.
  const QString name = (projectId_.isEmpty() ? QString("simulation") : projectId_) + "-report.json";
  auto path = context_.app.dialogs.chooseJsonFileToSave(name);
  if (!path) return;
  QFile file(*path);
  // Truncate removes any longer old content. Only a negative return from write counts as a failure
  // here.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reportText().toUtf8()) < 0) {
    context_.app.dialogs.inform("Could not save the report to " + *path + ".");
  }
}

// With no clipboard available, nothing is copied and no message is shown.
void ResultsPage::share() {
  // A desktop has no share sheet: the page's location goes to the clipboard.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(context_.router.path());
    context_.app.dialogs.inform("Link copied to clipboard");
  }
}

}  // namespace vw::app
