// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The long-lived state the pages read and act on, and the boxes they ask the user through.
// Owned by the shell for the whole run; tests give their own.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace vw {
class EditorStore;
class KeyValueStore;
class WorkspaceStore;
}  // namespace vw

namespace vw::app {

class Router;

// Modal questions and file choices. The desktop answers them with native boxes and file
// dialogs; tests answer them directly.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A yes/no confirmation box; true on yes.
  virtual bool confirm(const QString& question) = 0;
  // A message box with one button.
  virtual void inform(const QString& message) = 0;
  // A file to read, filtered to JSON files; nothing when cancelled.
  virtual std::optional<QString> chooseJsonFileToOpen() = 0;
  // Where to save a file of the kinds the filter names ("SVG drawing (*.svg);;..."),
  // starting from the suggested name; nothing when cancelled.
  virtual std::optional<QString> chooseFileToSave(const QString& suggestedName,
                                                  const QString& filter) = 0;
  // Files to read of the kinds the filter names; empty when cancelled.
  virtual QStringList chooseFilesToOpen(const QString& title, const QString& filter) = 0;
  // A folder; nothing when cancelled.
  virtual std::optional<QString> chooseFolder(const QString& title) = 0;
  // One of the choices or a text typed instead; nothing when cancelled.
  virtual std::optional<QString> chooseText(const QString& title, const QString& label,
                                            const QStringList& choices,
                                            const QString& current) = 0;
  std::optional<QString> chooseJsonFileToSave(const QString& suggestedName) {
    return chooseFileToSave(suggestedName, kJsonFileFilter);
  }

  static inline const QString kJsonFileFilter = "JSON files (*.json *.JSON);;All files (*)";
};

struct AppContext {
  WorkspaceStore& workspace;
  EditorStore& editor;  // the Circuit Lab's circuit; the results page and settings read it too
  Dialogs& dialogs;
  QString dataFolder{};              // the per-user data folder; empty when there is none (tests)
  KeyValueStore* storage = nullptr;  // keeps the profile and preferences; none in memory only
  // The project whose circuit the editor holds: set by the Circuit Lab when it loads one.
  std::optional<std::string> editorProjectId{};
};

// What a page is given: the shared state and the router it navigates with.
struct PageContext {
  AppContext& app;
  Router& router;
};

}  // namespace vw::app
