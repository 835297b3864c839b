// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/scope_panel.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/editor_state.h"
#include "lab/panels/scope_plot.h"
#include "model/board.h"
#include "model/number_text.h"
#include "pages/transient_job.h"

namespace vw::lab {
namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Without capacitors or inductors nothing changes in time: the run is two points, at once.
bool changesInTime(const CircuitRecord& circuit) {
  // An empty parts list counts as unchanging too, so restart simulates such a circuit at once on
  // this thread instead of through the job.
  return std::any_of(circuit.parts.begin(), circuit.parts.end(), [](const Part& part) {
    return part.kind == "capacitor" || part.kind == "inductor";
  });
}

// The lead of each capacitor (up to four) that is not on the supply's negative strip: where a
// student sees the capacitor charge without probing anything first.
std::vector<std::string> chargingLeads(const CircuitRecord& circuit) {
  std::vector<std::string> leads;
  const Board& board = Board::forPreset(circuit.boardId);
  // Without a negative terminal set, no strip is excluded and either lead of a capacitor may be
  // picked.
  const auto negative = circuit.psuNegative ? std::optional{board.stripKey(*circuit.psuNegative)}
                                            : std::nullopt;
  for (const Part& part : circuit.parts) {
    // Once four leads are held, later capacitors are skipped, so a fifth capacitor gets no probe.
    if (part.kind != "capacitor" || leads.size() >= ScopePanel::kMostProbes) continue;
    // Pin a is tried first. The break means each capacitor yields at most one lead, and pin b is
    // only tried when a's hole is unknown to the board or sits on the negative strip. A hole
    // already listed (two capacitors sharing it) is not added twice, but it still ends the search
    // for this capacitor.
    for (const char* pin : {"a", "b"}) {
      const std::string& hole = part.pins.hole(pin);
      if (!board.holeIndex(hole) || (negative && board.stripKey(hole) == *negative)) continue;
      if (std::find(leads.begin(), leads.end(), hole) == leads.end()) leads.push_back(hole);
      break;
    }
  }
  return leads;
}

// Shared look of the header buttons; the Live button appends a checked rule to this sheet.
QPushButton* headerButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      "QPushButton { background: #1e293b; color: #e2e8f0; border: 1px solid #334155;"
      " border-radius: 6px; padding: 3px 10px; font-size: 11px; }"
      "QPushButton:hover { background: #334155; }");
  return button;
}

}  // namespace

ScopePanel::ScopePanel(QWidget* parent) : QFrame(parent) {
  setObjectName("scopePanel");
  setAccessibleName("Scope");
  setStyleSheet(
      "QFrame#scopePanel { background: rgba(15, 23, 42, 0.96); border: 1px solid #1e293b;"
      " border-radius: 12px; }");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(6);

  auto* header = new QHBoxLayout();
  header->setSpacing(8);
  auto* title = new QLabel("Scope", this);
  title->setStyleSheet("color: #f1f5f9; font-weight: 700; font-size: 13px;");
  header->addWidget(title);
  chips_ = new QHBoxLayout();
  chips_->setSpacing(4);
  header->addLayout(chips_);
  status_ = new QLabel(this);
  status_->setStyleSheet("color: #64748b; font-size: 11px;");
  header->addWidget(status_, 1);
  liveButton_ = headerButton("Live", this);
  liveButton_->setObjectName("scopeLive");
  liveButton_->setCheckable(true);
  liveButton_->setToolTip("Follow the running circuit: the last seconds, rolling");
  liveButton_->setStyleSheet(liveButton_->styleSheet() +
                             "QPushButton:checked { background: #166534; border-color: #22c55e; }");
  // Stays hidden until setLiveAvailable(true).
  liveButton_->hide();
  header->addWidget(liveButton_);
  auto* csv = headerButton("Export CSV", this);
  auto* png = headerButton("Export PNG", this);
  header->addWidget(csv);
  header->addWidget(png);
  auto* close = new QToolButton(this);
  close->setText(QString::fromUtf8("×"));
  close->setAccessibleName("Close scope");
  close->setToolTip("Close scope");
  close->setAutoRaise(true);
  close->setStyleSheet("QToolButton { color: #94a3b8; font-size: 16px; border: none; }");
  header->addWidget(close);
  column->addLayout(header);

  plot_ = new ScopePlot(this);
  column->addWidget(plot_, 1);

  job_ = new app::TransientJob(this);
  connect(job_, &app::TransientJob::finished, this,
          [this](std::shared_ptr<const TransientResult> run) {
            // The note is read before the run is moved into the plot. A run cut short by its step
            // budget keeps its note in the status, and a complete one falls back to the hint.
            const QString note = stoppedNote(*run);
            plot_->setRun(std::move(run));
            if (!note.isEmpty())
              status_->setText(note);
            else
              showHint();
          });
  connect(liveButton_, &QPushButton::toggled, this, &ScopePanel::setLive);
  connect(close, &QToolButton::clicked, this, &ScopePanel::closeRequested);
  connect(csv, &QPushButton::clicked, this, [this] {
    // Exports need a chooser from setSaveChooser and a run on the plot; a chooser that returns
    // nothing ends the click silently.
    if (!chooseSave_ || !plot_->run()) return;
    if (auto path = chooseSave_("scope.csv", "CSV table (*.csv)"))
      if (!exportCsv(*path)) status_->setText("Could not write " + *path);
  });
  connect(png, &QPushButton::clicked, this, [this] {
    if (!chooseSave_ || !plot_->run()) return;
    if (auto path = chooseSave_("scope.png", "PNG image (*.png)"))
      if (!exportPng(*path)) status_->setText("Could not write " + *path);
  });
  // No circuit has arrived yet, so there are no chips and the hint prompts for a probe.
  rebuildChips();
}

