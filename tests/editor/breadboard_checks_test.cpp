// SPDX-License-Identifier: GPL-3.0-or-later
// The breadboard checks, one small circuit per finding, and their mends applied through the
// editor store: the finding goes, nothing else changes, and one undo takes the mend back.

#include "sim/breadboard_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "editor/editor_store.h"
#include "editor/store_actions.h"
#include "model/catalogue.h"
#include "model/samples.h"
#include "sim/simulate.h"

namespace vw {
namespace {

using Strings = std::vector<std::string>;

// A circuit with the clips on the board's default holes, built up part by part.
struct Sketch {
  // Tests take this record at the end of a chain of part() and wire() calls.
  CircuitRecord circuit;

  // The clips start on the board's default supply holes, so every sketch is supplied unless
  // clips() changes them.
  explicit Sketch(std::string board = "standard-830") {
    circuit.boardId = std::move(board);
    const SupplyHoles clips = Board::forPreset(circuit.boardId).defaultSupplyHoles();
    circuit.psuPositive = clips.positive;
    circuit.psuNegative = clips.negative;
  }
  // Parts are kept in call order. Here kind comes before id, while the stored part puts id first.
  Sketch& part(std::string kind, std::string id, Pins pins, Props props = {}) {
    circuit.parts.push_back({std::move(id), std::move(kind), std::move(pins), std::move(props)});
    return *this;
  }
  // Ids count from zero in call order, so the first wire is "w0" and the second "w1". Cases that
  // name a wire in their expected parts rely on this; the colour is always red.
  Sketch& wire(std::string a, std::string b) {
    circuit.wires.push_back(
        {"w" + std::to_string(circuit.wires.size()), std::move(a), std::move(b), "red"});
    return *this;
  }
  // Either clip may be nullopt to leave it off the board.
  Sketch& clips(std::optional<std::string> plus, std::optional<std::string> minus) {
    circuit.psuPositive = std::move(plus);
    circuit.psuNegative = std::move(minus);
    return *this;
  }
};

// An Arduino on J1 and an LCD on A40, wired by the editor, then one wire taken away.
CircuitRecord displayMissingWire(std::string_view mcuPin, std::string_view lcdPin) {
  // Placing through the store brings its automatic wiring, so the LCD arrives wired to the MCU
  // before one of those wires is removed.
  EditorStore store;
  store.placePartAt("mcu", "J1");
  store.placePartAt("lcd", "A40");
  const auto state = store.state();
  // parts[0] is the MCU and parts[1] the LCD, in placement order.
  const std::string& from = state->parts[0].pins.hole(mcuPin);
  const std::string& to = state->parts[1].pins.hole(lcdPin);
  // The loop reads the snapshot taken above while deleting through the store. It removes every
  // wire joining the two holes, in either direction.
  for (const Wire& wire : state->wires)
    if ((wire.a == from && wire.b == to) || (wire.a == to && wire.b == from))
      store.deleteItem(wire.id);
  return store.getCircuitSnapshot();
}

// The steps a finding offers as its mend; none, one, or several applied as one step.
struct Mend {
  // An empty list means the finding must offer no mend.
  std::vector<StoreAction> steps;
  // The three constructors let a case write std::nullopt, a single action or a braced list of
  // actions.
  Mend(std::nullopt_t) {}
  Mend(StoreAction step) : steps{std::move(step)} {}
  Mend(std::initializer_list<StoreAction> list) : steps(list) {}
};

StoreAction movePin(std::string part, std::string pin, std::string hole) {
  return {"movePin", {std::move(part), std::move(pin), std::move(hole)}};
}

// One finding to look for: its code, the part or wire ids and the holes it must name in that
// order, the mend it must offer, and a piece of its message. The default empty piece matches any
// message.
struct CheckCase {
  const char* name;
  std::function<CircuitRecord()> circuit;
  bool powerOn;  // evaluated after the power switch (with its automatic wiring) is turned on
  const char* code;
  Strings parts;
  Strings holes;
  Mend fix;
  const char* messagePart = "";
};

// Lets the parameterised test print a case by its name in failure output.
std::ostream& operator<<(std::ostream& out, const CheckCase& c) { return out << c.name; }

// A 74HC595 across the channel at columns 10-17 on the rails, DS high and both clocks low;
// MR and OE as each case wires them.
Sketch shiftRegisterOn10() {
  // Pins 1-8 (q1 … gnd) along row F, 9-16 (q7s … vcc) back along row E.
  Pins pins;
  // Pin names come in catalogue order, pin 1 first.
  const auto& names = findPartKind("shift-register")->pins;
  // i 0–7 gives F10–F17, and i 8–15 gives E17 down to E10. So pin 9 is E17, MR (pin 10, i=9) is
  // E16, OE (pin 13, i=12) is E13 and VCC (pin 16) is E10.
  for (int i = 0; i < 16; ++i)
    pins.set(names[static_cast<std::size_t>(i)],
             (i < 8 ? "F" : "E") + std::to_string(i < 8 ? 10 + i : 25 - i));
  // VCC goes via A10 to tp10, and GND (pin 8, F17) via J17 to tn17. Pin 14 in E12 is tied high,
  // and pins 12 and 11 in E14 and E15 are tied low. A13 and A16, the OE and MR strips, are left
  // for each case to wire.
  return Sketch()
      .part("shift-register", "u1", std::move(pins))
      .wire("A10", "tp10")
      .wire("J17", "tn17")
      .wire("A12", "tp12")
      .wire("A14", "tn14")
      .wire("A15", "tn15");
}

// Built once. Each case's circuit is a lambda, so every run starts from a fresh record.
const std::vector<CheckCase>& checkCases() {
  static const std::vector<CheckCase> cases = {
      {"resistor with both leads in one strip",
       [] {
         // Both leads sit in column 5, rows A–E, the strip fed from tp3, so the resistor is
         // shorted. Moving b to C6 puts it across the fed strip and the E6 strip that returns to
         // tn3.
         return Sketch().wire("tp3", "D5").part("resistor", "r1", {{"a", "A5"}, {"b", "C5"}})
             .wire("E6", "tn3").circuit;
       },
       false, "same-strip", {"r1"}, {"A5", "C5"},
       StoreAction{"movePin", {std::string("r1"), std::string("b"), std::string("C6")}},
       "column 5, rows A–E"},
      {"LED in one strip of the lower board of a double board",
       [] {
         // On the double board, rows K–O form the lower board's strips, so K5 and M5 are one
         // strip.
         return Sketch("full-1660").wire("otp3", "L5").part("led", "d1", {{"a", "K5"}, {"k", "M5"}})
             .part("resistor", "r1", {{"a", "K6"}, {"b", "K9"}}).wire("O9", "otn3").circuit;
       },
       false, "same-strip", {"d1"}, {"K5", "M5"},
       StoreAction{"movePin", {std::string("d1"), std::string("k"), std::string("M6")}},
       "column 5, rows K–O"},
      {"LED turned the wrong way",
       [] {
         // The cathode E10 is on the strip fed through r1, and the anode F10 is on the strip
         // returned to tn3. Rotating the part swaps the two leads.
         return Sketch().wire("tp3", "A8").part("resistor", "r1", {{"a", "C8"}, {"b", "C10"}})
             .part("led", "d1", {{"a", "F10"}, {"k", "E10"}}).wire("J10", "tn3").circuit;
       },
       true, "reversed", {"d1"}, {"F10", "E10"},
       StoreAction{"rotatePart", {std::string("d1")}}, "5.00 V above its anode"},
      {"diode turned the wrong way",
       [] {
         return Sketch().wire("tp3", "A8").part("resistor", "r1", {{"a", "C8"}, {"b", "C10"}})
             .part("diode", "d1", {{"a", "F10"}, {"k", "E10"}}).wire("J10", "tn3").circuit;
       },
       true, "reversed", {"d1"}, {"F10", "E10"},
       StoreAction{"rotatePart", {std::string("d1")}}, "wrong way round"},
      {"LED straight across the supply",
       [] {
         // Nothing but the LED lies between the strip fed from tp5 and the one returned to tn5.
         // The message suggests a series resistor, but the finding offers no mend.
         return Sketch().wire("tp5", "A5").part("led", "d1", {{"a", "E5"}, {"k", "F5"}})
             .wire("J5", "tn5").circuit;
       },
       true, "no-limit", {"d1"}, {"E5", "F5"}, std::nullopt,
       "put a 220 Ω resistor in series (about 15 mA at 5.00 V)"},
      {"LED behind too small a resistor",
       [] {
         // A 47 Ω resistor is present but too small, so the same code fires, naming the minimum
         // resistance.
         return Sketch().wire("tp3", "A8").part("resistor", "r1", {{"a", "C8"}, {"b", "C10"}},
                                                {{"resistance", 47.0}})
             .part("led", "d1", {{"a", "E10"}, {"k", "F10"}}).wire("J10", "tn3").circuit;
       },
       true, "no-limit", {"d1"}, {"E10", "F10"}, std::nullopt,
       "carries 49 mA, past the 25 mA an LED takes: its series resistance should be at least "
       "220 Ω"},
      {"RGB LED die straight from the supply",
       [] {
         // Only die r has a path: E10 is fed from tp3 and the common E11 returns to tn3, so the
         // finding names E10 alone.
         return Sketch().wire("tp3", "A10")
             .part("rgb-led", "rgb", {{"r", "E10"}, {"common", "E11"}, {"g", "E12"}, {"b", "E13"}})
             .wire("A11", "tn3").circuit;
       },
       true, "no-limit", {"rgb"}, {"E10"}, std::nullopt,
       "die r carries 172 mA, past the 25 mA an LED takes: give each its own series resistor"},
      {"digit segments sharing one resistor",
       [] {
         // Segments a and b both fed from one 47 Ω resistor: each draws past the limit.
         return Sketch().wire("tp3", "A17")
             .part("resistor", "r1", {{"a", "B17"}, {"b", "B23"}}, {{"resistance", 47.0}})
             .part("seven-segment", "seg",
                   {{"e", "F20"}, {"d", "F21"}, {"com1", "F22"}, {"c", "F23"}, {"dp", "F24"},
                    {"b", "E24"}, {"a", "E23"}, {"com2", "E22"}, {"f", "E21"}, {"g", "E20"}})
             .wire("C23", "D24").wire("J22", "tn3").circuit;
       },
       true, "no-limit", {"seg"}, {"E24", "E23"}, std::nullopt, "segments b and a carry up to"},
      {"lead in a strip nothing else touches",
       [] {
         // r1.b in E23 is the only lead in column 23, rows A–E.
         return Sketch().wire("tp3", "A20").part("resistor", "r1", {{"a", "E20"}, {"b", "E23"}})
             .circuit;
       },
       false, "floating", {"r1"}, {"E23"}, std::nullopt, "pin b in E23 touches nothing else"},
      {"both halves of a split rail in use",
       [] {
         // The clip is on tp1, on the left half of the top rail, while r1 is fed from tp30 on the
         // right half. The mend bridges tp1 to tp26, the first hole past the split.
         return Sketch().wire("tp30", "A30").part("resistor", "r1", {{"a", "E30"}, {"b", "E33"}})
             .wire("A33", "tn3").circuit;
       },
       false, "rail-split", {}, {"tp1", "tp26", "tp30"},
       StoreAction{"addWire", {std::string("tp1"), std::string("tp26"), std::string("red")}},
       "top + rail is split after hole 25"},
      {"negative clip unset",
       [] { return Sketch().clips("tp1", std::nullopt).circuit; },
       false, "no-supply", {}, {}, std::nullopt, "− supply clip is not connected"},
      {"clip on a rail the mini board lacks",
       [] { return Sketch("mini-170").clips("tp1", "J1").circuit; },
       false, "no-supply", {}, {"tp1"}, std::nullopt, "which this board does not have"},
      {"clips joined by a wire",
       [] { return Sketch().wire("tp3", "tn3").circuit; },
       false, "short-circuit", {"w0"}, {"tp1", "tn1"}, std::nullopt, "the supply is shorted"},
      {"wire inside one strip",
       [] {
         // w1 runs from A5 to E5, which column 5 already joins, so deleting it changes no
         // connection; w0 and w2 stay.
         return Sketch().wire("tp3", "A5").wire("A5", "E5")
             .part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}}).wire("A8", "tn3").circuit;
       },
       false, "idle-wire", {"w1"}, {"A5", "E5"},
       StoreAction{"deleteItem", {std::string("w1")}}, "already joins A5 and E5"},
      {"resistor past its power rating",
       [] {
         // 120 Ω straight across 5 V turns 5²/120 ≈ 0.208 W into heat, past the 0.125 W rating.
         return Sketch().wire("tp3", "A5")
             .part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}},
                   {{"resistance", 120.0}, {"powerRating", 0.125}})
             .wire("A8", "tn3").circuit;
       },
       true, "over-rating", {"r1"}, {"E5", "E8"}, std::nullopt,
       "turns 0.208 W into heat, past its 0.125 W rating: use a 0.25 W resistor"},
      {"resistor past its voltage rating",
       [] {
         // The whole 5 V supply lies across a part rated for 3 V.
         return Sketch().wire("tp3", "A5")
             .part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}}, {{"voltageRating", 3.0}})
             .wire("A8", "tn3").circuit;
       },
       true, "over-rating", {"r1"}, {"E5", "E8"}, std::nullopt,
       "has 5.00 V across it, past its 3 V rating: use a 25 V resistor"},
      {"LCD without its supply wire from the Arduino",
       [] { return displayMissingWire("vcc", "vdd"); },
       false, "display-supply", {"lcd"}, {"A41", "J1"},
       StoreAction{"wireDisplaySupply", {std::string("lcd")}}, "vdd is not wired from"},
      {"LCD without an Arduino",
       [] { return Sketch().part("lcd", "lcd1", {{"vdd", "A40"}, {"vss", "A41"}}).circuit; },
       false, "display-supply", {"lcd1"}, {"A40", "A41"}, std::nullopt, "stays dark"},
      {"part of a kind the catalogue lacks",
       [] {
         // The unknown part gets its own finding and a delete mend, while the resistor beside it
         // is left alone.
         return Sketch().wire("tp3", "A20").part("resistor", "r1", {{"a", "E20"}, {"b", "E23"}})
             .part("flux-capacitor", "q1", {{"a", "E5"}, {"b", "E9"}}).circuit;
       },
       false, "unknown-part", {"q1"}, {"E5", "E9"},
       StoreAction{"deleteItem", {std::string("q1")}},
       "Voltwright does not know (\"flux-capacitor\")"},
      {"lead in a hole the board lacks",
       [] { return Sketch().part("resistor", "r1", {{"a", "E5"}, {"b", "Z99"}}).circuit; },
       false, "no-such-hole", {"r1"}, {"Z99"}, std::nullopt,
       "Resistor (r1): pin b sits in Z99, which the standard-830 board does not have"},
      {"wire end in a hole the mini board lacks",
       [] {
         // The mini board has no rails, so the wire's tp3 end joins nothing and w0 is named for
         // deletion.
         return Sketch("mini-170").part("resistor", "r1", {{"a", "E5"}, {"b", "E9"}})
             .wire("A12", "tp3").circuit;
       },
       false, "no-such-hole", {"w0"}, {"tp3"}, StoreAction{"deleteItem", {std::string("w0")}},
       "ends in tp3, which the mini-170 board does not have, so it joins nothing"},
      {"part lying on another",
       [] {
         // c1 sits on exactly r1's holes. The two-step mend moves both c1 leads to row D, keeping
         // the same strips, and is applied and undone as one step.
         return Sketch().wire("tp3", "A5").part("resistor", "r1", {{"a", "E5"}, {"b", "E9"}})
             .part("capacitor", "c1", {{"a", "E5"}, {"b", "E9"}}).wire("A9", "tn3").circuit;
       },
       false, "shared-hole", {"r1", "c1"}, {"E5", "E9"},
       {movePin("c1", "a", "D5"), movePin("c1", "b", "D9")}, "lie on top of each other"},
      {"third lead in one hole",
       [] {
         // E9 holds r1.b, r2.a and d1.a. d1, the third, is told, and its move to D9 keeps it on
         // the same strip.
         return Sketch().wire("tp3", "A5").part("resistor", "r1", {{"a", "E5"}, {"b", "E9"}})
             .part("resistor", "r2", {{"a", "E9"}, {"b", "E13"}})
             .part("led", "d1", {{"a", "E9"}, {"k", "F9"}}).wire("J9", "tn3").circuit;
       },
       false, "shared-hole", {"r1", "r2", "d1"}, {"E9"}, movePin("d1", "a", "D9"),
       "LED (d1) shares E9 with Resistor (r1) and Resistor (r2): more leads than one hole takes"},
      {"555 with its reset left open",
       [] {
         // VCC in E20 is fed from tp20 and GND in F20 is returned to tn20, while RESET in F23 has
         // nothing. The mend wires G23, on RESET's strip, to D20, on VCC's.
         return Sketch()
             .part("timer555", "u1",
                   {{"gnd", "F20"}, {"trig", "F21"}, {"out", "F22"}, {"reset", "F23"},
                    {"ctrl", "E23"}, {"thr", "E22"}, {"dis", "E21"}, {"vcc", "E20"}})
             .wire("A20", "tp20")
             .wire("J20", "tn20")
             // An astable: 1 kΩ to DIS, 10 kΩ on to THR and TRIG, 10 µF to ground, an LED on OUT.
             .part("resistor", "r1", {{"a", "tp21"}, {"b", "A21"}}, {{"resistance", 1000.0}})
             .part("resistor", "r2", {{"a", "B21"}, {"b", "B22"}}, {{"resistance", 10000.0}})
             .wire("C22", "G21")
             .part("capacitor", "c1", {{"a", "D22"}, {"b", "tn22"}}, {{"capacitance", 1e-5}})
             .part("led", "d1", {{"a", "G22"}, {"k", "G26"}})
             .part("resistor", "r3", {{"a", "H26"}, {"b", "tn24"}}, {{"resistance", 330.0}})
             .circuit;
       },
       true, "timer-reset", {"u1"}, {"F23", "E20", "G23", "D20"},
       StoreAction{"addWire", {std::string("G23"), std::string("D20"), std::string("red")}},
       "RESET (pin 4) in F23 is not tied to VCC"},
      {"74HC595 with its MR left open",
       [] {
         return shiftRegisterOn10().wire("A13", "tn13").circuit;  // oe low, mr open
       },
       true, "shift-register-reset", {"u1"}, {"E16", "E10", "D16", "D10"},
       StoreAction{"addWire", {std::string("D16"), std::string("D10"), std::string("red")}},
       "MR (pin 10) in E16 is not tied to VCC"},
      {"74HC595 with its OE tied high",
       [] { return shiftRegisterOn10().wire("A16", "tp16").wire("A13", "tp13").circuit; },
       // A wire to GND would short the supply: no mend is offered.
       true, "shift-register-enable", {"u1"}, {"E13", "F17"}, std::nullopt,
       "OE (pin 13) in E13 is not tied to GND"},
      {"power switched off",
       [] { return Sketch().part("resistor", "r1", {{"a", "E5"}, {"b", "E8"}}).circuit; },
       false, "power-off", {}, {}, std::nullopt, "switch it on"},
  };
  return cases;
}

