#include "shell/native_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace vw::shell {
namespace {
const QString kJsonFilter = "JSON files (*.json *.JSON);;All files (*)";
}

bool NativeDialogs::confirm(const QString& question) {
  return QMessageBox::question(window_, "Voltwright", question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void NativeDialogs::inform(const QString& message) {
  QMessageBox::information(window_, "Voltwright", message);
}

std::optional<QString> NativeDialogs::chooseJsonFileToOpen() {
  const QString path =
      QFileDialog::getOpenFileName(window_, "Import circuit", QDir::homePath(), kJsonFilter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> NativeDialogs::chooseJsonFileToSave(const QString& suggestedName) {
  const QString path = QFileDialog::getSaveFileName(
      window_, "Save", QDir::home().filePath(suggestedName), kJsonFilter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

}  // namespace vw::shell
