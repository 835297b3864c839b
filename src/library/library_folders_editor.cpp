// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_folders_editor.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "navigation/app_context.h"
#include "widgets/ui_kit.h"

namespace vw::app {

// The rows are shown at once, so the own folder is listed even before setFolders is called.
LibraryFoldersEditor::LibraryFoldersEditor(Dialogs& dialogs, QString ownFolder, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), ownFolder_(std::move(ownFolder)) {
  setObjectName("libraryFolders");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(
      makeText("The library lists the PDF files of these folders: each sub-folder is a subject.",
               "muted", this));
  rows_ = new QVBoxLayout();
  rows_->setSpacing(6);
  layout->addLayout(rows_);
  auto* add = new PageButton(QString::fromUtf8("Add folder\u2026"), ButtonKind::Secondary,
                             Icon::OpenFolder, this);
  add->setObjectName("addLibraryFolder");
  connect(add, &QPushButton::clicked, this, &LibraryFoldersEditor::addFolder);
  layout->addWidget(add, 0, Qt::AlignLeft);
  showFolders();
}

void LibraryFoldersEditor::setFolders(const QStringList& folders) {
  // An unchanged list skips the rebuild. No foldersChanged is emitted here, because the change
  // comes from the caller.
  if (folders == folders_) return;
  folders_ = folders;
  showFolders();
}

void LibraryFoldersEditor::addFolder() {
  const auto chosen = dialogs_.chooseFolder("Add library folder");
  if (!chosen) return;
  // The chosen folder is made absolute and cleaned, so different spellings of one folder compare
  // equal in the check below.
  const QString folder = QDir::cleanPath(QDir(*chosen).absolutePath());
  // Duplicates and the library's own folder are ignored without a signal.
  if (folders_.contains(folder) || folder == QDir::cleanPath(ownFolder_)) return;
  folders_ << folder;
  showFolders();
  emit foldersChanged(folders_);
}

void LibraryFoldersEditor::removeFolder(const QString& folder) {
  // removeAll returns how many were removed; zero means the folder was not listed, so nothing is
  // rebuilt or emitted.
  if (folders_.removeAll(folder) == 0) return;
  showFolders();
  emit foldersChanged(folders_);
}

void LibraryFoldersEditor::setDark(bool dark) {
  // dark_ is kept for rows built later, whose remove buttons take it in folderRow.
  dark_ = dark;
  refreshIcons(this, dark);
}

QWidget* LibraryFoldersEditor::folderRow(const QString& folder, const QString& note,
                                         bool removable) {
  auto* row = new QWidget(this);
  row->setObjectName("libraryFolderRow");
  row->setAccessibleName(folder);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* path = makeText(QDir::toNativeSeparators(folder), "body", row);
  path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  path->setToolTip(folder);
  layout->addWidget(path, 1);
  if (!note.isEmpty()) layout->addWidget(makeText(note, "muted", row));
  if (removable) {
    auto* remove = new IconButton(Icon::Trash, "Remove folder", row);
    remove->setDark(dark_);
    // The folder is captured by value. The button dies with its row, which showFolders deletes on
    // every rebuild.
    connect(remove, &QToolButton::clicked, this, [this, folder] { removeFolder(folder); });
    layout->addWidget(remove);
  }
  return row;
}

void LibraryFoldersEditor::showFolders() {
  // Every existing row widget and its layout item are deleted before the list is rebuilt.
  while (QLayoutItem* item = rows_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  // The own folder always comes first and has no remove button; it is left out when none was
  // given.
  if (!ownFolder_.isEmpty()) rows_->addWidget(folderRow(ownFolder_, "Library's own folder", false));
  for (const QString& folder : folders_) rows_->addWidget(folderRow(folder, {}, true));
}

}  // namespace vw::app
