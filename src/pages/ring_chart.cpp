// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/ring_chart.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "widgets/theme.h"

namespace vw::app {
namespace {

// The side of the square the ring is drawn in, in its own units; paintEvent scales it to the
// widget's smaller side, so on the fixed 104 × 104 widget one unit is 104 ÷ 36 ≈ 2.9 pixels.
constexpr double kBox = 36;
constexpr double kStroke = 3;
// The circle's full outline in units, about 97.4, against which the arcs' percent lengths are
// clipped.
const double kOutline = 2 * std::numbers::pi * kRingRadius;

}  // namespace

std::optional<RingArc> visibleRingArc(double start, double length) {
  // A dash starting at or past the outline draws nothing; one that runs over the end is cut short,
  // e.g. start 90 and length 20 leave 97.4 − 90 ≈ 7.4 units.
  if (start >= kOutline) return std::nullopt;
  return RingArc{start, std::min(length, kOutline - start)};
}

RingChart::RingChart(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  setAccessibleName("Simulation summary");
}

void RingChart::setSummary(const WeeklySummary& summary) {
  summary_ = summary;
  update();
}

void RingChart::setDark(bool dark) {
  dark_ = dark;
  update();
}

void RingChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // One scale for both axes keeps the ring round when the widget is not square.
  const double scale = std::min(width(), height()) / kBox;
  painter.save();
  painter.scale(scale, scale);
  const QRectF circle(kBox / 2 - kRingRadius, kBox / 2 - kRingRadius, 2 * kRingRadius,
                      2 * kRingRadius);

  painter.setPen(QPen(workspaceColor(QColor(0x1e293b), ColorUse::Fill, dark_), kStroke));
  painter.drawEllipse(circle);

  // Arcs run clockwise from three o'clock, each starting where the ones before it end. A dash
  // of no length still shows its rounded ends as a dot.
  struct Segment {
    double start;
    int percent;
    QColor color;
  };
  // Each start is the sum of the percents before it, so pass, warning and failure follow one
  // another without gaps.
  const Segment segments[] = {
      {0, summary_.passPct, QColor(0x22c55e)},
      {double(summary_.passPct), summary_.warnPct, QColor(0xeab308)},
      {double(summary_.passPct + summary_.warnPct), summary_.failPct, QColor(0xef4444)},
  };
  for (const Segment& segment : segments) {
    const auto arc = visibleRingArc(segment.start, segment.percent);
    if (!arc) continue;
    painter.setPen(QPen(segment.color, kStroke, Qt::SolidLine, Qt::RoundCap));
    // About 3.70° per unit for radius 15.5, so the whole 97.4-unit outline spans 360°.
    const double degreesPerUnit = 180.0 / (std::numbers::pi * kRingRadius);
    const double from = -arc->start * degreesPerUnit;  // Qt counts angles anticlockwise
    if (arc->length <= 0) {
      // The point is placed by hand; the sine is subtracted because screen y grows downward while
      // Qt's angles count anticlockwise.
      const double radians = from * std::numbers::pi / 180.0;
      painter.drawPoint(QPointF(kBox / 2 + kRingRadius * std::cos(radians),
                                kBox / 2 - kRingRadius * std::sin(radians)));
      continue;
    }
    QPainterPath path;
    path.arcMoveTo(circle, from);
    // A negative sweep draws clockwise from the arc's start.
    path.arcTo(circle, from, -arc->length * degreesPerUnit);
    painter.drawPath(path);
  }
  // Restoring drops the ring's scale so the text below is sized in widget pixels.
  painter.restore();

  const QRectF middle = rect();
  QFont total = font();
  total.setPixelSize(22);
  total.setWeight(QFont::Bold);
  painter.setFont(total);
  painter.setPen(workspaceColor(QColor(0xf1f5f9), ColorUse::Text, dark_));
  // Trimming 14 pixels off the bottom centres the total 7 pixels above the middle; the caption
  // below sits 13 pixels under it.
  painter.drawText(middle.adjusted(0, 0, 0, -14), Qt::AlignCenter,
                   QString::number(summary_.counted.total));
  QFont caption = font();
  caption.setPixelSize(10);
  painter.setFont(caption);
  painter.setPen(workspaceColor(QColor(0x94a3b8), ColorUse::Text, dark_));
  painter.drawText(middle.adjusted(0, 26, 0, 0), Qt::AlignCenter, "Total Runs");
}

}  // namespace vw::app
