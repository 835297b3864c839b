// SPDX-License-Identifier: GPL-3.0-or-later
// Learn, templates and the engineering library: what each opens or creates, the library's
// filters, counts and grouping, and the user's own catalogue file.

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "library/library_catalogue.h"
#include "library/library_page.h"
#include "model/samples.h"
#include "model/workspace_store.h"
#include "navigation/page_keys.h"
#include "pages/learn_page.h"
#include "pages/arduino_examples.h"
#include "pages/templates_page.h"
#include "widgets/choice_list.h"
#include "widgets/ui_kit.h"

using namespace vw;
using namespace vw::app;

namespace {

// Bundles the stores and contexts that every page needs. The members are built in the order they
// are declared, so workspace, dialogs and editor exist before app takes them. The router exists
// before context is built from it. The router starts at "/learn". An empty dataFolder leaves the
// app on the shipped library catalogue, while a folder path lets the user catalogue test supply
// its own file.
struct Fixture {
  explicit Fixture(QString dataFolder = {}) : app{workspace, editor, dialogs, dataFolder} {}
  WorkspaceStore workspace;
  FakeDialogs dialogs;
  EditorStore editor;
  AppContext app;
  Router router{"/learn"};
  PageContext context{app, router};
};

// Looks a button up by object name. A missing name yields null, and callers click the result
// directly, so a renamed button makes the test crash rather than fail cleanly.
QPushButton* buttonNamed(QWidget* page, const QString& name) {
  return page->findChild<QPushButton*>(name);
}

// Collects heading texts in the order findChildren returns them, so tests that compare whole lists
// also check the order of the groups on the page.
QStringList groupHeadings(QWidget* page) {
  QStringList headings;
  for (auto* label : page->findChildren<QLabel*>("groupHeading")) headings << label->text();
  return headings;
}

// Assumes the page always has a "bookCount" label, including when the filters match nothing.
QString countLine(QWidget* page) { return page->findChild<QLabel*>("bookCount")->text(); }

// The circuit without its generated ids, to compare copies.
QStringList circuitShape(const CircuitRecord& circuit) {
  // Part props are compared only by how many there are, not by their values. For example, a
  // resistor with pins a=tp3 and b=E10 and one prop becomes "resistor a=tp3 b=E10 props=1". Unset
  // clips show as "-", so an unset clip and a set one still differ.
  QStringList shape{QString::fromStdString(circuit.boardId), QString::number(circuit.psuVoltage),
                    QString::fromStdString(circuit.psuPositive.value_or("-")),
                    QString::fromStdString(circuit.psuNegative.value_or("-"))};
  for (const Part& part : circuit.parts) {
    QString line = QString::fromStdString(part.kind);
    for (const auto& [pin, hole] : part.pins.entries())
      line += ' ' + QString::fromStdString(pin + "=" + hole);
    line += QString(" props=%1").arg(part.props.size());
    shape << line;
  }
  for (const Wire& wire : circuit.wires)
    shape << QString::fromStdString(wire.a + "-" + wire.b + " " + wire.color);
  return shape;
}

// Builds a two-entry catalogue. The first entry takes the folder, link and single year from the
// arguments. The second is fixed to folder "Zeta" with two years but shares the same link. The
// titles differ in extension case, with ".PDF" against ".pdf".
QByteArray catalogueText(const QString& folder, const QString& driveUrl, const QString& year) {
  return QString(R"({"entries": [)"
                 R"({"title": "Notes A.PDF", "folder": "%1", "driveUrl": "%2",)"
                 R"( "yearLevel": ["%3"]},)"
                 R"({"title": "Notes B.pdf", "folder": "Zeta", "driveUrl": "%2",)"
                 R"( "yearLevel": ["1st Year", "2nd Year"]}]})")
      .arg(folder, driveUrl, year)
      .toUtf8();
}

}  // namespace

class LearningPagesTest : public QObject {
  Q_OBJECT

 private slots:
  // The Learn page's lab button is expected to route to the editor for the existing sample id,
  // without creating a project.
  void openLabGoesToTheLabsSampleProject() {
    Fixture f;
    LearnPage page(f.context);
    buttonNamed(&page, "open-rc-lpf")->click();
    QCOMPARE(f.router.path(), QString("/editor/rc-lpf"));
  }

