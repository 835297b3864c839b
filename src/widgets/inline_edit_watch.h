// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way to end an inline edit from its field's keys and focus: Enter or Return ends it
// and saves, Escape ends it without saving, and leaving the field saves (a popup such as the
// field's own context menu does not end it, nor does the closing of the window).
//
// The page keeps the watch as a member, never as a child of the field. A page's members go
// before its widgets, so the watch lets go of the field as soon as the page starts being
// destroyed: the focus changes of teardown never reach a page that is half gone.

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace vw::app {

class InlineEditWatch : public QObject {
 public:
  explicit InlineEditWatch(std::function<void(bool save)> finish);
  ~InlineEditWatch() override;

  // Watches this field from now on, and no other; nullptr watches none.
  void watch(QWidget* field);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<void(bool save)> finish_;
  QPointer<QWidget> field_;
};

}  // namespace vw::app
