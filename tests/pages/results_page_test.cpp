// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/results_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "../navigation/fake_dialogs.h"
#include "editor/editor_store.h"
#include "model/workspace_store.h"

using namespace vw;
using namespace vw::app;

namespace {

// 10 kΩ and 100 µF across the clips: τ = 1 s.
CircuitRecord rcFilter() {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back(
      Part{"r", "resistor", {{"a", "tp3"}, {"b", "E10"}}, {{"resistance", 10000.0}}});
  circuit.parts.push_back(
      Part{"c", "capacitor", {{"a", "A10"}, {"b", "tn3"}}, {{"capacitance", 1e-4}}});
  return circuit;
}

struct Fixture {
  WorkspaceStore workspace;
  EditorStore editor;
  FakeDialogs dialogs;
  AppContext app{workspace, editor, dialogs};
  Router router{"/results"};
  PageContext context{app, router};
  ResultsPage page{context};

  void show(const QString& path) {
    router.navigate(path);
    page.showRoute(router.route());
  }
  // The RC filter's run on the page, once its power-on transient has arrived (or the wait
  // ran out: the caller checks).
  WaveformPlot* showRcFilterRun() {
    app.editorProjectId = "rc-lpf";
    show("/results/rc-lpf");
    editor.loadCircuit(rcFilter());
    editor.runNow();
    page.show();
    auto* plot = page.findChild<WaveformPlot*>();
    if (plot) (void)QTest::qWaitFor([plot] { return plot->transient() != nullptr; }, 5000);
    return plot;
  }
  QStringList texts() const {
    QStringList out;
    for (auto* label : page.findChildren<QLabel*>()) out << label->text();
    return out;
  }
};

CircuitRecord shortedSupply() {
  CircuitRecord circuit;
  circuit.psuPositive = "tp1";
  circuit.psuNegative = "tn1";
  circuit.parts.push_back(Part{"resistor_1", "resistor", {{"a", "E10"}, {"b", "E12"}}, {}});
  circuit.wires.push_back(Wire{"wire_1", "tp1", "tn1", "red"});
  return circuit;
}


}  // namespace

class ResultsPageTest : public QObject {
  Q_OBJECT

 private slots:
  void titleFollowsTheProjectOrTheRoute() {
    Fixture f;
    f.show("/results/led-blink");
    QCOMPARE(f.page.title(), QString("LED Blink Circuit"));
    f.show("/results/my-cool-thing");
    QCOMPARE(f.page.title(), QString("My Cool Thing"));
    QVERIFY(f.texts().contains(QString::fromUtf8("Simulation Results – My Cool Thing")));
    f.show("/results");
    QCOMPARE(f.page.title(), QString("Simulation Results"));
    QCOMPARE(f.page.currentTab(), 1);  // Measurements first
  }

  void verdictShowsShortsAndKeepsAStoredWarning() {
    Fixture f;
    f.show("/results/battery");  // the sample's stored status is Warning
    QCOMPARE(f.page.status(), QString("Warning"));
    f.app.editorProjectId = "rc-lpf";  // the page shows the editor's circuit from here on
    f.show("/results/rc-lpf");
    QCOMPARE(f.page.status(), QString("Pass"));  // empty bench, clips set

    f.editor.loadCircuit(shortedSupply());
    f.editor.runNow();
    QCOMPARE(f.page.status(), QString("Failed"));
    const QStringList texts = f.texts();
    QVERIFY(texts.contains("Simulation Failed"));
    QVERIFY(texts.contains("Short circuit or solver error."));
    QVERIFY(texts.contains("2.000 A"));
    QVERIFY(texts.contains("Short circuit detected."));
    QVERIFY(texts.contains(QString::fromUtf8("⚠  No short circuit")));
    // Below the page's own checks, the breadboard checks say why, errors first.
    QVERIFY(texts.contains("Breadboard checks"));
    QVERIFY(texts.contains(QString::fromUtf8(
        "✕  The + clip (tp1) and the − clip (tn1) are joined: the supply is shorted and limits "
        "itself to 2.00 A.")));
  }

  void powerOffReadsOffAndWarnsWithParts() {
    Fixture f;
    f.app.editorProjectId = "rc-lpf";
    f.show("/results/rc-lpf");
    f.editor.loadCircuit(shortedSupply());  // loading turns the power off
    QCOMPARE(f.page.status(), QString("Warning"));
    QVERIFY(f.texts().contains("OFF"));
  }

  void waveformsShowThePowerOnTransient() {
    Fixture f;
    WaveformPlot* plot = f.showRcFilterRun();
    QVERIFY(plot && plot->transient());
    const TransientResult& run = *plot->transient();
    // The supply steps from 0 V to 5 V at power-on and stays there.
    const QPolygonF volts = WaveformPlot::voltageLine(true, 5, &run);
    QCOMPARE(volts.first(), QPointF(40, 120));
    QVERIFY(qAbs(volts[1].y() - (120 - 5.0 / 15 * 80)) < 1e-9);
    QVERIFY(qAbs(volts.last().x() - 580) < 1e-9);
    // The charging current falls from 0.5 mA to nearly nothing: measured, not drawn, on a
    // linear axis from 0 to 600 µA over the band from y = 180 up to 120.
    const QPolygonF amps = WaveformPlot::currentLine(0, &run);
    QCOMPARE(amps.size(), static_cast<int>(run.time.size()));
    const LinearAxis current = WaveformPlot::currentAxis(0, &run);
    QCOMPARE(current.unit, std::string("µA"));
    QVERIFY(qAbs(current.ticks.back() - 6e-4) < 1e-12);
    auto y = [](double a) { return 180 - a / 6e-4 * 60; };
    QVERIFY(qAbs(amps.first().y() - y(5e-4)) < 0.05);
    QVERIFY(qAbs(amps.last().y() - y(5e-4 * std::exp(-5))) < 0.05);
    for (int i = 1; i < amps.size(); ++i) QVERIFY(amps[i].y() >= amps[i - 1].y() - 1e-9);
    QVERIFY(f.texts().contains(QString::fromUtf8("Power-on transient, 0 to 5 s")));

    // Until a transient is known, and with the power off, the lines are flat.
    for (const QPointF& p : WaveformPlot::voltageLine(false, 5, &run)) QCOMPARE(p.y(), 120.0);
    for (const QPointF& p : WaveformPlot::currentLine(0, nullptr)) QCOMPARE(p.y(), 180.0);
    // 12 mA alone: an axis up to 15 mA.
    QVERIFY(qAbs(WaveformPlot::currentLine(0.012, nullptr).first().y() - (180 - 48.0)) < 1e-9);
  }

