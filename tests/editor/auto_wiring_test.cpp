// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/auto_wiring.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "editor/placement.h"

namespace vw {
namespace {

// "a-b color" for each wire, in list order.
std::vector<std::string> summary(const WireList& wires) {
  // Wire ids are left out, so the comparisons below fix each wire's ends, colour and place in the
  // list but not the generated ids.
  std::vector<std::string> out;
  for (const Wire& w : wires) out.push_back(w.a + "-" + w.b + " " + w.color);
  return out;
}

// Builds a part as the editor drops it: the kind's template lists the pins, dropHoles gives one
// hole per pin starting at hole, and the id is the kind plus "1", e.g. "mcu1". Both results are
// dereferenced directly, so kind must have a template and the part must fit at hole on that board.
Part dropped(const char* kind, const char* hole, const char* board = "standard-830") {
  const auto shape = partTemplate(kind);
  const auto holes = dropHoles(Board::forPreset(board), *shape, hole);
  Part part{std::string(kind) + "1", kind, {}, {}};
  // Pins and holes are paired by index, so the template's pin order decides which hole each pin
  // gets.
  for (std::size_t i = 0; i < shape->pins.size(); ++i) part.pins.set(shape->pins[i], (*holes)[i]);
  return part;
}

// One call makes one wire with a "wire_" id. The reversed pair, the same pair, an empty end and a
// wire from a hole to itself each return the list untouched.
TEST(AddWire, SkipsEmptySameAndExistingConnections) {
  WireList wires = addWire({}, "A1", "A9", "red");
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_TRUE(wires[0].id.starts_with("wire_"));
  for (auto [a, b] : {std::pair{"A9", "A1"}, {"A1", "A9"}, {"", "A3"}, {"A3", "A3"}})
    EXPECT_EQ(addWire(wires, a, b, "red"), wires) << a << "-" << b;
}

// With d0 at J4, J16 is d12 and J15 is d11, so rs and e go there in blue. The four green data
// wires go to J9, J8, J7 and J6. The power wires come last, including rw at A34 tied to gnd at J2.
TEST(LcdToMcu, FourBitWiringInOrder) {
  const Part mcu = dropped("mcu", "J1");   // vcc J1, gnd J2, 3v3 J3, d0 J4 ... d13 J17
  const Part lcd = dropped("lcd", "A30");  // vss A30, vdd A31, v0 A32, rs A33, rw A34, e A35 ...
  const std::vector<std::string> expected = {
      "J16-A33 blue", "J15-A35 blue",  "J9-A40 green", "J8-A41 green",
      "J7-A42 green", "J6-A43 green",  "J1-A31 red",   "J2-A30 black",
      "J2-A34 black", "J1-A44 orange", "J2-A45 black",
  };
  const WireList once = wireLcdToMcu(mcu, lcd, {});
  EXPECT_EQ(summary(once), expected);
  // Given its own output, the second call adds nothing and returns the list unchanged.
  EXPECT_EQ(wireLcdToMcu(mcu, lcd, once), once);
}

// The dropped mcu has no sda or scl pin, so its a4 and a5 holes (J22, J23) carry the bus. A board
// that declares sda and scl gets those instead. In both cases the OLED's vcc comes from the 3v3
// pin, not vcc.
TEST(OledToMcu, FallsBackToDedicatedI2cPins) {
  Part oled{"oled1", "oled", {{"vcc", "A40"}, {"gnd", "A41"}, {"sda", "A42"}, {"scl", "A43"}}, {}};
  Part uno = dropped("mcu", "J1");  // a4 J22, a5 J23
  EXPECT_EQ(
      summary(wireOledToMcu(uno, oled, {})),
      (std::vector<std::string>{"J3-A40 red", "J2-A41 black", "J22-A42 blue", "J23-A43 yellow"}));
  Part i2c{"mcu2",
           "mcu",
           {{"vcc", "F1"}, {"gnd", "F2"}, {"3v3", "F3"}, {"sda", "F4"}, {"scl", "F5"}},
           {}};
  EXPECT_EQ(
      summary(wireOledToMcu(i2c, oled, {})),
      (std::vector<std::string>{"F3-A40 red", "F2-A41 black", "F4-A42 blue", "F5-A43 yellow"}));
}

// With both clips unset, the clips land on tp1 and tn1. The four rail halves are bridged and the
// top and bottom rails joined, and only then are the board's vcc and gnd wired to the clips.
TEST(AutoWiring, FirstMicrocontrollerOnAnEmptyBoard) {
  const PartList parts({dropped("mcu", "J1")});
  const AutoWiring wired =
      applyAutoWiring(Board::forPreset("standard-830"), parts, {}, std::nullopt, std::nullopt);
  EXPECT_EQ(wired.psuPositive, "tp1");
  EXPECT_EQ(wired.psuNegative, "tn1");
  EXPECT_EQ(
      summary(wired.wires),
      (std::vector<std::string>{"tp1-tp26 red", "bp1-bp26 red", "tn1-tn26 black", "bn1-bn26 black",
                                "tn1-bn1 black", "tp1-bp1 red", "J1-tp1 red", "J2-tn1 black"}));
  // Idempotent: the very same list comes back.
  EXPECT_EQ(applyAutoWiring(Board::forPreset("standard-830"), parts, wired.wires, wired.psuPositive,
                            wired.psuNegative)
                .wires,
            wired.wires);
}

// The mini board has no rails and gets no wires. The others bridge each rail from hole 1 to hole
// 25, 50 or 26. The double board joins only its outer top and outer bottom rails.
TEST(AutoWiring, RailBridgesPerBoard) {
  struct Case {
    const char* board;
    std::vector<std::string> wires;
  };
  const Case cases[] = {
      {"mini-170", {}},
      {"half-400",
       {"tp1-tp25 red", "bp1-bp25 red", "tn1-tn25 black", "bn1-bn25 black", "tn1-bn1 black",
        "tp1-bp1 red"}},
      {"mb-102",
       {"tp1-tp50 red", "bp1-bp50 red", "tn1-tn50 black", "bn1-bn50 black", "tn1-bn1 black",
        "tp1-bp1 red"}},
      {"full-1660",
       {"otp1-otp26 red", "itp1-itp26 red", "ibp1-ibp26 red", "obp1-obp26 red", "otn1-otn26 black",
        "itn1-itn26 black", "ibn1-ibn26 black", "obn1-obn26 black", "otp1-obp1 red",
        "otn1-obn1 black"}},
  };
  for (const auto& c : cases) {
    // The clips passed in are kept as given even with no parts.
    const AutoWiring wired = applyAutoWiring(Board::forPreset(c.board), {}, {}, "X1", "X2");
    EXPECT_EQ(summary(wired.wires), c.wires) << c.board;
    EXPECT_EQ(wired.psuPositive, "X1");
  }
}

// A wire from a clip to the display's vdd is dropped in favour of one from the MCU. A wire that
// touches vdd but no clip is kept and stays first.
TEST(AutoWiring, DisplaysArePoweredFromTheMicrocontrollerNotTheClips) {
  const Part mcu = dropped("mcu", "J1");
  const Part lcd = dropped("lcd", "A30");  // vdd A31
  const PartList parts({mcu, lcd});
  WireList wires = addWire({}, "tp1", "A31", "red");
  wires = addWire(wires, "A31", "A50", "red");  // not at a clip: stays
  const AutoWiring wired =
      applyAutoWiring(Board::forPreset("standard-830"), parts, wires, "tp1", "tn1");
  const auto lines = summary(wired.wires);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "tp1-A31 red"), 0);
  EXPECT_EQ(lines.front(), "A31-A50 red");
  // The last seven wires are the MCU's two clip wires followed by the display's five power wires,
  // as in the LcdToMcu list.
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail,
            (std::vector<std::string>{"J1-tp1 red", "J2-tn1 black", "J1-A31 red", "J2-A30 black",
                                      "J2-A34 black", "J1-A44 orange", "J2-A45 black"}));
}

}  // namespace
}  // namespace vw
