// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one part of every kind, working, and checks what a person would see by regions of
// colour; drives the operable parts with the pointer. Frames are saved beside this program
// as parts_*.png.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <glm/mat4x4.hpp>
#include <tuple>

#include "model/board.h"
#include "model/catalogue.h"
#include "render/label_overlay.h"
#include "render/stage_widget.h"
#include "scene/parts/part_values.h"

namespace vw {
namespace {

// Pins of the kind on consecutive holes of a row from a column.
Part partOn(const std::string& kind, char row, int column, Props props = {}) {
  // The id is kind + "_1" and each pin in catalogue order takes the next hole: a kind at 'E', 3
  // gets its first pin on E3, the next on E4, and so on.
  Part p{kind + "_1", kind, {}, std::move(props)};
  for (const std::string& pin : findPartKind(kind)->pins)
    p.pins.set(pin, std::string(1, row) + std::to_string(column++));
  return p;
}

// The supply goes to tp1/tn1 and parts are laid out over rows E and I, with the board on row A;
// the simulation result marks every part working so each one draws in its active look.
StageInput everyKind() {
  StageInput in;
  CircuitRecord& c = in.circuit;
  c.psuPositive = "tp1";
  c.psuNegative = "tn1";
  Part resistor = partOn("resistor", 'E', 3, {{"resistance", 4700.0}});
  resistor.pins.set("b", "E7");
  Part capacitor = partOn("capacitor", 'E', 14, {{"capacitance", 1e-5}});
  capacitor.pins.set("b", "E17");
  Part inductor = partOn("inductor", 'E', 20);
  inductor.pins.set("b", "E22");
  Part diode = partOn("diode", 'I', 7, {{"label", std::string("D1")}});
  diode.pins.set("k", "I10");
  Part mcu{"mcu_1", "mcu", {}, {}};
  // Every board pin starts out blank, then only four are placed on row A.
  for (const std::string& pin : findPartKind("mcu")->pins) mcu.pins.set(pin, "");
  mcu.pins.set("vcc", "A40");
  mcu.pins.set("gnd", "A42");
  mcu.pins.set("d12", "A44");
  mcu.pins.set("d2", "A46");
  c.parts = {resistor,
             partOn("pot", 'E', 9, {{"resistance", 10000.0}}),
             capacitor,
             inductor,
             partOn("switch", 'E', 26, {{"closed", true}, {"label", std::string("S1")}}),
             partOn("button", 'E', 31),
             partOn("relay", 'E', 36, {{"label", std::string("K1")}}),
             partOn("motor", 'E', 44, {{"motorModel", std::string("5v")}}),
             partOn("buzzer", 'E', 50),
             partOn("speaker", 'E', 56),
             partOn("led", 'I', 3, {{"ledColor", std::string("red")}}),
             diode,
             partOn("transistor", 'I', 13),
             partOn("thyristor", 'I', 18, {{"thyristorModel", std::string("bt151")}}),
             partOn("triac", 'I', 23),
             partOn("diac", 'I', 28),
             partOn("lcd", 'I', 34),
             partOn("oled", 'I', 54),
             mcu};
  // Ids are kind + "_1" for every part, matching the keys of the simulation records set below.
  for (Part& p : c.parts) p.id = p.kind + "_1";

  SimulationResult& sim = in.sim;
  sim.leds.set("led_1", {"led_1", true, 0.015, 0.9, false});
  sim.diodes.set("diode_1", {"diode_1", true, 0.7, 0.01});
  sim.transistors.set("transistor_1", {"transistor_1", true, 0.7, 0.01});
  sim.thyristors.set("thyristor_1", {"thyristor_1", true});
  sim.triacs.set("triac_1", {"triac_1", true});
  sim.diacs.set("diac_1", {"diac_1", true});
  sim.relays.set("relay_1", {"relay_1", true, 5});
  MotorRecord motor;
  motor.id = "motor_1";
  motor.on = true;
  motor.speed = 0.6;
  motor.direction = 1;
  sim.motors.set("motor_1", motor);
  sim.buzzers.set("buzzer_1", {"buzzer_1", true, 0.7, 0.02, false});
  sim.speakers.set("speaker_1", {"speaker_1", true, 0.05, 0.5});
  McuRecord board;
  board.id = "mcu_1";
  board.powered = true;
  board.supplyVoltage = 5;
  board.electricalState = "normal";
  sim.mcus.set("mcu_1", board);
  LcdRecord lcd;
  lcd.id = "lcd_1";
  lcd.powered = true;
  lcd.text = "Hello, world!\nVoltwright";
  lcd.electricalState = "normal";
  sim.lcds.set("lcd_1", lcd);
  sim.oledPowered = true;
  sim.oledText = "Temp 21.5 C\nOK";
  // The resistor is marked burned, so its damaged look appears in the picture too.
  sim.burned.set("resistor_1", true);
  sim.supplyCurrent = 0.02;
  // The supply current is set both in the result and in the input.
  in.supplyCurrent = 0.02;
  return in;
}

// Projects a world point with projection × view at the frame's aspect, divides by w and maps x
// from [−1, 1] to [0, width]; y is flipped because image rows run downward. The centre (0, 0) maps
// to (700, 430) in a 1400×860 frame.
QPoint pixelOf(StageWidget& w, const QImage& image, const glm::dvec3& p) {
  const glm::mat4 vp =
      w.camera().projectionMatrix(double(image.width()) / image.height()) * w.camera().viewMatrix();
  const glm::vec4 clip = vp * glm::vec4(glm::vec3(p), 1);
  return {int((clip.x / clip.w + 1) / 2 * image.width()),
          int((1 - clip.y / clip.w) / 2 * image.height())};
}

// How many pixels in a square around a point pass the test.
template <typename Test>
int countAround(const QImage& image, QPoint at, int r, Test test) {
  // Scans a (2r+1)² square, 169 pixels for r = 6; pixels outside the image are skipped.
  int n = 0;
  for (int y = at.y() - r; y <= at.y() + r; ++y)
    for (int x = at.x() - r; x <= at.x() + r; ++x)
      if (image.valid(x, y) && test(image.pixelColor(x, y))) ++n;
  return n;
}

// Hole positions come from the standard-830 board preset, turned into glm vectors for projection.
glm::dvec3 holePoint(const char* hole) {
  const Vec3 p = Board::forPreset("standard-830").holePosition(hole);
  return {p.x, p.y, p.z};
}

class PartsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // The point checks depend on this size, because pixelOf uses the frame's aspect ratio.
    widget.resize(1400, 860);
    // The full picture at every frame: the automatic level follows the machine's load.
    widget.setQualityChoice(RenderQuality::High);
    widget.show();
    // Waiting for exposure gives the widget its GL context before any GL error is checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    ASSERT_TRUE(widget.glError().isEmpty()) << widget.glError().toStdString();
  }
  // Frames through the widget's own painting, so the floating labels are drawn too.
  QImage frame(int frames = 12) {
    // Several repaints about a frame apart before the grab, 12 by default.
    for (int i = 0; i < frames; ++i) {
      widget.repaint();
      QTest::qWait(16);
    }
    QImage image = widget.grabFramebuffer();
    return image;
  }
  // What the user sees: the frame with the floating labels over it.
  void save(const char* name) {
    // The floating labels are painted over the grabbed frame, and the picture is saved beside the
    // test program.
    QImage image = widget.grabFramebuffer();
    QPainter painter(&image);
    drawFloatingLabels(painter, widget.stage().scene(), widget.camera(), widget.size());
    painter.end();
    image.save(QCoreApplication::applicationDirPath() + "/parts_" + name + ".png");
  }
  StageWidget widget;
};

