// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial plotter: the numbers of each line the sketch prints, plotted against emulated
// time, up to eight series with a legend.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>
#include <deque>
#include <vector>

namespace vw::lab {

class SerialPlotter : public QWidget {
  Q_OBJECT

 public:
  // The plot spans at most this much emulated time, ending at the newest line.
  static constexpr double kWindowSeconds = 10;

  struct Point {
    double time = 0;
    double value = 0;
  };
  struct Series {
    QString label;
    QColor color;
    std::deque<Point> points;
  };

  explicit SerialPlotter(QWidget* parent = nullptr);

  const std::vector<Series>& series() const { return series_; }
  static QColor seriesColor(std::size_t index);

 public slots:
  void appendSerial(const QByteArray& bytes, double simSeconds);
  void clear();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void addLine(const QByteArray& line, double time);

  std::vector<Series> series_;
  QByteArray pending_;  // the line still arriving
  double pendingStart_ = 0;
  double newest_ = 0;
};

}  // namespace vw::lab
