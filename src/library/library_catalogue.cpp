// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/library_catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <algorithm>

namespace vw::app {
namespace {

// Refuses a file that cannot be opened or whose size is above kMaxCatalogueBytes, and then reads
// at most that many bytes, so the result stays bounded even if the file grows between the size
// check and the read; either refusal gives nullopt.
std::optional<QByteArray> readSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCatalogueBytes) return std::nullopt;
  return file.read(kMaxCatalogueBytes);
}

// An entry names its document either on the service (`driveUrl`) or as a local file (`path`).
bool readDocument(const QJsonObject& object, const QString& catalogueFolder, LibraryEntry& entry) {
  // The entry must name exactly one source: both "driveUrl" and "path" as strings, or neither,
  // makes the comparison on the next line true and rejects the entry.
  const QJsonValue driveUrl = object.value("driveUrl");
  const QJsonValue path = object.value("path");
  if (driveUrl.isString() == path.isString()) return false;
  if (driveUrl.isString()) {
    entry.driveUrl = driveUrl.toString();
    // Parsing in StrictMode makes a malformed address invalid, so isDocumentServiceUrl rejects it
    // together with any address off the service.
    return isDocumentServiceUrl(QUrl(entry.driveUrl, QUrl::StrictMode));
  }
  // A catalogue read without a folder, such as the shipped one, cannot hold "path" entries; one
  // such entry rejects the whole catalogue through parseCatalogue.
  if (catalogueFolder.isEmpty()) return false;
  entry.path = pathInsideFolder(catalogueFolder, path.toString());
  if (entry.path.isEmpty()) return false;
  // The size is taken when the catalogue is read, not when the document is opened.
  entry.bytes = QFileInfo(entry.path).size();
  return true;
}

std::optional<LibraryEntry> readEntry(const QJsonValue& value, const QString& catalogueFolder) {
  // A value that is not an object becomes an empty object, so it fails the field checks below
  // rather than being skipped.
  const QJsonObject object = value.toObject();
  const QJsonValue title = object.value("title");
  const QJsonValue folder = object.value("folder");
  const QJsonValue years = object.value("yearLevel");
  if (!title.isString() || !folder.isString() || !years.isArray()) return std::nullopt;
  LibraryEntry entry;
  entry.title = title.toString();
  entry.folder = folder.toString();
  // A title or subject made only of spaces counts as missing.
  if (entry.title.trimmed().isEmpty() || entry.folder.trimmed().isEmpty()) return std::nullopt;
  if (!readDocument(object, catalogueFolder, entry)) return std::nullopt;
  for (const QJsonValue& year : years.toArray()) {
    // mid(1) drops "All Years", so only the specific levels are accepted; a non-string or unknown
    // level rejects the entry, for example "5th Year".
    if (!year.isString() || !yearChoices().mid(1).contains(year.toString())) return std::nullopt;
    entry.yearLevel << year.toString();
  }
  // A catalogue entry needs at least one year level, so an empty "yearLevel" array is rejected.
  if (entry.yearLevel.isEmpty()) return std::nullopt;
  return entry;
}

}  // namespace

// Built once and shared by reference; index 0 ("All Years") is the no-filter value that
// LibraryFilter and the year chooser start on.
const QStringList& yearChoices() {
  static const QStringList years = {"All Years", "1st Year", "2nd Year", "3rd Year", "4th Year"};
  return years;
}

bool isDocumentServiceUrl(const QUrl& url) {
  const QUrl service(kDocumentServiceAddress);
  return url.isValid() && url.scheme() == service.scheme() &&
         url.host().compare(service.host(), Qt::CaseInsensitive) == 0 &&
         url.port(443) == service.port(443) && url.userInfo().isEmpty();
}

QString pathInsideFolder(const QString& folder, const QString& relative) {
  // Lexical: the catalogue's own folder and below, whatever exists there now.
  const QString cleaned = QDir::cleanPath(relative);
  // cleanPath has already collapsed inner "..", so leaving the folder always shows as a leading
  // "..": "notes/../../x.pdf" becomes "../x.pdf" and is refused. Backslashes are refused outright,
  // and only names ending in ".pdf" in any case pass.
  if (cleaned.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == ".." ||
      cleaned.startsWith("../") || cleaned.contains('\\') ||
      !cleaned.endsWith(".pdf", Qt::CaseInsensitive))
    return {};
  // Joined to the folder's absolute path and cleaned again, giving the absolute path that
  // LibraryEntry::path holds.
  return QDir::cleanPath(QDir(folder).absoluteFilePath(cleaned));
}

