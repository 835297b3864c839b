// SPDX-License-Identifier: GPL-3.0-or-later
// The engineering library with the user's own PDF files: listing folders by subject, catalogue
// paths kept inside their folder, thumbnails and their disk cache, damaged files, the reader
// (pages, search, selection, last page), adding documents, watching the folders, and the
// library folders kept with the preferences.

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "library/library_catalogue.h"
#include "library/library_folders_editor.h"
#include "library/library_page.h"
#include "library/local_library.h"
#include "library/pdf_reader.h"
#include "library/pdf_thumbnails.h"
#include "model/key_value_store.h"
#include "model/profile.h"
#include "model/workspace_store.h"
#include "pages/settings_page.h"
#include "widgets/choice_list.h"
#include "widgets/ui_kit.h"

using namespace vw;
using namespace vw::app;

namespace {

// A PDF of A5 pages, one text per page, written by Qt itself.
void writePdf(const QString& path, const QStringList& pages) {
  // Creates the parent folders, so fixtures can write straight into subject subfolders.
  QDir().mkpath(QFileInfo(path).path());
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A5));
  // At 72 dots per inch one painter unit is one PDF point, so drawn coordinates match the points
  // the reader test selects by.
  writer.setResolution(72);
  // Zero margins put the painter's origin at the page corner; the thumbnail tests read the blue
  // bar's colour near that corner.
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  QFont font("DejaVu Sans");
  font.setPixelSize(18);
  painter.setFont(font);
  for (qsizetype i = 0; i < pages.size(); ++i) {
    // A new page before every text but the first, so N texts give N pages.
    if (i > 0) writer.newPage();
    painter.fillRect(QRect(0, 0, 120, 40), QColor(0x2563eb));
    painter.drawText(QRect(20, 80, 360, 400), Qt::TextWordWrap, pages[i]);
  }
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  // On failure QVERIFY returns only from this helper, not from the calling test.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readBytes(const QString& path) {
  QFile file(path);
  // An unreadable file yields an empty array, not an error.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A real PDF whose trailer asks for a password that nobody knows.
QByteArray encryptedPdf(const QString& scratch) {
  // Starts from a valid PDF written by Qt, so the inserted encryption entry is the only thing
  // wrong with it.
  writePdf(scratch, {"Secret"});
  QByteArray bytes = readBytes(scratch);
  // 64 hex digits, i.e. 32 bytes, the length used for every string inserted below.
  const QByteArray hex32(64, 'A');
  // The last "trailer" in the file, then the first "<<" after it; the entry goes right after those
  // two characters, inside the trailer dictionary.
  const qsizetype trailer = bytes.lastIndexOf("trailer");
  const qsizetype open = bytes.indexOf("<<", trailer);
  bytes.insert(open + 2, " /Encrypt << /Filter /Standard /V 1 /R 2 /O <" + hex32 + "> /U <" +
                             hex32 + "> /P -4 >> /ID [<" + hex32 + "> <" + hex32 + ">] ");
  return bytes;
}

QStringList titlesOf(const std::vector<LibraryEntry>& entries) {
  QStringList titles;
  // Prefixes each title with its folder, so one list shows the order across subjects.
  for (const LibraryEntry& entry : entries) titles << entry.folder + "/" + entry.title;
  return titles;
}

// Members are constructed in declaration order, so the stores and dialogs exist before app refers
// to them, and app and router exist before context.
struct PageFixture {
  explicit PageFixture(const QString& dataFolder)
      : app{workspace, editor, dialogs, dataFolder, &storage} {}
  WorkspaceStore workspace;
  FakeDialogs dialogs;
  EditorStore editor;
  MemoryKeyValueStore storage;
  AppContext app;
  Router router{"/library"};
  PageContext context{app, router};
};

// Matches on accessibleName, which the tests expect to be the title without ".pdf"; returns null
// when no card has it.
QWidget* cardTitled(QWidget* page, const QString& title) {
  for (QWidget* card : page->findChildren<QWidget*>("bookCard"))
    if (card->accessibleName() == title) return card;
  return nullptr;
}

// Empty when the card is null, has no problem label, or the label is hidden.
QString problemOn(QWidget* card) {
  auto* label = card ? card->findChild<QLabel*>("bookProblem") : nullptr;
  return label && !label->isHidden() ? label->text() : QString();
}