// Runs the checks on the state's circuit and board against the simulation the state holds. sim is
// dereferenced, so it must be set.
std::vector<Finding> lintState(const EditorState& state) {
  return lintCircuit(Board::forPreset(state.boardId), state.circuit(), *state.sim);
}

// Names made fresh by the editor (an LCD's id) are matched by their kind's prefix.
bool sameIds(const Strings& actual, const Strings& expected) {
  if (actual.size() != expected.size()) return false;
  for (std::size_t i = 0; i < actual.size(); ++i)
    if (actual[i] != expected[i] && actual[i].rfind(expected[i] + "_", 0) != 0) return false;
  return true;
}

class BreadboardCheckTest : public ::testing::TestWithParam<CheckCase> {
 protected:
  // selectBoardPreset switches a board shared beyond this store, so it is set back to the default
  // after each case.
  void TearDown() override { selectBoardPreset(kDefaultBoardId); }
};

TEST_P(BreadboardCheckTest, FindsTheMistakeAndItsMendRemovesOnlyIt) {
  const CheckCase& c = GetParam();
  EditorStore store;
  store.loadCircuit(c.circuit());
  // The power switch runs the automatic wiring and an evaluation, which the checks marked powerOn
  // need.
  if (c.powerOn) store.togglePower();
  const auto before = store.state();
  const std::vector<Finding> found = lintState(*before);

  // Only the first finding with the case's code is checked; others may appear alongside it.
  auto it = std::find_if(found.begin(), found.end(),
                         [&](const Finding& f) { return f.code == c.code; });
  ASSERT_NE(it, found.end()) << findingsToJson(found).dump(2);
  const Finding finding = *it;
  EXPECT_TRUE(sameIds(finding.parts, c.parts)) << findingsToJson({finding}).dump(2);
  EXPECT_EQ(finding.holes, c.holes);
  EXPECT_NE(finding.message.find(c.messagePart), std::string::npos) << finding.message;
  // A case without a mend requires that the finding offers none, and stops there.
  if (c.fix.steps.empty()) {
    EXPECT_TRUE(finding.fix.empty()) << findingsToJson({finding}).dump(2);
    return;
  }
  ASSERT_EQ(finding.fix.size(), c.fix.steps.size()) << findingsToJson({finding}).dump(2);
  for (std::size_t i = 0; i < c.fix.steps.size(); ++i) {
    EXPECT_EQ(finding.fix[i].action, c.fix.steps[i].action);
    // This action's arguments carry an id the editor made up, so only its name is compared.
    if (c.fix.steps[i].action != "wireDisplaySupply") {
      EXPECT_EQ(finding.fix[i], c.fix.steps[i]);
    }
  }

  // All steps go through the store; a step that does not fit would make this false.
  ASSERT_TRUE(applyStoreActions(store, finding.fix));
  const auto after = store.state();
  // Nothing new appears; what else goes away lay in a strip the mend touched (a lead that was
  // left floating by the missing wire, say).
  const std::set<std::string> holes(finding.holes.begin(), finding.holes.end());
  const Board& board = Board::forPreset(before->boardId);
  // A strip counts as touched if it holds one of the finding's holes or a hole given as a string
  // argument of a mend step. Part ids and colours fail hasHole and are skipped.
  std::vector<StripKey> touched;
  for (const std::string& hole : finding.holes) touched.push_back(board.stripKey(hole));
  for (const StoreAction& step : finding.fix)
    for (const PropValue& arg : step.args)
      if (const auto* hole = std::get_if<std::string>(&arg); hole && board.hasHole(*hole))
        touched.push_back(board.stripKey(*hole));
  auto inTouchedStrip = [&](const std::string& hole) {
    return std::find(touched.begin(), touched.end(), board.stripKey(hole)) != touched.end();
  };
  const std::vector<Finding> left = lintState(*after);
  // Every finding still there must have been there before, unchanged, and must not be the mended
  // one.
  for (const Finding& f : left)
    EXPECT_TRUE(f != finding && std::find(found.begin(), found.end(), f) != found.end())
        << "new or changed: " << findingsToJson({f}).dump(2);
  // A finding that went away, other than the mended one, must have at least one hole in a touched
  // strip.
  for (const Finding& f : found) {
    if (f == finding || std::find(left.begin(), left.end(), f) != left.end()) continue;
    EXPECT_TRUE(std::any_of(f.holes.begin(), f.holes.end(), inTouchedStrip))
        << "gone: " << findingsToJson({f}).dump(2);
  }

  // Only what the finding names changed: its parts, its wires, wires between its holes.
  const std::set<std::string> named(finding.parts.begin(), finding.parts.end());
  // The clips are never changed by a mend.
  EXPECT_EQ(after->psuPositive, before->psuPositive);
  EXPECT_EQ(after->psuNegative, before->psuNegative);
  // Parts the finding names may change or go (a part the bench leaves out is deleted); the
  // others stay as they were, in their order.
  auto unnamed = [&](const PartList& parts) {
    std::vector<Part> kept;
    for (const Part& part : parts)
      if (!named.contains(part.id)) kept.push_back(part);
    return kept;
  };
  // Parts the finding does not name keep their values and order, and no part is added.
  EXPECT_EQ(unnamed(after->parts), unnamed(before->parts));
  EXPECT_LE(after->parts.size(), before->parts.size());
  auto wireIds = [](const WireList& wires) {
    std::set<std::string> ids;
    for (const Wire& wire : wires) ids.insert(wire.id);
    return ids;
  };
  // A wire may only disappear if the finding names its id, as the idle-wire and no-such-hole cases
  // do.
  for (const Wire& wire : before->wires) {
    if (wireIds(after->wires).contains(wire.id)) continue;
    EXPECT_TRUE(named.contains(wire.id)) << "removed " << wire.id;
  }
  // A new wire must join two of the finding's holes, e.g. tp1 and tp26 for the split rail.
  for (const Wire& wire : after->wires) {
    if (wireIds(before->wires).contains(wire.id)) continue;
    EXPECT_TRUE(holes.contains(wire.a) && holes.contains(wire.b)) << wire.a << "-" << wire.b;
  }

  // The whole mend, however many steps, is one history step. One undo brings back the circuit the
  // checks first saw.
  EXPECT_EQ(after->historySize, before->historySize + 1);
  store.undo();
  EXPECT_EQ(store.getCircuitSnapshot(), before->circuit());
}

