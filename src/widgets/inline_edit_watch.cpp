// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/inline_edit_watch.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace vw::app {

InlineEditWatch::InlineEditWatch(std::function<void(bool save)> finish)
    : finish_(std::move(finish)) {}

InlineEditWatch::~InlineEditWatch() { watch(nullptr); }

void InlineEditWatch::watch(QWidget* field) {
  if (field_) field_->removeEventFilter(this);
  field_ = field;
  if (field_) field_->installEventFilter(this);
}

bool InlineEditWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched != field_) return false;
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
      watch(nullptr);  // the edit ends once, whatever the handler does to the field
      finish_(key != Qt::Key_Escape);
      return true;
    }
  }
  // A closing window (hidden first, then perhaps destroyed) takes the focus without ending the
  // edit: building the page anew inside it would touch a window being torn down. Quitting
  // ends the edit before that, through the page's finishPendingEdits.
  if (event->type() == QEvent::FocusOut &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
      !field_->window()->isHidden()) {
    watch(nullptr);
    finish_(true);
  }
  return false;
}

}  // namespace vw::app
