// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs answered by the test: scripted answers, and a record of what was asked.

#include <QStringList>

#include "navigation/app_context.h"

namespace vw::app {

// Implements Dialogs for tests. Each query returns the answer preset in the public fields, so an
// unset optional comes back as nullopt. Questions, messages and suggested save names are appended
// in call order for later checks.
class FakeDialogs final : public Dialogs {
 public:
  bool confirmAnswer = true;
  std::optional<QString> fileToOpen;
  std::optional<QString> fileToSave;
  QStringList questions;
  QStringList messages;
  QStringList suggestedSaveNames;
  QStringList filesToOpen;
  std::optional<QString> folder;
  std::optional<QString> text;
  QStringList textChoices;  // what the last text question offered

  bool confirm(const QString& question) override {
    questions << question;
    return confirmAnswer;
  }
  void inform(const QString& message) override { messages << message; }
  std::optional<QString> chooseJsonFileToOpen() override { return fileToOpen; }
  std::optional<QString> chooseFileToSave(const QString& suggestedName, const QString&) override {
    suggestedSaveNames << suggestedName;
    return fileToSave;
  }
  QStringList chooseFilesToOpen(const QString&, const QString&) override { return filesToOpen; }
  std::optional<QString> chooseFolder(const QString&) override { return folder; }
  // Only the offered choices are recorded, and each call overwrites them. The prompt and default
  // arguments are ignored.
  std::optional<QString> chooseText(const QString&, const QString&, const QStringList& choices,
                                    const QString&) override {
    textChoices = choices;
    return text;
  }
};

}  // namespace vw::app