// One test per entry of checkCases, built once.
INSTANTIATE_TEST_SUITE_P(Codes, BreadboardCheckTest, ::testing::ValuesIn(checkCases()));

TEST(BreadboardChecks, SampleProjectsShowOnlyTheirRedundantWires) {
  // Each sample id must be listed here: at() throws for a missing one, failing the test.
  const std::map<std::string, std::size_t> idleWires = {
      {"battery", 2}, {"dc-motor", 4}, {"led-blink", 2}, {"rc-lpf", 2}};
  for (const SampleProject& sample : makeSampleProjects()) {
    const Board& board = Board::forPreset(sample.circuit.boardId);
    // Any finding other than idle-wire fails for that sample.
    const auto findings =
        lintCircuit(board, sample.circuit, simulateCircuit(board, sample.circuit, {}));
    std::size_t idle = 0;
    for (const Finding& f : findings) {
      EXPECT_EQ(f.code, "idle-wire") << sample.id << ": " << f.message;
      idle += f.code == "idle-wire" ? 1 : 0;
    }
    EXPECT_EQ(idle, idleWires.at(sample.id)) << sample.id;
  }
}

TEST(BreadboardChecks, AWorkingCircuitAndItsAutomaticWiringPassClean) {
  EditorStore store;
  // A resistor and LED run from tp10 to tn10, then an MCU and an OLED are placed with their
  // automatic wiring. After runNow the checks must find nothing at all.
  store.loadCircuit(Sketch().wire("tp10", "A10").part("resistor", "r1", {{"a", "E10"}, {"b", "E15"}})
                        .part("led", "d1", {{"a", "D15"}, {"k", "F15"}}).wire("J15", "tn10")
                        .circuit);
  store.placePartAt("mcu", "J30");  // its free I/O pins are no mistake
  store.placePartAt("oled", "A55");
  store.runNow();
  const auto findings = lintState(*store.state());
  EXPECT_TRUE(findings.empty()) << findingsToJson(findings).dump(2);
  // Reset by hand, since this test has no fixture.
  selectBoardPreset(kDefaultBoardId);
}