ScopePanel::~ScopePanel() = default;

bool ScopePanel::computing() const { return job_->busy(); }

void ScopePanel::showState(const EditorState& state) {
  // Computed before circuit_ is overwritten. Chips are rebuilt only while the probes are still the
  // automatic ones and the charging leads differ from the last circuit's (or no circuit came
  // before). Edits that leave the leads alone therefore neither recreate chips nor emit
  // probesChanged.
  const bool chipsFollowCircuit = !chosen_ && (!circuit_ || chargingLeads(circuit_->first) !=
                                                                chargingLeads(state.circuit()));
  circuit_ = std::pair{state.circuit(), state.powerOn};
  if (chipsFollowCircuit) rebuildChips();
  // While hidden, nothing is computed; showEvent catches up when the panel appears.
  if (isVisible()) restart();
}

void ScopePanel::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // Cheap when nothing changed: restart returns early when its key matches computed_.
  restart();
}

std::vector<std::string> ScopePanel::probes() const {
  // The user's list wins even when empty after removing every probe; the charging leads come back
  // only through forgetProbes.
  if (chosen_) return *chosen_;
  return circuit_ ? chargingLeads(circuit_->first) : std::vector<std::string>{};
}

bool ScopePanel::addProbe(const std::string& hole) {
  // Starting from the current probes, the first add keeps the automatic leads and appends to them.
  std::vector<std::string> probes = this->probes();
  if (hole.empty() || probes.size() >= kMostProbes ||
      std::find(probes.begin(), probes.end(), hole) != probes.end())
    return false;
  probes.push_back(hole);
  chosen_ = std::move(probes);
  rebuildChips();
  restart();
  return true;
}

void ScopePanel::removeProbe(const std::string& hole) {
  std::vector<std::string> probes = this->probes();
  auto it = std::find(probes.begin(), probes.end(), hole);
  // Removing a hole that is not probed changes nothing and leaves automatic probes automatic.
  if (it == probes.end()) return;
  probes.erase(it);
  chosen_ = std::move(probes);
  rebuildChips();
  restart();
}

void ScopePanel::forgetProbes() {
  if (!chosen_) return;
  chosen_.reset();
  rebuildChips();
  if (isVisible()) restart();
}

void ScopePanel::setLiveAvailable(bool available) {
  liveButton_->setVisible(available);
  if (!available) setLive(false);
}

void ScopePanel::setLive(bool live) {
  // Guards re-entry: setChecked below emits toggled, which calls setLive again with the same value
  // and returns here.
  if (live == live_) return;
  live_ = live;
  liveButton_->setChecked(live);
  if (live) {
    // Any pending power-on run is dropped; from now on showLiveRun fills the plot.
    job_->cancel();
  } else {
    // Forgetting the key makes restart recompute even for an unchanged circuit, since the plot
    // still holds a live window.
    computed_.reset();  // the power-on run comes back
    if (isVisible()) restart();
  }
  showHint();
  emit liveToggled(live);
}

void ScopePanel::showLiveRun(std::shared_ptr<const TransientResult> window) {
  // Windows that arrive after live is switched off are ignored.
  if (!live_) return;
  plot_->setRun(std::move(window));
  showHint();
}

void ScopePanel::showHint() {
  if (live_ && !probes().empty()) {
    // The window's length in the circuit's time: shorter in slow motion.
    const TransientResult* window = plot_->run();
    // The shown window's stop time serves as its length, and reads as zero before the first window
    // arrives.
    status_->setText(QString::fromUtf8("Live \u00b7 the last ") +
                     qs(engineeringText(window ? window->stop : 0, "s")));
    return;
  }
  status_->setText(probes().empty() ? QString::fromUtf8("Probe a hole and choose “Add to scope”")
                                    : QString());
}