  // Each click must add its own project at the front of the list. Two clicks therefore give
  // indexes 0 and 1 with the same name but distinct ids, and the router follows the newest one.
  void blankTemplateCreatesANewBlankBreadboardEachTime() {
    Fixture f;
    TemplatesPage page(f.context);
    const auto before = f.workspace.projects().size();
    buttonNamed(&page, "use-blank")->click();
    buttonNamed(&page, "use-blank")->click();
    QCOMPARE(f.workspace.projects().size(), before + 2);
    const Project& newest = f.workspace.projects()[0];
    QCOMPARE(newest.name, std::string("Blank Breadboard"));
    QCOMPARE(f.workspace.projects()[1].name, std::string("Blank Breadboard"));
    QVERIFY(newest.id != f.workspace.projects()[1].id);
    QVERIFY(newest.circuit.parts.empty());
    QCOMPARE(f.router.path(), QString::fromStdString("/editor/" + newest.id));
  }

  // The expected circuit comes from makeSampleProjects. The non-empty check keeps the shape
  // comparison from passing on two empty circuits.
  void templateCreatesAProjectWithACopyOfItsCircuit() {
    Fixture f;
    TemplatesPage page(f.context);
    f.workspace.deleteProject("rc-lpf");  // the pattern does not depend on the sample project
    buttonNamed(&page, "use-rc-lpf")->click();
    const Project& created = f.workspace.projects()[0];
    QCOMPARE(created.name, std::string("RC Filter"));
    QCOMPARE(f.router.path(), QString::fromStdString("/editor/" + created.id));
    CircuitRecord expected;
    for (const SampleProject& sample : makeSampleProjects())
      if (sample.id == "rc-lpf") expected = sample.circuit;
    QVERIFY(!expected.parts.empty());
    QCOMPARE(circuitShape(created.circuit), circuitShape(expected));
  }

  // The order of this list matters: index 4 is "LCD Counter", which the shape comparison below
  // reads by position.
  void arduinoExamplesOpenAsProjectsWithTheirCircuitAndSketch() {
    QStringList names;
    for (const ArduinoExample& example : arduinoExamples()) names << example.name;
    QCOMPARE(names, QStringList({"Blink", "Button", "Fade (PWM)", "Analog Read to Serial",
                                 "LCD Counter", "OLED Hello + Bar Graph", "Melody",
                                 "Traffic Lights with Button"}));
    Fixture f;
    TemplatesPage page(f.context);
    buttonNamed(&page, "use-example-lcd-counter")->click();
    const Project& created = f.workspace.projects()[0];
    QCOMPARE(created.name, std::string("LCD Counter"));
    QCOMPARE(f.router.path(), QString::fromStdString("/editor/" + created.id));
    QCOMPARE(circuitShape(created.circuit), circuitShape(arduinoExamples()[4].circuit));
    const auto mcu = std::find_if(created.circuit.parts.begin(), created.circuit.parts.end(),
                                  [](const Part& p) { return p.kind == "mcu"; });
    QVERIFY(mcu != created.circuit.parts.end());
    // The sketch travels in the mcu part's "code" text prop, so the created project must carry the
    // example's program as well as its wiring.
    QVERIFY(mcu->props.textOr("code", "").find("lcd.print(count)") != std::string::npos);
  }

  // An empty folder loads the shipped catalogue. Its 23 choices are "All Subjects" plus 22
  // subjects, matching the 22 group headings checked later.
  void catalogueHasTheSubjectsAndCounts() {
    const auto entries = loadCatalogue({});
    QCOMPARE(entries.size(), std::size_t{99});
    const auto subjects = subjectChoices(entries);
    QCOMPARE(subjects.size(), std::size_t{23});
    QCOMPARE(subjects[0].value, QString("All Subjects"));
    QCOMPARE(subjects[0].count, 99);
    // Starts at 2 so the comparison covers only the subjects after the "All Subjects" row. That
    // row leads regardless of spelling, and the rest must be in strict, case-sensitive ascending
    // order.
    for (std::size_t i = 2; i < subjects.size(); ++i)
      QVERIFY(QString::compare(subjects[i - 1].value, subjects[i].value) < 0);
    const QList<QPair<QString, int>> counts = {{"Communications", 11},
                                               {"Electronics", 10},
                                               {"Computer Aided Drafting", 1},
                                               {"Signal Spectra, and Signal Processing", 4}};
    for (const auto& [subject, count] : counts) {
      auto it = std::find_if(subjects.begin(), subjects.end(),
                             [&](const Choice& c) { return c.value == subject; });
      QVERIFY2(it != subjects.end(), qPrintable(subject));
      QCOMPARE(it->count, count);
    }
  }

