// SPDX-License-Identifier: GPL-3.0-or-later
// The scope panel: its probes, the worker's runs (newest wins), the plot's readout, zoom and
// pan, and the CSV and PNG exports.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "editor/editor_store.h"
#include "lab/panels/scope_panel.h"
#include "lab/panels/scope_plot.h"

using namespace vw;
using namespace vw::lab;

namespace {

// 10 kΩ from the positive rail to column 10 and a capacitor from there to the negative rail,
// powered, as the editor holds it.
EditorState rcState(double farads = 1e-4, bool withCapacitor = true) {
  // The supply is tied to tp1 and tn1. The resistor's b lead at E10 and the capacitor's a lead at
  // A10 share column 10.
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back(
      Part{"r", "resistor", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 10000.0}}});
  if (withCapacitor)
    circuit.parts.push_back(
        Part{"c", "capacitor", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", farads}}});
  EditorStore editor;
  editor.loadCircuit(circuit);
  // Power is switched on after loading, so the returned copy of the state is a powered circuit.
  editor.togglePower();
  return *editor.state();
}

}  // namespace

// Uses ScopePanel and ScopePlot directly. Panel runs finish on a worker, so results are awaited
// with QTRY_VERIFY.
class ScopeTest : public QObject {
  Q_OBJECT

 private slots:
  // The note is empty unless the run was truncated. It then gives the last time sample in
  // engineering units: 2.55 s, or 3e-4 as 300 µs.
  void aRunThatItsStepBudgetEndedSaysWhere() {
    TransientResult run;
    run.time = {0, 1.2, 2.55};
    QCOMPARE(ScopePanel::stoppedNote(run), QString());
    run.truncated = true;
    QCOMPARE(ScopePanel::stoppedNote(run), QString("stopped at 2.55 s: step budget"));
    run.time = {0, 3e-4};
    QCOMPARE(ScopePanel::stoppedNote(run), QString("stopped at 300 µs: step budget"));
  }

  // Duplicate and empty holes are refused. After E10 and three more, kMostProbes is reached and
  // E14 is refused. The remove button is found by its accessible name, and the remaining probes
  // keep their order.
  void probesAreAddedUpToFourAndRemovedWithTheirCross() {
    ScopePanel scope;
    QVERIFY(scope.addProbe("E10"));
    QVERIFY(!scope.addProbe("E10"));
    QVERIFY(!scope.addProbe(""));
    for (const char* hole : {"E11", "E12", "E13"}) QVERIFY(scope.addProbe(hole));
    QVERIFY(!scope.addProbe("E14"));
    QCOMPARE(scope.probes().size(), ScopePanel::kMostProbes);
    QToolButton* cross = nullptr;
    for (auto* b : scope.findChildren<QToolButton*>())
      if (b->accessibleName() == "Remove E11 from scope") cross = b;
    QVERIFY(cross);
    cross->click();
    QCOMPARE(scope.probes(), (std::vector<std::string>{"E10", "E12", "E13"}));
  }

  // With no user choice, showState adds each capacitor lead that is not on a rail. Removing that
  // probe counts as a choice, so later states add nothing and the hint label shows. forgetProbes
  // brings back the automatic pick. A circuit without a capacitor gets no probes.
  void untilTheUserPicksProbesEachCapacitorsChargingLeadIsShown() {
    ScopePanel scope;
    scope.resize(700, 300);
    scope.show();
    scope.showState(rcState());
    // The capacitor's lead off the negative rail, with its cross like any probe.
    QCOMPARE(scope.probes(), (std::vector<std::string>{"A10"}));
    // The run completes on the worker, so the test waits until computing ends and a run exists.
    QTRY_VERIFY(!scope.computing() && scope.plot()->run());
    QCOMPARE(scope.plot()->run()->probes.at(0).hole, std::string("A10"));
    const auto hint = [&] {
      for (auto* label : scope.findChildren<QLabel*>())
        if (label->text().startsWith("Probe a hole")) return true;
      return false;
    };
    QVERIFY(!hint());
    scope.removeProbe("A10");  // now the user's choice: none, and the hint stays after runs
    scope.showState(rcState(1e-5));
    QVERIFY(scope.probes().empty());
    QTRY_VERIFY(!scope.computing() && scope.plot()->run()->probes.empty());
    QVERIFY(hint());
    scope.forgetProbes();  // another project: its capacitors again
    QCOMPARE(scope.probes(), (std::vector<std::string>{"A10"}));

    ScopePanel fresh;
    fresh.showState(rcState(1e-4, false));
    QVERIFY(fresh.probes().empty());
  }

