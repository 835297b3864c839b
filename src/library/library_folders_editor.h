// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Library folders" in Settings: the library's own folder (always listed) and the user's
// folders, each removable, with "Add folder…".

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace vw::app {

class Dialogs;

class LibraryFoldersEditor : public QWidget {
  Q_OBJECT

 public:
  // `ownFolder` is the library folder in the data folder; empty without one.
  LibraryFoldersEditor(Dialogs& dialogs, QString ownFolder, QWidget* parent = nullptr);

  void setFolders(const QStringList& folders);
  const QStringList& folders() const { return folders_; }
  void addFolder();
  void removeFolder(const QString& folder);
  void setDark(bool dark);

 signals:
  void foldersChanged(const QStringList& folders);

 private:
  void showFolders();
  QWidget* folderRow(const QString& folder, const QString& note, bool removable);

  Dialogs& dialogs_;
  QString ownFolder_;
  QStringList folders_;
  QVBoxLayout* rows_ = nullptr;
  bool dark_ = true;
};

}  // namespace vw::app
