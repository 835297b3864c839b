// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Importing a project file chosen by the user (the dashboard's "Import Circuit", a file given
// on the command line or dropped on the window) and opening it in the Circuit Lab.

#include <QString>
#include <optional>
#include <string>

namespace vw {
class WorkspaceStore;
}

namespace vw::app {

class Dialogs;
class Router;

inline constexpr const char* kImportFailedMessage =
    "Could not import that file. Expect a JSON circuit export.";

// The new project's id; nothing when the file cannot be read as a project or circuit, or when
// the workspace refused it for its size (the workspace's refusal notice tells the user then).
std::optional<std::string> importProjectFile(WorkspaceStore& workspace, const QString& path);

// Imports the file and opens the new project in the lab, or answers an unreadable file.
void importAndOpen(WorkspaceStore& workspace, Dialogs& dialogs, Router& router,
                   const QString& path);

}  // namespace vw::app