void ScopePanel::rebuildChips() {
  // takeAt(0) returns null once the layout is empty. The widget and its layout item are both
  // deleted; the widget pointer is null for non-widget items.
  while (QLayoutItem* item = chips_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const std::vector<std::string> probes = this->probes();
  for (std::size_t i = 0; i < probes.size(); ++i) {
    // Copied so each chip's lambda owns its hole name after this loop ends.
    const std::string hole = probes[i];
    auto* chip = new QToolButton(this);
    chip->setText(qs(hole) + QString::fromUtf8("  ×"));
    chip->setAccessibleName("Remove " + qs(hole) + " from scope");
    chip->setToolTip("Remove " + qs(hole) + " from the scope");
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(QString("QToolButton { color: %1; background: #0b1220; border: 1px solid %1;"
                                " border-radius: 9px; padding: 1px 7px; font-size: 11px; }")
                            .arg(ScopePlot::probeColor(i).name()));
    connect(chip, &QToolButton::clicked, this, [this, hole] { removeProbe(hole); });
    chips_->addWidget(chip);
  }
  showHint();
  emit probesChanged();
}

void ScopePanel::restart() {
  // Nothing to compute before the first state; while live, the bench supplies the windows.
  if (!circuit_ || live_) return;
  auto key = std::tuple{circuit_->first, circuit_->second, probes()};
  // The key holds circuit, power switch and probes, so only a change in one of them starts a new
  // run.
  if (computed_ && *computed_ == key) return;
  computed_ = key;
  TransientOptions options;
  options.probes = std::get<2>(key);
  const CircuitRecord& circuit = circuit_->first;
  if (!changesInTime(circuit)) {
    // Cancelling the job keeps a stale finished signal from replacing this immediate result.
    job_->cancel();
    plot_->setRun(std::make_shared<const TransientResult>(simulateTransient(
        Board::forPreset(circuit.boardId), circuit, circuit_->second, options)));
    return;
  }
  // The finished handler in the constructor puts the result on the plot.
  job_->start(circuit, circuit_->second, options);
}

QString ScopePanel::csvText(const TransientResult& run) {
  // Probes A1 and B3 give the header "time (s),A1 (V),B3 (V),supply current (A)". A probe or
  // current series shorter than run.time leaves empty cells, so the columns stay aligned.
  QString text = "time (s)";
  for (const auto& probe : run.probes) text += "," + qs(probe.hole) + " (V)";
  text += ",supply current (A)\n";
  for (std::size_t i = 0; i < run.time.size(); ++i) {
    text += qs(numberText(run.time[i]));
    for (const auto& probe : run.probes)
      text += "," + (i < probe.volts.size() ? qs(numberText(probe.volts[i])) : QString());
    text += "," + (i < run.supplyCurrent.size() ? qs(numberText(run.supplyCurrent[i])) : QString());
    text += "\n";
  }
  return text;
}

QString ScopePanel::stoppedNote(const TransientResult& run) {
  // Empty for a complete run, which makes the finished handler show the hint instead.
  if (!run.truncated) return {};
  return "stopped at " + qs(engineeringText(run.stoppedAt(), "s")) + ": step budget";
}

bool ScopePanel::exportCsv(const QString& path) const {
  if (!plot_->run()) return false;
  QFile file(path);
  // Truncate keeps a shorter export from leaving old bytes at the end of an existing file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const QByteArray bytes = csvText(*plot_->run()).toUtf8();
  // Succeeds only when every byte was written.
  return file.write(bytes) == bytes.size();
}

QString ScopePanel::pngTitle(const QString& projectName, const std::vector<std::string>& probes) {
  QStringList holes;
  for (const std::string& hole : probes) holes << qs(hole);
  // An empty name with no holes gives "Scope"; "Lamp" with holes A1 and B2 gives "Lamp · A1, B2".
  const QString name = projectName.isEmpty() ? QString("Scope") : projectName;
  return holes.isEmpty() ? name : name + QString::fromUtf8(" · ") + holes.join(", ");
}

QImage ScopePanel::pngImage() const {
  constexpr int kTitleHeight = 24;
  const QPixmap plot = plot_->grab();
  const qreal ratio = plot.devicePixelRatio();
  // The grab is in device pixels, so dividing by the ratio gives the logical size used for layout.
  const QSize size = plot.size() / ratio;
  // The device pixel ratio is set on the image so the painter works in logical units. For example,
  // ratio 2 with a 400×200 plot makes an 800×448 image.
  QImage image((QSizeF(size.width(), size.height() + kTitleHeight) * ratio).toSize(),
               QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(0x07, 0x10, 0x1e));
  QPainter p(&image);
  QFont bold = font();
  bold.setPixelSize(13);
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(QColor(0xf1, 0xf5, 0xf9));
  // The probes of the run shown, so the title names the traces that are in the picture.
  std::vector<std::string> shown;
  // Uses the shown run's probes rather than probes(), which may already differ while a new run
  // computes.
  if (const TransientResult* run = plot_->run())
    for (const auto& probe : run->probes) shown.push_back(probe.hole);
  p.drawText(QRect(10, 0, size.width() - 20, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
             pngTitle(projectName_, shown));
  p.drawPixmap(0, kTitleHeight, plot);
  return image;
}

bool ScopePanel::exportPng(const QString& path) const { return pngImage().save(path, "PNG"); }

}  // namespace vw::lab