TEST(BreadboardChecks, ContinuousRailsAreNeverSplit) {
  // These boards' rails run unbroken, so a feed at tp20 with the clip on tp1 raises no rail-split.
  for (const char* board : {"mb-102", "half-400"}) {
    const CircuitRecord circuit = Sketch(board).wire("tp20", "A20").circuit;
    const auto findings = lintCircuit(Board::forPreset(board), circuit, SimulationResult{});
    EXPECT_TRUE(std::none_of(findings.begin(), findings.end(),
                             [](const Finding& f) { return f.code == "rail-split"; }))
        << board;
  }
}

TEST(BreadboardChecks, ErrorsComeFirstAndTheJsonCarriesEveryField) {
  // A missing − clip and a wire inside column 5 give one error and one idle-wire finding, and the
  // error is sorted ahead.
  const CircuitRecord circuit = Sketch().wire("A5", "E5").clips("tp1", std::nullopt).circuit;
  const auto findings = lintCircuit(Board::forPreset("standard-830"), circuit, SimulationResult{});
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].code, "no-supply");
  EXPECT_EQ(findings[1].code, "idle-wire");
  const Json json = findingsToJson(findings);
  // A finding without a mend serialises fix as null. One with a mend gives a list of objects with
  // action and args.
  EXPECT_EQ(json["findings"][0].dump(),
            R"({"code":"no-supply","severity":"error","message":"The − supply clip is not )"
            R"(connected: clip it to a hole.","parts":[],"holes":[],"fix":null})");
  EXPECT_EQ(json["findings"][1]["fix"].dump(), R"([{"action":"deleteItem","args":["w0"]}])");
}

