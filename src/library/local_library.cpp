// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/local_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace vw::app {
namespace {

// Appends to out without clearing it and leaves the entries in directory order, since
// scanLibraryFolder sorts afterwards. Only readable regular files whose names pass isPdfFileName
// are kept, and no sub-folder is entered. The path is cleaned and absolute because mergeLibrary
// matches it against catalogue paths as a plain string.
void listPdfFiles(const QDir& dir, const QString& subject, std::vector<LibraryEntry>& out) {
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);  // hidden ones excluded
  for (const QFileInfo& file : files) {
    if (!isPdfFileName(file.fileName())) continue;
    LibraryEntry entry;
    entry.title = file.fileName();
    entry.folder = subject;
    entry.path = QDir::cleanPath(file.absoluteFilePath());
    entry.bytes = file.size();
    out.push_back(std::move(entry));
  }
}

// Names compare as people read them: runs of digits by value ("Week 2" before "Week 10"),
// letters without regard to case.
bool readsBefore(const QString& a, const QString& b) {
  // Two cursors are needed because a digit run can have a different length in each name, so the
  // positions in a and b drift apart after the first number.
  qsizetype i = 0;
  qsizetype j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      const qsizetype startA = i;
      const qsizetype startB = j;
      while (i < a.size() && a[i].isDigit()) ++i;
      while (j < b.size() && b[j].isDigit()) ++j;
      // Compare the runs' values without their leading zeros, longest value last.
      QStringView runA = QStringView(a).mid(startA, i - startA);
      QStringView runB = QStringView(b).mid(startB, j - startB);
      while (runA.size() > 1 && runA.front() == '0') runA = runA.mid(1);
      while (runB.size() > 1 && runB.front() == '0') runB = runB.mid(1);
      // Once leading zeros are gone, a longer run is a larger number. For example, "007" against
      // "10" trims to "7" and "10", and size 1 < 2 puts 7 first.
      if (runA.size() != runB.size()) return runA.size() < runB.size();
      // Runs of equal length compare digit by digit, which for plain digits gives the same order
      // as their values.
      if (const int order = runA.compare(runB); order != 0) return order < 0;
      // Equal values go on to the text after the runs, so "a01b" against "a1c" is decided by 'b'
      // against 'c'.
      continue;
    }
    // Case folding makes "apple" and "Banana" order by their letters alone. QChar comparison then
    // orders by UTF-16 code unit, not by locale.
    const QChar left = a[i].toCaseFolded();
    const QChar right = b[j].toCaseFolded();
    if (left != right) return left < right;
    ++i;
    ++j;
  }
  // When one name runs out first, the one with fewer characters left comes first, so "Week" comes
  // before "Week 2".
  if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
  return a < b;  // equal but for case and zeros: a fixed order all the same
}

}  // namespace

// The strings are fixed English text meant to be shown to the user as they are.
QString problemText(PdfProblem problem) {
  switch (problem) {
    case PdfProblem::None:
      return {};
    case PdfProblem::Missing:
      return "Can't open: file not found";
    case PdfProblem::Empty:
      return "Can't open: empty file";
    case PdfProblem::NotPdf:
      return "Can't open: not a PDF";
    case PdfProblem::Encrypted:
      return "Can't open: encrypted PDF";
    case PdfProblem::Damaged:
      return "Can't open: damaged PDF";
  }
  // Reached only for a value that is none of the listed enumerators.
  return {};
}

QString defaultLibraryFolder(const QString& dataFolder) {
  // The empty check matters because QDir("") is the current directory, which would otherwise turn
  // into a relative "library" path.
  return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(kLibraryFolderName);
}

bool isPdfFileName(const QString& name) {
  // The size test rejects a bare ".pdf" (exactly 4 characters) while "a.pdf" (5) passes. The
  // leading-dot test leaves out hidden names such as ".notes.pdf".
  return name.size() > 4 && name.endsWith(".pdf", Qt::CaseInsensitive) && !name.startsWith('.');
}

std::vector<LibraryEntry> scanLibraryFolder(const QString& folder) {
  std::vector<LibraryEntry> entries;
  const QDir root(folder);
  // QDir on an empty path would list the current directory, hence the explicit empty check.
  if (folder.isEmpty() || !root.exists()) return entries;
  // Files at the top level are filed under kGeneralSubject, and each direct sub-folder's name
  // becomes their subject.
  listPdfFiles(root, kGeneralSubject, entries);
  for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort))
    listPdfFiles(QDir(root.filePath(sub)), sub, entries);
  // "General" is ordered by name among the other subjects, not put first: "Biology", "General",
  // "Maths".
  std::sort(entries.begin(), entries.end(), [](const LibraryEntry& a, const LibraryEntry& b) {
    if (a.folder != b.folder) return readsBefore(a.folder, b.folder);
    return readsBefore(a.title, b.title);
  });
  return entries;
}

