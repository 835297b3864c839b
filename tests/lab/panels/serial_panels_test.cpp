// SPDX-License-Identifier: GPL-3.0-or-later
// The output monitor's serial tabs and their wiring to a running bench: bytes as they arrive,
// timestamps, line endings sent, the rate note, plotted series; and the sketch editor's builds:
// errors on their lines, the status line, the kept build, a missing toolchain.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include "editor/editor_store.h"
#include "firmware/toolchain.h"
#include "lab/panels/bench_serial_wiring.h"
#include "lab/panels/output_monitor.h"
#include "lab/panels/serial_monitor.h"
#include "lab/panels/serial_plotter.h"
#include "lab/panels/sketch_editor.h"

using namespace vw;
using namespace vw::lab;

namespace {

// The running bench as the lab sees it: serial signals and the slot that takes bytes in.
class FakeBench : public QObject {
  Q_OBJECT

 public:
  // Every byte the panels send to the bench is appended here, so a test can compare the whole sent
  // stream in one check.
  QByteArray received;

 signals:
  // The part id says which microcontroller the bytes came from; the wiring test sends ids of both
  // a shown and an unshown part and expects only the shown one's bytes to reach the tabs.
  void serialReceived(const QString& partId, const QByteArray& bytes, double simSeconds);
  void serialBaudChanged(const QString& partId, int baud);
  void firmwareLoaded(const QString& partId, bool running, const QString& message);

 public slots:
  // Appends rather than replaces, so two sends would show up as their concatenation.
  void sendSerial(const QByteArray& bytes) { received += bytes; }
};

// Each call of the returned factory makes a fresh builder over the test build cache and the
// bundled libraries; with withToolchain false it passes no toolchain at all, so the
// missing-toolchain path can be reached on any machine.
SketchBuildRunner::MakeBuilder testBuilder(bool withToolchain = true) {
  return [withToolchain] {
    return std::make_unique<firmware::SketchBuilder>(
        firmware::SketchBuildOptions{VOLTWRIGHT_BUILD_CACHE, firmware::bundledLibrariesDir()},
        withToolchain ? firmware::findToolchain() : std::nullopt);
  };
}

// Waits for the editor's build of its current text to be reported.
bool waitForBuild(SketchEditor& editor) {
  // The spy records only signals emitted after it exists, so callers set the new text first and
  // then wait; a build reported before this line is not seen.
  QSignalSpy finished(&editor.runner(), &SketchBuildRunner::buildFinished);
  // Waits up to 60 seconds and returns false on timeout, which callers turn into a failure through
  // QVERIFY.
  return finished.wait(60000);
}

// Compiles cleanly; the build tests use it as the last good build that broken text falls back to.
const char* kGoodSketch = "void setup() {\n  pinMode(13, OUTPUT);\n}\n\nvoid loop() {}\n";
// A call of nothing on line 3, and a string constant taken as char* on line 2 for a warning.
const char* kBrokenSketch =
    "void setup() {\n  char* name = \"led\";\n  nowhere(13);\n}\n\nvoid loop() {}\n";

}  // namespace

class SerialPanelsTest : public QObject {
  Q_OBJECT

 private slots:
  // Trace: "51" then "1\r\n5" gives "511\n5", so chunks join with no break and CR LF becomes one
  // newline. With timestamps, "ab\r\ncd" at 1.5 stamps both lines it starts; "e\nf" at 2.25
  // continues the open line "cd" unstamped and stamps only "f", so each stamp carries the time of
  // the chunk where its line began, with three decimals.
  void bytesArriveAsTextWithTimestampsAtLineStarts() {
    SerialMonitor monitor;
    monitor.appendSerial("51", 0.1);
    monitor.appendSerial("1\r\n5", 0.2);
    QCOMPARE(monitor.outputText(), QString("511\n5"));
    monitor.clear();
    monitor.setTimestamps(true);
    monitor.appendSerial("ab\r\ncd", 1.5);
    monitor.appendSerial("e\nf", 2.25);
    QCOMPARE(monitor.outputText(),
             QString("[1.500 s] ab\n[1.500 s] cde\n[2.250 s] f"));
  }