// Six leads in one hole: each part from the third on is told, and a long list names three
// parts and counts the rest, while the finding lists them all.
TEST(BreadboardChecks, ACrowdedHoleNamesAFewAndCountsTheRest) {
  Sketch sketch;
  // Six resistors all have lead a in E9. Their b leads sit in E13 to E18, each in its own strip.
  for (int k = 1; k <= 6; ++k)
    sketch.part("resistor", "r" + std::to_string(k),
                {{"a", "E9"}, {"b", "E" + std::to_string(12 + k)}});
  const std::vector<Finding> found =
      lintCircuit(Board::forPreset(sketch.circuit.boardId), sketch.circuit, SimulationResult{});
  std::vector<Finding> shared;
  std::copy_if(found.begin(), found.end(), std::back_inserter(shared),
               [](const Finding& f) { return f.code == "shared-hole"; });
  ASSERT_EQ(shared.size(), 4u) << findingsToJson(found).dump(2);
  // shared[1] is r4's finding, which still names each earlier part.
  EXPECT_EQ(shared[1].message.substr(0, shared[1].message.find(':')),
            "Resistor (r4) shares E9 with Resistor (r1), Resistor (r2) and Resistor (r3)");
  // r6's finding names three parts, counts r4 and r5 as 2 others, and still lists all six in
  // parts.
  const Finding& last = shared.back();
  EXPECT_EQ(last.parts, (Strings{"r1", "r2", "r3", "r4", "r5", "r6"}));
  EXPECT_EQ(last.message.substr(0, last.message.find(':')),
            "Resistor (r6) shares E9 with Resistor (r1), Resistor (r2), Resistor (r3) and 2 "
            "other parts");
}

