// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's own PDF files in library folders: each direct sub-folder is a subject, files at
// the top level are "General", the file name without ".pdf" is the title. Listing reads only
// the folders, never the files.

#include <QString>
#include <QStringList>
#include <vector>

#include "library/library_catalogue.h"

namespace vw::app {

inline constexpr char kGeneralSubject[] = "General";
inline constexpr char kLibraryFolderName[] = "library";
// Documents this large are listed from the folder alone and read only when opened.
inline constexpr qint64 kLargeDocumentBytes = qint64{200} << 20;

// Why a document cannot be shown.
enum class PdfProblem { None, Missing, Empty, NotPdf, Encrypted, Damaged };
// "Can't open: damaged PDF" and its kin; empty for None.
QString problemText(PdfProblem problem);

// The library folder inside the data folder; empty without a data folder.
QString defaultLibraryFolder(const QString& dataFolder);
bool isPdfFileName(const QString& name);

// The PDF files of one library folder, sorted by subject then title (numbers in names
// compare by value, so "Week 2" comes before "Week 10"). Hidden files and deeper folders are
// left out; a folder that does not exist lists nothing.
std::vector<LibraryEntry> scanLibraryFolder(const QString& folder);
// The documents of every folder (each once, the first folder that lists a file wins) followed
// by the catalogue's entries; a catalogue entry that names a listed file replaces it, local
// entries stand before the service's.
std::vector<LibraryEntry> mergeLibrary(const QStringList& folders,
                                       std::vector<LibraryEntry> catalogue);
// Each library folder and its direct sub-folders: where files come and go.
QStringList foldersToWatch(const QStringList& libraryFolders);

// A subject typed by the user as a folder name: separators and control characters become
// "-", leading dots go; "General" (or nothing) means the library folder's top level.
QString subjectFolderName(const QString& subject);
struct CopyOutcome {
  QStringList copied;  // the new files
  QStringList failed;  // the chosen files that could not be copied
  QString subject;     // the subject the files went to, as the library shows it
  QString folder;      // where they went
};
// Copies PDF files into the subject's folder of a library folder, creating it; a name that is
// taken gets " (2)", " (3)" … before its ".pdf".
CopyOutcome copyIntoLibrary(const QStringList& files, const QString& libraryFolder,
                            const QString& subject);
// What the user is told after adding documents: how many went where, and what could not.
QString addedDocumentsText(const CopyOutcome& outcome);
// A regular file with a ".pdf" name: what the system's viewer may be asked to open.
bool openableWithSystemViewer(const QString& path);

}  // namespace vw::app