  void waveformsDrawTheirAxes() {
    Fixture f;
    WaveformPlot* plot = f.showRcFilterRun();
    QVERIFY(plot && plot->transient());

    // Every axis names its unit at each tick, and each tick sits where its value is drawn.
    QStringList texts;
    for (const auto& tick : plot->tickLabels()) {
      texts << tick.text;
      const QString number = tick.text.section(' ', 0, 0);
      if (tick.axis == WaveformPlot::Axis::Volts)
        QVERIFY(qAbs(tick.at.y() - (120 - number.toDouble() / 15 * 80)) < 1e-9);
      if (tick.axis == WaveformPlot::Axis::Time)
        QVERIFY(qAbs(tick.at.x() - (40 + number.toDouble() / 5 * 540)) < 1e-9);
    }
    QCOMPARE(texts, (QStringList{"0 V", "5 V", "10 V", "15 V", QString::fromUtf8("0 µA"),
                                 QString::fromUtf8("200 µA"), QString::fromUtf8("400 µA"),
                                 QString::fromUtf8("600 µA"), "0 s", "1 s", "2 s", "3 s", "4 s",
                                 "5 s"}));

    // Drawn at its natural size, the labels show left of, right of and below the plot.
    WaveformPlot alone;
    alone.setSupply(true, 5, 0);
    alone.setTransient(std::make_shared<TransientResult>(*plot->transient()));
    alone.resize(alone.sizeHint());
    const QImage image = alone.grab().toImage();
    QCOMPARE(image.size(), QSize(640, 240));
    const QRgb background = image.pixel(2, 2);
    auto inked = [&](const QRect& area) {
      for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
          if (image.pixel(x, y) != background) return true;
      return false;
    };
    QVERIFY(inked(QRect(0, 30, 36, 100)));     // volts
    QVERIFY(inked(QRect(586, 110, 50, 80)));   // current
    QVERIFY(inked(QRect(30, 215, 560, 20)));   // time
    QVERIFY(!inked(QRect(0, 160, 36, 40)));    // nothing left of the current band
  }

  void anotherProjectIsRunOnItsOwnWithoutTouchingTheEditor() {
    Fixture f;
    f.editor.loadCircuit(shortedSupply());
    f.editor.runNow();
    f.app.editorProjectId = "dc-motor";
    const auto editorBefore = f.editor.state();
    f.show("/results/led-blink");
    const EditorState run =
        EditorStore::runStandalone(f.workspace.getProject("led-blink")->circuit);
    QVERIFY(!run.parts.empty());
    QVERIFY(run.powerOn);
    QVERIFY(f.texts().contains(QString("%1 / %2").arg(run.parts.size()).arg(run.wires.size())));
    QVERIFY(f.texts().contains("ON"));
    QCOMPARE(f.editor.state(), editorBefore);  // the editor's state is the very same
    // Its only Warning is the missing supply current, and the Warnings tab says so.
    QCOMPARE(f.page.status(), QString("Warning"));
    auto* note = f.page.findChild<QLabel*>("verdictNote");
    QVERIFY(note);
    QCOMPARE(note->text(),
             QString::fromUtf8("No measurable supply current — check path / press buttons"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the earlier cards
    QVERIFY(!f.texts().contains("No warnings."));
    // Re-run runs that circuit again, still not the editor's.
    for (auto* button : f.page.findChildren<QPushButton*>())
      if (button->text() == "Re-run") button->click();
    QCOMPARE(f.editor.state(), editorBefore);
    // The project in the editor shows the editor's circuit.
    f.show("/results/dc-motor");
    QCOMPARE(f.page.status(), QString("Failed"));
  }

  void downloadWritesTheReportAndShareCopiesTheLocation() {
    Fixture f;
    f.show("/results/dc-motor");
    QTemporaryDir dir;
    f.dialogs.fileToSave = dir.filePath("dc-motor-report.json");
    for (auto* button : f.page.findChildren<QPushButton*>())
      if (button->text() == "Download Report") button->click();
    QFile file(*f.dialogs.fileToSave);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith(
        "{\n  \"projectId\": \"dc-motor\",\n  \"title\": \"DC Motor Speed Control\""));
    QVERIFY(QJsonDocument::fromJson(text).isObject());

    for (auto* button : f.page.findChildren<QPushButton*>())
      if (button->text() == "Share") button->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("/results/dc-motor"));
    QCOMPARE(f.dialogs.messages.last(), QString("Link copied to clipboard"));
  }
};

QTEST_MAIN(ResultsPageTest)
#include "results_page_test.moc"
