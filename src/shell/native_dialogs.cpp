// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/native_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vw::shell {

bool NativeDialogs::confirm(const QString& question) {
  return QMessageBox::question(window_, "Voltwright", question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void NativeDialogs::inform(const QString& message) {
  QMessageBox::information(window_, "Voltwright", message);
}

std::optional<QString> NativeDialogs::chooseJsonFileToOpen() {
  const QString path =
      QFileDialog::getOpenFileName(window_, "Import circuit", QDir::homePath(), kJsonFileFilter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> NativeDialogs::chooseFileToSave(const QString& suggestedName,
                                                       const QString& filter) {
  const QString path =
      QFileDialog::getSaveFileName(window_, "Save", QDir::home().filePath(suggestedName), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

}  // namespace vw::shell