// Found by its visible text; null if the card has no such button.
QPushButton* readButton(QWidget* card) {
  for (auto* button : card->findChildren<QPushButton*>())
    if (button->text() == "Read PDF") return button;
  return nullptr;
}

QStringList groupHeadings(QWidget* page) {
  QStringList headings;
  for (auto* label : page->findChildren<QLabel*>("groupHeading")) headings << label->text();
  return headings;
}

}  // namespace

class LibraryLocalTest : public QObject {
  Q_OBJECT

  QTemporaryDir data_;
  // The default library folder inside data_, filled once in initTestCase and shared by every test
  // that only reads it; tests that add or change files use their own temporary folders.
  QString library_;

 private slots:
  // Of these files, only the three Qt-written PDFs directly in the folder or one subject below it
  // and the damaged Broken.pdf are expected in listings. The text file, the dot-named file and the
  // PDF two levels down are not.
  void initTestCase() {
    QVERIFY(data_.isValid());
    library_ = defaultLibraryFolder(data_.path());
    writePdf(library_ + "/Ohm's Law.pdf", {"Ohm's law: V = I R"});
    writePdf(library_ + "/Circuits/Week 10.pdf", {"Thevenin"});
    writePdf(library_ + "/Circuits/Week 2.pdf",
             {"Kirchhoff current law", "Kirchhoff voltage law and Ohm", "Nodal analysis Ohm"});
    writeBytes(library_ + "/Circuits/notes.txt", "not listed");
    writeBytes(library_ + "/Circuits/.draft.pdf", "hidden");
    writePdf(library_ + "/Circuits/Old/deeper.pdf", {"too deep"});
    writeBytes(library_ + "/Signals/Broken.pdf", "%PDF-1.7\n1 0 obj << /Type /Catalog >>\n%%EO");
  }

  // Subjects come in name order, files in the root count as "General", and "Week 2" precedes "Week
  // 10", so numbers inside titles compare by value. A damaged file is still listed, and local
  // entries carry no year level.
  void foldersListBySubjectAndTitle() {
    const auto entries = scanLibraryFolder(library_);
    QCOMPARE(titlesOf(entries), (QStringList{"Circuits/Week 2.pdf", "Circuits/Week 10.pdf",
                                             "General/Ohm's Law.pdf", "Signals/Broken.pdf"}));
    QVERIFY(entries.front().isLocal());
    QCOMPARE(entries.front().bytes, QFileInfo(entries.front().path).size());
    QVERIFY(entries.front().yearLevel.isEmpty());
    // A folder that does not exist lists nothing.
    QVERIFY(scanLibraryFolder(data_.filePath("nowhere")).empty());
    // Three folders: the root and Circuits and Signals; Old, two levels down, is not watched.
    QCOMPARE(foldersToWatch({library_}).size(), 3);  // the folder and its two subjects
  }

  void localDocumentsStandBeforeTheCatalogue() {
    // One online entry and one whose relative path names the listed Week 2.pdf.
    const QByteArray catalogue =
        "{\"entries\": [\n"
        "      {\"title\": \"Online.pdf\", \"folder\": \"Circuits\", \"yearLevel\": [\"2nd "
        "Year\"],\n"
        "       \"driveUrl\": \"https://drive.google.com/file/d/abc/view?usp=sharing\"},\n"
        "      {\"title\": \"Named Week 2.pdf\", \"folder\": \"Circuits\", \"yearLevel\": [\"1st "
        "Year\"],\n"
        "       \"path\": \"library/Circuits/Week 2.pdf\"}]}";
    // Paths in the catalogue are resolved against the folder given here, the data folder that
    // holds library_.
    const auto parsed = parseCatalogue(catalogue, data_.path());
    QVERIFY(parsed);
    // The same folder given twice, once with a trailing slash, still lists each file once.
    const auto merged = mergeLibrary({library_, library_ + "/"}, *parsed);
    // The catalogue's entry replaces the listed file it names; the second folder is the first.
    QCOMPARE(titlesOf(merged),
             (QStringList{"Circuits/Week 10.pdf", "General/Ohm's Law.pdf", "Signals/Broken.pdf",
                          "Circuits/Named Week 2.pdf", "Circuits/Online.pdf"}));
    // The merged entry takes the catalogue's title and year while pointing at the listed file.
    QCOMPARE(merged[3].yearLevel, QStringList{"1st Year"});
    QCOMPARE(merged[3].path, QDir::cleanPath(library_ + "/Circuits/Week 2.pdf"));
  }

