// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engineering library's catalogue: documents on the cloud document service or local PDF
// files, with their subject and year levels. A user's own "library-catalogue.json" in the data
// folder replaces the shipped one when it reads cleanly; its "path" entries name files inside
// the catalogue file's own folder.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

#include "widgets/choice_list.h"

namespace vw::app {

// The document service every library address must belong to; previews and thumbnails are
// derived on the same service.
inline constexpr char kDocumentServiceAddress[] = "https://drive.google.com";
inline constexpr char kUserCatalogueFileName[] = "library-catalogue.json";
inline constexpr char kShippedCatalogue[] = ":/library/catalogue.json";
inline constexpr qint64 kMaxCatalogueBytes = 4 << 20;
inline constexpr int kThumbnailWidth = 220;

struct LibraryEntry {
  QString title;   // the file name, ending in ".pdf"
  QString folder;  // the subject
  QString driveUrl;
  QStringList yearLevel;  // empty for a local document the catalogue does not name
  QString path;           // a local document's absolute file path; empty on the service
  qint64 bytes = -1;      // a local document's size when it was listed
  bool isLocal() const { return !path.isEmpty(); }
};

const QStringList& yearChoices();  // "All Years", "1st Year" … "4th Year"

// True for an https address on the document service's host.
bool isDocumentServiceUrl(const QUrl& url);

// The entries of a catalogue text; nothing when any part of it is malformed (not JSON, an
// entry missing a field, an address off the document service, an unknown year level, a
// "path" that is absolute, leaves `catalogueFolder` or does not name a ".pdf" file). Without
// a catalogue folder no entry may name a path.
std::optional<std::vector<LibraryEntry>> parseCatalogue(const QByteArray& text,
                                                        const QString& catalogueFolder = {});
// The absolute path of `relative` inside `folder`; empty when it is absolute, climbs out of
// the folder or is not a ".pdf" file name.
QString pathInsideFolder(const QString& folder, const QString& relative);
// The user's catalogue from the data folder when it reads cleanly, else the shipped one.
std::vector<LibraryEntry> loadCatalogue(const QString& dataFolder);

// The id after "/file/d/" in the address's path; empty when it has none.
QString fileId(const QString& driveUrl);
// The embedded preview of the document, or its address itself when it has no file id.
QUrl previewUrl(const LibraryEntry& entry);
// The thumbnail image; empty without a file id.
QUrl thumbnailUrl(const LibraryEntry& entry, int width = kThumbnailWidth);
// The title without a final ".pdf" in any letter case.
QString shownTitle(const QString& title);

struct LibraryFilter {
  QString subject = "All Subjects";
  QString year = "All Years";
  QString search;
  bool active() const;
};
bool entryShown(const LibraryEntry& entry, const LibraryFilter& filter);

struct LibraryGroup {
  QString subject;
  std::vector<const LibraryEntry*> entries;
};
// Shown entries grouped by subject, groups in order of first appearance, entries in list order.
std::vector<LibraryGroup> shownGroups(const std::vector<LibraryEntry>& entries,
                                      const LibraryFilter& filter);
// "All Subjects" and every subject sorted by its text, counted over the whole catalogue.
std::vector<Choice> subjectChoices(const std::vector<LibraryEntry>& entries);

}  // namespace vw::app
