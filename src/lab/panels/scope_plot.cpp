// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/scope_plot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "model/axis_ticks.h"
#include "model/number_text.h"

namespace vw::lab {
namespace {

constexpr double kLeftAxis = 52;
constexpr double kRightAxis = 58;
constexpr double kTopMargin = 22;
constexpr double kBottomAxis = 22;
// Lower bound on the zoomed span, unless the run itself is shorter.
constexpr double kShortestView = 1e-12;  // seconds

QString qs(const std::string& text) { return QString::fromStdString(text); }

struct Range {
  double low = 0;
  double high = 1;
};

// The span of the values inside the time window, widened a little and never empty.
Range valueRange(const TransientResult& run, const std::vector<double>& values, double start,
                 double end) {
  // Starting both at zero keeps zero inside every range, so traces sit on a scale that includes 0
  // V or 0 A.
  double low = 0;
  double high = 0;
  for (std::size_t i = 0; i < run.time.size() && i < values.size(); ++i) {
    // A sample before the window is skipped unless the next one is inside it, so the point just
    // left of the window counts, since the trace is drawn from there.
    if (run.time[i] < start && i + 1 < run.time.size() && run.time[i + 1] < start) continue;
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
    // The first sample past the end still counts, matching the point drawTrace draws beyond the
    // window.
    if (run.time[i] > end) break;
  }
  // A flat zero trace gets the range 0 to 1 instead of a zero-height span that would divide by
  // zero in paintEvent.
  if (high - low < 1e-12) high = low + 1;
  // Six percent headroom: a range of 0 to 5 becomes 0 to 5.3. The bottom is only padded when it is
  // negative, so 0 stays on the lower edge.
  double pad = (high - low) * 0.06;
  return {low < 0 ? low - pad : low, high + pad};
}

std::size_t indexAtOrBefore(const std::vector<double>& time, double t) {
  // Gives the last sample at or before t, or 0 when t precedes every sample: times {0, 1, 2} and t
  // = 1.5 give index 1.
  auto it = std::upper_bound(time.begin(), time.end(), t);
  return it == time.begin() ? 0 : static_cast<std::size_t>(it - time.begin()) - 1;
}

constexpr double kClickSlop = 3;  // pixels a click may move and still be a click

}  // namespace

ScopePlot::ScopePlot(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setMinimumSize(320, 160);
  setAccessibleName("Scope plot");
  setToolTip("Click: cursor A \u00b7 right-click: cursor B \u00b7 drag: pan \u00b7 wheel: zoom");
}

QColor ScopePlot::probeColor(std::size_t index) {
  static const QColor colors[] = {QColor(0xfd, 0xe6, 0x8a), QColor(0x22, 0xc5, 0x5e),
                                  QColor(0xf4, 0x72, 0xb6), QColor(0xa7, 0x8b, 0xfa)};
  // Colours repeat every four, as many as the scope panel's probe limit.
  return colors[index % 4];
}
QColor ScopePlot::currentColor() { return QColor(0x7d, 0xd3, 0xfc); }

void ScopePlot::setRun(std::shared_ptr<const TransientResult> run) {
  // A new run with the same stop time (a rolling live window or a recomputation) keeps the user's
  // zoom; any other run resets to the full span.
  const bool sameSpan = run && run_ && run->stop == run_->stop;
  run_ = std::move(run);
  if (!sameSpan) resetView();
  update();
}

void ScopePlot::setView(double start, double end) {
  const double stop = run_ && run_->stop > 0 ? run_->stop : 1;
  // The span is clamped to at most the run, then the start so the view stays inside 0 to stop.
  // With stop 10, setView(-2, 3) gives the view 0 to 5.
  double span = std::clamp(end - start, std::min(kShortestView, stop), stop);
  start = std::clamp(start, 0.0, stop - span);
  start_ = start;
  end_ = start + span;
  update();
}

void ScopePlot::resetView() {
  start_ = 0;
  end_ = run_ && run_->stop > 0 ? run_->stop : 1;
  update();
}

void ScopePlot::zoomAbout(double fraction, double factor) {
  // The time under the pointer keeps its fraction of the width. With view 0 to 10, fraction 0.5
  // and factor 2, the anchor is 5 and the new view is 2.5 to 7.5.
  const double anchor = start_ + fraction * (end_ - start_);
  const double span = (end_ - start_) / factor;
  setView(anchor - fraction * span, anchor - fraction * span + span);
}

QString ScopePlot::readoutAt(double time) const {
  if (!run_ || run_->time.empty()) return {};
  // The values shown are those of the sample at or before the time, without interpolation.
  const std::size_t i = indexAtOrBefore(run_->time, time);
  QString text = "t = " + qs(engineeringText(time, "s"));
  for (const auto& probe : run_->probes)
    if (i < probe.volts.size())
      text += QString::fromUtf8(" · ") + qs(probe.hole) + " " +
              qs(engineeringText(probe.volts[i], "V"));
  if (i < run_->supplyCurrent.size())
    text += QString::fromUtf8(" · I ") + qs(engineeringText(run_->supplyCurrent[i], "A"));
  return text;
}

void ScopePlot::setCursors(std::optional<double> a, std::optional<double> b) {
  cursorA_ = a;
  cursorB_ = b;
  update();
}

QString ScopePlot::cursorReadout(const TransientResult& run, double a, double b) {
  // The sign follows B minus A; 1/Δt uses its magnitude and is left out when the cursors coincide.
  const double dt = b - a;
  QString text = QString::fromUtf8("Δt ") + qs(engineeringText(dt, "s"));
  if (dt != 0) text += QString::fromUtf8(" · 1/Δt ") + qs(engineeringText(1 / std::fabs(dt), "Hz"));
  if (run.time.empty()) return text;
  const std::size_t ia = indexAtOrBefore(run.time, a);
  const std::size_t ib = indexAtOrBefore(run.time, b);
  for (const auto& probe : run.probes)
    if (ia < probe.volts.size() && ib < probe.volts.size())
      text += QString::fromUtf8(" · ΔV ") + qs(probe.hole) + " " +
              qs(engineeringText(probe.volts[ib] - probe.volts[ia], "V"));
  return text;
}

QRectF ScopePlot::plotArea() const {
  // Never narrower or shorter than 10 pixels, so the divisions in timeAtX and the paint lambdas
  // stay finite.
  return QRectF(kLeftAxis, kTopMargin, std::max(10.0, width() - kLeftAxis - kRightAxis),
                std::max(10.0, height() - kTopMargin - kBottomAxis));
}

double ScopePlot::timeAtX(double x) const {
  const QRectF area = plotArea();
  // The inverse of the x lambda in paintEvent.
  return start_ + (x - area.left()) / area.width() * (end_ - start_);
}

void ScopePlot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x07, 0x10, 0x1e));
  const QRectF area = plotArea();
  QFont small = font();
  small.setPixelSize(10);
  p.setFont(small);
  const QColor grid(0x1e, 0x29, 0x3b);
  const QColor label(0x94, 0xa3, 0xb8);

  if (!run_ || run_->time.empty()) {
    p.setPen(label);
    p.drawText(area, Qt::AlignCenter, "Computing the power-on transient…");
    return;
  }
  const TransientResult& run = *run_;
  auto x = [&](double t) { return area.left() + (t - start_) / (end_ - start_) * area.width(); };

  // Time axis.
  for (double t : axisTicks(start_, end_, std::max(2, static_cast<int>(area.width() / 90)))) {
    p.setPen(grid);
    p.drawLine(QPointF(x(t), area.top()), QPointF(x(t), area.bottom()));
    p.setPen(label);
    p.drawText(QRectF(x(t) - 40, area.bottom() + 3, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
               qs(engineeringText(t, "s")));
  }

  // Voltage axis on the left from every probe, current axis on the right.
  Range volts{0, 1};
  bool first = true;
  for (const auto& probe : run.probes) {
    Range r = valueRange(run, probe.volts, start_, end_);
    volts = first ? r : Range{std::min(volts.low, r.low), std::max(volts.high, r.high)};
    first = false;
  }
  const Range amps = valueRange(run, run.supplyCurrent, start_, end_);
  auto y = [&](double v, const Range& r) {
    return area.bottom() - (v - r.low) / (r.high - r.low) * area.height();
  };
  for (double v : axisTicks(volts.low, volts.high, std::max(2, static_cast<int>(area.height() / 36)))) {
    p.setPen(grid);
    p.drawLine(QPointF(area.left(), y(v, volts)), QPointF(area.right(), y(v, volts)));
    p.setPen(label);
    p.drawText(QRectF(0, y(v, volts) - 8, kLeftAxis - 6, 16), Qt::AlignRight | Qt::AlignVCenter,
               qs(engineeringText(v, "V")));
  }
  p.setPen(currentColor());
  // The current gets labels on the right but no grid lines of its own.
  for (double a : axisTicks(amps.low, amps.high, std::max(2, static_cast<int>(area.height() / 36))))
    p.drawText(QRectF(area.right() + 6, y(a, amps) - 8, kRightAxis - 6, 16),
               Qt::AlignLeft | Qt::AlignVCenter, qs(engineeringText(a, "A")));
  p.setPen(QPen(grid.lighter(150), 1));
  p.drawRect(area);

  // Traces, one point per time point inside the window (plus one on each side).
  p.save();
  p.setClipRect(area);
  // Starting from the sample at or before the window lets the line enter from the left edge; the
  // clip hides what lies outside.
  const std::size_t from = indexAtOrBefore(run.time, start_);
  auto drawTrace = [&](const std::vector<double>& values, const Range& r, const QColor& color,
                       double widthPx) {
    QPainterPath path;
    for (std::size_t i = from; i < run.time.size() && i < values.size(); ++i) {
      QPointF point(x(run.time[i]), y(values[i], r));
      if (path.elementCount() == 0)
        path.moveTo(point);
      else
        path.lineTo(point);
      // One point beyond the window is drawn, then the loop stops.
      if (run.time[i] > end_) break;
    }
    p.setPen(QPen(color, widthPx, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
  };
  // The current is drawn first so the probe traces lie on top of it.
  drawTrace(run.supplyCurrent, amps, currentColor(), 1.5);
  for (std::size_t k = 0; k < run.probes.size(); ++k)
    drawTrace(run.probes[k].volts, volts, probeColor(k), 2);
  p.restore();

  // Legend and crosshair readout along the top.
  double legendX = area.left();
  auto legend = [&](const QString& text, const QColor& color) {
    p.fillRect(QRectF(legendX, 8, 10, 3), color);
    p.setPen(label);
    p.drawText(QPointF(legendX + 13, 13), text);
    // Each entry advances by its swatch, gap and text width; the crosshair readout starts after
    // the last one.
    legendX += 22 + p.fontMetrics().horizontalAdvance(text);
  };
  for (std::size_t k = 0; k < run.probes.size(); ++k)
    legend(qs(run.probes[k].hole), probeColor(k));
  legend("I supply", currentColor());
  drawCursors(p, area);
  // crosshairX_ is -1 after the mouse leaves, which lies outside the area.
  if (crosshairX_ >= area.left() && crosshairX_ <= area.right()) {
    p.setPen(QPen(QColor(0xe2, 0xe8, 0xf0, 140), 1, Qt::DashLine));
    p.drawLine(QPointF(crosshairX_, area.top()), QPointF(crosshairX_, area.bottom()));
    p.setPen(QColor(0xe2, 0xe8, 0xf0));
    p.drawText(QRectF(legendX + 8, 2, area.right() - legendX - 8, 16),
               Qt::AlignRight | Qt::AlignVCenter, readoutAt(timeAtX(crosshairX_)));
  }
}

void ScopePlot::drawCursors(QPainter& p, const QRectF& area) {
  const QColor ink(0xf8, 0xfa, 0xfc);
  auto mark = [&](const std::optional<double>& time, const QString& name) {
    // A cursor outside the view gets no line, but the readout below still uses it.
    if (!time || *time < start_ || *time > end_) return;
    const double x = area.left() + (*time - start_) / (end_ - start_) * area.width();
    p.setPen(QPen(ink, 1));
    p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    p.drawText(QPointF(x + 3, area.top() + 11), name);
  };
  mark(cursorA_, "A");
  mark(cursorB_, "B");
  if (!cursorA_ || !cursorB_) return;
  // The difference box appears only once both cursors are set.
  const QString text = cursorReadout(*run_, *cursorA_, *cursorB_);
  const QRectF box(area.left() + 6, area.bottom() - 22,
                   std::min(area.width() - 12, p.fontMetrics().horizontalAdvance(text) + 12.0), 16);
  p.fillRect(box, QColor(0x0f, 0x17, 0x2a, 220));
  p.setPen(ink);
  p.drawText(box, Qt::AlignCenter, text);
}

void ScopePlot::wheelEvent(QWheelEvent* event) {
  const QRectF area = plotArea();
  const double fraction = std::clamp((event->position().x() - area.left()) / area.width(), 0.0, 1.0);
  // One wheel notch is 120 units. A notch forward zooms in by dividing the span by 1.25, a notch
  // back widens it.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) zoomAbout(fraction, std::pow(1.25, steps));
  event->accept();
}

void ScopePlot::mousePressEvent(QMouseEvent* event) {
  // Recorded for every button so release can tell a click from a drag; only the left button starts
  // a pan.
  pressX_ = event->position().x();
  if (event->button() != Qt::LeftButton) return;
  dragX_ = event->position().x();
  dragStart_ = start_;
}

void ScopePlot::mouseMoveEvent(QMouseEvent* event) {
  crosshairX_ = event->position().x();
  if (dragX_ >= 0) {
    // The pixel movement is converted to time at the current scale; dragging right moves the view
    // earlier.
    const double shift = (event->position().x() - dragX_) / plotArea().width() * (end_ - start_);
    const double span = end_ - start_;
    setView(dragStart_ - shift, dragStart_ - shift + span);
  }
  update();
}

void ScopePlot::mouseReleaseEvent(QMouseEvent* event) {
  dragX_ = -1;
  const double x = event->position().x();
  const QRectF area = plotArea();
  // Counts as a click only when the pointer moved at most kClickSlop pixels and released inside
  // the plot area with a run shown.
  if (!run_ || std::fabs(x - pressX_) > kClickSlop || x < area.left() || x > area.right()) return;
  if (event->button() == Qt::LeftButton) cursorA_ = timeAtX(x);
  if (event->button() == Qt::RightButton) cursorB_ = timeAtX(x);
  update();
}

// Double-click restores the whole run.
void ScopePlot::mouseDoubleClickEvent(QMouseEvent*) { resetView(); }

void ScopePlot::leaveEvent(QEvent*) {
  crosshairX_ = -1;
  update();
}

}  // namespace vw::lab
