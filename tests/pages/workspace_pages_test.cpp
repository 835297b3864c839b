// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "about/build_info.h"
#include "editor/editor_store.h"
#include "model/catalogue.h"
#include "model/clock.h"
#include "model/profile.h"
#include "navigation/shortcuts.h"
#include "pages/about_window.h"
#include "pages/dashboard_page.h"
#include "pages/projects_page.h"
#include "pages/reports_page.h"
#include "pages/ring_chart.h"
#include "pages/settings_page.h"
#include "pages/simulations_page.h"
#include "widgets/number_field.h"

using namespace vw;
using namespace vw::app;

namespace {

// The clock is fixed at this instant before every test, so relative texts such as "2h ago" stay
// the same from run to run.
constexpr std::int64_t kStart = 1'750'000'000'000;

// One workspace with the samples, an editor store and scripted dialogs, as the shell wires them.
struct Workbench {
  // The editor's confirm callback forwards to the scripted dialogs, so questions the editor asks
  // get the same canned answers as those the pages ask. dialogs is declared before editor, so it
  // is already built when the lambda can be called.
  Workbench() : editor([this](const std::string& q) { return dialogs.confirm(q.c_str()); }) {
    context.storage = &storage;
  }
  WorkspaceStore workspace;
  FakeDialogs dialogs;
  EditorStore editor;
  MemoryKeyValueStore storage;
  // Declared after workspace, editor and dialogs because it binds references to them; pageContext
  // in turn comes after context and router.
  AppContext context{workspace, editor, dialogs};
  Router router;
  PageContext pageContext{context, router};
};

// isVisibleTo checks only the hidden flags between a label and root, so labels count even when the
// page itself was never shown, as in most tests here.
QStringList labelTexts(const QWidget* root) {
  QStringList texts;
  for (const QLabel* label : root->findChildren<QLabel*>())
    if (label->isVisibleTo(root)) texts << label->text();
  return texts;
}

// Names come in the store's own order, so comparisons also check where a new project was placed.
QStringList projectNames(const WorkspaceStore& workspace) {
  QStringList names;
  for (const Project& project : workspace.projects()) names << project.name.c_str();
  return names;
}

// Focus and selection checks only hold in an active window, so the page is shown and the helper
// waits for activation; a failed QVERIFY here returns from the helper only.
void showActive(QWidget& page) {
  page.resize(1200, 900);
  page.show();
  QApplication::setActiveWindow(&page);
  QVERIFY(QTest::qWaitForWindowActive(&page));
}

// The QFile closes when it goes out of scope, so the text is flushed before the path is handed to
// the page; a failed open is not checked.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
  const QString path = dir.filePath(name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write(text);
  return path;
}

// Catches the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Each URL passed to open, in the order it arrived.
  QList<QUrl> opened;

 public slots:
  // QDesktopServices calls this by the method name given to setUrlHandler, so it must stay a slot
  // named open.
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after every one.
class WorkspacePagesTest : public QObject {
  Q_OBJECT

 private slots:
  // Releasing the clock in cleanup stops the fixed time from leaking into other test classes.
  void init() { fixClock(kStart); }
  void cleanup() { releaseClock(); }

  // Start and length are in percent of the ring. A warning arc from 67 asking for 33 is cut to
  // 30.389; an empty arc at 100 is not drawn at all, while an empty arc at 0 is still drawn, as a
  // dot.
  void ringArcsStopAtTheEndOfTheOutline_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("length");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("visibleLength");
    QTest::newRow("pass arc") << 0.0 << 67.0 << true << 67.0;
    QTest::newRow("warning arc runs past the end") << 67.0 << 33.0 << true << 30.389;
    QTest::newRow("empty failure arc after a full ring") << 100.0 << 0.0 << false << 0.0;
    QTest::newRow("empty arc at the start is a dot") << 0.0 << 0.0 << true << 0.0;
  }
  void ringArcsStopAtTheEndOfTheOutline() {
    QFETCH(double, start);
    QFETCH(double, length);
    QFETCH(bool, shown);
    QFETCH(double, visibleLength);
    const auto arc = visibleRingArc(start, length);
    QCOMPARE(arc.has_value(), shown);
    // The clipped length is compared within 1e-3, since it comes out of floating-point arithmetic.
    if (arc) QVERIFY(std::abs(arc->length - visibleLength) < 1e-3);
  }

