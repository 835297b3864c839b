// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/bench_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "editor/editor_store.h"
#include "lab/lab_style.h"
#include "lab/panels/checks_panel.h"
#include "lab/readout_format.h"
#include "sim/number_format.h"
#include "widgets/icons.h"

namespace vw::lab {

// ---- Toolbar --------------------------------------------------------------------------------

BenchToolbar::BenchToolbar(EditorStore& editor, QWidget* parent) : QFrame(parent), editor_(editor) {
  setObjectName("benchToolbar");
  setProperty("kind", "toolbar");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 10, 6);
  row->setSpacing(8);

  monitor_ = new QToolButton(this);
  monitor_->setText("Monitor");
  monitor_->setIcon(app::iconSet(app::Icon::Monitor, QColor("#e2e8f0"), 16));
  monitor_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  monitor_->setToolTip("Open output monitor");
  monitor_->setCheckable(true);
  monitor_->setProperty("kind", "monitor");
  monitor_->setCursor(Qt::PointingHandCursor);
  // The overlay owns the open state and sets the pressed look back through setMonitorOpen.
  connect(monitor_, &QToolButton::clicked, this, &BenchToolbar::monitorToggled);
  row->addWidget(monitor_);

  checks_ = new ChecksButton(this);
  // Only emits checksToggled; the toolbar keeps no open state for the checks.
  connect(checks_, &QToolButton::clicked, this, &BenchToolbar::checksToggled);
  row->addWidget(checks_);

  voltages_ = new QToolButton(this);
  voltages_->setText("Voltages");
  voltages_->setToolTip("Tint every strip in use by its voltage (V)");
  // Checkable, so a click flips its pressed look by itself; voltagesToggled reports the click.
  voltages_->setCheckable(true);
  voltages_->setProperty("kind", "monitor");
  voltages_->setCursor(Qt::PointingHandCursor);
  connect(voltages_, &QToolButton::clicked, this, &BenchToolbar::voltagesToggled);
  row->addWidget(voltages_);
  scope_ = new QToolButton(this);
  scope_->setText("Scope");
  scope_->setIcon(app::iconSet(app::Icon::Pulse, QColor("#e2e8f0"), 16));
  scope_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  scope_->setToolTip("Open the scope (S): the power-on transient of probed holes");
  scope_->setCheckable(true);
  scope_->setProperty("kind", "monitor");
  scope_->setCursor(Qt::PointingHandCursor);
  connect(scope_, &QToolButton::clicked, this, &BenchToolbar::scopeToggled);
  row->addWidget(scope_);

  power_ = new QToolButton(this);
  power_->setIcon(app::iconSet(app::Icon::Play, QColor("#ffffff"), 14));
  power_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  power_->setProperty("kind", "power");
  power_->setCursor(Qt::PointingHandCursor);
  // Power goes straight to the editor store; the button's text and on look change when showState
  // next runs.
  connect(power_, &QToolButton::clicked, this, [this] { editor_.togglePower(); });
  row->addWidget(power_);

  auto* v = new QLabel("V", this);
  v->setStyleSheet("color: #94a3b8; font-weight: 700;");
  row->addWidget(v);
  voltage_ = new app::NumberField(0, 24, 0.1, this);
  voltage_->setToolTip("Bench power supply voltage");
  voltage_->setAccessibleName("Bench power supply voltage");
  voltage_->setFixedWidth(76);
  // The first lambda reads the supply voltage from the store's current state; the second turns the
  // typed text into a voltage with supplyVoltageFromField and hands it to setVoltage.
  voltage_->bind([this] { return std::optional<double>(editor_.state()->psuVoltage); },
                 [this](const QString& text) {
                   editor_.setVoltage(supplyVoltageFromField(text.toStdString()));
                 });
  row->addWidget(voltage_);

  current_ = new QLabel(this);
  current_->setStyleSheet(
      QString("color: #7dd3fc; font-family: '%1'; font-size: 12px;").arg(monoFamily()));
  // A minimum width so short readings do not narrow the label and shift the row.
  current_->setMinimumWidth(96);
  row->addWidget(current_);
}

void BenchToolbar::showState(const EditorState& state) {
  // The label and the "on" style flag both follow state.powerOn.
  power_->setText(state.powerOn ? "POWER ON" : "POWER OFF");
  setStyleFlag(power_, "on", state.powerOn);
  voltage_->refresh();
  // With no result the supply current reads as 0.
  const double current = state.sim ? state.sim->supplyCurrent : 0;
  current_->setText(QString::fromStdString("I = " + formatProbeCurrent(current)));
}

void BenchToolbar::setScopeOpen(bool open) {
  // setChecked does not emit clicked, so setting the look from outside never fires scopeToggled
  // again.
  scope_->setChecked(open);
  setStyleFlag(scope_, "on", open);
}

void BenchToolbar::setMonitorOpen(bool open) {
  // Same as for the scope: the checked state is set without emitting clicked, so monitorToggled
  // does not fire back.
  monitor_->setChecked(open);
  setStyleFlag(monitor_, "on", open);
}

}  // namespace vw::lab
