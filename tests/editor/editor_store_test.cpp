// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "model/samples.h"

namespace vw {
namespace {

// Resets the shared board preset after each test, since some tests change it.
class EditorStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { selectBoardPreset(kDefaultBoardId); }

  // Reads the store's current state on each call, so it sees the result of the last action.
  const EditorState& s() const { return *store.state(); }
  const Part& part(std::size_t i) const { return s().parts[i]; }
  // Returns the first part of the given kind, or nullptr.
  const Part* partOfKind(std::string_view kind) const {
    for (const Part& p : s().parts)
      if (p.kind == kind) return &p;
    return nullptr;
  }

  EditorStore store;
};

// A new store starts in the select tool with clips on tp1 and tn1, power on, and an evaluation
// already done with tp1 at 5 V.
TEST_F(EditorStoreTest, StartsWithAPoweredEmptyBoard) {
  EXPECT_EQ(s().tool, "select");
  EXPECT_EQ(s().boardId, "standard-830");
  EXPECT_EQ(s().psuPositive, "tp1");
  EXPECT_EQ(s().psuNegative, "tn1");
  EXPECT_TRUE(s().powerOn);
  ASSERT_NE(s().sim, nullptr);
  EXPECT_EQ(s().sim->voltages.at("tp1"), 5);
}

TEST_F(EditorStoreTest, WireClicksOnOneStripCreateNothing) {
  store.setTool("wire");
  // A5 and E5 share column 5's strip, so the pair makes no wire and the pending hole is cleared.
  store.clickHole("A5");
  store.clickHole("E5");
  EXPECT_TRUE(s().wires.empty());
  EXPECT_TRUE(s().pendingHoles.empty());
  store.clickHole("A5");
  store.clickHole("A6");
  ASSERT_EQ(s().wires.size(), 1u);
  EXPECT_EQ(s().wires[0].a + s().wires[0].b + s().wires[0].color, "A5A6red");
  EXPECT_EQ(s().tool, "wire");  // wire after wire
  // Exactly one wire and one step: no rail bridges follow a wire.
  EXPECT_EQ(s().historySize, 1u);
}

TEST_F(EditorStoreTest, ClickingAPendingHoleAgainCancels) {
  store.setTool("resistor");
  store.clickHole("E10");
  EXPECT_EQ(s().pendingHoles, std::vector<std::string>{"E10"});
  // A second click on the pending hole cancels without placing or recording anything.
  store.clickHole("E10");
  EXPECT_TRUE(s().pendingHoles.empty());
  EXPECT_TRUE(s().parts.empty());
  EXPECT_EQ(s().historySize, 0u);
}

TEST_F(EditorStoreTest, ClickedPartTakesClickDefaultsAndIsSelected) {
  // The resistor value set beforehand becomes the placed part's resistance.
  store.setResistorValue(220);
  store.setTool("resistor");
  store.clickHole("E10");
  store.clickHole("tp7");  // rail holes are fine for clicks
  // After the second pin the part is placed and selected, and the tool returns to select.
  ASSERT_EQ(s().parts.size(), 1u);
  EXPECT_EQ(part(0).pins, (Pins{{"a", "E10"}, {"b", "tp7"}}));
  EXPECT_EQ(part(0).props, (Props{{"resistance", 220.0}}));
  EXPECT_EQ(s().selectedId, part(0).id);
  EXPECT_EQ(s().tool, "select");
  EXPECT_EQ(s().wires.size(), 6u);  // rail bridges come with every placement
}

TEST_F(EditorStoreTest, SupplyClipAndProbeClicks) {
  // A clip click moves the clip and is recorded, then the tool returns to select.
  store.setTool("psu-positive");
  store.clickHole("bp3");
  EXPECT_EQ(s().psuPositive, "bp3");
  EXPECT_EQ(s().tool, "select");
  EXPECT_EQ(s().historySize, 1u);
  const auto sim = s().sim;
  // In select mode a hole click sets the probe. The sim pointer stays the same, so no evaluation
  // ran.
  store.clickHole("E5");
  EXPECT_EQ(s().probeHole, "E5");
  EXPECT_EQ(s().sim, sim);  // probing does not evaluate
}

TEST_F(EditorStoreTest, FirstMicrocontrollerThenLcdAreWiredOnce) {
  // Loading an empty record leaves both clips unset, so the first MCU puts them on tp1 and tn1. 6
  // rail bridges plus J1 to tp1 and J2 to tn1 make 8 wires.
  store.loadCircuit(CircuitRecord{});  // clips empty
  store.placePartAt("mcu", "J1");
  EXPECT_EQ(s().psuPositive, "tp1");
  EXPECT_EQ(s().psuNegative, "tn1");
  ASSERT_EQ(s().wires.size(), 8u);
  EXPECT_EQ(s().wires[6].a + "-" + s().wires[6].b, "J1-tp1");
  EXPECT_EQ(s().wires[7].a + "-" + s().wires[7].b, "J2-tn1");
  store.placePartAt("lcd", "A30");
  EXPECT_EQ(s().wires.size(), 19u);  // the eleven display wires
  const WireList wires = s().wires;
  // Turning power off and on again runs the automatic wiring once more without adding duplicates.
  store.togglePower();
  store.togglePower();
  EXPECT_EQ(s().wires, wires);
}

TEST_F(EditorStoreTest, DroppedWireNeedsTwoStrips) {
  // Neither tp5 nor E63 gives a drop spanning two strips, so neither adds a wire or a step.
  for (const char* hole : {"tp5", "E63"}) store.placePartAt("wire", hole);
  EXPECT_TRUE(s().wires.empty());
  EXPECT_EQ(s().historySize, 0u);
  store.setWireColor("blue");
  // Dropping at E10 spans E10 and E11 in the chosen colour.
  store.placePartAt("wire", "E10");
  ASSERT_EQ(s().wires.size(), 1u);  // no automatic wiring after a wire
  EXPECT_EQ(s().wires[0].a + "-" + s().wires[0].b + " " + s().wires[0].color, "E10-E11 blue");
}

TEST_F(EditorStoreTest, EditorsOfAnotherKindStillTakeAStep) {
  store.placePartAt("wire", "A10");
  store.select(s().wires[0].id);
  const auto before = store.state();
  // With a wire selected, the resistance setter changes no part yet records a step and
  // re-evaluates.
  store.setSelectedResistance(47);
  EXPECT_EQ(s().parts, before->parts);
  EXPECT_EQ(s().historySize, before->historySize + 1);
  EXPECT_NE(s().sim, before->sim);
  store.setWireColor("green");  // a wire is selected: it changes
  EXPECT_EQ(s().wires[0].color, "green");
  EXPECT_EQ(s().wireColor, "green");
}

TEST_F(EditorStoreTest, UndoAndRedoKeepIds) {
  // Deleting and undoing brings back the same part, id included. Redo deletes it again and empties
  // the future.
  store.placePartAt("resistor", "E10");
  store.placePartAt("led", "C20");
  const Part resistor = part(0);
  store.select(resistor.id);
  store.deleteSelected();
  ASSERT_EQ(s().parts.size(), 1u);
  store.undo();
  ASSERT_EQ(s().parts.size(), 2u);
  EXPECT_EQ(part(0), resistor);
  EXPECT_EQ(s().futureSize, 1u);
  store.redo();
  ASSERT_EQ(s().parts.size(), 1u);
  EXPECT_EQ(part(0).kind, "led");
  EXPECT_EQ(s().futureSize, 0u);
}

TEST_F(EditorStoreTest, HistoryHasNoLimit) {
  store.placePartAt("resistor", "E10");
  // One placement plus 100 edits make 101 steps. 100 undos return to the resistor as placed, whose
  // resistance reads 1000.
  for (int i = 1; i <= 100; ++i) store.setSelectedResistance(1000 + i);
  EXPECT_EQ(s().historySize, 101u);
  for (int i = 0; i < 100; ++i) store.undo();
  EXPECT_EQ(part(0).props.number("resistance"), 1000);
}

TEST_F(EditorStoreTest, SelectingWhilePlacingChangesNothingDeletingRemoves) {
  store.placePartAt("wire", "A10");
  const std::string wireId = s().wires[0].id;
  store.setTool("resistor");
  // While a placing tool is active, select is ignored. With the delete tool, selecting removes the
  // item in one step, two steps in all.
  store.select(wireId);
  EXPECT_EQ(s().selectedId, std::nullopt);
  store.setTool("delete");
  store.select(wireId);
  EXPECT_TRUE(s().wires.empty());
  EXPECT_EQ(s().historySize, 2u);
}

TEST_F(EditorStoreTest, RotationReversesMainAreaHoles) {
  // The LED spans E5 and F5 across the channel. Each rotation swaps its holes and flips rotation
  // between 0 and 180.
  store.placePartAt("led", "E5");
  store.rotateSelected();
  EXPECT_EQ(part(0).pins, (Pins{{"a", "F5"}, {"k", "E5"}}));
  EXPECT_EQ(part(0).props.number("rotation"), 180);
  store.rotateSelected();
  EXPECT_EQ(part(0).pins, (Pins{{"a", "E5"}, {"k", "F5"}}));
  EXPECT_EQ(part(0).props.number("rotation"), 0);

  // The transistor's three holes, A40 to A42, come back in reverse order.
  store.placePartAt("transistor", "A40");
  store.rotateSelected();
  EXPECT_EQ(part(1).pins, (Pins{{"e", "A42"}, {"b", "A41"}, {"c", "A40"}}));
}

TEST_F(EditorStoreTest, ModelSettersRelabelTheSelectedPart) {
  // With nothing selected, the model is only remembered for the next placement, which shows it as
  // label "BC547".
  store.setSelectedTransistorModel("bc547");  // nothing selected: only the setting
  EXPECT_EQ(s().transistorModel, "bc547");
  EXPECT_EQ(s().historySize, 0u);
  store.placePartAt("transistor", "A10");
  EXPECT_EQ(part(0).props.text("label"), "BC547");
  // Changing the model rewrites the label in upper case.
  store.setSelectedTransistorModel("2n2222");
  EXPECT_EQ(part(0).props.text("transistorModel"), "2n2222");
  EXPECT_EQ(part(0).props.text("label"), "2N2222");

  store.placePartAt("motor", "A20");
  store.setSelectedLabel("Fan");
  // A label set by hand survives a model change, and an unknown model name is stored as given.
  store.setSelectedMotorModel("no-such-motor");
  EXPECT_EQ(part(1).props.text("label"), "Fan");
  EXPECT_EQ(part(1).props.text("motorModel"), "no-such-motor");
}

// A label changes no circuit, so a step is recorded but the simulation pointer stays the same.
TEST_F(EditorStoreTest, LabelEditRecordsHistoryWithoutEvaluating) {
  store.placePartAt("resistor", "E10");
  const auto sim = s().sim;
  store.setSelectedLabel("R1");
  EXPECT_EQ(part(0).props.text("label"), "R1");
  EXPECT_EQ(s().sim, sim);
  EXPECT_EQ(s().historySize, 2u);
}

// Typing "330" over "220" stores 3, 33 and 330; one undo gives 220 back, as in every editor.
TEST_F(EditorStoreTest, TypingInOneFieldIsOneUndoStep) {
  store.placePartAt("resistor", "E10");
  store.setSelectedResistance(220);
  const std::size_t before = s().historySize;
  // Each keystroke is wrapped in typed() with the same field key, which merges a run into one
  // step.
  const auto type = [&](std::string_view field, std::initializer_list<double> keystrokes) {
    for (double ohms : keystrokes)
      store.typed(field, [&] { store.setSelectedResistance(ohms); });
  };
  // Reads 0 if the part has no resistance.
  auto ohms = [&] { return part(0).props.numberOr("resistance", 0); };

  type("resistance:r", {3, 33, 330});
  EXPECT_EQ(s().historySize, before + 1);
  store.undo();
  EXPECT_EQ(ohms(), 220);
  store.redo();
  EXPECT_EQ(ohms(), 330);

  // A run ends with anything recorded, undone or redone between, with another field, and when
  // the field lets go; each later run is a step of its own.
  struct Case {
    const char* what;
    const char* first;
    std::function<void()> between;
    const char* second;
  };
  // Each case types 4 and 47, runs its action, then types 5 and 56. The second run must be one new
  // step, and undoing it must give 47, showing that the first run had ended.
  const std::vector<Case> cases = {
      {"undo and redo", "resistance:r",
       [&] {
         store.undo();
         store.redo();
       },
       "resistance:r"},
      {"another change", "resistance:r", [&] { store.setSelectedLabel("R9"); }, "resistance:r"},
      {"another field", "resistance:r", [] {}, "resistance:other"},
      {"field let go", "resistance:r", [&] { store.endTyping(); }, "resistance:r"},
  };
  for (const Case& c : cases) {
    type(c.first, {4, 47});
    c.between();
    const std::size_t steps = s().historySize;
    type(c.second, {5, 56});
    EXPECT_EQ(s().historySize, steps + 1) << c.what;
    store.undo();
    EXPECT_EQ(ohms(), 47) << c.what;
  }
}

TEST_F(EditorStoreTest, LoadingLeavesEmptyClipsUntilTheAutomaticWiring) {
  // Loading replaces the circuit and history: the unset + clip stays unset, power is off and no
  // voltages exist. Then runNow puts the clip on tp1, keeps tn4 and powers up.
  CircuitRecord circuit;
  circuit.psuNegative = "tn4";
  store.placePartAt("resistor", "E10");
  store.loadCircuit(circuit);
  EXPECT_EQ(s().psuPositive, std::nullopt);
  EXPECT_FALSE(s().powerOn);
  EXPECT_EQ(s().historySize, 0u);
  EXPECT_TRUE(s().sim->voltages.empty());
  store.runNow();
  EXPECT_EQ(s().psuPositive, "tp1");
  EXPECT_EQ(s().psuNegative, "tn4");
  EXPECT_TRUE(s().powerOn);
}

TEST_F(EditorStoreTest, ThyristorLatchSurvivesButtonReleaseNotPowerCycle) {
  const auto samples = makeSampleProjects();
  // Loads the dc-motor sample and finds its thyristor and button by kind.
  const auto motor = std::ranges::find(samples, "dc-motor", &SampleProject::id);
  store.loadCircuit(motor->circuit);
  store.runNow();
  const std::string scr = partOfKind("thyristor")->id;
  const std::string button = partOfKind("button")->id;
  auto conducting = [&] { return s().sim->thyristors.find(scr)->conducting; };
  EXPECT_FALSE(conducting());
  // Pressing fires the thyristor, and releasing keeps it conducting. Power off and on clears the
  // latch.
  store.setButtonPressed(button, true);
  EXPECT_TRUE(conducting());
  store.setButtonPressed(button, false);
  EXPECT_TRUE(conducting());
  EXPECT_EQ(s().historySize, 0u);  // pressing a button is not an edit
  store.togglePower();
  store.togglePower();
  EXPECT_FALSE(conducting());
}

TEST(EditorStoreBoard, ChangingTheBoardAsksFirst) {
  std::vector<std::string> asked;
  bool answer = false;
  // The confirm callback records each question and returns the current answer.
  EditorStore store([&](const std::string& message) {
    asked.push_back(message);
    return answer;
  });
  int notified = 0;
  auto subscription = store.subscribe([&] { ++notified; });
  store.placePartAt("resistor", "E10");
  // The same board asks nothing and changes nothing.
  store.setBoard("standard-830");  // the same board: no question
  EXPECT_TRUE(asked.empty());

  // When declined, the question is asked and the parts stay. notified is still 1, the count from
  // placePartAt.
  store.setBoard("full-1660");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "Change breadboard?\n\nChanging from Standard 830 to Full / double 1660 will clear "
            "the entire breadboard, including all components and wires.\n\n"
            "Do you want to continue?");
  EXPECT_EQ(store.state()->parts.size(), 1u);
  EXPECT_EQ(notified, 1);

