// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dashboard's weekly ring: a track circle with the pass, warning and failure arcs laid
// end to end, and the total in the middle.

#include <QWidget>

#include "pages/run_summary.h"

namespace vw::app {

// An arc of the ring in units along the circle's outline (one percent of the chart is one
// unit, so the outline, 2π × 15.5 ≈ 97.4 units, is a little shorter than 100).
struct RingArc {
  double start = 0;
  double length = 0;
};
inline constexpr double kRingRadius = 15.5;
// The stretch of the outline a dash of `length` units shows after an offset of `start` units;
// a dash that begins past the end of the outline shows nothing.
std::optional<RingArc> visibleRingArc(double start, double length);

class RingChart : public QWidget {
  Q_OBJECT

 public:
  explicit RingChart(QWidget* parent = nullptr);
  void setSummary(const WeeklySummary& summary);
  void setDark(bool dark);
  QSize sizeHint() const override { return {104, 104}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  WeeklySummary summary_;
  bool dark_ = true;
};

}  // namespace vw::app