TEST_F(PartsRender, EveryKindWorking) {
  widget.setInput(everyKind());
  const QImage image = frame();
  save("overview");

  // The LED glows red above its pins.
  const QPoint led =
      pixelOf(widget, image, (holePoint("I3") + holePoint("I4")) * 0.5 + glm::dvec3(0, 0.2, 0));
  // At least 10 of the 169 pixels near a point just above the LED's pins must be strongly red.
  EXPECT_GT(countAround(image, led, 6,
                        [](QColor c) { return c.red() > 180 && c.red() > c.green() + 60; }),
            10);
  // The LCD's screen is lit green.
  glm::dvec3 lcd(0);
  // The screen point is the mean of the 16 holes I34–I49, lifted to a fixed height and shifted 0.3
  // along x.
  for (int col = 34; col < 50; ++col) lcd += holePoint(("I" + std::to_string(col)).c_str());
  lcd /= 16.0;
  lcd.y = 0.34 + 0.22 + 0.09;
  EXPECT_GT(countAround(image, pixelOf(widget, image, lcd + glm::dvec3(0.3, 0, 0)), 6,
                        [](QColor c) { return c.green() > c.red() + 15 && c.green() > c.blue(); }),
            20);
  // The microcontroller board is green, far beyond the breadboard.
  std::vector<glm::dvec3> mcuPins;
  for (const char* hole : {"A40", "A42", "A44", "A46"}) mcuPins.push_back(holePoint(hole));
  // The board's position comes from mcuBoardOrigin over its four pin holes, plus a fixed offset
  // onto its surface.
  const QPoint mcu =
      pixelOf(widget, image, mcuBoardOrigin(mcuPins, 0.34) + glm::dvec3(0.55, 0.04, -0.15));
  EXPECT_GT(countAround(image, mcu, 4,
                        [](QColor c) { return c.green() > c.red() + 30 && c.green() > c.blue(); }),
            20);
}

