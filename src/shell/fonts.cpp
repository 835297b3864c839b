// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/fonts.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>

namespace vw::shell {
namespace {

// Searched in this order: the share folder beside the executable's folder, then the source tree's
// fonts.
QStringList fontFolders() {
  return {QCoreApplication::applicationDirPath() + "/../share/voltwright/fonts",
          QStringLiteral(VOLTWRIGHT_SOURCE_FONTS)};
}

}  // namespace

void installFonts(QApplication& app) {
  for (const QString& folder : fontFolders()) {
    QDirIterator it(folder, {"*.woff", "*.ttf", "*.otf"}, QDir::Files,
                    QDirIterator::Subdirectories);
    bool any = false;
    while (it.hasNext()) any |= QFontDatabase::addApplicationFont(it.next()) >= 0;
    if (any) break;  // the installed copy wins over the source tree's
  }

  QFont face = app.font();
  // Checked after registering, so a shipped Inter counts as well as a system one.
  if (QFontDatabase::hasFamily("Inter")) {
    face.setFamily("Inter");
  } else {
    face.setFamily("sans-serif");
    face.setStyleHint(QFont::SansSerif);
  }
  app.setFont(face);
}

}  // namespace vw::shell
