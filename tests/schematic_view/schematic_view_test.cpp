// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic_view/schematic_view.h"

#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "editor/editor_store.h"
#include "model/samples.h"
#include "schematic/svg_writer.h"
#include "schematic_view/drawing_painter.h"

namespace vw {

namespace {

// Returns the circuit of the sample project with this id, or an empty record when none matches.
CircuitRecord sample(const char* id) {
  for (auto& s : makeSampleProjects())
    if (s.id == id) return s.circuit;
  return {};
}

// The canvas point of a part's symbol centre, the drawing centred in a canvas of that width.
QPoint symbolPoint(const SchematicView& view, const std::string& partId, int canvasWidth) {
  const Drawing& d = view.drawing();
  for (const auto& item : d.items)
    if (auto* g = std::get_if<Group>(&item.shape); g && g->partId == partId)
      return QPoint(static_cast<int>((canvasWidth - d.width) / 2 - d.left + g->translate.x),
                    static_cast<int>(16 + g->translate.y));
  return {};
}

// The canvas point of a drawing point, the drawing centred in the canvas.
QPoint canvasPoint(const SchematicView& view, Point at) {
  const Drawing& d = view.drawing();
  // Floors the centring offset before adding the point and rounding, to match the pixel the view
  // maps the point to.
  const double left = std::floor((view.canvas()->width() - d.width) / 2) - d.left;
  return QPoint(static_cast<int>(std::lround(left + at.x)),
                static_cast<int>(std::lround(16 + at.y)));
}

// Rings on the pins of a lit net.
int litPins(const Drawing& d) {
  int rings = 0;
  for (const auto& item : d.items)
    if (auto* ring = std::get_if<CircleShape>(&item.shape); ring && ring->radius == 4.5) ++rings;
  return rings;
}

}  // namespace

class SchematicViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Clicks at centred symbol points select parts. A click at the same point computed without
  // centring must miss.
  void clickOnASymbolSelectsItsPart() {
    EditorStore store;
    store.loadCircuit(sample("dc-motor"));
    SchematicView view(store);
    view.resize(1200, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int width = view.canvas()->width();
    QCOMPARE(width, 1200);

    const std::string scr = store.state()->circuit().parts[1].id;
    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, symbolPoint(view, scr, width));
    QCOMPARE(store.state()->selectedId, std::optional<std::string>(scr));
    // The store's change redraws: the selected symbol now carries its dashed frame.
    const std::string svg = toSvg(view.drawing());
    // Selection redraws the drawing with a dashed frame around the chosen symbol.
    QVERIFY(svg.find("stroke-dasharray=\"4 3\"") != std::string::npos);

    // Off-centre, the same point of an uncentred drawing hits nothing.
    const std::string motor = store.state()->circuit().parts[0].id;
    // Giving the drawing's own width as canvas width drops the centring offset. The point then
    // lands beside the motor, and the selection stays on the thyristor part.
    QPoint uncentred = symbolPoint(view, motor, static_cast<int>(view.drawing().width));
    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, uncentred);
    QCOMPARE(store.state()->selectedId, std::optional<std::string>(scr));
    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, symbolPoint(view, motor, width));
    QCOMPARE(store.state()->selectedId, std::optional<std::string>(motor));
  }

  // Hovering a symbol shows the pointing hand, and the canvas corner at (5, 5) shows the arrow.
  void pointingHandOverSymbolsOnly() {
    EditorStore store;
    store.loadCircuit(sample("led-blink"));
    SchematicView view(store);
    view.resize(1000, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const std::string led = store.state()->circuit().parts[0].id;
    QTest::mouseMove(view.canvas(), symbolPoint(view, led, view.canvas()->width()));
    QCOMPARE(view.canvas()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view.canvas(), QPoint(5, 5));
    QCOMPARE(view.canvas()->cursor().shape(), Qt::ArrowCursor);
  }

  // Hover lights a pin's net and records its hole. A click probes the hole and keeps the net lit.
  // With a placing tool active the click probes nothing.
  void aPinUnderThePointerLightsItsNetAndAClickProbesIt() {
    EditorStore store;
    store.loadCircuit(sample("led-blink"));
    SchematicView view(store);
    view.resize(1200, 800);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto state = store.state();
    const Board& board = Board::forPreset(state->boardId);
    TopologySchematic topology;
    // Rebuilds the topology from the store's state so that pinSpots yields the same pin positions
    // the view drew.
    topology.update(board, state->parts.toVector(), state->wires.toVector(), state->psuPositive,
                    state->psuNegative);
    const auto spots = pinSpots(topology.graph(), topology.topology());
    QVERIFY(!spots.empty());
    const PinSpot& pin = spots.front();
    QCOMPARE(litPins(view.drawing()), 0);

    QTest::mouseMove(view.canvas(), canvasPoint(view, pin.at));
    QCOMPARE(store.state()->hoverHole, std::optional<std::string>(pin.hole));
    QCOMPARE(view.canvas()->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(litPins(view.drawing()) >= 1);
    QTest::mouseMove(view.canvas(), QPoint(5, 5));
    QCOMPARE(store.state()->hoverHole, std::nullopt);
    QCOMPARE(litPins(view.drawing()), 0);

    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, canvasPoint(view, pin.at));
    QCOMPARE(store.state()->probeHole, std::optional<std::string>(pin.hole));
    QTest::mouseMove(view.canvas(), QPoint(5, 5));
    // The pointer has left, but the probed net keeps its rings.
    QVERIFY(litPins(view.drawing()) >= 1);  // the probed net stays lit

    // While placing, a pin is no probe: the click goes to the symbol as before.
    store.setTool("resistor");
    const auto probe = store.state()->probeHole;
    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, canvasPoint(view, pin.at));
    QCOMPARE(store.state()->probeHole, probe);
    // The click neither probes nor starts a placement, so no pending holes appear.
    QVERIFY(store.state()->pendingHoles.empty());
  }

  // Twelve resistors with one pin each in holes E1, E5 … E45 form no edges and are laid out on the
  // grid. The resulting drawing exceeds the 500 × 300 view in both directions.
  void largeDrawingsScrollBothWays() {
    EditorStore store;
    CircuitRecord circuit;
    for (int i = 0; i < 12; ++i)
      circuit.parts.push_back({"r" + std::to_string(i),
                               "resistor",
                               Pins{{"a", "E" + std::to_string(1 + 4 * i)}, {"b", ""}},
                               {}});
    store.loadCircuit(circuit);
    SchematicView view(store);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.horizontalScrollBar()->maximum() > 0);
    QVERIFY(view.verticalScrollBar()->maximum() > 0);
  }

  void fallbackViewSelectsToo() {
    EditorStore store;
    store.loadCircuit(sample("rc-lpf"));
    SchematicView view(store, SchematicView::Mode::Fallback);
    view.resize(900, 500);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.drawing().width, 720.0);
    const std::string cap = store.state()->circuit().parts[1].id;
    // The fallback drawing is 720 wide and centred. The click lands 190 across and 200 down from
    // its top, which is placed 8 below the canvas top.
    const QPoint at(static_cast<int>((view.canvas()->width() - 720) / 2 + 190), 8 + 200);
    QTest::mouseClick(view.canvas(), Qt::LeftButton, {}, at);
    QCOMPARE(store.state()->selectedId, std::optional<std::string>(cap));
  }

  // The export chooser gets the suggested name and returns a path, and the file is written there.
  // Returning no path cancels and yields false.
  void exportsSvgAndPng() {
    EditorStore store;
    store.loadCircuit(sample("battery"));
    // Clicking the battery's first hole probes its net, so the on-screen drawing has lit pins.
    store.clickHole(store.state()->circuit().parts[0].pins.entries().front().second);
    SchematicView view(store);
    QTemporaryDir dir;
    QString suggested;
    auto chooser = [&](const QString& name) -> std::optional<QString> {
      suggested = name;
      return dir.filePath(name);
    };
    QVERIFY(view.exportSchematic(chooser));
    QCOMPARE(suggested, QString("schematic.svg"));
    QFile svg(dir.filePath("schematic.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    QVERIFY(text.contains("<svg"));
    // The probed net is lit on screen, not in the file.
    QVERIFY(litPins(view.drawing()) > 0);
    QVERIFY(!text.contains("#0891b2"));

    QVERIFY(view.exportSchematic([&](const QString&) { return dir.filePath("s.png"); }));
    QImage png(dir.filePath("s.png"));
    // The PNG is rendered at twice the drawing's size.
    QCOMPARE(png.size(), QSize(static_cast<int>(view.drawing().width * 2),
                               static_cast<int>(view.drawing().height * 2)));
    QVERIFY(!view.exportSchematic([](const QString&) { return std::nullopt; }));
  }
};

}  // namespace vw

// Runs the test slots in a Qt application, which the widget tests need.
QTEST_MAIN(vw::SchematicViewTest)
#include "schematic_view_test.moc"
