// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engineering library: textbook documents on the cloud document service, filtered by
// subject, year level and search, grouped by subject, with lazily loaded thumbnails and a
// reader window that embeds the service's preview.

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <vector>

#include "app/library_catalogue.h"
#include "app/page.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QScrollArea;

namespace vw::app {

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

 protected:
  void routeShown(const Route& route) override;
  void themeChanged() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildHeader(QBoxLayout* column);
  void rebuild();
  QWidget* makeGroup(const LibraryGroup& group);
  QWidget* makeCard(const LibraryEntry& entry);
  QWidget* makeEmptyBox();
  void placeSubjectPanel();
  void requestVisibleThumbnails();
  void thumbnailArrived(const QString& id, const QPixmap& image);
  void openReader(const LibraryEntry& entry);
  void openOnService(const QString& address);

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
  LibraryReader* reader_ = nullptr;
  QNetworkAccessManager* network_ = nullptr;
  QHash<QString, QPixmap> thumbnails_;  // by file id
  QSet<QString> thumbnailsAsked_;       // loaded, loading or failed: asked once per page
};

}  // namespace vw::app