TEST(BreadboardChecks, TheImportNamesWhatTheBenchLeavesOut) {
  const Board& board = Board::forPreset("standard-830");
  // Two leads in one hole give no notice.
  EXPECT_EQ(importNotice(board, Sketch().part("resistor", "r1", {{"a", "E5"}, {"b", "E9"}})
                                    .part("led", "d1", {{"a", "E9"}, {"k", "F9"}}).circuit),
            std::nullopt);  // a joint of two leads is how the samples build
  Sketch crowded;
  // One unknown kind, one lead in Z1, and six leads in A40, where s2 is the first one flagged.
  crowded.part("flux-capacitor", "q1", {{"a", "E5"}}).part("resistor", "r1", {{"a", "Z1"}});
  for (int i = 0; i < 6; ++i) crowded.part("resistor", "s" + std::to_string(i), {{"a", "A40"}});
  const auto notice = importNotice(board, crowded.circuit);
  ASSERT_TRUE(notice);
  // The notice names a few problems and counts the rest.
  for (const char* piece : {"Part of that file does not fit on the bench", "(\"flux-capacitor\")",
                            "pin a sits in Z1", "Resistor (s2) shares A40", "…and 1 more"})
    EXPECT_NE(notice->find(piece), std::string::npos) << piece << " in " << *notice;
}

// A number where the pin name goes and an unknown action name both fail, and neither adds a
// history step.
TEST(BreadboardChecks, AMendThatDoesNotFitChangesNothing) {
  EditorStore store;
  const StoreAction wrongType{"movePin", {std::string("r1"), 1.0, std::string("E9")}};
  const StoreAction unknown{"launchRocket", {}};
  EXPECT_FALSE(applyStoreAction(store, wrongType));
  EXPECT_FALSE(applyStoreAction(store, unknown));
  EXPECT_EQ(store.state()->historySize, 0u);
}

}  // namespace
}  // namespace vw
