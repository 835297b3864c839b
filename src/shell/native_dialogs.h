// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "app/app_context.h"

namespace vw::shell {

// The questions of the pages answered with the platform's message boxes and file dialogs.
class NativeDialogs final : public app::Dialogs {
 public:
  void setWindow(QWidget* window) { window_ = window; }

  bool confirm(const QString& question) override;
  void inform(const QString& message) override;
  std::optional<QString> chooseJsonFileToOpen() override;
  std::optional<QString> chooseFileToSave(const QString& suggestedName,
                                          const QString& filter) override;

 private:
  QWidget* window_ = nullptr;
};

}  // namespace vw::shell