  // Two states are sent back to back, and only the second one's result may land. τ = 10 kΩ × 10 µF
  // = 0.1 s, so the run stops at 5τ = 0.5 s. E10 ends near 5(1 − e⁻⁵) ≈ 4.966 V, and the view end
  // follows the run's stop.
  void followsTheCircuitOnAWorkerAndKeepsTheNewestRun() {
    ScopePanel scope;
    scope.resize(700, 300);
    scope.show();
    scope.addProbe("E10");
    const EditorState newest = rcState(1e-5);
    scope.showState(rcState(1e-4));
    scope.showState(newest);  // a change while computing replaces the stale run
    QTRY_VERIFY(!scope.computing() && scope.plot()->run());
    const TransientResult& run = *scope.plot()->run();
    QCOMPARE(run.stop, 0.5);  // five times 10 kΩ × 10 µF
    QCOMPARE(run.probes.size(), std::size_t{1});
    QCOMPARE(run.probes[0].hole, std::string("E10"));
    QVERIFY(qAbs(run.probes[0].volts.back() - 5 * (1 - std::exp(-5.0))) < 5e-3);
    QCOMPARE(scope.plot()->viewEnd(), 0.5);

    // The same circuit again starts nothing; the readout follows the time under the pointer.
    scope.showState(newest);
    QVERIFY(!scope.computing());
    const QString readout = scope.plot()->readoutAt(0.1);
    QVERIFY2(readout.startsWith(QString::fromUtf8("t = 100 ms · E10 ")), qPrintable(readout));
    QVERIFY2(readout.contains(" V · I "), qPrintable(readout));
  }

  // Without a capacitor the run has two time samples and is set before showState returns, with no
  // worker pending.
  void circuitsWithoutDynamicsShowFlatLinesAtOnce() {
    ScopePanel scope;
    scope.show();
    scope.showState(rcState(1e-4, false));  // the resistor alone, nothing charges
    QVERIFY(scope.plot()->run());  // no waiting: computed in place
    QCOMPARE(scope.plot()->run()->time.size(), std::size_t{2});
    QVERIFY(!scope.computing());
  }

  // The default 100 µF gives τ = 1 s and a 5 s run. zoomAbout(0.5, 4) narrows the view to 5 / 4 =
  // 1.25 s centred at 2.5, which is 1.875–3.125. A 1.5 s view asked for at 4.5–6 keeps its width
  // and slides back to end at 5, so it starts at 3.5.
  void zoomAndPanStayInsideTheRun() {
    ScopePanel scope;
    scope.show();
    scope.showState(rcState());
    QTRY_VERIFY(scope.plot()->run());
    ScopePlot* plot = scope.plot();
    plot->zoomAbout(0.5, 4);
    QVERIFY(qAbs(plot->viewStart() - 1.875) < 1e-9);
    QVERIFY(qAbs(plot->viewEnd() - 3.125) < 1e-9);
    plot->setView(4.5, 6);  // past the end: slides back inside
    QVERIFY(qAbs(plot->viewEnd() - 5) < 1e-9);
    QVERIFY(qAbs(plot->viewStart() - 3.5) < 1e-9);
    plot->resetView();
    QCOMPARE(plot->viewStart(), 0.0);
    QCOMPARE(plot->viewEnd(), 5.0);
  }

  // The CSV has one header line plus one line per time sample. Its columns are time, each probe in
  // order, then supply current. At t = 0 the capacitor is discharged, so E10 is near 0 and all 5 V
  // falls across 10 kΩ: 5 / 10000 = 5e-4 A.
  void exportsTheRunAsCsvAndPng() {
    ScopePanel scope;
    scope.resize(700, 300);
    scope.show();
    scope.setProjectName("RC low-pass");
    scope.addProbe("E10");
    scope.addProbe("tp1");
    scope.showState(rcState());
    QTRY_VERIFY(scope.plot()->run());
    const TransientResult& run = *scope.plot()->run();
    QTemporaryDir dir;
    const QString csv = dir.filePath("scope.csv");
    QVERIFY(scope.exportCsv(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), static_cast<int>(run.time.size()) + 1);
    QCOMPARE(lines[0], QString("time (s),E10 (V),tp1 (V),supply current (A)"));
    const QStringList first = lines[1].split(',');
    QCOMPARE(first.size(), 4);
    QCOMPARE(first[0], QString("0"));
    QVERIFY(qAbs(first[1].toDouble()) < 1e-6);  // the capacitor starts discharged
    QCOMPARE(first[2], QString("5"));
    QVERIFY(qAbs(first[3].toDouble() - 5e-4) < 1e-8);
    const QString png = dir.filePath("scope.png");
    QVERIFY(scope.exportPng(png));
    QImage image(png);
    // The PNG matches the plot's width in device pixels. Any extra height is the title band above
    // the plot.
    const QSize plotPixels = scope.plot()->size() * scope.plot()->devicePixelRatio();
    QCOMPARE(image.width(), plotPixels.width());
    // The title line over the plot: some light text in the band above it.
    const int band = image.height() - plotPixels.height();
    QVERIFY(band > 0);
    int light = 0;
    for (int y = 0; y < band; ++y)
      for (int x = 0; x < image.width(); ++x) light += qGray(image.pixel(x, y)) > 160;
    QVERIFY(light > 20);
    // A path in a folder that does not exist makes the CSV export return false.
    QVERIFY(!scope.exportCsv(dir.filePath("no/such/folder/scope.csv")));
  }