std::optional<std::vector<LibraryEntry>> parseCatalogue(const QByteArray& text,
                                                        const QString& catalogueFolder) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(text, &error);
  // Anything but a JSON object without parse errors yields nullopt.
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue list = document.object().value("entries");
  if (!list.isArray()) return std::nullopt;
  std::vector<LibraryEntry> entries;
  for (const QJsonValue& value : list.toArray()) {
    auto entry = readEntry(value, catalogueFolder);
    // One bad entry discards the whole catalogue; no partial list is ever returned.
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

// The user's file in the data folder is tried first, with its "path" entries resolved inside the
// data folder. A missing, oversized or malformed user file falls back to the shipped resource,
// which is parsed without a folder. If both fail, the result is an empty list.
std::vector<LibraryEntry> loadCatalogue(const QString& dataFolder) {
  if (!dataFolder.isEmpty()) {
    if (auto text = readSmallFile(QDir(dataFolder).filePath(kUserCatalogueFileName)))
      if (auto entries = parseCatalogue(*text, dataFolder)) return std::move(*entries);
  }
  auto shipped = readSmallFile(kShippedCatalogue);
  return shipped ? parseCatalogue(*shipped).value_or(std::vector<LibraryEntry>{})
                 : std::vector<LibraryEntry>{};
}

QString fileId(const QString& driveUrl) {
  const QString path = QUrl(driveUrl).path();
  static const QString marker = "/file/d/";
  const qsizetype start = path.indexOf(marker);
  if (start < 0) return {};
  const qsizetype from = start + marker.size();
  const qsizetype end = path.indexOf('/', from);
  return path.mid(from, end < 0 ? -1 : end - from);
}

QUrl previewUrl(const LibraryEntry& entry) {
  const QString id = fileId(entry.driveUrl);
  if (id.isEmpty()) return QUrl(entry.driveUrl);
  // The preview is rebuilt from the id alone, so any query or extra path parts of the entry's
  // address are dropped.
  QUrl url(kDocumentServiceAddress);
  url.setPath("/file/d/" + id + "/preview");
  return url;
}

QUrl thumbnailUrl(const LibraryEntry& entry, int width) {
  const QString id = fileId(entry.driveUrl);
  if (id.isEmpty()) return {};
  // With the default width this gives "/thumbnail?id=<id>&sz=w220" on the service.
  QUrl url(kDocumentServiceAddress);
  url.setPath("/thumbnail");
  QUrlQuery query;
  query.addQueryItem("id", id);
  query.addQueryItem("sz", "w" + QString::number(width));
  url.setQuery(query);
  return url;
}

QString shownTitle(const QString& title) {
  // chopped(4) removes exactly the four characters of ".pdf".
  return title.endsWith(".pdf", Qt::CaseInsensitive) ? title.chopped(4) : title;
}

bool LibraryFilter::active() const {
  // This decides whether "Clear filters" is shown on the page.
  return !search.trimmed().isEmpty() || subject != "All Subjects" || year != "All Years";
}

bool entryShown(const LibraryEntry& entry, const LibraryFilter& filter) {
  // The subject must equal the entry's folder exactly. A year filter hides every entry whose
  // yearLevel lacks that year, including local entries with no levels.
  if (filter.subject != "All Subjects" && filter.subject != entry.folder) return false;
  if (filter.year != "All Years" && !entry.yearLevel.contains(filter.year)) return false;
  const QString needle = filter.search.trimmed().toLower();
  if (needle.isEmpty()) return true;
  // The search is a lowercase substring test over title, subject and year levels joined by spaces;
  // for example, "2nd" matches an entry listed for "2nd Year".
  const QString haystack =
      (entry.title + ' ' + entry.folder + ' ' + entry.yearLevel.join(' ')).toLower();
  return haystack.contains(needle);
}

std::vector<LibraryGroup> shownGroups(const std::vector<LibraryEntry>& entries,
                                      const LibraryFilter& filter) {
  std::vector<LibraryGroup> groups;
  for (const LibraryEntry& entry : entries) {
    if (!entryShown(entry, filter)) continue;
    // The group is found by a linear search. The pointers stored point into `entries`, so the
    // groups stay valid only while that vector is unchanged.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const LibraryGroup& g) { return g.subject == entry.folder; });
    // A new group is appended, which keeps groups in the order their subjects first appear.
    if (group == groups.end()) group = groups.insert(groups.end(), {entry.folder, {}});
    group->entries.push_back(&entry);
  }
  return groups;
}

std::vector<Choice> subjectChoices(const std::vector<LibraryEntry>& entries) {
  QStringList subjects;
  for (const LibraryEntry& entry : entries)
    if (!subjects.contains(entry.folder)) subjects << entry.folder;
  // Character codes ascending, not the locale's order.
  std::sort(subjects.begin(), subjects.end(),
            [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  // The first choice counts the whole catalogue, and each subject counts its own entries, whatever
  // filter is set.
  std::vector<Choice> choices{{"All Subjects", {}, static_cast<int>(entries.size())}};
  for (const QString& subject : subjects) {
    const auto count = std::count_if(entries.begin(), entries.end(),
                                     [&](const LibraryEntry& e) { return e.folder == subject; });
    choices.push_back({subject, {}, static_cast<int>(count)});
  }
  return choices;
}

}  // namespace vw::app
