// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a project file chosen by the user (the dashboard's "Import Circuit", a file given
// on the command line or dropped on the window) and opening it in the Circuit Lab.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "model/project_file.h"

namespace vw {
class WorkspaceStore;
}

namespace vw::app {

class Dialogs;
class Router;

inline constexpr const char* kImportFailedMessage =
    "Could not import that file. Expect a JSON circuit export.";

// A file read and checked, ready to become a project: the slow half of an import, which needs
// no workspace and may run on any thread.
struct ImportRead {
  std::optional<CircuitInput> content;  // nothing when the file cannot be read as one
  std::string name;                     // the project's name, from the file's name
  QString message;  // why it cannot be read, or what of it the bench leaves out; empty: all fits
};
ImportRead readImportFile(const QString& path);

struct ImportOutcome {
  std::optional<std::string> projectId;  // nothing when the file was not imported
  QString message;  // what to tell the user; empty when nothing (a size refusal has its own)
};
// Adds the read file to the workspace as a new project.
ImportOutcome importRead(WorkspaceStore& workspace, ImportRead read);
// Both halves at once, on the calling thread.
ImportOutcome importProjectFile(WorkspaceStore& workspace, const QString& path);

// Reads the file on a worker thread (a progress box shows when that takes more than half a
// second), then imports it, opens the new project in the lab, calls `opened` (when given) and
// tells the user what there is to tell.
void importAndOpen(WorkspaceStore& workspace, Dialogs& dialogs, Router& router,
                   const QString& path,
                   std::function<void(const ImportOutcome&)> opened = {});

}  // namespace vw::app