  // Δt is b − a and keeps its sign, while 1/Δt uses its size, so 2 ms gives 500 Hz. ΔV is the
  // later-named cursor's probe value minus the first's: E10 goes 3 → 0, which is -3 V. Equal
  // cursors leave out 1/Δt. At 4 µs, E10 reads 0 V here.
  void cursorsReadTheTimeAndVoltageBetweenThem() {
    TransientResult run;
    run.time = {0, 1e-3, 2e-3};
    run.probes = {{"E10", {0, 1, 3}}, {"tp1", {5, 5, 5}}};
    const struct {
      double a, b;
      const char* text;
    } cases[] = {
        {0, 1e-3, "Δt 1 ms · 1/Δt 1 kHz · ΔV E10 1 V · ΔV tp1 0 V"},
        {2e-3, 0, "Δt -2 ms · 1/Δt 500 Hz · ΔV E10 -3 V · ΔV tp1 0 V"},
        {1.5e-3, 1.5e-3, "Δt 0 s · ΔV E10 0 V · ΔV tp1 0 V"},  // no 1/Δt of nothing
        {0, 4e-6, "Δt 4 µs · 1/Δt 250 kHz · ΔV E10 0 V · ΔV tp1 0 V"},
    };
    for (const auto& c : cases)
      QCOMPARE(ScopePlot::cursorReadout(run, c.a, c.b), QString::fromUtf8(c.text));
  }

  // Clicks at x = 100 and 400 of a 600-pixel plot land inside the 0–2 s run, in order. After
  // zooming to 0–1 s, a leftward drag moves the view later and leaves cursor A in place. A click
  // at x = 10 falls on the axis labels and moves no cursor.
  void aClickPlacesCursorAAndARightClickCursorBButADragPans() {
    ScopePlot plot;
    plot.resize(600, 240);
    plot.show();
    auto run = std::make_shared<TransientResult>();
    run->time = {0, 1, 2};
    run->stop = 2;
    run->probes = {{"E10", {0, 1, 2}}};
    plot.setRun(run);
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(100, 120));
    QTest::mouseClick(&plot, Qt::RightButton, {}, QPoint(400, 120));
    QVERIFY(plot.cursorA() && plot.cursorB());
    QVERIFY(*plot.cursorA() > 0 && *plot.cursorA() < *plot.cursorB() && *plot.cursorB() < 2);
    const double a = *plot.cursorA();
    plot.setView(0, 1);
    QTest::mousePress(&plot, Qt::LeftButton, {}, QPoint(300, 120));
    QTest::mouseMove(&plot, QPoint(200, 120));
    QTest::mouseRelease(&plot, Qt::LeftButton, {}, QPoint(200, 120));
    QCOMPARE(*plot.cursorA(), a);  // the drag moved the view, not the cursor
    QVERIFY(plot.viewStart() > 0);
    QTest::mouseClick(&plot, Qt::LeftButton, {}, QPoint(10, 120));  // on the axis labels
    QCOMPARE(*plot.cursorA(), a);
  }

  // The project name comes first, then " · " and the probes joined by ", ". With no probes the
  // name stands alone, and an empty name becomes "Scope".
  void theExportedPictureIsTitledWithTheProjectAndItsProbes() {
    QCOMPARE(ScopePanel::pngTitle("RC low-pass", {"E10", "tp1"}),
             QString::fromUtf8("RC low-pass · E10, tp1"));
    QCOMPARE(ScopePanel::pngTitle("RC low-pass", {}), QString("RC low-pass"));
    QCOMPARE(ScopePanel::pngTitle("", {"E10"}), QString::fromUtf8("Scope · E10"));
  }
};

// ScopeTest is declared in this .cpp with Q_OBJECT, so the moc output generated for this file is
// included after it.
QTEST_MAIN(ScopeTest)
#include "scope_test.moc"
