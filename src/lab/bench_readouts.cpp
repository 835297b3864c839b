// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/bench_readouts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/editor_state.h"
#include "lab/lab_style.h"
#include "lab/readout_format.h"
#include "model/board.h"
#include "sim/net_view.h"
#include "sim/number_format.h"

namespace vw::lab {

ProbeReadout::ProbeReadout(QWidget* parent) : QFrame(parent) {
  setObjectName("probeReadout");
  setStyleSheet(
      "QFrame#probeReadout { background: rgba(15, 23, 42, 0.95); border: 1px solid #ca8a04;"
      "border-radius: 12px; }");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(2);
  auto* caption = new QLabel("PROBE", this);
  caption->setProperty("kind", "caption");
  column->addWidget(caption);
  voltage_ = new QLabel(this);
  voltage_->setStyleSheet(
      QString("color: #fde68a; font-size: 26px; font-weight: 700; font-family: '%1';")
          .arg(monoFamily()));
  column->addWidget(voltage_);
  current_ = new QLabel(this);
  current_->setStyleSheet(
      QString("color: #7dd3fc; font-size: 14px; font-family: '%1';").arg(monoFamily()));
  column->addWidget(current_);
  hole_ = new QLabel(this);
  hole_->setStyleSheet("color: #cbd5e1; font-size: 12px;");
  column->addWidget(hole_);
  net_ = new QLabel(this);
  net_->setObjectName("probeNet");
  // Plain text, so the net line is shown literally and never read as markup.
  net_->setTextFormat(Qt::PlainText);
  net_->setStyleSheet("color: #fde68a; font-size: 12px;");
  column->addWidget(net_);
  auto* legend = new QLabel(QString::fromUtf8("V at hole \u00b7 |I| on this net"), this);
  legend->setStyleSheet("color: #64748b; font-size: 11px;");
  column->addWidget(legend);
  addToScope_ = new QPushButton("Add to scope", this);
  addToScope_->setCursor(Qt::PointingHandCursor);
  addToScope_->setStyleSheet(
      "QPushButton { color: #fde68a; background: transparent; border: 1px solid #ca8a04;"
      " border-radius: 6px; padding: 2px 8px; font-size: 11px; margin-top: 4px; }"
      "QPushButton:hover { background: rgba(202, 138, 4, 0.18); }"
      "QPushButton:disabled { color: #64748b; border-color: #334155; }");
  connect(addToScope_, &QPushButton::clicked, this,
          [this] { emit addToScope(hole_->property("hole").toString()); });
  column->addWidget(addToScope_, 0, Qt::AlignLeft);
}

void ProbeReadout::showState(const EditorState& state) {
  // Hidden while the editor has no probe hole; nothing else is updated then.
  setVisible(state.probeHole.has_value());
  if (!state.probeHole) return;
  const std::string& hole = *state.probeHole;
  // Without a simulation result the readout shows 0; a hole absent from the result also reads 0.
  const double volts = state.sim ? state.sim->voltages.find(hole).value_or(0) : 0;
  const double amps = state.sim ? state.sim->nodeCurrents.find(hole).value_or(0) : 0;
  voltage_->setText(QString::fromStdString(formatProbeVoltage(volts)));
  current_->setText(QString::fromStdString(formatProbeCurrent(amps)));
  hole_->setText("Probe: " + QString::fromStdString(hole));
  // Stored for the Add to scope signal and for refreshAddToScope.
  hole_->setProperty("hole", QString::fromStdString(hole));
  // Rechecked on every state, since the probe may have moved onto or off a hole already on the
  // scope.
  refreshAddToScope();
  // The net line is rebuilt only when the result pointer or the hole changes; pointers are
  // compared, not values, so any new result object rebuilds it.
  if (state.sim != netSim_ || hole != netHole_) {
    netSim_ = state.sim;
    netHole_ = hole;
    const Board& board = Board::forPreset(state.boardId);
    const CircuitRecord circuit = state.circuit();
    std::optional<double> reading;
    // With no result the reading stays empty and only the net text goes to probeNetText.
    if (state.sim)
      reading = holeReading(board, stripVoltages(board, circuit, *state.sim), *state.sim, hole);
    net_->setText(QString::fromStdString(probeNetText(vw::netText(board, circuit, hole), reading)));
  }
  // Resizes the frame to fit the new text.
  adjustSize();
}

void ProbeReadout::setScopeHoles(std::vector<std::string> holes) {
  scopeHoles_ = std::move(holes);
  refreshAddToScope();
}

void ProbeReadout::refreshAddToScope() {
  const std::string hole = hole_->property("hole").toString().toStdString();
  const bool onScope = std::find(scopeHoles_.begin(), scopeHoles_.end(), hole) != scopeHoles_.end();
  // Disabled while the probed hole is on the scope; the tooltip says why and is cleared otherwise.
  addToScope_->setEnabled(!onScope);
  addToScope_->setToolTip(onScope ? QString("Already on the scope") : QString());
}

QString ProbeReadout::voltageText() const { return voltage_->text(); }
QString ProbeReadout::currentText() const { return current_->text(); }
QString ProbeReadout::netText() const { return net_->text(); }

WarningBox::WarningBox(QWidget* parent) : QFrame(parent) {
  setObjectName("warningBox");
  setMaximumWidth(kMaxWidth);
  setStyleSheet(
      "QFrame#warningBox { background: rgba(127, 29, 29, 0.92); border: 1px solid #b91c1c;"
      "border-radius: 10px; }");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(4);
  auto* heading = new QLabel("Circuit warning", this);
  heading->setStyleSheet("color: #fee2e2; font-weight: 700;");
  column->addWidget(heading);
  list_ = new QLabel(this);
  list_->setWordWrap(true);
  list_->setTextFormat(Qt::PlainText);
  list_->setStyleSheet("color: #fecaca; font-size: 12px;");
  column->addWidget(list_);
}

void WarningBox::showState(const EditorState& state) {
  // Hidden when there is no result or the result has no warnings.
  const bool any = state.sim && !state.sim->warnings.empty();
  setVisible(any);
  if (!any) return;
  QStringList lines;
  for (const std::string& warning : state.sim->warnings) lines << QString::fromStdString(warning);
  // One warning per line; the label wraps long lines within the frame's kMaxWidth.
  list_->setText(lines.join('\n'));
  adjustSize();
}

// Splits the label back at newlines, so a warning that itself holds a newline comes back as two
// lines.
QStringList WarningBox::lines() const { return list_->text().split('\n'); }

}  // namespace vw::lab
