// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project files given to the program: on the command line or dropped on the window. Each is
// imported into the workspace as the dashboard's "Import Circuit" does and opened in the lab.

#include <QObject>

namespace vw {
class WorkspaceStore;
}

namespace vw::app {
class Dialogs;
class Router;
}  // namespace vw::app

namespace vw::shell {

// Accepts files dragged over the window from anywhere in the application and imports a
// dropped one. Installed on the application, so pages that take their own drops still let
// files through.
class FileDropImporter : public QObject {
  Q_OBJECT

 public:
  FileDropImporter(WorkspaceStore& workspace, app::Dialogs& dialogs, app::Router& router,
                   QObject* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WorkspaceStore& workspace_;
  app::Dialogs& dialogs_;
  app::Router& router_;
};

}  // namespace vw::shell
