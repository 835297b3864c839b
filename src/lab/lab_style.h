// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Circuit Lab's own dark look, whatever the workspace theme: one style sheet for the
// page, selected by the "kind" property of its widgets.

#include <QString>
#include <QVariant>

class QWidget;

namespace vw::lab {

QString labStyleSheet();

// Sets a style property and has the style sheet look at the widget again.
void setStyleFlag(QWidget* widget, const char* name, const QVariant& value);

// A monospaced face for values and monitor panels ("IBM Plex Mono" when installed).
QString monoFamily();

}  // namespace vw::lab
