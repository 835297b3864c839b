// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engineering library: the user's own PDF files from library folders and the catalogue's
// documents, filtered by subject, year level and search, grouped by subject, with thumbnails
// drawn as cards come into view, and a reader window for either kind of document.

#include <QFileSystemWatcher>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <vector>

#include "library/library_catalogue.h"
#include "library/pdf_thumbnails.h"
#include "navigation/page.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;

namespace vw::app {

class BookCard;
class ChoiceList;
class LibraryReader;
class SearchField;

class LibraryPage : public Page {
  Q_OBJECT

 public:
  explicit LibraryPage(PageContext& context, QWidget* parent = nullptr);

  const std::vector<LibraryEntry>& entries() const { return entries_; }
  // The reader's entry while it is open.
  const LibraryEntry* readerEntry() const;
  // The folders listed: the library folder in the data folder, then the user's own.
  QStringList libraryFolders() const;
  // Reads the folders and the catalogue again; the page changes only when the list does.
  void reloadLibrary();
  // Copies PDF files chosen by the user into a subject of the library folder.
  void addDocuments();

 protected:
  void routeShown(const Route& route) override;
  void themeChanged() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Reads the folders and the catalogue; true when the entries changed.
  bool readLibrary();
  void buildHeader(QBoxLayout* column);
  void rebuild();
  QWidget* makeGroup(const LibraryGroup& group);
  void fillCard(BookCard* card);
  QWidget* makeEmptyBox();
  void placeSubjectPanel();
  void fillVisibleCards();
  void requestThumbnail(BookCard* card);
  void requestOnlineThumbnail(const LibraryEntry& entry);
  void showPreview(BookCard* card);
  void openReader(const LibraryEntry& entry);
  void openOnService(const QString& address);
  void openWithSystemViewer(const QString& path);
  void watchFolders();

  std::vector<LibraryEntry> entries_;
  LibraryFilter filter_;
  QScrollArea* scroll_ = nullptr;
  QBoxLayout* split_ = nullptr;
  QWidget* subjectColumn_ = nullptr;
  QWidget* subjectPanel_ = nullptr;
  QScrollArea* subjectScroll_ = nullptr;
  ChoiceList* subjects_ = nullptr;
  SearchField* search_ = nullptr;
  QComboBox* year_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* clear_ = nullptr;
  QWidget* results_ = nullptr;
  std::vector<BookCard*> cards_;  // the cards on the page, in page order
  LibraryReader* reader_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  QHash<QString, QPixmap> thumbnails_;  // of the service's documents, by file id
  QSet<QString> thumbnailsAsked_;       // loaded, loading or failed: asked once per page
  PdfThumbnailer* thumbnailer_ = nullptr;
  QHash<QString, PdfPreview> previews_;  // of local documents, by path
  QFileSystemWatcher watcher_;
  QTimer reloadTimer_;  // gathers a burst of folder changes into one reload
};

}  // namespace vw::app
