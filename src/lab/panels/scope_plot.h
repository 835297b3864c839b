// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scope's plot: probe voltages (left axis) and the supply current (right axis) over time,
// with axes in engineering units, a crosshair readout, and zoom and pan in time.

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "sim/transient.h"

namespace vw::lab {

class ScopePlot : public QWidget {
  Q_OBJECT

 public:
  explicit ScopePlot(QWidget* parent = nullptr);

  // The run to show (its probes in colour order, then its supply current); none clears.
  void setRun(std::shared_ptr<const TransientResult> run);
  const TransientResult* run() const { return run_.get(); }
  static QColor probeColor(std::size_t index);
  static QColor currentColor();

  // The time window shown, in seconds.
  double viewStart() const { return start_; }
  double viewEnd() const { return end_; }
  void setView(double start, double end);
  void resetView();
  // Zooms by the factor (above 1 zooms in) about the time at the given fraction of the width.
  void zoomAbout(double fraction, double factor);

  // The readout at a time: "t = 1.20 s · E15 3.49 V · I 151 µA".
  QString readoutAt(double time) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRectF plotArea() const;
  double timeAtX(double x) const;

  std::shared_ptr<const TransientResult> run_;
  double start_ = 0;
  double end_ = 1;
  double crosshairX_ = -1;  // widget x of the crosshair, -1 when the pointer is away
  double dragX_ = -1;
  double dragStart_ = 0;
};

}  // namespace vw::lab
