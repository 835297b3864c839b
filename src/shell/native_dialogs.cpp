// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/native_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vw::shell {

// No is the default button, so Enter declines; any answer other than Yes gives false.
bool NativeDialogs::confirm(const QString& question) {
  return QMessageBox::question(window_, "Voltwright", question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void NativeDialogs::inform(const QString& message) {
  QMessageBox::information(window_, "Voltwright", message);
}

// Starts in the home folder; a cancelled dialog gives an empty path, reported as none.
std::optional<QString> NativeDialogs::chooseJsonFileToOpen() {
  const QString path =
      QFileDialog::getOpenFileName(window_, "Import circuit", QDir::homePath(), kJsonFileFilter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// The suggested name is proposed inside the home folder; cancelling gives none.
std::optional<QString> NativeDialogs::chooseFileToSave(const QString& suggestedName,
                                                       const QString& filter) {
  const QString path =
      QFileDialog::getSaveFileName(window_, "Save", QDir::home().filePath(suggestedName), filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// Unlike the single-file choosers, cancelling gives an empty list rather than none.
QStringList NativeDialogs::chooseFilesToOpen(const QString& title, const QString& filter) {
  return QFileDialog::getOpenFileNames(window_, title, QDir::homePath(), filter);
}

std::optional<QString> NativeDialogs::chooseFolder(const QString& title) {
  const QString path = QFileDialog::getExistingDirectory(window_, title, QDir::homePath());
  if (path.isEmpty()) return std::nullopt;
  return path;
}

// The current text is preselected when it is among the choices; otherwise indexOf gives -1 and max
// turns it into 0, so for choices {"A","B"} and current "C" the box opens on "A". The true
// argument makes the list editable, so the returned text may be none of the choices.
std::optional<QString> NativeDialogs::chooseText(const QString& title, const QString& label,
                                                 const QStringList& choices,
                                                 const QString& current) {
  bool ok = false;
  const QString text = QInputDialog::getItem(window_, title, label, choices,
                                             std::max(0, static_cast<int>(choices.indexOf(current))),
                                             true, &ok);
  if (!ok) return std::nullopt;
  return text;
}

}  // namespace vw::shell
