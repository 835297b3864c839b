#pragma once
// The Circuit Lab's own dark look, whatever the workspace theme: one style sheet for the
// page, selected by the "kind" property of its widgets, and the colours it is made of.

#include <QColor>
#include <QString>

class QWidget;

namespace vw::lab {

inline const QColor kLabBackground{"#0a0f1a"};
inline const QColor kLabBar{"#0f172a"};
inline const QColor kLabBorder{"#1e293b"};
inline const QColor kLabMain{"#07101e"};
inline const QColor kLabText{"#e2e8f0"};
inline const QColor kLabMuted{"#94a3b8"};
inline const QColor kLabBlue{"#60a5fa"};

QString labStyleSheet();

// Sets a style property and has the style sheet look at the widget again.
void setStyleFlag(QWidget* widget, const char* name, const QVariant& value);

// A monospaced face for values and monitor panels ("IBM Plex Mono" when installed).
QString monoFamily();

}  // namespace vw::lab
