// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/serial_plotter.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "lab/lab_style.h"
#include "mcu/serial_plot.h"
#include "model/axis_ticks.h"
#include "model/number_text.h"

namespace vw::lab {
namespace {

// A line longer than this is no plot data; it is dropped rather than kept growing.
constexpr int kLongestLine = 1024;
// The most points kept per series. Past it, the oldest point is dropped from the front of the
// deque.
constexpr std::size_t kKeptPoints = 4000;

}  // namespace

SerialPlotter::SerialPlotter(QWidget* parent) : QWidget(parent) {
  setObjectName("serialPlotter");
  setAccessibleName("Serial plotter");
  setMinimumHeight(220);
}

// Colours repeat every eight series: index 8 gets the first colour again.
QColor SerialPlotter::seriesColor(std::size_t index) {
  static const QColor colors[] = {QColor("#38bdf8"), QColor("#f87171"), QColor("#4ade80"),
                                  QColor("#facc15"), QColor("#c084fc"), QColor("#fb923c"),
                                  QColor("#2dd4bf"), QColor("#f472b6")};
  return colors[index % std::size(colors)];
}

void SerialPlotter::appendSerial(const QByteArray& bytes, double simSeconds) {
  for (char byte : bytes) {
    // A line is plotted at the time its first byte arrived, even if its newline comes in a later
    // chunk.
    if (pending_.isEmpty()) pendingStart_ = simSeconds;
    // Only '\n' ends a line. A CR before it stays in pending_ and reaches parsePlotLine.
    if (byte == '\n') {
      addLine(pending_, pendingStart_);
      pending_.clear();
    } else if (pending_.size() < kLongestLine) {
      pending_ += byte;
    }
  }
  // Repaints after every chunk, even one that completed no line.
  update();
}

void SerialPlotter::addLine(const QByteArray& line, double time) {
  const auto values = parsePlotLine(std::string_view(line.constData(), std::size_t(line.size())));
  for (const PlotValue& value : values) {
    const QString label = QString::fromStdString(value.label);
    auto found = std::find_if(series_.begin(), series_.end(),
                              [&](const Series& s) { return s.label == label; });
    if (found == series_.end()) {
      // After kMaxPlotSeries labels exist, values with a new label are skipped. Known labels keep
      // receiving points.
      if (series_.size() == kMaxPlotSeries) continue;
      // The colour comes from the series' position, so a series keeps its colour until clear().
      series_.push_back({label, seriesColor(series_.size()), {}});
      found = series_.end() - 1;
    }
    found->points.push_back({time, value.value});
    if (found->points.size() > kKeptPoints) found->points.pop_front();
  }
  // newest_ moves only for lines that produced values, and never moves back in time.
  if (!values.empty()) newest_ = std::max(newest_, time);
}

void SerialPlotter::clear() {
  series_.clear();
  // Dropping the partial line means bytes received before the clear cannot join the next line.
  pending_.clear();
  newest_ = 0;
  update();
}

void SerialPlotter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor("#020617"));
  QFont small = font();
  small.setPixelSize(10);
  p.setFont(small);
  const QFontMetrics metrics(small);

  // The legend across the top, wrapping as the width needs.
  double x = 8, y = 6;
  const double rowHeight = metrics.height() + 4;
  for (const Series& s : series_) {
    const double width = 14 + metrics.horizontalAdvance(s.label) + 12;
    // The x > 8 test lets an item wider than the widget sit alone on its row instead of wrapping
    // forever.
    if (x + width > this->width() - 8 && x > 8) {
      x = 8;
      y += rowHeight;
    }
    p.fillRect(QRectF(x, y + rowHeight / 2 - 3, 10, 6), s.color);
    p.setPen(QColor("#cbd5e1"));
    p.drawText(QPointF(x + 14, y + metrics.ascent() + 2), s.label);
    x += width;
  }
  // The plot starts below the last legend row. With no series there is no legend, so it starts
  // near the top.
  const double top = series_.empty() ? 8 : y + rowHeight + 6;
  // Both sides are kept at 10 px or more, so a tiny widget still gets a drawable area.
  const QRectF area(40, top, std::max(10, width() - 48), std::max(10.0, height() - top - 24));
  p.setPen(QColor("#1e293b"));
  p.drawRect(area);
  if (series_.empty()) {
    p.setPen(QColor("#64748b"));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap,
               "Lines of numbers the sketch prints are plotted here,\nas in "
               "Serial.println(value) or \"a:1 b:2\".");
    return;
  }

  // Only points within kWindowSeconds of the newest line count. With a newest time of 25 s, points
  // from 15 s on set the span and the value range.
  const double end = newest_;
  double start = end;
  double low = std::numeric_limits<double>::infinity();
  double high = -low;
  for (const Series& s : series_)
    for (const Point& point : s.points)
      if (point.time >= end - kWindowSeconds) {
        start = std::min(start, point.time);
        low = std::min(low, point.value);
        high = std::max(high, point.value);
      }
  // Guards against no point falling inside the window; low would still be infinite.
  if (!std::isfinite(low)) return;
  // A single instant gets a one-second span, so toX never divides by zero. Points all at 3.0 s
  // give a span of 2.0 to 3.0 s.
  if (end - start < 1e-9) start = end - 1;
  // Flat data is widened to ±1, for example a constant 5 is drawn on 4 to 6.
  if (high - low < 1e-9) {
    low -= 1;
    high += 1;
  }
  // An 8% margin on each side. A range of 0 to 100 becomes -8 to 108, so lines do not touch the
  // frame.
  const double margin = (high - low) * 0.08;
  low -= margin;
  high += margin;
  const std::vector<double> ticks = axisTicks(low, high, 5);
  auto toX = [&](double t) { return area.left() + (t - start) / (end - start) * area.width(); };
  auto toY = [&](double v) { return area.bottom() - (v - low) / (high - low) * area.height(); };

  for (double tick : ticks) {
    const double ty = toY(tick);
    p.setPen(QColor("#1e293b"));
    p.drawLine(QPointF(area.left(), ty), QPointF(area.right(), ty));
    p.setPen(QColor("#94a3b8"));
    p.drawText(QRectF(0, ty - 8, area.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(numberText(tick)));
  }
  p.setPen(QColor("#94a3b8"));
  p.drawText(QRectF(area.left(), area.bottom() + 4, area.width(), 16), Qt::AlignLeft,
             QString::asprintf("%.1f s", start));
  p.drawText(QRectF(area.left(), area.bottom() + 4, area.width(), 16), Qt::AlignRight,
             QString::asprintf("%.1f s", end));

  // The clip is one pixel larger than the frame, so strokes lying on the edge are not cut in half.
  p.setClipRect(area.adjusted(-1, -1, 1, 1));
  for (const Series& s : series_) {
    QPainterPath path;
    bool first = true;
    for (const Point& point : s.points) {
      // Points older than the window are left out of the path. The clip hides anything else that
      // falls outside.
      if (point.time < start) continue;
      const QPointF at(toX(point.time), toY(point.value));
      if (first)
        path.moveTo(at);
      else
        path.lineTo(at);
      first = false;
    }
    p.setPen(QPen(s.color, 1.6));
    p.drawPath(path);
  }
}

}  // namespace vw::lab
