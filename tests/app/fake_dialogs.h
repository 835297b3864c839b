// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Dialogs answered by the test: scripted answers, and a record of what was asked.

#include <QStringList>

#include "app/app_context.h"

namespace vw::app {

class FakeDialogs final : public Dialogs {
 public:
  bool confirmAnswer = true;
  std::optional<QString> fileToOpen;
  std::optional<QString> fileToSave;
  QStringList questions;
  QStringList messages;
  QStringList suggestedSaveNames;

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
};

}  // namespace vw::app
