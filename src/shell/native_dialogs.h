// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "navigation/app_context.h"

namespace vw::shell {

// The questions of the pages answered with the platform's message boxes and file dialogs.
class NativeDialogs final : public app::Dialogs {
 public:
  // Until this is called the boxes open with no parent window; main calls it right after the
  // window is made.
  void setWindow(QWidget* window) { window_ = window; }

  bool confirm(const QString& question) override;
  void inform(const QString& message) override;
  std::optional<QString> chooseJsonFileToOpen() override;
  std::optional<QString> chooseFileToSave(const QString& suggestedName,
                                          const QString& filter) override;
  QStringList chooseFilesToOpen(const QString& title, const QString& filter) override;
  std::optional<QString> chooseFolder(const QString& title) override;
  std::optional<QString> chooseText(const QString& title, const QString& label,
                                    const QStringList& choices, const QString& current) override;

 private:
  // Not owned here; the widget must outlive every call that opens a dialog.
  QWidget* window_ = nullptr;
};

}  // namespace vw::shell