// Close looks at small groups of parts in the middle of the board, working.
TEST_F(PartsRender, CloseUps) {
  const StageInput all = everyKind();
  // Each call copies the first part of that kind from everyKind, so the original list is never
  // changed. It moves the named pins, adds the extra props, and returns an empty Part if no such
  // kind exists.
  auto moved = [&](const char* kind, std::vector<std::pair<std::string, std::string>> pins,
                   Props extra = {}) {
    for (Part p : all.circuit.parts)
      if (p.kind == kind) {
        for (auto& [pin, hole] : pins) p.pins.set(pin, hole);
        for (const auto& [name, value] : extra.entries()) p.props.set(name, value);
        return p;
      }
    return Part{};
  };
  struct Group {
    const char* name;
    std::vector<Part> parts;
    double panY = 0;  // screen pixels: positive looks further back
  };
  // The extra transistors get their own ids so they do not clash with transistor_1, which alone
  // has a simulation record.
  Part to18 = moved("transistor", {{"e", "I36"}, {"b", "I37"}, {"c", "I38"}},
                    {{"transistorModel", std::string("2n2222")}});
  to18.id = "transistor_2";
  Part to3 = moved("transistor", {{"e", "E24"}, {"b", "E25"}, {"c", "E26"}},
                   {{"transistorModel", std::string("2n3055")}});
  to3.id = "transistor_3";
  Part ceramic = moved("capacitor", {{"a", "I36"}, {"b", "I38"}}, {{"capacitance", 4.7e-8}});
  ceramic.id = "capacitor_2";
  const Group groups[] = {
      {"passives",
       {moved("resistor", {{"a", "E26"}, {"b", "E30"}}),
        moved("pot", {{"a", "E33"}, {"w", "E34"}, {"b", "E35"}}),
        moved("capacitor", {{"a", "I26"}, {"b", "I29"}}), ceramic,
        moved("inductor", {{"a", "I32"}, {"b", "I34"}})}},
      {"controls",
       {moved("switch", {{"a", "E26"}, {"b", "E28"}}),
        moved("button", {{"a", "E31"}, {"b", "E33"}}),
        moved("relay", {{"coilA", "I26"}, {"coilB", "I27"}, {"com", "I28"}, {"no", "I29"}}),
        moved("motor", {{"a", "I33"}, {"b", "I35"}})}},
      {"sounds",
       {moved("buzzer", {{"a", "E26"}, {"b", "E28"}}),
        moved("speaker", {{"a", "E32"}, {"b", "E34"}}), moved("led", {{"a", "I27"}, {"k", "I28"}}),
        moved("diode", {{"a", "I31"}, {"k", "I35"}})}},
      {"packages",
       {moved("transistor", {{"e", "E28"}, {"b", "E29"}, {"c", "E30"}}),
        moved("thyristor", {{"k", "E33"}, {"a", "E34"}, {"g", "E35"}}), to3,
        moved("triac", {{"mt1", "I28"}, {"g", "I29"}, {"mt2", "I30"}}),
        moved("diac", {{"a", "I32"}, {"b", "I33"}}), to18}},
      {"displays", {moved("lcd", {}), moved("oled", {})}},
      {"board",
       {moved("mcu", {{"vcc", "A30"}, {"gnd", "A31"}, {"d12", "A33"}, {"d2", "A35"}})},
       380},
  };
  // Each group replaces the parts but keeps everyKind's simulation result and supply.
  for (const Group& g : groups) {
    StageInput in = all;
    in.circuit.parts = g.parts;
    if (std::string(g.name) == "displays") {
      // The LCD across row E from column 20, the OLED on row I.
      for (auto [index, row, col] : {std::tuple{0, "E", 18}, std::tuple{1, "I", 40}}) {
        // Index 0 is the LCD and index 1 the OLED, in the order of the displays group; their pins
        // go on consecutive holes from E18 and I40.
        Part& part = in.circuit.parts[static_cast<std::size_t>(index)];
        for (const std::string& pin : findPartKind(part.kind)->pins)
          part.pins.set(pin, row + std::to_string(col++));
      }
    }
    widget.setInput(in);
    // The camera is reset and settled, panned by a right-drag of panY pixels, zoomed 12 wheel
    // steps, then updated until it comes to rest, so each picture frames the middle of the board.
    widget.cameraCommand("reset-view");
    for (int i = 0; i < 200; ++i) widget.camera().update();
    widget.camera().beginDrag(PointerButton::Right);
    widget.camera().drag(0, g.panY, widget.height());
    widget.camera().endDrag();
    for (int i = 0; i < 12; ++i) widget.camera().wheel(1);
    for (int i = 0; i < 300; ++i) widget.camera().update();
    frame(3);
    save(g.name);
  }
  // Nothing is asserted; this test only writes the pictures.
  SUCCEED();
}