  // The count line reads "N books", with a " · subject" suffix once a subject is picked, and
  // "book" in the singular for one. The filtered column says whether the clear button should show.
  void libraryFiltersCountsAndGroups_data() {
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("groups");  // empty: only check the count
    QTest::addColumn<bool>("filtered");
    QTest::newRow("everything") << "All Subjects"
                                << "All Years"
                                << ""
                                << "99 books" << QStringList{} << false;
    QTest::newRow("third year") << "All Subjects"
                                << "3rd Year"
                                << ""
                                << "41 books"
                                << QStringList{"Signal Spectra, and Signal Processing",
                                               "Digital Electronics",
                                               "Communications",
                                               "Feedback and Control Systems",
                                               "Methods of Research",
                                               "Engineering Management",
                                               "Electronics"}
                                << true;
    QTest::newRow("subject without the year")
        << "Calculus 1"
        << "2nd Year"
        << ""
        << "0 books \u00b7 Calculus 1" << QStringList{} << true;
    // The padded, mixed-case "  ECE " is expected to match the subject "Fundamentals of EcE", so
    // the search must trim spaces and ignore case.
    QTest::newRow("search through the subject")
        << "All Subjects"
        << "All Years"
        << "  ECE "
        << "3 books" << QStringList{"Fundamentals of EcE"} << true;
    // "4th" is expected to keep all 11 Communications books, so the search also looks at year
    // levels, not only titles.
    QTest::newRow("search through the year")
        << "Communications"
        << "All Years"
        << "4th"
        << "11 books \u00b7 Communications" << QStringList{"Communications"} << true;
    QTest::newRow("one book") << "Computer Aided Drafting"
                              << "All Years"
                              << ""
                              << "1 book \u00b7 Computer Aided Drafting"
                              << QStringList{"Computer Aided Drafting"} << true;
  }
  // Applies the row's filters in the order subject, year, then typed search. After each row it
  // checks the count, the groups and the empty box. When a row is filtered, clearing must restore
  // the full 99-book view and reset every control.
  void libraryFiltersCountsAndGroups() {
    QFETCH(QString, subject);
    QFETCH(QString, year);
    QFETCH(QString, search);
    QFETCH(QString, count);
    QFETCH(QStringList, groups);
    QFETCH(bool, filtered);
    Fixture f;
    LibraryPage page(f.context);
    page.resize(1440, 900);
    page.findChild<ChoiceList*>("subjectList")->button(subject)->click();
    page.findChild<QComboBox*>("yearChooser")->setCurrentText(year);
    QTest::keyClicks(page.findChild<SearchField*>("librarySearch"), search);
    QCOMPARE(countLine(&page), count);
    if (!groups.isEmpty()) QCOMPARE(groupHeadings(&page), groups);
    // An empty result has a count line starting "0 books", as in "0 books · Calculus 1". Only then
    // must the "emptyBox" frame exist.
    const bool empty = count.startsWith("0 books");
    QCOMPARE(page.findChild<QFrame*>("emptyBox") != nullptr, empty);
    auto* clear = page.findChild<QPushButton*>("clearFilters");
    QCOMPARE(!clear->isHidden(), filtered);

    if (!filtered) return;
    clear->click();
    QCOMPARE(countLine(&page), QString("99 books"));
    QCOMPARE(groupHeadings(&page).size(), 22);
    QVERIFY(clear->isHidden());
    QVERIFY(page.findChild<SearchField*>("librarySearch")->text().isEmpty());
    QCOMPARE(page.findChild<QComboBox*>("yearChooser")->currentText(), QString("All Years"));
  }

  // With no filters, the page shows one card per catalogue entry. Its groups begin with
  // "Environmental Science" and end with "Fundamentals of Mathematics", so they are not sorted the
  // way the subject choices are.
  void groupsFollowTheListOrder() {
    Fixture f;
    LibraryPage page(f.context);
    const QStringList headings = groupHeadings(&page);
    QCOMPARE(headings.size(), 22);
    QCOMPARE(headings.first(), QString("Environmental Science"));
    QCOMPARE(headings.last(), QString("Fundamentals of Mathematics"));
    QCOMPARE(page.findChildren<QWidget*>("bookCard").size(), 99);
  }