  // Autoscroll is on by default: after 200 lines the bar sits at its maximum. Once it is off, a
  // bar put at 10 stays at 10 through another 200 lines.
  void withoutAutoscrollTheViewStaysWhereItWas() {
    SerialMonitor monitor;
    monitor.resize(300, 200);
    monitor.show();
    QByteArray many;
    for (int i = 0; i < 200; ++i) many += QByteArray::number(i) + "\n";
    monitor.appendSerial(many, 0);
    QScrollBar* bar = monitor.output()->verticalScrollBar();
    QCOMPARE(bar->value(), bar->maximum());
    monitor.setAutoscroll(false);
    bar->setValue(10);
    monitor.appendSerial(many, 1);
    QCOMPARE(bar->value(), 10);
  }

  void theInputLineIsSentWithTheChosenEnding() {
    // Each ending paired with the bytes expected when the input line holds "go".
    const std::pair<SerialMonitor::LineEnding, QByteArray> cases[] = {
        {SerialMonitor::LineEnding::None, "go"},
        {SerialMonitor::LineEnding::Newline, "go\n"},
        {SerialMonitor::LineEnding::CarriageReturn, "go\r"},
        {SerialMonitor::LineEnding::Both, "go\r\n"},
    };
    for (const auto& [ending, bytes] : cases) {
      // A fresh monitor and spy per case, so each count sees only that case's emission.
      SerialMonitor monitor;
      QSignalSpy sent(&monitor, &SerialMonitor::sendRequested);
      monitor.setLineEnding(ending);
      monitor.inputLine()->setText("go");
      // Return in the input line sends: one emission whose first argument is the text plus the
      // ending, and the field is left empty.
      QTest::keyClick(monitor.inputLine(), Qt::Key_Return);
      QCOMPARE(sent.size(), 1);
      QCOMPARE(sent.front().front().toByteArray(), bytes);
      QVERIFY(monitor.inputLine()->text().isEmpty());
    }
    SerialMonitor monitor;
    QSignalSpy sent(&monitor, &SerialMonitor::sendRequested);
    monitor.setLineEnding(SerialMonitor::LineEnding::None);
    // With an empty input line and no ending there are no bytes, and send() emits nothing.
    monitor.send();
    QCOMPARE(sent.size(), 0);  // nothing to send
  }

  // The note appears only while the sketch's rate is known and differs from the monitor's. Trace:
  // sketch 115200 against the default 9600 names both rates; setting the monitor to 115200 clears
  // it; a sketch rate of 0 also clears it.
  void aSketchRateOtherThanTheMonitorsIsNoted() {
    SerialMonitor monitor;
    QVERIFY(monitor.baudNote().isEmpty());
    monitor.setSketchBaud(115200);
    QVERIFY(monitor.baudNote().contains("Serial.begin(115200)"));
    QVERIFY(monitor.baudNote().contains("9600"));
    monitor.setMonitorBaud(115200);
    QVERIFY(monitor.baudNote().isEmpty());
    monitor.setSketchBaud(0);  // a new run, no Serial.begin yet
    QVERIFY(monitor.baudNote().isEmpty());
  }