std::vector<LibraryEntry> mergeLibrary(const QStringList& folders,
                                       std::vector<LibraryEntry> catalogue) {
  // Paths already named by local catalogue entries are seeded here, so a scanned file with the
  // same path is dropped and only the catalogue entry stays. The same set also keeps the first
  // folder to list a file.
  QSet<QString> named;
  for (const LibraryEntry& entry : catalogue)
    if (entry.isLocal()) named.insert(entry.path);
  std::vector<LibraryEntry> merged;
  QSet<QString> seenFolders;
  for (const QString& folder : folders) {
    // The cleaned absolute form makes "lib/" and "./lib" count as one folder, so it is scanned
    // only once.
    const QString cleaned = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (folder.isEmpty() || seenFolders.contains(cleaned)) continue;
    seenFolders.insert(cleaned);
    for (LibraryEntry& entry : scanLibraryFolder(cleaned)) {
      if (named.contains(entry.path)) continue;
      named.insert(entry.path);
      merged.push_back(std::move(entry));
    }
  }
  // Local catalogue entries move ahead of the others and keep their relative order. The final
  // order is scanned files, then local catalogue entries, then the rest.
  std::stable_partition(catalogue.begin(), catalogue.end(),
                        [](const LibraryEntry& e) { return e.isLocal(); });
  std::move(catalogue.begin(), catalogue.end(), std::back_inserter(merged));
  return merged;
}

// Only existing folders are included, as absolute paths, each followed by its direct sub-folders.
// removeDuplicates covers one library folder that sits inside another.
QStringList foldersToWatch(const QStringList& libraryFolders) {
  QStringList folders;
  for (const QString& folder : libraryFolders) {
    const QDir root(folder);
    if (folder.isEmpty() || !root.exists()) continue;
    folders << root.absolutePath();
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      folders << root.absoluteFilePath(sub);
  }
  folders.removeDuplicates();
  return folders;
}

// "  Maths/Physics " becomes "Maths-Physics" and "..notes" becomes "notes". The "General" test is
// case-sensitive, so "general" stays a sub-folder name.
QString subjectFolderName(const QString& subject) {
  QString name;
  for (const QChar c : subject.trimmed())
    name += (c == '/' || c == '\\' || c.category() == QChar::Other_Control) ? QChar('-') : c;
  while (name.startsWith('.')) name.remove(0, 1);
  // Trimmed again because dropping leading dots can expose spaces, so ". General" ends as
  // "General" and then as empty.
  name = name.trimmed();
  return name == kGeneralSubject ? QString() : name;
}

CopyOutcome copyIntoLibrary(const QStringList& files, const QString& libraryFolder,
                            const QString& subject) {
  CopyOutcome outcome;
  const QString folderName = subjectFolderName(subject);
  // The subject reported is always what the library will list: kGeneralSubject for the top level,
  // otherwise the sanitised folder name.
  outcome.subject = folderName.isEmpty() ? QString(kGeneralSubject) : folderName;
  QDir target(libraryFolder);
  // mkpath(".") makes sure the library folder itself exists for the top level. For a subject it
  // creates both levels, and cd then moves target into the sub-folder. If either step fails, every
  // chosen file is reported as failed and folder stays empty.
  if (!target.mkpath(folderName.isEmpty() ? "." : folderName) ||
      (!folderName.isEmpty() && !target.cd(folderName))) {
    outcome.failed = files;
    return outcome;
  }
  outcome.folder = QDir::toNativeSeparators(target.absolutePath());
  for (const QString& file : files) {
    const QFileInfo source(file);
    if (!source.isFile() || !isPdfFileName(source.fileName())) {
      outcome.failed << file;
      continue;
    }
    // Dropping four characters removes ".pdf" in whatever case it was written, since isPdfFileName
    // matched it case-insensitively.
    const QString stem = source.fileName().chopped(4);
    QString destination = target.filePath(source.fileName());
    // The first free name wins: if "Notes.pdf" is taken, "Notes (2).pdf" is tried, then "Notes
    // (3).pdf". Renamed copies always end in lowercase ".pdf".
    for (int n = 2; QFileInfo::exists(destination); ++n)
      destination = target.filePath(QString("%1 (%2).pdf").arg(stem).arg(n));
    // A failed copy is reported by its source path, which addedDocumentsText shortens to the file
    // name.
    if (QFile::copy(file, destination))
      outcome.copied << destination;
    else
      outcome.failed << file;
  }
  return outcome;
}

// With 2 copied and 1 failed this gives "Added 2 documents to “Maths” in <folder>. Could not add
// x.pdf." An outcome with nothing in either list gives an empty string.
QString addedDocumentsText(const CopyOutcome& outcome) {
  QStringList sentences;
  if (const auto count = outcome.copied.size(); count > 0)
    sentences << QString::fromUtf8("Added %1 to \u201c%2\u201d in %3.")
                     .arg(count == 1 ? QString("1 document") : QString("%1 documents").arg(count),
                          outcome.subject, outcome.folder);
  if (!outcome.failed.isEmpty()) {
    QStringList names;
    for (const QString& file : outcome.failed) names << QFileInfo(file).fileName();
    sentences << "Could not add " + names.join(", ") + ".";
  }
  return sentences.join(' ');
}

bool openableWithSystemViewer(const QString& path) {
  const QFileInfo file(path);
  // Checks the name and that the path is a regular file; the contents are not read.
  return file.isFile() && isPdfFileName(file.fileName());
}

}  // namespace vw::app
