// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The single-key shortcuts the settings page lists, for the pages outside the Circuit Lab
// (whose own keys are its page's): "/" puts the caret into the page's search field, "O" opens
// the document the library's reader shows on the document service. Neither acts while the key
// goes to something the user types into.

#include <QString>

class QKeyEvent;
class QWidget;

namespace vw::app {

// The object name of the library reader's "Open in Drive" link, which "O" presses.
inline const QString kOpenInDriveName = QStringLiteral("readerOutside");

// The key as aimed at `target` on `page`; true when it was used.
bool handlePageKey(const QKeyEvent& key, QWidget* target, QWidget* page);

}  // namespace vw::app