  // Trace: "temp:20 hum:40" at 0.1 makes two labelled series. "temp:21 hu" at 0.2 and "m:41\r\n"
  // at 0.3 form one line, so hum's second point is 41 at 0.2. "not numbers" adds nothing. Eight
  // unlabelled values fill only the six free slots up to the cap of eight, named by position, so
  // slot 7 is "value 6" and the last two values are dropped.
  void plotterKeepsSeriesByLabelUpToEight() {
    SerialPlotter plotter;
    plotter.appendSerial("temp:20 hum:40\n", 0.1);
    plotter.appendSerial("temp:21 hu", 0.2);
    plotter.appendSerial("m:41\r\nnot numbers\n", 0.3);
    QCOMPARE(plotter.series().size(), std::size_t(2));
    QCOMPARE(plotter.series()[0].label, QString("temp"));
    QCOMPARE(plotter.series()[1].points.size(), std::size_t(2));
    QCOMPARE(plotter.series()[1].points.back().value, 41.0);
    QCOMPARE(plotter.series()[1].points.back().time, 0.2);  // when the line began
    plotter.appendSerial("1 2 3 4 5 6 7 8\n", 0.4);
    QCOMPARE(plotter.series().size(), std::size_t(8));
    QCOMPARE(plotter.series()[7].label, QString("value 6"));
    plotter.resize(320, 240);
    // Painting into an offscreen image exercises the legend and eight lines; only that it
    // completes is checked.
    QImage image(plotter.size(), QImage::Format_ARGB32);
    plotter.render(&image);  // draws the legend and the lines without trouble
    plotter.clear();
    QVERIFY(plotter.series().empty());
  }

  // Two microcontrollers: the monitor shows the first, m1, with three tabs, and testBuilder(false)
  // keeps any real build out of this test. The wiring forwards serial bytes, rate changes and
  // firmware notes for m1 only; m2's are ignored.
  void theBenchReachesOnlyTheShownMicrocontrollersTabs() {
    EditorStore editor;
    CircuitRecord circuit;
    circuit.parts.push_back(Part{"m1", "mcu", {}, {{"code", std::string("void setup(){}\n")}}});
    circuit.parts.push_back(Part{"m2", "mcu", {}, {{"code", std::string("void loop(){}\n")}}});
    editor.loadCircuit(circuit);
    OutputMonitor monitor(editor, nullptr, testBuilder(false));
    monitor.showState(*editor.state());
    QCOMPARE(monitor.mcuId(), std::string("m1"));
    QCOMPARE(monitor.tabs()->count(), 3);

    FakeBench bench;
    connectBenchSerial(&bench, &monitor);
    emit bench.serialReceived("m2", "other\n", 0.1);
    emit bench.serialReceived("m1", "12 34\n", 0.2);
    emit bench.serialBaudChanged("m2", 300);
    emit bench.serialBaudChanged("m1", 115200);
    QCOMPARE(monitor.serialMonitor()->outputText(), QString("12 34\n"));
    // "12 34" has two unlabelled values, so the plotter holds two series.
    QCOMPARE(monitor.serialPlotter()->series().size(), std::size_t(2));
    QVERIFY(monitor.serialMonitor()->baudNote().contains("115200"));
    monitor.serialMonitor()->inputLine()->setText("hi");
    monitor.serialMonitor()->send();
    // The default line ending appends "\n" to what is sent.
    QCOMPARE(bench.received, QByteArray("hi\n"));
    emit bench.firmwareLoaded("m2", false, "The firmware did not load: m2's");
    QVERIFY(!monitor.sketchPanel()->noteText().contains("m2's"));
    emit bench.firmwareLoaded("m1", false, "The firmware did not load: too big");
    QCOMPARE(monitor.sketchPanel()->noteText(), QString("The firmware did not load: too big"));
  }

  // The bench may put a build onto the chip before the editor's own build of the same text
  // has ended: the editor tells of it once it has told of the build.
  void theChipTakingTheBuildIsToldAfterTheBuild() {
    // Skipped rather than failed where no AVR toolchain is found.
    if (!firmware::findToolchain()) QSKIP("the AVR toolchain is not installed");
    SketchEditor editor(testBuilder());
    editor.codeView()->setPlainText(kGoodSketch);
    // The load report arrives while the build is still pending: the note stays empty until the
    // build finishes, then shows the report.
    editor.showFirmwareLoaded(true, "The new firmware is running.");
    QVERIFY(editor.noteText().isEmpty());
    QVERIFY(waitForBuild(editor));
    QCOMPARE(editor.noteText(), QString("The new firmware is running."));
    editor.codeView()->setPlainText(kBrokenSketch);
    QVERIFY(waitForBuild(editor));
    // After a failed build of broken text the note falls back to the last good build instead of
    // the earlier load message.
    QCOMPARE(editor.noteText(), QString("The chip keeps running its last good build."));
  }