  // With led-blink gone, the week holds 2 passes and 1 warning, giving 67% and 33% as in the
  // weekly summary. The component count equals the number of part kinds in the catalogue.
  void dashboardShowsTheWeekAndRealCounts() {
    Workbench bench;
    bench.workspace.deleteProject("led-blink");  // leaves two passes and a warning this week
    DashboardPage page(bench.pageContext);
    const QStringList texts = labelTexts(&page);
    QVERIFY(texts.contains("Passed 2 (67%)"));
    QVERIFY(texts.contains("Warnings 1 (33%)"));
    QVERIFY(texts.contains("Failed 0 (0%)"));
    QVERIFY(texts.contains("67%"));                                // success rate
    QVERIFY(texts.contains(QString::number(partKinds().size())));  // components
    QVERIFY(texts.contains("Edited 2h ago"));
    QVERIFY(texts.contains("Simulation passed · 2h ago"));
    // Every sample was created within days, so no month has anything to compare with.
    QVERIFY(std::none_of(texts.begin(), texts.end(),
                         [](const QString& t) { return t.endsWith("this month"); }));
  }

  // A failing row leaves importedName empty. In the last row the project is named after the file
  // without its extension, and the upper-case ".JSON" still counts as JSON.
  void dashboardImportsAFileOrSaysItCannot_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("importedName");  // empty when the import fails
    QTest::newRow("not json") << "notes.json" << QByteArray("hello") << "";
    QTest::newRow("project without parts") << "x.json" << QByteArray(R"({"circuit":{}})") << "";
    QTest::newRow("bare circuit") << "Blink.JSON" << QByteArray(R"({"parts":[],"wires":[]})")
                                  << "Blink";
  }
  void dashboardImportsAFileOrSaysItCannot() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, text);
    QFETCH(QString, importedName);
    Workbench bench;
    QTemporaryDir dir;
    bench.dialogs.fileToOpen = writeFile(dir, fileName, text);
    DashboardPage page(bench.pageContext);
    const QStringList before = projectNames(bench.workspace);

    // The page reads the path the scripted dialog hands back as fileToOpen.
    page.importCircuit();

    // The file is read on a worker thread; the answer comes back through the event loop.
    if (importedName.isEmpty()) {
      // QTRY_COMPARE keeps running the event loop until the worker's answer has been delivered or
      // the wait times out.
      QTRY_COMPARE(bench.dialogs.messages.size(), 1);
      // The fixed sentence first, then what the reader found wrong.
      QVERIFY(bench.dialogs.messages[0].startsWith(
          "Could not import that file. Expect a JSON circuit export.\n\n"));
      QCOMPARE(projectNames(bench.workspace), before);
      QCOMPARE(bench.router.path(), QString("/"));
    } else {
      // The imported project is placed first in the store and the router opens it in the editor.
      QTRY_COMPARE(projectNames(bench.workspace), QStringList{importedName} + before);
      QVERIFY(bench.dialogs.messages.isEmpty());
      QCOMPARE(bench.router.path(),
               "/editor/" + QString::fromStdString(bench.workspace.projects().front().id));
    }
  }

  // Without a filter the order is dc-motor, rc-lpf, battery, led-blink. Search ignores case and
  // outer spaces and matches the name or the description; the status filter narrows the search
  // result further.
  void projectsSearchAndFilter_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("all") << ""
                         << "All statuses"
                         << QStringList{"dc-motor", "rc-lpf", "battery", "led-blink"};
    QTest::newRow("name, any case, trimmed") << "  FILTER "
                                             << "All statuses" << QStringList{"rc-lpf"};
    QTest::newRow("name or description") << "led"
                                         << "All statuses" << QStringList{"battery", "led-blink"};
    QTest::newRow("search and status") << "led"
                                       << "Pass" << QStringList{"led-blink"};
    QTest::newRow("status") << ""
                            << "Warning" << QStringList{"battery"};
    QTest::newRow("none") << ""
                          << "Draft" << QStringList{};
  }
  void projectsSearchAndFilter() {
    QFETCH(QString, search);
    QFETCH(QString, status);
    QFETCH(QStringList, ids);
    Workbench bench;
    ProjectsPage page(bench.pageContext);
    // Both setters refilter at once, since shownIds is read straight after with no event loop run.
    page.searchField()->setText(search);
    page.statusFilter()->setCurrentText(status);
    QStringList shown;
    for (const std::string& id : page.shownIds()) shown << id.c_str();
    QCOMPARE(shown, ids);
    // The empty-state sentence shows exactly when nothing matches.
    QCOMPARE(labelTexts(&page).contains("No projects match. Create a new one to get started."),
             ids.isEmpty());
  }

  // ending names a key press, a focus move, or the accessible name of a tool button to click.
  void renameSavesOrCancels_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("name");
    QTest::newRow("enter saves trimmed") << "  Motor v2 "
                                         << "enter"
                                         << "Motor v2";
    QTest::newRow("only spaces keep the old name") << "   "
                                                   << "enter"
                                                   << "DC Motor Speed Control";
    QTest::newRow("escape cancels") << "Other"
                                    << "escape"
                                    << "DC Motor Speed Control";
    QTest::newRow("cancel button does not save") << "Other"
                                                 << "Cancel"
                                                 << "DC Motor Speed Control";
    QTest::newRow("save button") << "Other"
                                 << "Save name"
                                 << "Other";
    QTest::newRow("leaving the field saves") << "Other"
                                             << "leave"
                                             << "Other";
  }
  void renameSavesOrCancels() {
    QFETCH(QString, typed);
    QFETCH(QString, ending);
    QFETCH(QString, name);
    Workbench bench;
    ProjectsPage page(bench.pageContext);
    // Shown and activated so that the focus and selection checks below are meaningful.
    showActive(page);

    page.startRename("dc-motor");
    QLineEdit* field = page.nameEditor();
    QVERIFY(field);
    QVERIFY(field->hasFocus());
    // The whole old name starts selected, so typed text replaces it; typing "Other" yields exactly
    // "Other".
    QCOMPARE(field->selectedText(), QString("DC Motor Speed Control"));
    QCOMPARE(field->accessibleName(), QString("Project name"));
    QTest::keyClicks(field, typed);

    if (ending == "enter") QTest::keyClick(field, Qt::Key_Return);
    if (ending == "escape") QTest::keyClick(field, Qt::Key_Escape);
    if (ending == "leave") page.searchField()->setFocus();
    // The Cancel and Save name rows click the tool button whose accessible name equals ending.
    for (auto* button : page.findChildren<QToolButton*>())
      if (button->accessibleName() == ending) QTest::mouseClick(button, Qt::LeftButton);

    // Every way of ending the rename removes the editor.
    QCOMPARE(page.nameEditor(), nullptr);
    QCOMPARE(QString::fromStdString(bench.workspace.getProject("dc-motor")->name), name);
  }

  // Starting a rename on another row first saves what was typed in the open one ("Motor"), so only
  // one name field exists at a time.
  void onlyOneRowIsRenamedAtATime() {
    Workbench bench;
    ProjectsPage page(bench.pageContext);
    showActive(page);
    page.startRename("dc-motor");
    QTest::keyClicks(page.nameEditor(), "Motor");
    page.startRename("rc-lpf");  // like pressing another row's pencil
    const auto fields = page.findChildren<QLineEdit*>();
    QCOMPARE(std::count_if(fields.begin(), fields.end(),
                           [&](QLineEdit* f) {
                             return f->accessibleName() == "Project name" && f->isVisibleTo(&page);
                           }),
             1);
    QCOMPARE(page.nameEditor()->text(), QString("RC Low Pass Filter"));
    QCOMPARE(bench.workspace.getProject("dc-motor")->name, std::string("Motor"));
  }

  // Answering no keeps the project. After yes, the separately built simulations page drops r2 as
  // well, so pages already open follow the deletion.
  void deleteAsksWithTheNameInQuotes() {
    Workbench bench;
    ProjectsPage page(bench.pageContext);
    SimulationsPage runs(bench.pageContext);
    bench.dialogs.confirmAnswer = false;
    page.deleteProject("rc-lpf");
    QCOMPARE(bench.dialogs.questions, QStringList{"Delete project “RC Low Pass Filter”?"});
    QVERIFY(bench.workspace.getProject("rc-lpf"));

    bench.dialogs.confirmAnswer = true;
    page.deleteProject("rc-lpf");
    QVERIFY(!bench.workspace.getProject("rc-lpf"));
    QCOMPARE(page.shownIds().size(), std::size_t(3));
    QCOMPARE(runs.shownRunIds(), (std::vector<std::string>{"r1", "r4", "r3"}));
  }

  // Runs are newest first; the search ignores outer spaces and matches either the notes or the
  // project name.
  void simulationsSearchRunsAndNotes_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("runs");
    QTest::newRow("all, newest first") << "" << QStringList{"r1", "r4", "r2", "r3"};
    QTest::newRow("by notes") << " voltage " << QStringList{"r3"};
    QTest::newRow("by project name") << "circuit" << QStringList{"r4", "r3"};
    QTest::newRow("none") << "zzz" << QStringList{};
  }
  void simulationsSearchRunsAndNotes() {
    QFETCH(QString, search);
    QFETCH(QStringList, runs);
    Workbench bench;
    SimulationsPage page(bench.pageContext);
    page.searchField()->setText(search);
    QStringList shown;
    for (const std::string& id : page.shownRunIds()) shown << id.c_str();
    QCOMPARE(shown, runs);
    const QStringList texts = labelTexts(&page);
    QCOMPARE(texts.contains("No simulation runs yet. Open a project and use Run Simulation."),
             runs.isEmpty());
    // The passed count stays 3 whatever the search, because it is counted over every run.
    QVERIFY(texts.contains("3"));  // passed, over every run whatever the search
  }

  // 75% is 3 passes out of the 4 sample runs. The suggested file name uses kStart because the
  // clock is fixed, and the report goes to the path the scripted save dialog returns.
  void reportsDownloadAndExport() {
    Workbench bench;
    QTemporaryDir dir;
    bench.dialogs.fileToSave = dir.filePath("out.json");
    ReportsPage page(bench.pageContext);
    const QStringList texts = labelTexts(&page);
    QVERIFY(texts.contains("75%"));
    QVERIFY(texts.contains("1 / 0"));
    QVERIFY(texts.contains("Pass · updated 2h ago"));

    page.downloadReport();
    QCOMPARE(bench.dialogs.suggestedSaveNames.last(),
             "voltwright-report-" + QString::number(kStart) + ".json");
    QFile report(dir.filePath("out.json"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray text = report.readAll();
    QVERIFY(text.startsWith("{\n  \"generatedAt\": \""));
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    QCOMPARE(json["projects"].toInt(), 4);
    QCOMPARE(json["simulations"].toObject()["rate"].toInt(), 75);
    const QJsonArray recent = json["recentRuns"].toArray();
    QCOMPARE(recent.size(), 4);
    QCOMPARE(recent[2].toObject()["notes"].toString(), QString("Voltage limit warning"));
    QVERIFY(!recent[0].toObject().contains("notes"));
    report.close();

    // The exported file must equal the store's own export text byte for byte.
    page.exportProject("led-blink");
    QCOMPARE(bench.dialogs.suggestedSaveNames.last(), QString("led-blink.json"));
    QFile exported(dir.filePath("out.json"));
    QVERIFY(exported.open(QIODevice::ReadOnly));
    QCOMPARE(exported.readAll().toStdString(), *bench.workspace.exportProject("led-blink"));

    // An unknown id never opens the save dialog, so only two names were ever suggested.
    page.exportProject("no-such-project");
    QCOMPARE(bench.dialogs.suggestedSaveNames.size(), qsizetype(2));
  }

  // The settings list the same table as the lab's help, each key in a face where "O" is no
  // zero (a mono face gives both the same width).
  void settingsListEveryShortcutLegibly() {
    // Only labels whose "role" property is "key" count, and they must match the shortcut table in
    // the same order.
    Workbench bench;
    SettingsPage page(bench.pageContext);
    page.showRoute({PageId::Settings, {}, {}});
    page.ensurePolished();
    QStringList keys;
    QLabel* letterO = nullptr;
    for (QLabel* label : page.findChildren<QLabel*>()) {
      if (label->property("role").toString() != "key") continue;
      keys << label->text();
      if (label->text() == "O") letterO = label;
    }
    QStringList table;
    for (const Shortcut& shortcut : shortcutTable()) table << shortcut.keys;
    QCOMPARE(keys, table);
    QVERIFY(letterO);
    letterO->ensurePolished();
    const QFontMetricsF metrics(letterO->font());
    // The label's font after styling must draw "O" more than 10% wider than "0".
    QVERIFY(metrics.horizontalAdvance("O") > 1.1 * metrics.horizontalAdvance("0"));
  }

  // The stored profile holds only a name, so the role falls back to the default "Student". Each
  // keystroke updates both the summary line and storage at once.
  void settingsProfileOverDefaults() {
    Workbench bench;
    bench.storage.set(kProfileKey, R"({"name":"Ada"})");
    SettingsPage page(bench.pageContext);
    page.showRoute({PageId::Settings, {}, {}});
    QCOMPARE(page.nameField()->text(), QString("Ada"));
    QCOMPARE(page.roleChoice()->currentText(), QString("Student"));

    QTest::keyClicks(page.nameField(), "x");
    QCOMPARE(page.aboutProfile()->text(), QString("Adax · Student"));
    QCOMPARE(loadProfile(bench.storage).name, std::string("Adax"));
    // The preferences were written once on opening.
    QVERIFY(bench.storage.get(kPreferencesKey).has_value());

    // switchFor takes a pointer to a Preferences member and returns the switch bound to that
    // field.
    page.switchFor(&Preferences::reducedMotion)->click();
    QVERIFY(loadPreferences(bench.storage).reducedMotion);
    // "3D quality": Automatic for preferences stored before it, then as chosen.
    QCOMPARE(page.qualityChoice()->currentText(), QString("Automatic"));
    page.qualityChoice()->setCurrentIndex(page.qualityChoice()->findText("Low"));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it to stand for one.
    emit page.qualityChoice()->activated(page.qualityChoice()->currentIndex());
    QCOMPARE(loadPreferences(bench.storage).renderQuality, RenderQuality::Low);
    // A reset writes the default Preferences back and puts the quality choice on Automatic again.
    page.resetPreferences();
    QCOMPARE(page.qualityChoice()->currentText(), QString("Automatic"));
    QCOMPARE(loadPreferences(bench.storage), Preferences{});
    QVERIFY(page.savedShown());
  }

  // Repeated for three text sizes, because the rounding must adapt to the pill's height; the
  // chip's top-middle pixel must carry the fill colour.
  void pillsAreRoundWhateverTheirHeight() {
    const QColor fill("#2563eb");
    for (int textPx : {11, 12, 14}) {
      StatusPill status("Warning", true);
      Pill chip("2nd Year", textPx, 8);
      chip.setColors(fill, Qt::white);
      chip.adjustSize();
      QCOMPARE(chip.grab().toImage().pixelColor(chip.width() / 2, 2), fill);
      // StatusPill is used through its Pill base, so both pills go through the same checks.
      for (Pill* pill : {static_cast<Pill*>(&status), &chip}) {
        pill->adjustSize();
        const QImage image = pill->grab().toImage();
        // The corner lies outside the rounded end, the middle of the top edge inside it.
        QVERIFY(image.pixelColor(0, 0) != image.pixelColor(image.width() / 2, 2));
      }
    }
  }

  // Typing in the voltage field updates the editor at once; an empty field sets 0 V but the text
  // is left as typed. With the answer no, the reset keeps board full-1660 yet still returns the
  // voltage to 5, and the saved notice disappears within 2.5 s.
  void settingsActOnTheLab() {
    Workbench bench;
    SettingsPage page(bench.pageContext);
    page.voltageField()->clear();
    QTest::keyClicks(page.voltageField(), "12");
    QCOMPARE(bench.editor.state()->psuVoltage, 12.0);
    page.voltageField()->selectAll();
    QTest::keyClick(page.voltageField(), Qt::Key_Backspace);
    QCOMPARE(bench.editor.state()->psuVoltage, 0.0);
    QCOMPARE(page.voltageField()->text(), QString());  // left as typed

    bench.editor.setBoard("full-1660");
    QCOMPARE(page.boardChoice()->currentData().toString(), QString("full-1660"));
    bench.dialogs.confirmAnswer = false;
    page.resetLabDefaults();
    QCOMPARE(bench.editor.state()->boardId, std::string("full-1660"));
    QCOMPARE(bench.editor.state()->psuVoltage, 5.0);
    QCOMPARE(page.voltageField()->text(), QString("5"));  // a change from elsewhere shows
    QCOMPARE(bench.dialogs.questions.size(),
             qsizetype(2));  // the change to full-1660, then the reset
    QVERIFY(page.savedShown());
    QTRY_VERIFY_WITH_TIMEOUT(!page.savedShown(), 2500);

    // The test expects the light-theme label after the toggle click.
    const bool dark = bench.workspace.darkMode();
    page.darkModeButton()->click();
    QCOMPARE(bench.workspace.darkMode(), !dark);
    QVERIFY(labelTexts(&page).contains("Currently using light theme"));
  }
  // The button is found by its text; the About window is created as a child of the page and shows
  // the context's data folder.
  void settingsOpensTheAboutWindow() {
    Workbench bench;
    bench.context.dataFolder = "/tmp/voltwright-data";
    SettingsPage page(bench.pageContext);
    QPushButton* button = nullptr;
    for (auto* candidate : page.findChildren<QPushButton*>())
      if (candidate->text() == "About Voltwright") button = candidate;
    QVERIFY(button);
    button->click();
    auto* about = page.findChild<AboutWindow*>();
    QVERIFY(about);
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QString("About Voltwright"));
    QCOMPARE(about->dataFolderLine()->text(), QString("/tmp/voltwright-data"));
  }

  // The window with a real folder gets false as its second argument; the one with no folder gets
  // true and an empty path.
  void aboutWindowTellsVersionLicenceComponentsAndFolder() {
    QTemporaryDir data;
    AboutWindow window(data.path(), false);
    const QString version = QString::fromUtf8(about::productVersion().data());
    QVERIFY(window.versionLine()->text().contains("Version " + version));
    QVERIFY(window.versionLine()->text().contains(QString::fromUtf8(about::buildDate().data())));
    QVERIFY(window.licenceLine()->text().contains("GNU General Public License, version 3 or later"));
    const QString components = window.thirdParty()->toPlainText();
    for (const char* name : {"Qt 6", "SQLite", "nlohmann/json", "GLM", "Inter", "IBM Plex Mono"})
      QVERIFY2(components.contains(name), name);

    // The licence line's link shows the full text.
    emit window.licenceLine()->linkActivated("#licence");
    auto* licence = window.findChild<QDialog*>("licenceWindow");
    QVERIFY(licence);
    const QString text = licence->findChild<QPlainTextEdit*>()->toPlainText();
    QVERIFY(text.contains("GNU GENERAL PUBLIC LICENSE"));
    QVERIFY(text.contains("Version 3, 29 June 2007"));

    UrlCatcher catcher;
    // File URLs go to the catcher instead of the desktop, and the handler is removed right after
    // so no later test opens a real folder.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    window.openFolderButton()->click();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(data.path())});

    // Without a data folder there is nothing to open.
    AboutWindow inMemory({}, true);
    QVERIFY(!inMemory.openFolderButton()->isEnabled());
    QVERIFY(inMemory.dataFolderLine()->text().contains("memory"));
  }
};

// QTEST_MAIN creates the QApplication and runs the class; the moc include is needed because
// Q_OBJECT classes are defined in this file.
QTEST_MAIN(WorkspacePagesTest)
#include "workspace_pages_test.moc"