  answer = true;
  // When accepted, the board switches for the store and for currentBoard(). The parts go, power
  // goes off, the + clip is unset, history is cleared and the voltage returns to 5.
  store.setBoard("full-1660");
  const EditorState& s = *store.state();
  EXPECT_EQ(s.boardId, "full-1660");
  EXPECT_EQ(currentBoard().id(), "full-1660");
  EXPECT_TRUE(s.parts.empty());
  EXPECT_FALSE(s.powerOn);
  EXPECT_EQ(s.psuPositive, std::nullopt);
  EXPECT_EQ(s.historySize, 0u);
  EXPECT_EQ(s.psuVoltage, 5);
  // With no history, undo does nothing, so notified stays at 2: one for the placement and one for
  // the accepted change.
  store.undo();
  EXPECT_EQ(notified, 2);
  // An unknown board id is called "current breadboard" in the question.
  EXPECT_NE(EditorStore::boardChangeMessage("odd", "mini-170")
                .find("Changing from current breadboard to Mini 170 will clear"),
            std::string::npos);
  // Reset by hand, since this test has no fixture.
  selectBoardPreset(kDefaultBoardId);
}

TEST(EditorStoreNotify, OncePerActionAndOnlyOnRealChange) {
  EditorStore store;
  int notified = 0;
  auto subscription = store.subscribe([&] { ++notified; });
  struct Case {
    const char* action;
    std::function<void()> run;
    int notifications;
  };
  // The actions run in order on one store, so each "again" or "same" case repeats the state the
  // line before left and must not notify.
  const Case cases[] = {
      {"placePartAt", [&] { store.placePartAt("mcu", "J1"); }, 1},
      {"setHover", [&] { store.setHover("A1"); }, 1},
      {"setHover again", [&] { store.setHover("A1"); }, 0},
      {"setTool same", [&] { store.setTool("select"); }, 0},
      {"setSelectedCode", [&] { store.setSelectedCode("void setup() {}"); }, 1},
      {"select none", [&] { store.select(std::nullopt); }, 1},
      {"select none again", [&] { store.select(std::nullopt); }, 0},
      {"setSelectedLabel unselected", [&] { store.setSelectedLabel("x"); }, 0},
      {"deleteSelected unselected", [&] { store.deleteSelected(); }, 0},
      {"setVoltage same", [&] { store.setVoltage(5); }, 0},
      {"setVoltage", [&] { store.setVoltage(9); }, 1},
      {"runNow", [&] { store.runNow(); }, 1},
      {"undo", [&] { store.undo(); }, 1},
      {"redo", [&] { store.redo(); }, 1},
      {"redo with empty future", [&] { store.redo(); }, 0},
      {"clearBoard", [&] { store.clearBoard(); }, 1},
  };
  for (const auto& c : cases) {
    notified = 0;
    c.run();
    EXPECT_EQ(notified, c.notifications) << c.action;
  }
  // Dropping the subscription stops the callbacks.
  subscription.reset();
  notified = 0;
  store.undo();
  EXPECT_EQ(notified, 0);
}

}  // namespace
}  // namespace vw
