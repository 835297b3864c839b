// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/service_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace vw::app {
namespace {

// Beside the program (a build), then where the package installs it.
QStringList moduleFolders() {
  const QString program = QCoreApplication::applicationDirPath();
  return {program, QDir(program).filePath(VOLTWRIGHT_MODULE_DIR_FROM_BINDIR)};
}

}  // namespace

// The resolved entry is kept in a function static, so the folders are searched once after a
// success. After a failure the search repeats on the next call. A QLibrary going out of scope does
// not unload the library, so `make` stays callable. `error` gets each folder's reason joined by ";
// ".
QWidget* makeServiceView(const ServiceViewRequest& request, QString* error) {
  static MakeServiceView make = nullptr;
  if (!make) {
    QStringList tried;
    for (const QString& folder : moduleFolders()) {
      QLibrary library(QDir(folder).filePath("voltwright-service-view"));
      if (library.load()) {
        make = reinterpret_cast<MakeServiceView>(library.resolve(kServiceViewEntry));
        if (make) break;
      }
      tried << library.errorString();
    }
    if (!make) {
      if (error) *error = tried.join("; ");
      return nullptr;
    }
  }
  return make(&request);
}

}  // namespace vw::app