  // Each row is spliced into one catalogue entry. Only a relative path that stays inside the
  // folder after "." and ".." are resolved and ends in .pdf in any case is accepted; naming both a
  // path and a link, or neither, is refused.
  void cataloguePathsStayInsideTheirFolder_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("inside") << "\"path\": \"docs/a.pdf\"" << true;
    QTest::newRow("any letter case") << "\"path\": \"docs/./b.PDF\"" << true;
    QTest::newRow("climbs out") << "\"path\": \"../a.pdf\"" << false;
    QTest::newRow("climbs out on the way") << "\"path\": \"docs/../../a.pdf\"" << false;
    QTest::newRow("absolute") << "\"path\": \"/etc/a.pdf\"" << false;
    QTest::newRow("not a pdf") << "\"path\": \"docs/run.sh\"" << false;
    QTest::newRow("both kinds")
        << "\"path\": \"a.pdf\", \"driveUrl\": \"https://drive.google.com/file/d/x/view\"" << false;
    QTest::newRow("neither") << "\"other\": \"a.pdf\"" << false;
  }
  void cataloguePathsStayInsideTheirFolder() {
    QFETCH(QString, document);
    QFETCH(bool, accepted);
    const QByteArray text = QString(
                                "{\"entries\": [{\"title\": \"A.pdf\", \"folder\": \"Circuits\",\n"
                                "        \"yearLevel\": [\"1st Year\"], %1}]}")
                                .arg(document)
                                .toUtf8();
    // Parsed with the data folder as the place paths are resolved against.
    QCOMPARE(parseCatalogue(text, data_.path()).has_value(), accepted);
    // The shipped catalogue has no folder of its own: no path may be named there.
    if (document.contains("path")) QVERIFY(!parseCatalogue(text).has_value());
  }

  void thumbnailsOrWhyNot_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // empty: a real PDF
    QTest::addColumn<int>("problem");
    // The real row's null QByteArray() and the empty row's QByteArray("") differ: the first is
    // null, the second only empty.
    QTest::newRow("a real document") << "real.pdf" << QByteArray() << int(PdfProblem::None);
    QTest::newRow("empty") << "empty.pdf" << QByteArray("") << int(PdfProblem::Empty);
    QTest::newRow("a text named .pdf")
        << "text.pdf" << QByteArray("Lecture notes\n") << int(PdfProblem::NotPdf);
    QTest::newRow("damaged") << "damaged.pdf" << QByteArray("%PDF-1.4\n\x01\x02 garbage")
                             << int(PdfProblem::Damaged);
    // "encrypted" is a marker; the test writes a real encrypted PDF in its place.
    QTest::newRow("encrypted") << "encrypted.pdf" << QByteArray("encrypted")
                               << int(PdfProblem::Encrypted);
  }
  void thumbnailsOrWhyNot() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    // isNull, not isEmpty, so the empty row still writes a zero-byte file instead of a real PDF.
    if (bytes.isNull())
      writePdf(path, {"Cover"});
    else if (bytes == "encrypted")
      writeBytes(path, encryptedPdf(folder.filePath("plain.pdf")));
    else
      writeBytes(path, bytes);
    // Every other row writes a nonempty file, so its problem comes from the content, not from
    // size.
    if (name != "empty.pdf") QVERIFY(QFileInfo(path).size() > 0);
    const PdfPreview preview = renderFirstPage(path, QSize(56, 72));
    QCOMPARE(int(preview.problem), problem);
    // An image comes back exactly when there is no problem.
    QCOMPARE(preview.image.isNull(), problem != int(PdfProblem::None));
    if (preview.image.isNull()) return;
    // The page covers the card's box, keeping its shape (A5 is taller than wide).
    QVERIFY(preview.image.width() >= 56 && preview.image.height() >= 72);
    QVERIFY(preview.image.height() > preview.image.width());
    // (2, 2) lies inside the 120 by 40 blue bar drawn at the page's top left.
    QCOMPARE(preview.image.pixelColor(2, 2).rgb(), QColor(0x2563eb).rgb());
  }

  void thumbnailsAreCachedByPathSizeAndTime() {
    QTemporaryDir folder;
    const QString path = folder.filePath("doc.pdf");
    const QString cache = folder.filePath("cache");
    writePdf(path, {"One"});
    // Each ask builds a new thumbnailer over the same cache folder, so later asks can only be
    // answered from disk, not from memory.
    const auto ask = [&] {
      PdfThumbnailer thumbnailer(cache);
      QSignalSpy ready(&thumbnailer, &PdfThumbnailer::ready);
      thumbnailer.request(path, QSize(56, 72));
      thumbnailer.request(path, QSize(56, 72));  // asked twice, answered once
      thumbnailer.waitForIdle();
      // If the answer has not been delivered yet, waits up to five seconds for it.
      if (ready.isEmpty()) ready.wait(5000);
      QTest::qWait(50);  // a second answer would have come by now
      // A default preview with a null image unless exactly one answer came, so a duplicate answer
      // also fails the check.
      return ready.size() == 1 ? ready.first().at(1).value<PdfPreview>() : PdfPreview{};
    };
    QVERIFY(!ask().image.isNull());
    const QStringList first = QDir(cache).entryList(QDir::Files);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().endsWith(".png"));
    // Read back from the cache: nothing new is written.
    QVERIFY(!ask().image.isNull());
    QCOMPARE(QDir(cache).entryList(QDir::Files), first);
    // A changed file is drawn again under a new key.
    writePdf(path, {"Two", "pages now"});
    QVERIFY(!ask().image.isNull());
    QCOMPARE(QDir(cache).entryList(QDir::Files).size(), 2);
  }

  void pageListsLocalDocumentsWithThumbnailsAndProblems() {
    PageFixture f(data_.path());
    LibraryPage page(f.context);
    page.resize(1440, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Four local documents, then the shipped catalogue's 99.
    QCOMPARE(page.findChild<QLabel*>("bookCount")->text(), QString("103 books"));
    QCOMPARE(groupHeadings(&page).mid(0, 3), (QStringList{"Circuits", "General", "Signals"}));
    auto* subjects = page.findChild<ChoiceList*>("subjectList");
    // Circuits counts its two local files plus six catalogue entries.
    QCOMPARE(subjects->button("Circuits")->choice().count, 2 + 6);  // with the catalogue's
    QCOMPARE(subjects->button("All Subjects")->choice().count, 103);

    // Thumbnails are drawn for the cards in view: bring the local ones into it.
    subjects->button("Signals")->click();
    QWidget* broken = cardTitled(&page, "Broken");
    QVERIFY(broken);
    // Polls until the background thumbnail work has reported the problem on the card.
    QTRY_COMPARE(problemOn(broken), QString("Can't open: damaged PDF"));
    QVERIFY(!readButton(broken)->isEnabled());
    subjects->button("General")->click();
    QWidget* good = cardTitled(&page, "Ohm's Law");
    QVERIFY(good);
    // The thumbnail shows the page: the blue bar at its top left.
    QTRY_VERIFY(good->findChild<QWidget*>("thumbnail")->grab().toImage().pixelColor(8, 4).blue() >
                200);
    QCOMPARE(problemOn(good), QString());
    QVERIFY(readButton(good)->isEnabled());

    // A year other than "All Years" shows only the catalogue's documents.
    subjects->button("All Subjects")->click();
    // Local documents have no year level, so a year filter hides them; General holds only the
    // local file.
    page.findChild<QComboBox*>("yearChooser")->setCurrentText("2nd Year");
    QVERIFY(!groupHeadings(&page).contains("General"));
  }

  // Week 2 has three pages. The page field counts from 1 while currentPage counts from 0, so "2"
  // is page index 1.
  void readerPagesSearchesCopiesAndRemembers() {
    PageFixture f(data_.path());
    LibraryPage page(f.context);
    page.resize(1440, 900);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    readButton(cardTitled(&page, "Week 2"))->click();
    QVERIFY(page.readerEntry() && page.readerEntry()->isLocal());
    QCOMPARE(page.findChild<QPushButton*>("readerOutside")->text(),
             QString("Open with system viewer"));
    auto* reader = page.findChild<PdfReaderPanel*>();
    QVERIFY(reader->isVisible());
    QCOMPARE(page.findChild<QLabel*>("readerPageCount")->text(), QString("of 3"));
    auto* pageField = page.findChild<QLineEdit*>("readerPageField");
    QCOMPARE(pageField->text(), QString("1"));
    page.findChild<QToolButton*>("readerNext")->click();
    QCOMPARE(pageField->text(), QString("2"));
    QCOMPARE(reader->view()->currentPage(), 1);

    // Search marks every match and steps through them.
    QTest::keyClicks(page.findChild<QLineEdit*>("readerSearch"), "ohm");
    // "ohm" matches "Ohm" on the second and third pages only, so search ignores letter case.
    QTRY_COMPARE(reader->matchCount(), 2);
    auto* matches = page.findChild<QLabel*>("readerMatches");
    QTRY_COMPARE(matches->text(), QString("1 of 2"));
    page.findChild<QToolButton*>("readerNextMatch")->click();
    QCOMPARE(matches->text(), QString("2 of 2"));
    QCOMPARE(reader->view()->currentPage(), 2);
    // Stepping past the last match wraps to the first.
    page.findChild<QToolButton*>("readerNextMatch")->click();
    QCOMPARE(matches->text(), QString("1 of 2"));
    page.findChild<QLineEdit*>("readerSearch")->setText("no such words");
    QTRY_COMPARE(matches->text(), QString("No matches"));

    // Zoom: steps leave the fit, the fits come back.
    const double fitted = reader->view()->zoom();
    page.findChild<QToolButton*>("readerZoomIn")->click();
    QCOMPARE(reader->view()->fit(), PdfPageView::Fit::None);
    // One zoom step multiplies the fitted zoom by 1.25 and leaves fit mode.
    QVERIFY(qAbs(reader->view()->zoom() - fitted * 1.25) < 1e-6);
    page.findChild<QPushButton*>("readerFitPage")->click();
    // Fit to page brings the whole first page within the viewport's height.
    QVERIFY(reader->view()->pageRect(0).height() <= reader->view()->viewport()->height());

    // Selected text goes to the clipboard.
    const QSizeF size = reader->document()->pagePointSize(0);
    // A drag from the margin to past the line's end takes the whole line.
    reader->view()->selectOnPage(0, {5, 92}, {size.width() - 5, 92});
    QCOMPARE(reader->view()->selectedText().trimmed(), QString("Kirchhoff current law"));
    QVERIFY(page.findChild<QPushButton*>("readerCopy")->isEnabled());
    page.findChild<QPushButton*>("readerCopy")->click();
    QVERIFY(QGuiApplication::clipboard()->text().contains("Kirchhoff current"));

    // Closing and opening again returns to the page last shown.
    reader->view()->goToPage(2);
    // Showing the plain library route closes the reader.
    page.showRoute(Route{PageId::Library, {}, {}});
    QVERIFY(!page.readerEntry());
    readButton(cardTitled(&page, "Week 2"))->click();
    QCOMPARE(page.findChild<QLineEdit*>("readerPageField")->text(), QString("3"));
    readButton(cardTitled(&page, "Week 10"))->click();
    QCOMPARE(page.findChild<QLineEdit*>("readerPageField")->text(), QString("1"));
  }

  void readerSaysWhyADocumentCannotOpen() {
    PageFixture f(data_.path());
    LibraryPage page(f.context);
    page.resize(1280, 800);
    page.show();
    readButton(cardTitled(&page, "Broken"))->click();
    // The reader reports the same problem text as the card does.
    QCOMPARE(page.findChild<QLabel*>("readerProblem")->text(), QString("Can't open: damaged PDF"));
    QVERIFY(page.findChild<QLabel*>("readerProblem")->isVisible());
  }

  // A fresh data folder: the library folder is created on first use and holds nothing, so only the
  // catalogue's 99 show.
  void addedAndOutsideChangesShowWithoutARestart() {
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("Bode Plots.pdf");
    writePdf(chosen, {"Bode"});
    PageFixture f(data.path());
    LibraryPage page(f.context);
    page.show();
    QVERIFY(QDir(defaultLibraryFolder(data.path())).exists());  // made on first use
    QCOMPARE(page.findChild<QLabel*>("bookCount")->text(), QString("99 books"));

    f.dialogs.filesToOpen = {chosen, chosen};
    // The slashes are replaced by dashes, so the subject stays one folder name below the library
    // folder.
    f.dialogs.text = "Signals/../Control";  // a subject is one folder name, nothing more
    page.addDocuments();
    QVERIFY(f.dialogs.textChoices.startsWith("General"));
    const QString subject = defaultLibraryFolder(data.path()) + "/Signals-..-Control";
    QVERIFY(QFileInfo::exists(subject + "/Bode Plots.pdf"));
    // The same file chosen twice: the second copy is saved as "(2)" instead of overwriting the
    // first.
    QVERIFY(QFileInfo::exists(subject + "/Bode Plots (2).pdf"));
    QCOMPARE(page.findChild<QLabel*>("bookCount")->text(), QString("101 books"));
    QCOMPARE(groupHeadings(&page).first(), QString("Signals-..-Control"));
    QCOMPARE(f.dialogs.messages,
             QStringList{QString::fromUtf8("Added 2 documents to \u201cSignals-..-Control\u201d in ") +
                         QDir::toNativeSeparators(subject) + "."});

    // A file that is not a PDF is named; the ones that went in are still counted.
    f.dialogs.messages.clear();
    // The missing file fails while the other is added; "General" puts files into the library
    // folder itself, which is the path the message names.
    f.dialogs.filesToOpen = {chosen, elsewhere.filePath("missing.pdf")};
    f.dialogs.text = "General";
    page.addDocuments();
    QCOMPARE(f.dialogs.messages,
             QStringList{QString::fromUtf8("Added 1 document to \u201cGeneral\u201d in ") +
                         QDir::toNativeSeparators(defaultLibraryFolder(data.path())) +
                         ". Could not add missing.pdf."});
    QCOMPARE(page.findChild<QLabel*>("bookCount")->text(), QString("102 books"));

    // Files added, renamed and removed outside the program.
    writePdf(defaultLibraryFolder(data.path()) + "/Datasheet.pdf", {"LM317"});
    // Changes made outside the program reach the page through the watched folders, polled for up
    // to five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLabel*>("bookCount")->text(), QString("103 books"),
                              5000);
    QVERIFY(QFile::rename(subject + "/Bode Plots.pdf", subject + "/Nyquist.pdf"));
    QTRY_VERIFY_WITH_TIMEOUT(cardTitled(&page, "Nyquist") != nullptr, 5000);
    QVERIFY(QFile::remove(subject + "/Nyquist.pdf"));
    QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLabel*>("bookCount")->text(), QString("102 books"),
                              5000);
  }

  // The added folder is stored as its cleaned path, and its subfolder Electronics becomes the
  // subject of the files in it.
  void settingsKeepTheLibraryFolders() {
    QTemporaryDir data;
    QTemporaryDir notes;
    writePdf(notes.filePath("Electronics/Op-amps.pdf"), {"Op-amps"});
    PageFixture f(data.path());
    SettingsPage settings(f.context);
    auto* editor = settings.libraryFolders();
    f.dialogs.folder = notes.path();
    editor->findChild<QPushButton*>("addLibraryFolder")->click();
    QCOMPARE(loadPreferences(f.storage).libraryFolders,
             std::vector<std::string>{QDir::cleanPath(notes.path()).toStdString()});
    // The library's own folder is listed first and cannot be removed.
    const auto rows = editor->findChildren<QWidget*>("libraryFolderRow");
    QCOMPARE(rows.size(), 2);
    // The first row has no tool button, so the library's own folder cannot be removed.
    QCOMPARE(rows.first()->findChildren<QToolButton*>().size(), 0);

    LibraryPage page(f.context);
    QVERIFY(cardTitled(&page, "Op-amps"));
    QCOMPARE(page.entries().front().folder, QString("Electronics"));

    // Resetting the switches keeps the folders; removing one forgets it.
    settings.resetPreferences();
    // Resetting the preferences keeps the one added folder.
    QCOMPARE(loadPreferences(f.storage).libraryFolders.size(), 1u);
    editor->removeFolder(QDir::cleanPath(notes.path()));
    QVERIFY(loadPreferences(f.storage).libraryFolders.empty());
    // The page is reloaded before the check, so the removed folder's card is gone.
    page.reloadLibrary();
    QVERIFY(!cardTitled(&page, "Op-amps"));
  }

  // An empty data folder: only catalogue entries appear, each with a drawn cover, and adding
  // documents is disabled.
  void onlineDocumentsShowADrawnCover() {
    PageFixture f(QString{});
    LibraryPage page(f.context);
    page.resize(1440, 900);
    page.show();
    QWidget* card = page.findChildren<QWidget*>("bookCard").first();
    const QImage cover = card->findChild<QWidget*>("thumbnail")->grab().toImage();
    // The subject's colour, not a grey tile: a saturated pixel left of the initials.
    QVERIFY(cover.pixelColor(10, 36).hsvSaturation() > 90);
    QVERIFY(!page.findChild<QPushButton*>("addDocuments")->isEnabled());  // no data folder
  }
};

QTEST_MAIN(LibraryLocalTest)
#include "library_local_test.moc"
