// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Project files given to the program: on the command line or dropped on the window. Each is
// imported into the workspace as the dashboard's "Import Circuit" does and opened in the lab.

#include <QObject>
#include <QString>
#include <optional>
#include <string>

namespace vw {
class WorkspaceStore;
}

namespace vw::app {
class Dialogs;
class Router;
}  // namespace vw::app

namespace vw::shell {

inline constexpr const char* kImportFailedMessage =
    "Could not import that file. Expect a JSON circuit export.";

// The new project's id; nothing when the file cannot be read as a project or circuit.
std::optional<std::string> importProjectFile(WorkspaceStore& workspace, const QString& path);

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
