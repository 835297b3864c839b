// SPDX-License-Identifier: GPL-3.0-or-later
// The Circuit Lab page as a user drives it: opening projects, autosave, the keyboard, the
// bench readouts and "Run Simulation". Runs on a real display (the page hosts the OpenGL stage).

#include "lab/lab_page.h"

#include <QAbstractSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <glm/glm.hpp>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "lab/bench_readouts.h"
#include "lab/bench_toolbar.h"
#include "lab/help_window.h"
#include "lab/inspector.h"
#include "lab/live_bench.h"
#include "lab/palette_sidebar.h"
#include "lab/panels/checks_panel.h"
#include "lab/panels/output_monitor.h"
#include "lab/panels/scope_panel.h"
#include "lab/panels/scope_plot.h"
#include "lab/panels/serial_monitor.h"
#include "lab/placement_guide.h"
#include "lab/time_bar.h"
#include "lab/voltage_legend.h"
#include "lab/workbench.h"
#include "model/board.h"
#include "model/catalogue.h"
#include "model/key_value_store.h"
#include "model/profile.h"
#include "model/workspace_store.h"
#include "navigation/shortcuts.h"
#include "render/stage_widget.h"
#include "scene/camera.h"
#include "schematic_view/schematic_view.h"
#include "widgets/number_field.h"

using namespace vw;
using namespace vw::app;
using namespace vw::lab;

namespace {

// Builds the whole page stack for one route. The members are initialised in declaration order, so
// the stores and dialogs exist before `app` holds references to them, and `router` and `app` exist
// before `context`. Moving `page` above any of them would hand it references to objects not yet
// built.
struct Fixture {
  WorkspaceStore workspace;
  EditorStore editor;
  FakeDialogs dialogs;
  AppContext app{workspace, editor, dialogs};
  Router router;
  PageContext context{app, router};
  // The page is built inside the member initialisers, after `router` has been built from the
  // constructor's path. It therefore sees the requested route before the constructor body calls
  // `showRoute`.
  LabPage page{context};
  // Counts workspace change notifications from the end of construction on. The autosave tests read
  // it as the number of saves.
  int saves = 0;
  // Held as a member so the subscription stays with the fixture. Its callback captures `this` to
  // bump `saves`.
  Subscription counter;

  explicit Fixture(const QString& path) : router(path) {
    // The frame shows the page again whenever the route changes.
    QObject::connect(&router, &Router::routeChanged, &page, [this] {
      // Only Editor routes are shown again. Navigating to "/" or to a results path leaves the page
      // as it is, which lets the leaving tests check what was saved on the way out.
      if (router.route().page == PageId::Editor) page.showRoute(router.route());
    });
    // 1440 × 852 is the roomy size that the width and panel tests use as their wide case.
    page.resize(1440, 852);
    page.show();
    page.activateWindow();
    // The keyboard tests need an active window to receive key clicks. A window that never
    // activates only logs a warning here, so the later key checks are what fail.
    if (!QTest::qWaitForWindowActive(&page)) qWarning("the page's window never became active");
    // The first `showRoute` is where "/editor/new", "/editor" and unknown ids are turned into a
    // fresh project with a replaced path.
    page.showRoute(router.route());
    counter = workspace.subscribe([this] { ++saves; });
    // Reset after subscribing, so counting starts from zero here whatever the load and the
    // subscription did before.
    saves = 0;
  }
  // Returns a copy of the stored project by dereferencing the lookup. Callers pass only ids that
  // the store holds.
  Project project(const std::string& id) const { return *workspace.getProject(id); }
  // Past the loading guard of the last load.
  void settle() {
    // Waits out the guard plus a 50 ms margin.
    QTest::qWait(LabPage::kLoadingGuardMs + 50);
    // Then polls up to 100 × 20 ms = 2 s more while the guard still holds, since the guard can end
    // later when the first stage frame is slow.
    for (int i = 0; i < 100 && page.loadingGuard(); ++i) QTest::qWait(20);  // a slow first frame
  }
  // `qobject_cast` yields null when the named control is missing or is not a tool button, so a
  // test that then dereferences it fails at once.
  QToolButton* button(const QString& name) const {
    return qobject_cast<QToolButton*>(page.topBarControl(name));
  }
};

}  // namespace

// Each private slot is one test case. A slot named with a `_data` suffix supplies the rows for the
// slot of the same name, read back with `QFETCH`.
class LabPageTest : public QObject {
  Q_OBJECT

