// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scope's plot: probe voltages (left axis) and the supply current (right axis) over time,
// with axes in engineering units, a crosshair readout, two time cursors, and zoom and pan in time.

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "sim/transient.h"

class QPainter;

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
  // Two time cursors: a click places A, a right-click B.
  std::optional<double> cursorA() const { return cursorA_; }
  std::optional<double> cursorB() const { return cursorB_; }
  void setCursors(std::optional<double> a, std::optional<double> b);
  // What the cursors read between A and B: "Δt 1.20 ms · 1/Δt 833 Hz · ΔV E15 2.31 V"; no
  // 1/Δt while they stand on the same time.
  static QString cursorReadout(const TransientResult& run, double a, double b);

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
  void drawCursors(QPainter& p, const QRectF& area);

  std::shared_ptr<const TransientResult> run_;
  double start_ = 0;
  double end_ = 1;
  double crosshairX_ = -1;  // widget x of the crosshair, -1 when the pointer is away
  double dragX_ = -1;
  double dragStart_ = 0;
  double pressX_ = -1;  // where the last press went down, to tell a click from a drag
  std::optional<double> cursorA_;
  std::optional<double> cursorB_;
};

}  // namespace vw::lab