TEST_F(PartsRender, OperablePartsAnswerThePointer) {
  StageInput in = everyKind();
  in.tool = "select";
  widget.setInput(in);
  QImage image = frame();
  // Indexes 4 and 5 follow everyKind's part list: the switch and then the button.
  const Part& sw = in.circuit.parts[4];
  const glm::dvec3 swTop =
      (holePoint("E26") + holePoint("E27")) * 0.5 + glm::dvec3(0, 0.1 + 0.085, 0);

  // Select tool, switch not selected: a click selects only; once selected, it flips.
  {
    QSignalSpy toggles(&widget, &StageWidget::switchToggleRequested);
    QSignalSpy selections(&widget, &StageWidget::selectRequested);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, pixelOf(widget, image, swTop));
    EXPECT_EQ(toggles.size(), 0);
    ASSERT_FALSE(selections.isEmpty());
    EXPECT_EQ(selections.last().at(0).toString(), QString::fromStdString(sw.id));
  }
  // The input is set again so the widget sees the new selection before the next click.
  in.selectedId = sw.id;
  widget.setInput(in);
  image = frame(2);
  {
    QSignalSpy toggles(&widget, &StageWidget::switchToggleRequested);
    QTest::mouseClick(&widget, Qt::LeftButton, {}, pixelOf(widget, image, swTop));
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(toggles[0].at(0).toString(), QString::fromStdString(sw.id));
  }

  // A selected push-button closes while held and opens when let go.
  const Part& button = in.circuit.parts[5];
  in.selectedId = button.id;
  widget.setInput(in);
  image = frame(2);
  const QPoint cap = pixelOf(
      widget, image, (holePoint("E31") + holePoint("E32")) * 0.5 + glm::dvec3(0, 0.11 + 0.11, 0));
  {
    QSignalSpy presses(&widget, &StageWidget::buttonPressRequested);
    QSignalSpy selections(&widget, &StageWidget::selectRequested);
    QTest::mousePress(&widget, Qt::LeftButton, {}, cap);
    ASSERT_EQ(presses.size(), 1);
    // The second signal argument is the held state: true on press, false on release.
    EXPECT_TRUE(presses[0].at(1).toBool());
    EXPECT_TRUE(selections.isEmpty());  // the press never reached the floor
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, cap);
    ASSERT_EQ(presses.size(), 2);
    EXPECT_FALSE(presses[1].at(1).toBool());
  }

  // Dragging the knob 100 pixels left from 10 kohms asks for 7500 ohms.
  const QPoint knob =
      pixelOf(widget, image,
              (holePoint("E9") + holePoint("E11")) * 0.5 + glm::dvec3(0, 0.11, -0.205 - 0.1));
  {
    QSignalSpy drags(&widget, &StageWidget::resistanceDragged);
    QSignalSpy selections(&widget, &StageWidget::selectRequested);
    QTest::mousePress(&widget, Qt::LeftButton, {}, knob);
    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections[0].at(0).toString(), "pot_1");
    // The move event is sent by hand with the left button marked as held, as the drag handling
    // needs.
    QMouseEvent move(QEvent::MouseMove, QPointF(knob - QPoint(100, 0)), QPointF(), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
    ASSERT_FALSE(drags.isEmpty());
    // From 10000 ohms, a 100-pixel drag to the left must ask for exactly 7500 ohms.
    EXPECT_DOUBLE_EQ(drags.last().at(0).toDouble(), 7500);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, knob - QPoint(100, 0));
  }
}

}  // namespace
}  // namespace vw

int main(int argc, char** argv) {
  // Widgets and GL need a QApplication to exist before any test builds a StageWidget.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