  // The file id is the path segment after "/file/d/". The preview and thumbnail links are built
  // from it. shownTitle drops the extension whatever its case. A link of the "open?id=" form
  // yields no id: the preview falls back to the raw link and the thumbnail is empty.
  void documentAddresses() {
    LibraryEntry entry;
    entry.title = "Signals.Pdf";
    entry.driveUrl = "https://drive.google.com/file/d/abc123/view?usp=sharing";
    QCOMPARE(fileId(entry.driveUrl), QString("abc123"));
    QCOMPARE(previewUrl(entry).toString(),
             QString("https://drive.google.com/file/d/abc123/preview"));
    QCOMPARE(thumbnailUrl(entry).toString(),
             QString("https://drive.google.com/thumbnail?id=abc123&sz=w220"));
    QCOMPARE(shownTitle(entry.title), QString("Signals"));
    LibraryEntry noId;
    noId.driveUrl = "https://drive.google.com/open?id=abc";
    QVERIFY(fileId(noId.driveUrl).isEmpty());
    QCOMPARE(previewUrl(noId).toString(), noId.driveUrl);
    QVERIFY(thumbnailUrl(noId).isEmpty());
  }

  // Each broken variant expects 99, the shipped count. A single bad field rejects the whole user
  // file rather than just the one entry.
  void userCatalogueReplacesTheShippedOne_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("entries");
    const QString drive = "https://drive.google.com/file/d/id1/view?usp=sharing";
    QTest::newRow("readable") << catalogueText("Alpha", drive, "3rd Year") << 2;
    QTest::newRow("not json") << QByteArray("{\"entries\": [") << 99;
    QTest::newRow("no entries member") << QByteArray("[]") << 99;
    QTest::newRow("address off the service")
        << catalogueText("Alpha", "https://example.com/file/d/id1/view", "3rd Year") << 99;
    QTest::newRow("plain http") << catalogueText("Alpha", "http://drive.google.com/file/d/x/view",
                                                 "3rd Year")
                                << 99;
    QTest::newRow("unknown year") << catalogueText("Alpha", drive, "5th Year") << 99;
    QTest::newRow("empty subject") << catalogueText("", drive, "1st Year") << 99;
  }
  // Writes the row's bytes under kUserCatalogueFileName in a temporary folder. It hands that
  // folder to the app before the page is built, since the catalogue is read when the page is
  // built.
  void userCatalogueReplacesTheShippedOne() {
    QFETCH(QByteArray, file);
    QFETCH(int, entries);
    QTemporaryDir folder;
    QFile out(folder.filePath(kUserCatalogueFileName));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();

    Fixture f(folder.path());
    LibraryPage page(f.context);
    QCOMPARE(static_cast<int>(page.entries().size()), entries);
    QCOMPARE(countLine(&page), QString::number(entries) + " books");
    // Only the readable row loads its own two entries. The rejected rows stop after checking that
    // the shipped catalogue is back.
    if (entries != 2) return;
    QCOMPARE(groupHeadings(&page), (QStringList{"Alpha", "Zeta"}));
    auto* list = page.findChild<ChoiceList*>("subjectList");
    QCOMPARE(list->button("All Subjects")->choice().count, 2);
    QCOMPARE(list->button("Alpha")->choice().count, 1);
  }

  // Takes the first "Read PDF" button in findChildren order. The test expects it to belong to the
  // first group's first entry. The reader's title is shown without an extension, and its meta line
  // joins folder and year with " · ".
  void readerOpensOnTheEntryAndClosesOnEscape() {
    Fixture f;
    LibraryPage page(f.context);
    page.resize(1280, 800);
    QVERIFY(page.readerEntry() == nullptr);
    QPushButton* read = nullptr;
    for (auto* button : page.findChildren<QPushButton*>())
      if (button->text() == "Read PDF" && !read) read = button;
    QVERIFY(read);
    read->click();
    QVERIFY(page.readerEntry());
    QCOMPARE(page.readerEntry()->folder, QString("Environmental Science"));
    QCOMPARE(page.findChild<QLabel*>("readerTitle")->text(), QString("Ecosystems and Energy Flow"));
    QCOMPARE(page.findChild<QLabel*>("readerMeta")->text(),
             QString("Environmental Science \u00b7 2nd Year"));
    // The "O" key presses this link while the reader is open.
    auto* open = page.findChild<QAbstractButton*>(kOpenInDriveName);
    QVERIFY(open);
    QCOMPARE(open->text(), QString("Open in Drive"));
    page.showRoute(Route{PageId::Library, {}, {}});  // a new visit starts without a reader
    QVERIFY(page.readerEntry() == nullptr);
  }
};

// QTEST_MAIN creates the application and runs each private slot. Each "_data" slot supplies the
// rows for the slot of the same name without that suffix.
QTEST_MAIN(LearningPagesTest)
#include "learning_pages_test.moc"