 private slots:
  // All three routes must end on a freshly created `proj_` id. Only the name differs: the bare
  // "/editor" route takes the store's numbered default name.
  void opensNewAndMissingProjectsInPlace_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("new") << "/editor/new"
                         << "Untitled Project";
    QTest::newRow("no id") << "/editor"
                           << "Untitled Project 5";  // the store's default name
    QTest::newRow("missing") << "/editor/no-such-project"
                             << "Untitled Project";
  }
  // The page must replace the route rather than push it, then load, title and activate the same
  // new project.
  void opensNewAndMissingProjectsInPlace() {
    QFETCH(QString, path);
    QFETCH(QString, name);
    Fixture f(path);
    // The original path is gone: "/editor/new" or the unknown id has been rewritten to the created
    // project's id.
    QVERIFY(f.router.path().startsWith("/editor/proj_"));
    QVERIFY(!f.router.canGoBack());  // replaced, no extra history entry
    const std::string id = f.router.route().projectId.toStdString();
    // The loaded id, the route's id and the workspace's active id must all agree.
    QCOMPARE(f.page.loadedProjectId(), std::optional<std::string>(id));
    QCOMPARE(QString::fromStdString(f.project(id).name), name);
    QCOMPARE(f.page.title(), name);
    QCOMPARE(*f.workspace.activeProjectId(), id);
  }

  // A `tool` query on the "new" route arms that tool in the editor and sets the guide card to
  // match.
  void aNewProjectCanStartWithATool() {
    Fixture f("/editor/new?tool=led");
    QVERIFY(f.router.path().startsWith("/editor/proj_"));
    QCOMPARE(f.editor.state()->tool, std::string("led"));
    QCOMPARE(f.page.workbench()->guide()->titleText(), QString("Place an LED"));
  }

  // The RC filter runs in time once the supply is on: the time bar counts its seconds, Space
  // pauses and resumes it, Restart starts it again from power-on.
  void aRunningBenchPausesOnSpaceAndRestarts() {
    // Waits for the loading guard, then up to 15 s for the OpenGL stage, before powering on. The
    // time bar only exists once the bench is live.
    Fixture f("/editor/rc-lpf");
    f.settle();
    QTRY_VERIFY_WITH_TIMEOUT(f.page.workbench()->stageReady(), 15000);
    f.editor.togglePower();
    QTRY_VERIFY_WITH_TIMEOUT(f.page.workbench()->timeBar(), 5000);
    TimeBar* bar = f.page.workbench()->timeBar();
    // The bar's text starts with a state word followed by a middle dot, and the pause check below
    // reads the other state the same way.
    QTRY_VERIFY_WITH_TIMEOUT(bar->text().startsWith(QString::fromUtf8("Running \u00b7")), 5000);
    QVERIFY(bar->isVisible());
    // Reads simulated seconds from the live bench's latest frame, not the bar's text, so the pause
    // and restart checks compare numbers.
    const auto at = [&] { return f.page.workbench()->live()->frame()->simSeconds; };
    QTRY_VERIFY_WITH_TIMEOUT(at() > 0.2, 5000);

    // Space reaches the workbench as the pause key.
    QTest::keyClick(f.page.workbench(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(bar->text().startsWith(QString::fromUtf8("Paused \u00b7")), 2000);
    const double paused = at();
    // 400 ms of wall time with no change in simulated time proves the clock stopped, not just the
    // label.
    QTest::qWait(400);
    QCOMPARE(at(), paused);

    QTest::keyClick(f.page.workbench(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(at() > paused + 0.1, 5000);
    // `run` counts restarts, so one click must raise it by exactly one.
    const unsigned run = f.page.workbench()->live()->frame()->run;
    bar->restartButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(f.page.workbench()->live()->frame()->run == run + 1, 5000);
    // After a restart, simulated time is back below the point where it was paused, so it began
    // again from power-on.
    QVERIFY(at() < paused + 0.1);

    // The capacitor charges in time: its lead reads less than the supply for a while.
    const SimulationResult& running = *f.page.workbench()->shownState()->sim;
    // The RC low-pass holds one capacitor. Its voltage below 4.9 shows it is still charging rather
    // than settled.
    QCOMPARE(running.capacitors.size(), std::size_t(1));
    QVERIFY(running.capacitors.begin()->second.voltage < 4.9);
    // Switching the supply off hides the bar again.
    f.editor.togglePower();
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 2000);
  }

  // Checks that a load writes nothing, and that three quick edits are collapsed into one save
  // holding the last value.
  void loadingSavesNothingAndABurstSavesOnce() {
    Fixture f("/editor/led-blink");
    f.page.setViewMode(LabPage::ViewMode::TwoD);  // no stage frames to stretch the timing
    // The guard holds right after the constructor's load.
    QVERIFY(f.page.loadingGuard());
    QCOMPARE(f.editor.state()->powerOn, false);
    f.settle();
    QVERIFY(!f.page.loadingGuard());
    QVERIFY(!f.page.autosavePending());
    QCOMPARE(f.saves, 0);  // the load itself is no change to save
    // Three edits 60 ms apart, each well inside one autosave delay.
    for (double volts : {6.0, 7.0, 8.0}) {
      f.editor.setVoltage(volts);
      QTest::qWait(60);
    }
    QCOMPARE(f.saves, 0);
    // Exactly one save arrives within the delay plus 500 ms, and it holds 8 V, the last of the
    // burst.
    QTRY_COMPARE_WITH_TIMEOUT(f.saves, 1, LabPage::kAutosaveMs + 500);
    QCOMPARE(f.project("led-blink").circuit.psuVoltage, 8.0);
    // A further full delay brings no second save, so the burst did not leave a second timer
    // behind.
    QTest::qWait(LabPage::kAutosaveMs + 100);
    QCOMPARE(f.saves, 1);
  }

  // An edit made while the loading guard holds is not lost: it is saved once the guard ends.
  void anEditDuringTheLoadingGuardIsSavedAfterIt() {
    Fixture f("/editor/led-blink");
    f.page.setViewMode(LabPage::ViewMode::TwoD);
    QVERIFY(f.page.loadingGuard());
    // This edit lands while the guard holds.
    f.editor.setVoltage(9);
    // During the guard, an edit schedules no autosave of its own. It must still be saved once the
    // guard ends.
    QVERIFY(!f.page.autosavePending());
    f.settle();
    QTRY_COMPARE_WITH_TIMEOUT(f.project("led-blink").circuit.psuVoltage, 9.0,
                              LabPage::kAutosaveMs + 500);
    QCOMPARE(f.saves, 1);
  }

  // Steady editing never leaves the stored circuit more than the autosave delay behind, so a
  // crash in the middle loses at most that much.
  void steadyEditingIsSavedWithinTheAutosaveDelay() {
    // Edits every 50 ms for four autosave delays. At least three saves must land during that
    // stream, so saving does not wait for the edits to stop.
    Fixture f("/editor/led-blink");
    f.page.setViewMode(LabPage::ViewMode::TwoD);
    f.settle();
    QElapsedTimer clock;
    clock.start();
    double volts = 1;
    while (clock.elapsed() < 4 * LabPage::kAutosaveMs) {
      f.editor.setVoltage(volts += 0.1);
      QTest::qWait(50);
    }
    QVERIFY2(f.saves >= 3, qPrintable(QString::number(f.saves)));
  }

  // Quitting stores the open project at once, however fresh the edit, guard or not.
  void finishingPendingEditsSavesAtOnce() {
    // Runs once after the guard and once inside it; each pass builds its own fixture.
    for (const bool inGuard : {false, true}) {
      Fixture f("/editor/led-blink");
      // Skipping `settle` keeps the loading guard in force for the second pass.
      if (!inGuard) f.settle();
      QCOMPARE(f.page.loadingGuard(), inGuard);
      f.editor.setVoltage(7.5);
      // `finishPendingEdits` stores the project synchronously: the stored voltage is checked right
      // after it, with no wait.
      f.page.finishPendingEdits();
      QCOMPARE(f.project("led-blink").circuit.psuVoltage, 7.5);
      QVERIFY(!f.page.autosavePending());
    }
  }

  // Tool choice and selection are editor state outside the stored circuit, so they trigger no
  // save. Clipping the supply's positive lead to a hole changes the circuit and is saved.
  void choicesOutsideTheCircuitAreNotSavedButTheClipIs() {
    Fixture f("/editor/led-blink");
    f.settle();
    f.saves = 0;
    // With the `psu-positive` tool armed, the `clickHole` below sets the supply's positive clip
    // rather than placing a part.
    f.editor.setTool("psu-positive");
    f.editor.select(std::nullopt);
    QTest::qWait(LabPage::kAutosaveMs + 100);
    QCOMPARE(f.saves, 0);
    // `tp5` becomes `psuPositive` in the stored circuit once the autosave delay has passed.
    f.editor.clickHole("tp5");
    QTest::qWait(LabPage::kAutosaveMs + 100);
    QCOMPARE(f.project("led-blink").circuit.psuPositive, std::optional<std::string>("tp5"));
  }

  // Switching projects and leaving the editor must both store the open project before the route
  // moves on, without waiting for the autosave timer.
  void leavingAndSwitchingSaveAtOnce() {
    Fixture f("/editor/led-blink");
    f.settle();
    f.editor.setVoltage(11);
    // The previous project is checked straight after `navigate`, so the save happens inside the
    // route change.
    f.router.navigate("/editor/rc-lpf");
    QCOMPARE(f.project("led-blink").circuit.psuVoltage, 11.0);
    QCOMPARE(f.page.loadedProjectId(), std::optional<std::string>("rc-lpf"));
    f.settle();
    f.editor.setVoltage(12);
    // Leaving to "/" saves `rc-lpf`, and nothing is left pending afterwards.
    f.router.navigate("/");
    QCOMPARE(f.project("rc-lpf").circuit.psuVoltage, 12.0);
    QVERIFY(!f.page.autosavePending());
  }

  // What the student did in one project (an armed tool with a hole pending, a search, the
  // pointer over a hole, a probe) is not waiting for them in the next one.
  void anotherProjectOpensOnACleanBench() {
    // Sets up one piece of each kind of per-project working state, then opens another project and
    // checks every piece was cleared.
    Fixture f("/editor/led-blink");
    f.page.chooseTool("led");
    f.editor.clickHole("E20");
    f.page.palette()->searchField()->setText("res");
    f.editor.setHover("E21");
    f.page.workbench()->scope()->addProbe("E5");
    // The fixture's route handler calls `showRoute` for this Editor route, which performs the
    // reset checked below.
    f.router.navigate("/editor/rc-lpf");
    const auto state = f.editor.state();
    QCOMPARE(state->tool, std::string("select"));
    QVERIFY(state->pendingHoles.empty());
    QVERIFY(!state->hoverHole);
    QVERIFY(!state->probeHole);
    QVERIFY(f.page.palette()->searchField()->text().isEmpty());
    const std::vector<std::string> probes = f.page.workbench()->scope()->probes();
    QVERIFY(std::find(probes.begin(), probes.end(), "E5") == probes.end());
    QCOMPARE(f.page.workbench()->guide()->titleText(), QString("Select mode"));
    QCOMPARE(f.page.title(), QString::fromStdString(f.project("rc-lpf").name));
  }

  // One click powers the circuit on, records a run in the workspace and opens that project's
  // results page.
  void runSimulationRecordsTheRunAndOpensResults() {
    Fixture f("/editor/led-blink");  // its only path runs through an open push button
    QTest::mouseClick(f.page.topBarControl("Run Simulation"), Qt::LeftButton);
    QVERIFY(f.editor.state()->powerOn);
    // `front()` is taken as the run just recorded by the click.
    const SimRun& run = f.workspace.simRuns().front();
    QCOMPARE(run.projectId, std::string("led-blink"));
    QCOMPARE(run.projectName, std::string("LED Blink Circuit"));
    // With the LED Blink circuit as loaded, the run is marked "Warning" and its note says no
    // supply current was measured.
    QCOMPARE(run.status, std::string("Warning"));
    QCOMPARE(*run.notes, std::string("No measurable supply current — check path / press buttons"));
    QCOMPARE(f.router.path(), QString("/results/led-blink"));
  }

  // Keys typed in a text field edit the text. Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z still act on the
  // circuit's history, and Delete removes the part only when the page has focus.
  void keyboardKeepsTextEditingAndUndoesTheCircuit() {
    Fixture f("/editor/new");
    f.editor.placePartAt("resistor", "E10");
    const std::string id = *f.editor.state()->selectedId;
    auto* label = f.page.workbench()->inspector()->findChild<QLineEdit*>();
    QVERIFY(label);
    // Records the part's label before typing, so the undo below can be compared against it.
    const std::string labelBefore = f.editor.state()->parts.find(id)->props.textOr("label", "");
    label->setFocus();
    QTest::keyClicks(label, "R7");
    // Backspace in the field removes the "7" but must not reach the page's Delete handling.
    QTest::keyClick(label, Qt::Key_Backspace);
    QCOMPARE(label->text(), QString("R"));
    QVERIFY(f.editor.state()->parts.find(id));  // Backspace edited the text only
    QCOMPARE(f.editor.state()->parts.find(id)->props.textOr("label", ""), std::string("R"));

    // The history size before the undo, so the one-step change can be measured.
    const std::size_t history = f.editor.state()->historySize;
    // Ctrl+Z pressed inside the field is routed to the circuit's undo.
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.editor.state()->historySize, history - 1);
    // The circuit's last change (the typed label, one step) was undone, not the field's own
    // last keystroke.
    QCOMPARE(f.editor.state()->parts.find(id)->props.textOr("label", ""), labelBefore);
    QCOMPARE(label->text(), QString::fromStdString(labelBefore));
    // Ctrl+Y redoes the step, bringing the history back to its earlier size.
    QTest::keyClick(label, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(f.editor.state()->historySize, history);
    // Ctrl+Shift+Z is the other redo key. With nothing left to redo, the future stays empty.
    QTest::keyClick(label, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.editor.state()->futureSize, std::size_t(0));

    // With focus back on the page, Delete removes the selected part.
    f.page.setFocus();
    QTest::keyClick(&f.page, Qt::Key_Delete);
    QVERIFY(!f.editor.state()->parts.find(id));
  }

  // A number field shows values restored by undo at once, even while focused, and later typing
  // continues from the restored text.
  void fieldsShowWhatUndoBringsBackAndTypingGoesOnFromIt() {
    Fixture f("/editor/new");
    f.editor.placePartAt("resistor", "E10");
    const std::string id = *f.editor.state()->selectedId;
    // Reads the part's stored resistance, with 0 when the property is absent.
    auto ohms = [&] { return f.editor.state()->parts.find(id)->props.numberOr("resistance", 0); };
    f.editor.setSelectedResistance(220);
    auto* field = f.page.workbench()->inspector()->findChild<NumberField*>();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "330");  // 3, 33, 330: one undo step, as in every editor
    QCOMPARE(ohms(), 330.0);
    // Undoes the whole "330" entry in one step, back to 220.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ohms(), 220.0);
    QVERIFY(field->hasFocus());
    QCOMPARE(field->text(), QString("220"));  // shown at once, focus or not
    // Appending "0" to the restored "220" gives 2200, not 3300.
    QTest::keyClicks(field, "0");
    QCOMPARE(ohms(), 2200.0);  // typing goes on from what undo brought back
    QCOMPARE(field->text(), QString("2200"));
    // Undoes the 2200 step, back to 220.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    f.page.setFocus();
    QCOMPARE(field->text(), QString("220"));
    // Leaving the field ends its step: typing there again is a step of its own.
    field->setFocus();
    field->selectAll();
    // The "47" entry is closed off when focus leaves the field.
    QTest::keyClicks(field, "47");
    f.page.setFocus();
    field->setFocus();
    field->selectAll();
    // The "68" entry is a step of its own, so one undo returns to 47.
    QTest::keyClicks(field, "68");
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(ohms(), 47.0);
    // Half-typed text stays while the store holds what it means.
    field->setFocus();
    field->selectAll();
    // "0.5" stays as typed while the store reads 1.0 for the resistance.
    QTest::keyClicks(field, "0.5");
    QCOMPARE(ohms(), 1.0);
    QCOMPARE(field->text(), QString("0.5"));

    // The supply field shows a load's voltage while it has focus.
    NumberField* supply = f.page.workbench()->toolbar()->voltageField();
    supply->setFocus();
    supply->selectAll();
    QTest::keyClicks(supply, "9");
    // A default circuit record with only the supply voltage changed.
    CircuitRecord twelveVolts;
    twelveVolts.psuVoltage = 12;
    // Loading the circuit replaces the half-typed "9" in the field with the loaded "12".
    f.editor.loadCircuit(twelveVolts);
    QCOMPARE(supply->text(), QString("12"));
    // ".5" is appended to the "12" that the load put in the field, giving 12.5 V.
    QTest::keyClicks(supply, ".5");
    QCOMPARE(f.editor.state()->psuVoltage, 12.5);
  }

  // Renders the supply field to an image and checks that both step buttons show a visible chevron,
  // measured as grey-level contrast.
  void numberFieldsDrawTheirStepArrows() {
    Fixture f("/editor/new");
    const QImage image = f.page.workbench()->toolbar()->voltageField()->grab().toImage();
    // Each step button holds a chevron that stands out from the field's dark face.
    auto contrastIn = [&image](const QRect& area) {
      // Tracks the darkest and lightest grey in the area. Their difference is the contrast, from 0
      // to 255.
      int darkest = 255, lightest = 0;
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
          darkest = std::min(darkest, qGray(image.pixel(x, y)));
          lightest = std::max(lightest, qGray(image.pixel(x, y)));
        }
      return lightest - darkest;
    };
    // The two areas are 14 px wide, starting 17 px in from the right edge.
    const int w = image.width(), h = image.height();
    // Upper button: y from 3 to h/2 − 2. For h = 30 that is rows 3 to 13.
    QVERIFY(contrastIn(QRect(w - 17, 3, 14, h / 2 - 4)) > 60);
    // Lower button: y from h/2 + 1. For h = 30 that is rows 16 to 26. Both must span more than 60
    // grey levels.
    QVERIFY(contrastIn(QRect(w - 17, h / 2 + 1, 14, h / 2 - 4)) > 60);
  }

  // The sketch editor writes each edit into the MCU part's "code" property. Undo and redo from the
  // editor act on that history, and the text shown follows the store.
  void sketchEditorFollowsUndoAndRedo() {
    Fixture f("/editor/new");
    f.editor.placePartAt("mcu", "E10");
    const std::string mcu = *f.editor.state()->selectedId;
    auto code = [&] {
      return QString::fromStdString(f.editor.state()->parts.find(mcu)->props.textOr("code", ""));
    };
    Workbench* bench = f.page.workbench();
    // The sketch editor lives inside the output monitor, so the monitor is opened first.
    bench->setMonitorOpen(true);
    QPlainTextEdit* sketch = bench->monitor()->sketchEditor();
    sketch->setFocus();
    sketch->moveCursor(QTextCursor::End);
    // Typing "ab" at the end of the sketch, then undoing once, leaves the code ending in "a".
    QTest::keyClicks(sketch, "ab");
    QVERIFY(code().endsWith("ab"));
    QTest::keyClick(sketch, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(code().endsWith("a"));
    QCOMPARE(sketch->toPlainText(), code());
    // Ctrl+Shift+Z redoes, and the shown text stays equal to the stored code.
    QTest::keyClick(sketch, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(code().endsWith("ab"));
    QCOMPARE(sketch->toPlainText(), code());
    // After this undo the caret must sit at the end of the shorter text for the typed "c" to
    // follow the "a".
    QTest::keyClick(sketch, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(sketch, "c");  // the caret stayed at the end of the shorter text
    QVERIFY(code().endsWith("ac"));
    QCOMPARE(sketch->toPlainText(), code());
  }

  // The guide card is sized so that every visible line shows in full, for each state it goes
  // through.
  void guideCardAlwaysHoldsItsWholeText() {
    Fixture f("/editor/new");
    PlacementGuide* guide = f.page.workbench()->guide();
    // Processes events first so layouts settle. It then checks that each visible label is at least
    // as tall as its text needs at its width and ends inside the card, and that the card is as
    // tall as its own `heightForWidth`.
    auto wholeTextShown = [guide] {
      QCoreApplication::processEvents();
      for (auto* line : guide->findChildren<QLabel*>()) {
        if (!line->isVisible()) continue;
        const QRect at = line->geometry();
        // `heightForWidth` is the height the label needs at the width it was given.
        if (at.height() < line->heightForWidth(at.width()) || at.bottom() >= guide->height())
          return false;
      }
      return guide->height() >= guide->heightForWidth(guide->width());
    };
    // Checked in select mode, with a tool armed, with a pin pending, and for two other tools.
    QVERIFY(wholeTextShown());
    f.page.chooseTool("led");
    QVERIFY(wholeTextShown());
    f.editor.clickHole("E20");
    QVERIFY(wholeTextShown());
    f.page.chooseTool("transistor");
    QVERIFY(wholeTextShown());
    f.page.chooseTool("wire");
    QVERIFY(wholeTextShown());
  }

  // A single Escape undoes everything that is open: the pending first hole and the monitor. The
  // armed tool stays, because that Escape had other work to do.
  void escapeClosesTheMonitorAndCancelsPlacement() {
    Fixture f("/editor/new");
    f.page.chooseTool("led");
    f.editor.clickHole("E20");
    // After the first hole, the card counts pins and names the LED's next one.
    QCOMPARE(f.page.workbench()->guide()->titleText(), QString("Pins 1/2: E20"));
    QVERIFY(f.page.workbench()->guide()->bodyText().startsWith("Next pin: cathode −."));
    // Opens the monitor through the toolbar button.
    QTest::mouseClick(f.page.workbench()->toolbar()->monitorButton(), Qt::LeftButton);
    QVERIFY(f.page.workbench()->monitorOpen());
    QTest::keyClick(&f.page, Qt::Key_Escape);
    QVERIFY(f.editor.state()->pendingHoles.empty());
    QVERIFY(!f.page.workbench()->monitorOpen());
    QCOMPARE(f.editor.state()->tool, std::string("led"));  // that Escape had work to do
  }

  // Each row gives the armed tool, whether a first hole is clicked, and the tool expected after
  // one Escape.
  void escapeWithNothingPendingReturnsToSelect_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("afterFirst");
    // With a hole pending, the first Escape only cancels the placement; the second then returns to
    // select.
    QTest::newRow("placing") << "led" << true << "led";
    QTest::newRow("part tool") << "resistor" << false << "select";
    QTest::newRow("wire tool") << "wire" << false << "select";
    QTest::newRow("delete") << "delete" << false << "select";
    QTest::newRow("no tool") << "none" << false << "select";
  }
  // A second Escape always ends in select mode, and the guide card follows the tool.
  void escapeWithNothingPendingReturnsToSelect() {
    QFETCH(QString, tool);
    QFETCH(bool, pending);
    QFETCH(QString, afterFirst);
    Fixture f("/editor/new");
    f.page.chooseTool(tool);
    // The "placing" row clicks a first hole so that a placement is pending.
    if (pending) f.editor.clickHole("E20");
    QTest::keyClick(&f.page, Qt::Key_Escape);
    // Every row's first Escape clears any pending holes.
    QCOMPARE(QString::fromStdString(f.editor.state()->tool), afterFirst);
    QVERIFY(f.editor.state()->pendingHoles.empty());
    // The second Escape; for the rows already in select mode, it leaves select as it is.
    QTest::keyClick(&f.page, Qt::Key_Escape);
    QCOMPARE(f.editor.state()->tool, std::string("select"));
    QCOMPARE(f.page.workbench()->guide()->titleText(), QString("Select mode"));  // the card follows
  }

  // A typed supply voltage reaches the editor as typed, even beyond the range the arrows reach. An
  // empty field means 0, and stepping stops at the arrows' top.
  void supplyFieldPassesTypedNumbersOn() {
    Fixture f("/editor/new");
    QAbstractSpinBox* field = f.page.workbench()->toolbar()->voltageField();
    field->setFocus();
    field->selectAll();
    // 30 V is passed on although it lies beyond the arrows' range.
    QTest::keyClicks(field, "30");
    QCOMPARE(f.editor.state()->psuVoltage, 30.0);  // beyond the arrows' range, passed on
    field->selectAll();
    // Clearing the text sends 0 V.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(f.editor.state()->psuVoltage, 0.0);
    // `stepBy(300)` from 0 ends at 24 V, the arrows' top.
    field->stepBy(300);
    QCOMPARE(f.editor.state()->psuVoltage, 24.0);
    // With the supply off and no parts placed, the current label reads zero.
    QCOMPARE(f.page.workbench()->toolbar()->currentLabel()->text(), QString("I = 0.0 uA"));
  }

  // 9 V across 220 Ω gives 9 / 220 = 40.91 mA and 9² / 220 = 0.368 W. The inspector shows both
  // figures and marks the heat cell hot.
  void resistorInspectorReadsTheLiveCircuit() {
    Fixture f("/editor/new");
    // The supply is clipped to `tp1` and `tn1`. The resistor's leads sit in `tp5` and `tn5`, so it
    // takes the full supply.
    CircuitRecord circuit;
    circuit.psuVoltage = 9;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
    circuit.parts.push_back(
        {"r1", "resistor", {{"a", "tp5"}, {"b", "tn5"}}, {{"resistance", 220.0}}});
    // Loading the record, powering on, then selecting fills the inspector from the live
    // simulation.
    f.editor.loadCircuit(circuit);
    f.editor.togglePower();
    f.editor.select("r1");
    Inspector* inspector = f.page.workbench()->inspector();
    QCOMPARE(inspector->heading(), QString("Component inspector"));
    auto* heat = inspector->findChild<QFrame*>("heatCell");
    QVERIFY(heat->property("hot").toBool());  // 0.368 W on a 0.25 W part
    QStringList texts;
    for (auto* label : inspector->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains("0.368 W"));
    QVERIFY(texts.contains("40.91 mA"));
    QVERIFY(texts.contains(QString::fromUtf8("220 Ω · ±5%")));

    // The first `NumberField` in the inspector is the resistance field.
    auto* field = inspector->findChild<NumberField*>();
    field->setFocus();
    field->selectAll();
    // Typing "0.5" stores 1 Ω.
    QTest::keyClicks(field, "0.5");
    QCOMPARE(f.editor.state()->parts.find("r1")->props.numberOr("resistance", 0), 1.0);
    field->selectAll();
    // 4700 Ω is shown as "4.70 kΩ", with the tolerance after the middle dot.
    QTest::keyClicks(field, "4700");
    QCOMPARE(f.editor.state()->parts.find("r1")->props.numberOr("resistance", 0), 4700.0);
    texts.clear();
    for (auto* label : inspector->findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(QString::fromUtf8("4.70 kΩ · ±5%")));
  }

  // Wires the chip so that the shift register's inspector has state to show. It is powered, with
  // its outputs disabled.
  void shiftRegisterInspectorShowsItsRegisters() {
    Fixture f("/editor/new");
    CircuitRecord circuit;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
    Part chip{"u1", "shift-register", {}, {}};
    // The pin order comes from the catalogue entry for "shift-register".
    const auto& pins = findPartKind("shift-register")->pins;
    // The first eight pins go on row F, from column 10 up. The rest go on row E, counting down
    // from the far end. With 16 pins, i = 0 gives F10, i = 8 gives E17 and i = 15 gives E10.
    for (std::size_t i = 0; i < pins.size(); ++i)
      chip.pins.set(pins[i], (i < 8 ? "F" : "E") +
                                 std::to_string(i < 8 ? 10 + i : 10 + (pins.size() - 1 - i)));
    circuit.parts.push_back(chip);
    // `w1` and `w2` link the pins in holes A10 and J17 to the supply rails.
    circuit.wires.push_back({"w1", "A10", "tp10", "red"});
    circuit.wires.push_back({"w2", "J17", "tn17", "black"});
    circuit.wires.push_back({"w3", "A13", "tp13", "red"});  // OE high: outputs off
    // At power-on the shift stage reads all zeros.
    f.editor.loadCircuit(circuit);
    f.editor.togglePower();
    f.editor.select("u1");
    Inspector* inspector = f.page.workbench()->inspector();
    QStringList texts;
    for (auto* label : inspector->findChildren<QLabel*>()) texts << label->text();
    // The inspector names the part, says its outputs are off, and shows the cleared eight-bit
    // stage.
    QVERIFY(texts.contains("SHIFT REGISTER (74HC595)"));
    QVERIFY(texts.contains("OFF (OE high)"));
    QVERIFY(texts.contains("00000000"));  // the shift stage, cleared at power-on
  }

  // The LDR and the resistor share column 5 (A5 and B5), making a divider read at C5. A whole drag
  // of the light slider is recorded as one undo step, and the slider follows undo.
  void sensorSlidersRetuneTheCircuitAsOneStep() {
    Fixture f("/editor/new");
    CircuitRecord circuit;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
    // The light level starts at 10 lux, which the inspector shows as 10 kΩ.
    circuit.parts.push_back({"ldr1", "ldr", {{"a", "tp5"}, {"b", "A5"}}, {{"lightLevel", 10.0}}});
    // The resistor runs from B5 down to the negative rail.
    circuit.parts.push_back({"r1", "resistor", {{"a", "B5"}, {"b", "tn5"}}, {{"resistance", 1e4}}});
    f.editor.loadCircuit(circuit);
    f.editor.togglePower();
    f.editor.select("ldr1");
    Inspector* inspector = f.page.workbench()->inspector();
    // The first `QSlider` in the inspector is the light slider.
    auto* slider = inspector->findChild<QSlider*>();
    QVERIFY(slider);
    QCOMPARE(slider->accessibleName(), QString("Light level"));
    auto labelTexts = [inspector] {
      QStringList texts;
      for (auto* label : inspector->findChildren<QLabel*>()) texts << label->text();
      return texts;
    };
    // The text labels are read again after each change, since their contents follow the store.
    QVERIFY(labelTexts().contains(QString::fromUtf8("10 kΩ")));
    // A drag: several positions, one undo step once the slider is let go.
    // Six decades over the slider: 0.1 lux at its left end, 100,000 lux at its right.
    slider->setSliderDown(true);
    slider->setValue(slider->maximum() / 2);  // 316 lux
    slider->setValue(slider->maximum());
    slider->setSliderDown(false);
    // After the release, the store holds the slider's last position: 100,000 lux, shown as 100 Ω.
    const Part* ldr = f.editor.state()->parts.find("ldr1");
    QCOMPARE(qRound(ldr->props.numberOr("lightLevel", 0)), 100000);
    QVERIFY(labelTexts().contains(QString::fromUtf8("100 Ω")));
    QVERIFY(labelTexts().contains("100000 lux"));
    // With the LDR at 100 Ω against 10 kΩ, the divider's midpoint at C5 reads close to the supply.
    QVERIFY(f.editor.state()->sim->voltages.at("C5") > 4.9);  // the divider follows
    // A single undo undoes the whole drag.
    f.editor.undo();
    QCOMPARE(f.editor.state()->parts.find("ldr1")->props.numberOr("lightLevel", 0), 10.0);
    // On the log scale from 0.1 lux at the left, 10 lux lies two decades in, which is 2/6 of the
    // way. That puts the slider at 333, a third of its range.
    QCOMPARE(slider->value(), 333);  // moved back to 10 lux, a third of the way
  }

  // A drawn wire is selected to bring up the wire inspector, which widens the bench's right
  // margin. Opening the monitor then takes the inspector's place.
  void wireInspectorGivesWayToTheMonitor() {
    Fixture f("/editor/new");
    f.editor.setTool("wire");
    f.editor.clickHole("A1");
    f.editor.clickHole("A6");
    // The wire tool and two clicks make one wire. Its id is read from the editor's state.
    const std::string wire = f.editor.state()->wires[0].id;
    f.editor.setTool("select");
    f.editor.select(wire);
    Workbench* bench = f.page.workbench();
    QVERIFY(bench->inspector()->isVisible());
    QCOMPARE(bench->inspector()->heading(), QString("Wire inspector"));
    // The probe readout and the guide slide aside.
    QTRY_COMPARE_WITH_TIMEOUT(bench->rightMargin(), Workbench::kWideMargin, 2000);
    // Opening the monitor through its button hides the inspector and checks the button.
    QTest::mouseClick(bench->toolbar()->monitorButton(), Qt::LeftButton);
    QVERIFY(!bench->inspector()->isVisible());
    QVERIFY(bench->monitor()->isVisible());
    QVERIFY(bench->toolbar()->monitorButton()->isChecked());
  }

  // The default sketch writes "Hello, world!" to the LCD's first line, padded to 16 characters.
  // Replacing the sketch's text reruns it, and the new text appears.
  void monitorShowsTheSketchOnTheLcd() {
    Fixture f("/editor/new");
    f.editor.placePartAt("mcu", "E10");
    f.editor.placePartAt("lcd", "E40");
    f.editor.togglePower();
    Workbench* bench = f.page.workbench();
    bench->setMonitorOpen(true);
    const QStringList lcd = bench->monitor()->lcdLines();
    // The LCD shows two lines, and the OLED four.
    QCOMPARE(lcd.size(), 2);
    QCOMPARE(lcd[0], QString("Hello, world!   "));
    QCOMPARE(bench->monitor()->oledLines().size(), 4);
    QVERIFY(bench->monitor()->editingText().startsWith("Editing: "));
    QString sketch = QString::fromStdString(defaultSketch());
    sketch.replace("Hello, world!", "Volts");
    // Setting the editor's text directly is enough to change what the LCD shows.
    bench->monitor()->sketchEditor()->setPlainText(sketch);
    QCOMPARE(bench->monitor()->lcdLines()[0].trimmed(), QString("Volts"));
  }

  // The monitor is made when first opened: from then on it hears the running bench, and its
  // own close button closes it.
  void monitorOpenedLateHearsTheRunningBench() {
    // Serial traffic is emitted straight from the live bench's signals. The monitor, made on first
    // open, must receive it, and reopening must reuse that same monitor.
    Fixture f("/editor/new");
    f.editor.placePartAt("mcu", "E10");
    const QString mcu = QString::fromStdString(*f.editor.state()->selectedId);
    Workbench* bench = f.page.workbench();
    bench->setMonitorOpen(true);
    OutputMonitor* monitor = bench->monitor();
    QVERIFY(monitor->isVisible());
    // The arguments are the MCU id, the text and, judging by the name, a time stamp.
    emit bench->live()->serialReceived(mcu, "12 34\n", 0.2);
    emit bench->live()->serialBaudChanged(mcu, 115200);
    QCOMPARE(monitor->serialMonitor()->outputText(), QString("12 34\n"));
    QVERIFY(monitor->serialMonitor()->baudNote().contains("115200"));
    QToolButton* close = nullptr;
    for (auto* button : monitor->findChildren<QToolButton*>())
      if (button->accessibleName() == "Close monitor") close = button;
    QVERIFY(close);
    close->click();
    QVERIFY(!bench->monitorOpen());
    QVERIFY(!monitor->isVisible());
    // Reopening after a close returns the same object, so no second monitor is made.
    bench->setMonitorOpen(true);
    QCOMPARE(bench->monitor(), monitor);  // made once
  }

  // The stage's signals drive the editor. A switch toggle closes the switch, a resistance drag
  // sets the selected resistor, a hole press in select mode probes, and a hover sets the hovered
  // hole.
  void operablePartsOnTheStageReachTheEditor() {
    Fixture f("/editor/new");
    QTRY_VERIFY(f.page.workbench()->stage());
    StageWidget* stage = f.page.workbench()->stage();
    f.editor.placePartAt("switch", "E10");
    const QString id = QString::fromStdString(*f.editor.state()->selectedId);
    // The toggle is addressed by part id, so it needs no selection.
    emit stage->switchToggleRequested(id);
    QVERIFY(f.editor.state()->parts.find(id.toStdString())->props.flagOr("closed", false));
    f.editor.placePartAt("resistor", "E20");
    // A drag acts on the resistor just placed, which is selected. It also sets the editor's
    // `resistorValue`.
    emit stage->resistanceDragged(470);
    QCOMPARE(f.editor.state()->selectedPart()->props.numberOr("resistance", 0), 470.0);
    QCOMPARE(f.editor.state()->resistorValue, 470.0);
    // Pointer moves that leave the value where it is record no undo steps.
    const std::size_t steps = f.editor.state()->historySize;
    // Repeating the current value records no step.
    emit stage->resistanceDragged(470);
    emit stage->resistanceDragged(470);
    QCOMPARE(f.editor.state()->historySize, steps);
    // A changed value records exactly one step.
    emit stage->resistanceDragged(480);
    QCOMPARE(f.editor.state()->historySize, steps + 1);
    emit stage->holePressed("A3");  // select tool: the probe
    QCOMPARE(f.editor.state()->probeHole, std::optional<std::string>("A3"));
    emit stage->holeHovered("B4");
    QCOMPARE(f.editor.state()->hoverHole, std::optional<std::string>("B4"));
  }

  // Fit flies the camera to frame the circuit, from the button and from the F key. F typed into a
  // text field stays a letter.
  void fitFramesTheCircuitFromTheButtonAndTheKey() {
    Fixture f("/editor/led-blink");
    QTRY_VERIFY(f.page.workbench()->stage());
    StageWidget* stage = f.page.workbench()->stage();
    const glm::dvec3 start = stage->camera().target();
    QTest::mouseClick(f.button("Fit"), Qt::LeftButton);
    // Right after the click the camera is in flight; the flight then ends away from where it
    // started.
    QVERIFY(stage->camera().flying());
    QTRY_VERIFY(!stage->camera().flying());
    QVERIFY(stage->camera().target() != start);

    // Puts the camera back to its starting view so the F key has something to do.
    stage->cameraCommand("reset-view");
    QTest::keyClick(&f.page, Qt::Key_F);
    QVERIFY(stage->camera().flying());
    QTRY_VERIFY(!stage->camera().flying());
    // Typed into a text field, F is a letter.
    stage->cameraCommand("reset-view");
    // A plain line edit parented to the page stands in as the focused text field.
    auto* field = new QLineEdit(&f.page);
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F);
    QVERIFY(!stage->camera().flying());
    QCOMPARE(field->text(), QString("f"));
  }

  // A Low quality choice in stored preferences reaches the stage when the page is shown again, and
  // its level drops to the lowest.
  void storedQualityReachesTheStage() {
    Fixture f("/editor/led-blink");
    QTRY_VERIFY(f.page.workbench()->stage());
    MemoryKeyValueStore store;
    Preferences preferences;
    preferences.renderQuality = RenderQuality::Low;
    savePreferences(store, preferences);
    // Points the app at a local store holding the saved preferences.
    f.app.storage = &store;
    f.page.showRoute(f.router.route());  // back from the settings page
    const QualityGovernor& quality = f.page.workbench()->stage()->quality();
    QCOMPARE(quality.choice(), RenderQuality::Low);
    QCOMPARE(quality.level(), kLowestQuality);
    // `store` is declared after `f`, so it is destroyed first. Clearing the pointer stops the app
    // from holding it once the store is gone.
    f.app.storage = nullptr;
  }

  // Nothing can be placed on the schematic: the palette says so rather than doing nothing.
  void paletteSaysItPlacesOnlyIn3d() {
    // In the 2D view, every palette item that arms a tool is disabled, with a tooltip saying why,
    // and a hint label appears. The 3D view enables them again.
    Fixture f("/editor/new");
    // Collects only the items whose `tool` is set, leaving out any that place nothing.
    auto placeable = [&] {
      QList<PaletteItemButton*> items;
      for (PaletteItemButton* item : f.page.palette()->itemButtons())
        if (item->item().tool) items << item;
      return items;
    };
    auto* hint = f.page.palette()->findChild<QLabel*>("placingHint");
    QVERIFY(hint && hint->isHidden());
    f.page.setViewMode(LabPage::ViewMode::TwoD);
    QVERIFY(!hint->isHidden());
    for (PaletteItemButton* item : placeable()) {
      QVERIFY(!item->isEnabled());
      QCOMPARE(item->toolTip(), QString("Switch to 3D to place parts"));
    }
    // Typing a search rebuilds the list. The new items must come up disabled too.
    f.page.palette()->searchField()->setText("re");  // items built anew stay disabled
    for (PaletteItemButton* item : placeable()) QVERIFY(!item->isEnabled());
    f.page.setViewMode(LabPage::ViewMode::ThreeD);
    QVERIFY(hint->isHidden());
    for (PaletteItemButton* item : placeable()) QVERIFY(item->isEnabled());
  }

  // Move mode goes with select. Picking a palette item leaves move mode and arms that tool, and
  // the Select button toggles between select and no tool.
  void paletteChoosesToolsAndLeavesMoveMode() {
    Fixture f("/editor/new");
    f.page.toggleMoveMode();
    QVERIFY(f.page.moveMode());
    QCOMPARE(f.editor.state()->tool, std::string("select"));
    // In move mode, the Select button is not shown as on, although the tool is select.
    QVERIFY(!f.button("Select")->property("on").toBool());
    PaletteItemButton* resistor = nullptr;
    for (auto* item : f.page.palette()->itemButtons())
      if (item->item().id == "res") resistor = item;
    QTest::mouseClick(resistor, Qt::LeftButton);
    QVERIFY(!f.page.moveMode());
    QCOMPARE(f.editor.state()->tool, std::string("resistor"));
    QVERIFY(resistor->highlighted());
    QTest::mouseClick(f.button("Select"), Qt::LeftButton);
    QCOMPARE(f.editor.state()->tool, std::string("select"));
    // A second click on Select, while select is armed, leaves no tool armed.
    QTest::mouseClick(f.button("Select"), Qt::LeftButton);
    QCOMPARE(f.editor.state()->tool, std::string("none"));
  }

  // As the width shrinks, the top bar drops controls in order: the Reset and Fit pair first, then
  // the tool buttons, then the view switch.
  void topBarFollowsTheWindowWidth() {
    Fixture f("/editor/new");
    const std::tuple<int, bool, bool, bool> cases[] = {// width, tools, Reset, view switch
                                                       {1440, true, true, true},
                                                       {1200, true, false, true},
                                                       {900, false, false, true},
                                                       {600, false, false, false}};
    // Each case resizes the page, then checks which controls are visible at that width.
    for (const auto& [width, tools, reset, view] : cases) {
      f.page.resize(width, 700);
      QCOMPARE(f.button("Select")->isVisible(), tools);
      QCOMPARE(f.button("Zoom In")->isVisible(), tools);
      QCOMPARE(f.button("Reset")->isVisible(), reset);
      QCOMPARE(f.button("Fit")->isVisible(), reset);
      QCOMPARE(f.button("View")->isVisible(), view);
    }
    // Even at 600 px the page does not show its blocked state.
    QVERIFY(!f.page.mobileBlocked());
  }

  // Picking an example creates a new project from it and opens it. The project that was open stays
  // unchanged.
  void examplesMenuOpensAnExampleAsANewProject() {
    Fixture f("/editor/led-blink");
    QMenu* menu = f.button("Examples")->menu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 8);
    // The seventh of the eight entries is "Melody".
    QAction* melody = menu->actions().at(6);
    QCOMPARE(melody->text(), QString("Melody"));
    melody->trigger();
    const std::string id = f.router.route().projectId.toStdString();
    QVERIFY(id != "led-blink");
    QCOMPARE(f.project(id).name, std::string("Melody"));
    QCOMPARE(f.page.loadedProjectId(), std::optional<std::string>(id));
    const auto& parts = f.editor.state()->parts;
    // The Melody example includes a buzzer.
    QVERIFY(std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.kind == "buzzer"; }));
    QCOMPARE(f.project("led-blink").circuit.parts.size(), std::size_t(3));  // left as it was
  }

  // The view switch swaps the 3D workbench for the schematic, and back. The schematic can be
  // exported as SVG through the dialogs, and help still closes on Escape.
  void viewSwitchTradesTheBenchForTheSchematic() {
    Fixture f("/editor/led-blink");
    QTest::mouseClick(f.button("View"), Qt::LeftButton);
    // The button's label names the view it switches to.
    QCOMPARE(f.button("View")->text(), QString("3D Lab"));
    QVERIFY(!f.page.workbench());  // the stage and its overlay are discarded
    QTRY_VERIFY(f.page.findChild<SchematicView*>());
    // The drawing can be taken into a report.
    QTemporaryDir dir;
    // The fake save dialog answers with a path in a temporary folder.
    f.dialogs.fileToSave = dir.filePath("led-blink.svg");
    QPushButton* exportButton = nullptr;
    for (auto* button : f.page.findChildren<QPushButton*>())
      if (button->text() == "Export schematic") exportButton = button;
    QVERIFY(exportButton);
    exportButton->click();
    // The page suggests "schematic.svg" as the file name.
    QCOMPARE(f.dialogs.suggestedSaveNames.last(), QString("schematic.svg"));
    QFile svg(*f.dialogs.fileToSave);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // The written file holds SVG markup.
    QVERIFY(svg.readAll().contains("<svg"));
    f.page.openHelp();  // without the bench's shortcuts, Escape still closes help
    QTest::keyClick(f.page.help()->searchField(), Qt::Key_Escape);
    QVERIFY(!f.page.help()->isOpen());
    // Switching back builds a new workbench with the monitor closed.
    QTest::mouseClick(f.button("View"), Qt::LeftButton);
    QCOMPARE(f.button("View")->text(), QString("2D View"));
    QVERIFY(f.page.workbench());
    QVERIFY(!f.page.workbench()->monitorOpen());
  }

  // Move mode, once on, is applied to each stage built afterwards, here after going to 2D and
  // back.
  void moveModeReachesEveryNewStage() {
    Fixture f("/editor/new");
    QTRY_VERIFY(f.page.workbench()->stage());
    f.page.toggleMoveMode();
    QVERIFY(f.page.workbench()->stage()->camera().moveMode());
    f.page.setViewMode(LabPage::ViewMode::TwoD);
    f.page.setViewMode(LabPage::ViewMode::ThreeD);
    QVERIFY(f.button("Move")->isChecked());
    QTRY_VERIFY(f.page.workbench()->stage());
    QVERIFY(f.page.workbench()->stage()->camera().moveMode());
  }

  // The opening bench has a link to the schematic. A bench that reports failure is removed, and
  // the next switch to 3D builds a new one.
  void openingBenchOffersTheSchematicAndAFailedBenchIsTriedAgain() {
    Fixture f("/editor/led-blink");
    auto* link = f.page.workbench()->findChild<QToolButton*>("switchTo2d");
    QVERIFY(link);
    QCOMPARE(link->text(), QString("Switch to 2D schematic"));
    link->click();
    QTRY_VERIFY(f.page.viewMode() == LabPage::ViewMode::TwoD);
    QVERIFY(!f.page.workbench());
    f.page.setViewMode(LabPage::ViewMode::ThreeD);
    // Emitting `failed` stands for a stage that could not start OpenGL.
    emit f.page.workbench()->failed("no OpenGL");
    QTRY_VERIFY(!f.page.workbench());
    f.page.setViewMode(LabPage::ViewMode::TwoD);
    // Going through 2D and back to 3D tries the bench again.
    f.page.setViewMode(LabPage::ViewMode::ThreeD);
    QVERIFY(f.page.workbench());
  }

  // When the bench fails, the page shows the schematic in its fallback mode, and the top bar keeps
  // working.
  void aFailedBenchGivesWayToTheFallbackDrawing() {
    Fixture f("/editor/led-blink");
    emit f.page.workbench()->failed("no OpenGL");
    QTRY_VERIFY(!f.page.workbench());
    auto* fallback = f.page.findChild<SchematicView*>();
    QVERIFY(fallback);
    QCOMPARE(fallback->mode(), SchematicView::Mode::Fallback);
    QVERIFY(fallback->isVisible());
    // The rest of the page keeps working.
    QTest::mouseClick(f.page.topBarControl("Run Simulation"), Qt::LeftButton);
    QCOMPARE(f.router.path(), QString("/results/led-blink"));
  }

  // Projects hole E10 through the camera's starting view onto a 1000 × 700 surface, then asks
  // `projectDrop` to map that point back to a hole.
  void dropLandsWhereTheInitialViewShowsAHole() {
    const Board& board = Board::forPreset("standard-830");
    const QSizeF surface(1000, 700);
    const OrbitCamera initial;
    const Vec3 hole = board.holePosition("E10");
    // The hole is taken at height 0.34 and passed through the projection and view matrices into
    // clip space.
    glm::dvec4 clip = glm::dmat4(initial.projectionMatrix(surface.width() / surface.height())) *
                      glm::dmat4(initial.viewMatrix()) * glm::dvec4(hole.x, 0.34, hole.z, 1);
    // Dividing by w gives device coordinates from −1 to 1.
    clip /= clip.w;
    // These map to pixels with y flipped: x = (x + 1) / 2 · width, y = (1 − y) / 2 · height.
    // Device (0, 0) lands at (500, 350).
    const QPointF at((clip.x + 1) / 2 * surface.width(), (1 - clip.y) / 2 * surface.height());
    QCOMPARE(projectDrop(board, surface, at), std::optional<std::string>("E10"));
    // A point near the top-left corner looks above the board, so nothing is hit.
    QCOMPARE(projectDrop(board, surface, QPointF(5, 5)), std::nullopt);  // above the horizon
  }

  // The help search filters topics without regard to case, the open topic can be closed, and
  // Escape closes help. Reopening clears the search and opens the first topic again.
  void helpFiltersTopicsAndRemembersThePlace() {
    Fixture f("/editor/new");
    f.page.openHelp();
    HelpWindow* help = f.page.help();
    QCOMPARE(help->shownTopics().size(), 8);
    // Topic 0 is open when help first opens; −1 means none is open.
    QCOMPARE(help->openTopic(), 0);
    help->searchField()->setText("POWER");
    QCOMPARE(help->shownTopics(), QStringList{"Power and Ground"});
    help->toggleTopic(0);
    QCOMPARE(help->openTopic(), -1);
    help->searchField()->setText("zzz");
    QVERIFY(help->shownTopics().isEmpty());
    // Escape in the search field closes the whole help window.
    QTest::keyClick(help->searchField(), Qt::Key_Escape);
    QVERIFY(!help->isOpen());
    f.page.openHelp();
    QCOMPARE(help->searchField()->text(), QString());
    QCOMPARE(help->openTopic(), 0);
  }

  // The help lists every key of the program's one table, the lab's own and the pages'.
  void helpShowsTheWholeShortcutTable() {
    // The visible key caps under "Keyboard Shortcuts" must match `shortcutTable()`, key for key
    // and in order. The table must include the lab's keys.
    Fixture f("/editor/new");
    f.page.openHelp();
    HelpWindow* help = f.page.help();
    // `indexOf` returns a `qsizetype`; `toggleTopic` takes an int.
    help->toggleTopic(static_cast<int>(help->shownTopics().indexOf("Keyboard Shortcuts")));
    // Events are processed so the opened topic's key caps are laid out and visible.
    QCoreApplication::processEvents();
    QStringList caps;
    for (QLabel* cap : help->findChildren<QLabel*>("keyCap"))
      if (cap->isVisible()) caps << cap->text();
    QStringList table;
    for (const Shortcut& shortcut : shortcutTable()) table << shortcut.keys;
    QCOMPARE(caps, table);
    for (const char* key : {"V", "S", "F", "Esc", "Delete", "Ctrl + Z", "Ctrl + Y", "O", "/"})
      QVERIFY2(table.contains(key), key);
  }

  // With the LED's anode and cathode swapped, checks report one "reversed" problem. Clicking it
  // selects the LED and marks its holes, and its fix swaps the pins as one undo step.
  void checksPointAtAReversedLedAndMendItInOneUndo() {
    Fixture f("/editor/new");
    CircuitRecord circuit;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
    // The resistor's lead in C10 meets the LED's cathode in column 10.
    circuit.parts.push_back({"r1", "resistor", {{"a", "C8"}, {"b", "C10"}}, {}});
    circuit.parts.push_back({"d1", "led", {{"a", "F10"}, {"k", "E10"}}, {}});
    // The wires run the positive rail to A8 and J10 to the negative rail, so column 10 (rows F–J)
    // holds the anode side.
    circuit.wires.push_back({"w1", "tp3", "A8", "red"});
    circuit.wires.push_back({"w2", "J10", "tn3", "black"});
    f.editor.loadCircuit(circuit);
    f.editor.togglePower();
    Workbench* bench = f.page.workbench();
    ChecksButton* button = bench->toolbar()->checksButton();
    QCOMPARE(button->count(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(bench->checks()->isVisible());
    QWidget* row = bench->checks()->row(0);
    QCOMPARE(row->property("code").toString(), QString("reversed"));

    // Clicks inside the row's text, away from its fix button.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(f.editor.state()->selectedId, std::optional<std::string>("d1"));
    QCOMPARE(bench->markedHoles(), (std::vector<std::string>{"F10", "E10"}));
    QTRY_VERIFY(bench->stage());
    // The marks reach the stage as hole tints.
    const auto& tints = bench->stage()->stage().input().holeTints;  // marks are hole tints
    QVERIFY(tints.count("F10") && tints.count("E10"));

    const std::size_t steps = f.editor.state()->historySize;
    // The fix puts the anode in E10, clears the check and the marks, and adds exactly one history
    // step.
    QTest::mouseClick(row->findChild<QPushButton*>("checkFix"), Qt::LeftButton);
    QCOMPARE(f.editor.state()->parts.find("d1")->pins.hole("a"), std::string("E10"));
    QCOMPARE(button->count(), 0);
    QVERIFY(bench->markedHoles().empty());
    QCOMPARE(f.editor.state()->historySize, steps + 1);
    // Ctrl+Z on the page restores F10 and the reported problem.
    QTest::keyClick(&f.page, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.editor.state()->parts.find("d1")->pins.hole("a"), std::string("F10"));
    QCOMPARE(button->count(), 1);
  }

  // Two equal resistors in series divide the supply, so column 8 reads 2.500 V. Turning voltages
  // on with V tints the strips in use, hovering lights up one net, and the probe keeps its net
  // lit.
  void voltagesTintTheStripsAndTheHoveredNetLightsUp() {
    Fixture f("/editor/new");
    CircuitRecord circuit;
    circuit.psuPositive = "tp1";
    circuit.psuNegative = "tn1";
    // r1 spans columns 5 to 8 and r2 spans 8 to 11. The wires feed column 5 from the positive rail
    // and drain column 11 into the negative one.
    circuit.parts.push_back({"r1", "resistor", {{"a", "E5"}, {"b", "E8"}}, {}});
    circuit.parts.push_back({"r2", "resistor", {{"a", "A8"}, {"b", "A11"}}, {}});
    circuit.wires.push_back({"w1", "tp3", "A5", "red"});
    circuit.wires.push_back({"w2", "E11", "tn3", "black"});
    f.editor.loadCircuit(circuit);
    f.editor.togglePower();
    Workbench* bench = f.page.workbench();
    // With voltages hidden, there are no strips and no tints.
    QVERIFY(bench->overlay().strips.empty());
    QTRY_VERIFY(bench->stage());
    const Stage& stage = bench->stage()->stage();
    QVERIFY(stage.input().holeTints.empty());
    QTest::keyClick(&f.page, Qt::Key_V);
    QVERIFY(bench->voltagesShown());
    QVERIFY(bench->legend()->isVisible());
    QVERIFY(bench->toolbar()->voltagesButton()->isChecked());
    QVERIFY(!bench->overlay().strips.empty());

    f.editor.setHover("C8");
    const auto& net = bench->overlay().netHoles;
    // The hovered net is column 8, rows A–E: five holes, including A8.
    QCOMPARE(net.size(), std::size_t(5));
    QVERIFY(std::find(net.begin(), net.end(), "A8") != net.end());
    QCOMPARE(bench->legend()->hoverText(), QString::fromUtf8("C8 · 2.500 V"));
    // The strips in use and the hovered net reach the stage as hole tints.
    const auto& tints = stage.input().holeTints;
    // The hovered net takes the cyan highlight. B5, on the supply's strip, takes the top of the
    // voltage scale, and unused column 30 is not tinted.
    QCOMPARE(tints.at("C8").color, colorFromHex("#22d3ee"));
    QCOMPARE(tints.at("B5").color, voltageScaleColor(1));
    QVERIFY(!tints.count("C30"));

    QTest::keyClick(&f.page, Qt::Key_V);
    QVERIFY(!bench->voltagesShown());
    QVERIFY(bench->overlay().strips.empty());
    QVERIFY(!bench->legend()->isVisible());
    // With voltages hidden again, only the five holes of the hovered net stay tinted.
    QCOMPARE(stage.input().holeTints.size(), std::size_t(5));  // the net alone

    // The probe names the net it reads; its net stays lit once the pointer has gone.
    f.editor.setTool("select");
    // A click in select mode probes B8. The hover is cleared afterwards to show that the probe
    // keeps the net lit.
    f.editor.clickHole("B8");
    f.editor.setHover(std::nullopt);
    QCOMPARE(bench->probe()->netText(), QString::fromUtf8("Net: column 8, rows A–E · 2.5 V"));
    QCOMPARE(bench->overlay().netHoles.size(), std::size_t(5));
    // With the power off, the probe reports the net as not reached.
    f.editor.togglePower();
    QCOMPARE(bench->probe()->netText(), QString::fromUtf8("Net: column 8, rows A–E · not reached"));
  }

  // With the scope, the voltage key and the guide all open, no two visible panels may overlap.
  // This is checked at the smallest bench size and at a roomy one.
  void benchPanelsStackInsteadOfCoveringEachOther() {
    Fixture f("/editor/new");
    Workbench* bench = f.page.workbench();
    f.editor.placePartAt("resistor", "E10");
    f.editor.placePartAt("led", "E20");
    f.editor.setTool("resistor");  // the guide card shows
    QTest::keyClick(bench, Qt::Key_V);
    // V shows the voltage key and S opens the scope. With the resistor tool armed, the guide card
    // is showing too.
    QTest::keyClick(bench, Qt::Key_S);
    // The smallest bench the window allows, then a roomy one.
    for (const QSize size : {QSize(880, 560), QSize(1440, 852)}) {
      f.page.resize(size);
      // Waits until the bench has a height after the resize before reading panel geometry.
      QTRY_COMPARE(bench->size().height() > 0, true);
      QList<QWidget*> shown;
      for (QWidget* panel : {static_cast<QWidget*>(bench->scope()),
                             static_cast<QWidget*>(bench->legend()),
                             static_cast<QWidget*>(bench->guide()),
                             static_cast<QWidget*>(bench->checks())})
        if (panel->isVisible()) shown << panel;
      QVERIFY2(shown.size() >= 3, "the scope, the voltage key and the guide are open");
      // Checks each pair of visible panels. A failure names the two widget classes that overlap.
      for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j)
          QVERIFY2(!shown[i]->geometry().intersects(shown[j]->geometry()),
                   qPrintable(shown[i]->metaObject()->className() + QString(" covers ") +
                              shown[j]->metaObject()->className()));
    }
  }

  // The scope opens and closes from its button and from S. An S typed into a text field does not
  // open it. A probed hole can be added to the scope once, and adding it starts a plot run.
  void scopeOpensWithItsButtonAndSAndTakesProbedHoles() {
    Fixture f("/editor/new");
    Workbench* bench = f.page.workbench();
    QVERIFY(!bench->scopeOpen());
    QTest::keyClick(bench, Qt::Key_S);
    QVERIFY(bench->scopeOpen());
    QVERIFY(bench->scope()->isVisible());
    QVERIFY(bench->toolbar()->scopeButton()->isChecked());
    QTest::mouseClick(bench->toolbar()->scopeButton(), Qt::LeftButton);
    QVERIFY(!bench->scopeOpen());
    QVERIFY(!bench->scope()->isVisible());

    f.editor.placePartAt("resistor", "E10");
    auto* label = bench->inspector()->findChild<QLineEdit*>();
    QVERIFY(label);
    // With focus in the label field, S goes into the text.
    QTest::keyClick(label, Qt::Key_S);  // typed, not a shortcut
    QVERIFY(!bench->scopeOpen());

    f.editor.setTool("select");
    f.editor.clickHole("A10");
    QTRY_VERIFY(bench->probe()->isVisible());
    // Adding the probed hole opens the scope with that hole on it.
    QTest::mouseClick(bench->probe()->addToScopeButton(), Qt::LeftButton);
    QVERIFY(bench->scopeOpen());
    QCOMPARE(bench->scope()->probes(), std::vector<std::string>{"A10"});
    // The add button stays disabled while the probed hole is already on the scope, and is enabled
    // for a hole that is not.
    QVERIFY(!bench->probe()->addToScopeButton()->isEnabled());  // already on the scope
    f.editor.clickHole("B10");
    QTRY_VERIFY(bench->probe()->addToScopeButton()->isEnabled());
    f.editor.clickHole("A10");
    QTRY_VERIFY(!bench->probe()->addToScopeButton()->isEnabled());
    bench->scope()->removeProbe("A10");
    // Removing the hole from the scope enables the button again.
    QVERIFY(bench->probe()->addToScopeButton()->isEnabled());
    bench->scope()->addProbe("A10");
    // Re-adding the hole gives the plot a run whose first probe is A10.
    QTRY_VERIFY(bench->scope()->plot()->run());
    QCOMPARE(bench->scope()->plot()->run()->probes.front().hole, std::string("A10"));
  }
};

// `QTEST_MAIN` makes the application object and runs every private slot. The `.moc` include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(LabPageTest)
#include "lab_page_test.moc"
