// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/voltage_legend.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "lab/lab_style.h"
#include "scene/board_overlay.h"
#include "sim/number_format.h"

namespace vw::lab {
namespace {

// The bar is painted at a fixed 30 px from the frame's top rather than laid out; the constructor
// reserves room for it in the column with addSpacing.
constexpr int kBarTop = 30;
constexpr int kBarHeight = 10;

QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

}  // namespace

VoltageLegend::VoltageLegend(QWidget* parent) : QFrame(parent) {
  setObjectName("voltageLegend");
  setProperty("kind", "toolbar");
  setFixedWidth(252);  // the pointing hint on one line
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 6, 10, 8);
  column->setSpacing(2);
  auto* title = new QLabel("VOLTAGES", this);
  title->setProperty("kind", "caption");
  column->addWidget(title);
  // Room for the painted bar plus 6 px; paintEvent draws into this gap at kBarTop.
  column->addSpacing(kBarHeight + 6);
  auto* ends = new QHBoxLayout();
  auto* zero = new QLabel("0 V", this);
  zero->setProperty("kind", "muted");
  top_ = new QLabel(this);
  top_->setProperty("kind", "muted");
  ends->addWidget(zero);
  ends->addStretch(1);
  ends->addWidget(top_);
  column->addLayout(ends);
  auto* grey = new QLabel(QString::fromUtf8("\u25A0 not reached by any solve"), this);
  grey->setStyleSheet(QString("color: %1; font-size: 11px;").arg(qcolor(unreachedColor()).name()));
  column->addWidget(grey);
  hover_ = new QLabel(this);
  hover_->setObjectName("voltageHover");
  hover_->setStyleSheet(QString("color: #fde68a; font-family: '%1'; font-size: 12px;").arg(monoFamily()));
  column->addWidget(hover_);
  // Starts with the pointing hint.
  showHover(std::nullopt, std::nullopt);
}

void VoltageLegend::showScale(double supply, bool powered) {
  supply_ = supply;
  powered_ = powered;
  // Only the top end's label changes; the bottom always reads 0 V.
  top_->setText(QString::fromStdString(formatProbeVoltage(supply)));
  // Repaints so the bar switches between the gradient and the unreached grey.
  update();
}

void VoltageLegend::showHover(const std::optional<std::string>& hole, std::optional<double> volts) {
  if (!hole) {
    hover_->setText("Point at a hole for its voltage");
    return;
  }
  // No voltage means the hole's net is not reached, while no hole at all shows the hint above.
  const std::string reading = volts ? formatVoltage(*volts) : std::string("not reached");
  hover_->setText(QString::fromStdString(*hole + " · " + reading));
}

QString VoltageLegend::hoverText() const { return hover_->text(); }

void VoltageLegend::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  // Inset 10 px on each side, matching the layout's side margins.
  const QRectF bar(10, kBarTop, width() - 20, kBarHeight);
  QLinearGradient gradient(bar.topLeft(), bar.topRight());
  // Thirteen stops at i/12 sample voltageScaleColor; Qt blends linearly between them.
  for (int i = 0; i <= 12; ++i)
    gradient.setColorAt(i / 12.0, qcolor(voltageScaleColor(i / 12.0)));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  // Unpowered, the whole bar takes the unreached grey.
  p.setBrush(powered_ ? QBrush(gradient) : QBrush(qcolor(unreachedColor())));
  p.drawRoundedRect(bar, 3, 3);
}

}  // namespace vw::lab
