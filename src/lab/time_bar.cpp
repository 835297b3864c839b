// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/time_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "lab/live_bench.h"
#include "lab/time_bar_text.h"

namespace vw::lab {

TimeBar::TimeBar(QWidget* parent) : QFrame(parent) {
  setObjectName("timeBar");
  setAccessibleName("Time bar");
  setStyleSheet(
      "QFrame#timeBar { background: rgba(15, 23, 42, 0.92); border: 1px solid #1e293b;"
      " border-radius: 10px; }"
      "QLabel { color: #e2e8f0; font-size: 12px; }"
      "QPushButton, QComboBox { background: #1e293b; color: #e2e8f0; border: 1px solid #334155;"
      " border-radius: 6px; padding: 3px 10px; font-size: 11px; }"
      "QPushButton:hover { background: #334155; }");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(12, 6, 8, 6);
  row->setSpacing(8);
  label_ = new QLabel(this);
  label_->setObjectName("timeBarText");
  label_->setWordWrap(true);  // the note of a heavy circuit takes a second line where it must
  row->addWidget(label_, 1);
  pause_ = new QPushButton("Pause", this);
  pause_->setObjectName("Pause");
  pause_->setToolTip("Pause or resume the running bench (Space)");
  pause_->setCursor(Qt::PointingHandCursor);
  pause_->setFocusPolicy(Qt::NoFocus);  // Space belongs to the bench, not to a focused button
  restart_ = new QPushButton("Restart", this);
  restart_->setObjectName("Restart");
  restart_->setToolTip("From power-on again: capacitors discharged, chips reset");
  restart_->setCursor(Qt::PointingHandCursor);
  restart_->setFocusPolicy(Qt::NoFocus);
  speed_ = new QComboBox(this);
  speed_->setObjectName("Speed");
  speed_->setAccessibleName("Slow motion");
  speed_->setToolTip("Slow motion, for fast edges");
  speed_->setFocusPolicy(Qt::NoFocus);
  // Each item carries its speed as data, which speedChosen emits and showFrame looks up with
  // findData.
  for (double speed : LiveBench::kSpeeds)
    speed_->addItem(QString::fromStdString(speedName(speed)), speed);
  row->addWidget(pause_);
  row->addWidget(restart_);
  row->addWidget(speed_);
  connect(pause_, &QPushButton::clicked, this, &TimeBar::pauseToggled);
  connect(restart_, &QPushButton::clicked, this, &TimeBar::restartRequested);
  // activated fires only on a user's choice, so showFrame's setCurrentIndex does not send
  // speedChosen back to the bench.
  connect(speed_, &QComboBox::activated, this,
          [this](int index) { emit speedChosen(speed_->itemData(index).toDouble()); });
  // Hidden until showFrame gets a frame whose text is not empty.
  hide();
}

void TimeBar::showFrame(const live::LiveFrame& frame) {
  const std::string text = timeBarText(frame);
  // The text is empty in the Off and Still phases, which hides the whole bar.
  setVisible(!text.empty());
  label_->setText(QString::fromStdString(text));
  const bool paused = frame.phase == live::RunPhase::Paused;
  pause_->setText(paused ? "Resume" : "Pause");
  // Pause needs a run in progress; Restart also works once the run has stopped, but not while
  // building or with no run.
  const bool runs = frame.phase == live::RunPhase::Running || paused;
  pause_->setEnabled(runs);
  restart_->setEnabled(runs || frame.phase == live::RunPhase::Stopped);
  // An empty tooltip clears an earlier error's text.
  label_->setToolTip(frame.error ? QString::fromStdString(*frame.error) : QString());
  // Exact match on the double; a speed not in the list leaves the combo where it is.
  const int index = speed_->findData(frame.speed);
  // Setting the index only when it differs leaves the combo untouched on most frames.
  if (index >= 0 && index != speed_->currentIndex()) speed_->setCurrentIndex(index);
}

QString TimeBar::text() const { return label_->text(); }

}  // namespace vw::lab
