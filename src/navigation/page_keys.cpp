// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigation/page_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>

#include "widgets/ui_kit.h"

namespace vw::app {
namespace {

// The page's search field that the user can see, if there is one.
SearchField* visibleSearch(QWidget* page) {
  for (SearchField* field : page->findChildren<SearchField*>())
    if (field->isVisible() && field->isEnabled()) return field;
  return nullptr;
}

// The reader's "Open in Drive" while the reader is open (the link itself may be hidden in a
// narrow window).
QAbstractButton* openReaderDocument(QWidget* page) {
  for (auto* button : page->findChildren<QAbstractButton*>(kOpenInDriveName))
    if (button->parentWidget() && button->parentWidget()->isVisible()) return button;
  return nullptr;
}

}  // namespace

bool handlePageKey(const QKeyEvent& key, QWidget* target, QWidget* page) {
  if (!page || isTypingTarget(target)) return false;
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (key.key() == Qt::Key_Slash) {
    SearchField* search = visibleSearch(page);
    if (!search) return false;
    search->setFocus(Qt::ShortcutFocusReason);
    search->selectAll();
    return true;
  }
  if (key.key() == Qt::Key_O) {
    QAbstractButton* open = openReaderDocument(page);
    if (!open) return false;
    open->click();
    return true;
  }
  return false;
}

}  // namespace vw::app