  // With no toolchain the note carries kToolchainMissing, and the message list stays hidden
  // because no compiler messages exist.
  void withoutToolchainTheEditorSaysWhatToInstall() {
    SketchEditor editor(testBuilder(false));
    editor.codeView()->setPlainText(kGoodSketch);
    QVERIFY(waitForBuild(editor));
    QCOMPARE(editor.noteText(), QString(firmware::kToolchainMissing));
    QVERIFY(editor.messageList()->isHidden());
  }

  void aCompileErrorIsMarkedOnItsLineAndListed() {
    if (!firmware::findToolchain()) QSKIP("the AVR toolchain is not installed");
    SketchEditor editor(testBuilder());
    editor.resize(360, 400);
    editor.codeView()->setPlainText(kGoodSketch);
    QVERIFY(waitForBuild(editor));
    QVERIFY2(editor.statusText().startsWith("Built in "), qPrintable(editor.statusText()));
    QVERIFY(editor.statusText().contains("bytes ("));
    QVERIFY(editor.noteText().isEmpty());

    editor.codeView()->setPlainText(kBrokenSketch);
    QVERIFY(waitForBuild(editor));
    QCOMPARE(editor.statusText(), QString("1 error, 1 warning"));
    QCOMPARE(editor.noteText(), QString("The chip keeps running its last good build."));
    // markAt counts lines from 1, whereas blockNumber below counts blocks from 0.
    QCOMPARE(editor.codeView()->markAt(3), QString("error"));
    QCOMPARE(editor.codeView()->markAt(2), QString("warning"));
    QCOMPARE(editor.codeView()->markAt(1), QString());
    const auto underlines = editor.codeView()->extraSelections();
    QVERIFY(std::any_of(underlines.begin(), underlines.end(), [](const auto& s) {
      return s.cursor.selectedText() == "nowhere" &&
             s.format.underlineStyle() == QTextCharFormat::WaveUnderline;
    }));

    QListWidget* list = editor.messageList();
    QCOMPARE(list->count(), 2);
    QListWidgetItem* error = list->findItems("Line 3", Qt::MatchStartsWith).value(0);
    QVERIFY(error);
    QVERIFY(error->text().contains("nowhere"));
    emit list->itemClicked(error);
    QCOMPARE(editor.codeView()->textCursor().blockNumber(), 2);
    QCOMPARE(editor.codeView()->textCursor().positionInBlock(), 12);  // where the compiler said
    // From the keyboard: Enter on the warning goes to line 2.
    list->setCurrentItem(list->findItems("Line 2", Qt::MatchStartsWith).value(0));
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(editor.codeView()->textCursor().blockNumber(), 1);
  }

  // The first text builds at once. The spy is attached after that build, so it counts only later
  // starts: three quick edits start nothing right away and exactly one build after the quiet time.
  void editsWithinTheQuietTimeMakeOneBuild() {
    SketchEditor editor(testBuilder(false));
    editor.codeView()->setPlainText("void setup() {}\n");  // the first text builds at once
    QVERIFY(waitForBuild(editor));
    QSignalSpy started(&editor.runner(), &SketchBuildRunner::buildStarted);
    for (const char* text : {"void setup() {}\nvoid", "void setup() {}\nvoid loop", "done"})
      editor.codeView()->setPlainText(text);
    QCOMPARE(started.size(), 0);
    QVERIFY(waitForBuild(editor));
    QCOMPARE(started.size(), 1);
  }

  // With no earlier good build to keep, a failed first build leaves the chip running nothing.
  void aFailedFirstBuildSaysTheChipRunsNothing() {
    if (!firmware::findToolchain()) QSKIP("the AVR toolchain is not installed");
    SketchEditor editor(testBuilder());
    editor.codeView()->setPlainText(kBrokenSketch);
    QVERIFY(waitForBuild(editor));
    QCOMPARE(editor.noteText(), QString("The chip runs nothing until the sketch builds."));
  }
};

QTEST_MAIN(SerialPanelsTest)
#include "serial_panels_test.moc"
