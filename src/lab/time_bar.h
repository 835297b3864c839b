// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running bench's time bar: how far the run is and at what pace, Pause / Resume, Restart
// and the slow-motion choice.

#include <QFrame>

#include "live/live_runner.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vw::lab {

class TimeBar : public QFrame {
  Q_OBJECT

 public:
  explicit TimeBar(QWidget* parent = nullptr);

  // Shows the frame; hidden while nothing runs.
  void showFrame(const live::LiveFrame& frame);
  QString text() const;
  QPushButton* pauseButton() const { return pause_; }
  QPushButton* restartButton() const { return restart_; }
  QComboBox* speedChoice() const { return speed_; }

 signals:
  void pauseToggled();
  void restartRequested();
  void speedChosen(double speed);

 private:
  QLabel* label_ = nullptr;
  QPushButton* pause_ = nullptr;
  QPushButton* restart_ = nullptr;
  QComboBox* speed_ = nullptr;
};

}  // namespace vw::lab
