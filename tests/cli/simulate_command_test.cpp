// SPDX-License-Identifier: GPL-3.0-or-later
// The simulate and spice commands run as a user runs them, and the SPICE netlist checked
// against ngspice on random resistor networks.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "../malformed_inputs.h"
#include "cli_fixture.h"
#include "model/board.h"
#include "model/circuit_json.h"

namespace vw {
namespace {

// Each bad input goes to both simulate and spice, and each run must fail with empty standard
// output and a single stderr line that holds the expected fragment.
TEST_F(CliTest, BadInputEndsWithOneLineAndAnError) {
  // Each pair is the file's whole text and a fragment that the error message must contain.
  const std::pair<const char*, const char*> cases[] = {
      {"[1, 2", "is not valid JSON"},
      {"[]", "not an object"},
      {R"({"parts": [{"id": "r"}]})", "missing \"kind\""},
      {R"({"psuVoltage": "five"})", "\"psuVoltage\" is not a number"},
      {R"({"powerOn": "yes"})", "\"powerOn\""},
  };
  for (auto [input, message] : cases) {
    // Every case writes to the same name, so each input replaces the one before it.
    fs::path file = write("bad.json", input);
    for (const char* command : {"simulate", "spice"}) {
      Outcome r = cli(std::string(command) + " " + file.string());
      std::string text = err();
      EXPECT_NE(r.status, 0) << command << " " << input;
      EXPECT_TRUE(r.out.empty()) << command << " " << input;
      EXPECT_NE(text.find(message), std::string::npos) << command << ": " << text;
      // Exactly one newline means the error is one line and nothing else reaches stderr.
      EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    }
  }
  // A missing file and a missing argument only need to fail; their messages are not checked.
  EXPECT_NE(cli("simulate " + (dir_ / "missing.json").string()).status, 0);
  EXPECT_NE(cli("simulate").status, 0);
  // A powered-off input has nothing to write as a netlist.
  EXPECT_NE(cli("spice " + write("off.json", R"({"powerOn": false})").string()).status, 0);
}

// Every command that takes a circuit refuses the same files, each with the one message the
// app's import gives too; none of them runs an empty or infinite circuit instead.
TEST_F(CliTest, EveryCommandRefusesTheSameInputsWithTheSameMessage) {
  const char* commands[] = {"simulate", "spice", "transient", "schematic", "lint", "check",
                            "build",    "actions"};
  for (const auto& c : testing::malformedInputs()) {
    for (const std::string command : commands) {
      const bool actions = command == "actions";
      // Every command except actions gets the circuit wrapped in a named project record.
      if (actions && !c.bareRecordToo) continue;  // its start circuit is a bare record
      const std::string text = (actions ? R"({"circuit": )" : R"({"name": "t", "circuit": )") +
                               c.circuit + "}";
      Outcome r = cli(command + " " + write("bad.json", text).string());
      const std::string message = err();
      // The exit code sits in the second byte of the wait status, so shifting by 8 reads it as
      // WEXITSTATUS does elsewhere.
      EXPECT_EQ(r.status >> 8, 1) << command << ": " << c.name;
      EXPECT_TRUE(r.out.empty()) << command << ": " << c.name;
      EXPECT_NE(message.find(c.message), std::string::npos) << command << ": " << message;
      EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
  }
  // The editor actions that set the same values are held to the same limits.
  const std::pair<const char*, const char*> steps[] = {
      {R"({"action": "setVoltage", "args": [1e308]})", "beyond the ±1000 V"},
      {R"({"action": "setSelectedResistance", "args": [-220]})", "\"resistance\" is -220"},
      {R"({"action": "setSelectedProp", "args": ["capacitance", -1]})", "\"capacitance\" is -1"},
  };
  for (auto [step, message] : steps) {
    // Each step is the only entry of a steps array, so the error must name it as step 1 before
    // giving the limit it breaks.
    Outcome r = cli("actions " + write("steps.json", std::string(R"({"steps": [)") + step + "]}")
                                     .string());
    EXPECT_NE(r.status, 0) << step;
    EXPECT_NE(err().find("step 1: "), std::string::npos) << err();
    EXPECT_NE(err().find(message), std::string::npos) << err();
  }
}

TEST_F(CliTest, SimulatePrintsTheResultOfAProjectFile) {
  fs::path file = write("project.json", R"({"name": "LED", "id": "p1", "circuit": {
    "boardId": "standard-830", "psuVoltage": 5, "psuPositive": "tp5", "psuNegative": "tn5",
    "parts": [
      {"id": "led", "kind": "led", "pins": {"a": "E5", "k": "E8"}, "props": {"ledColor": "red"}},
      {"id": "r", "kind": "resistor", "pins": {"a": "E8", "b": "E12"}, "props": {"resistance": 220}}],
    "wires": [{"id": "w1", "a": "tp5", "b": "A5", "color": "red"},
              {"id": "w2", "a": "A12", "b": "tn5", "color": "black"}]}})");
  // The "-" argument makes simulate read the project from standard input instead of a path.
  Outcome r = run(std::string(VOLTWRIGHT_CLI) + " simulate - < " + file.string());
  ASSERT_EQ(r.status, 0);
  Json result = Json::parse(r.out);
  EXPECT_NEAR(result["leds"]["led"]["current"].get<double>(), 3.2 / 238, 1e-7);
  EXPECT_EQ(result["voltages"]["A5"], 5);
  // The first 17 bytes fix both the two-space pretty printing and "voltages" as the first key of
  // the result.
  EXPECT_EQ(r.out.substr(0, 17), "{\n  \"voltages\": {");
}

// A random resistor network hung from the clips: every node reaches the supply through a
// tree of resistors, more resistors close loops, and wires join further main-area strips to
// the nodes (never to the rails, so nothing joins the clips).
CircuitRecord randomResistors(const std::string& boardId, unsigned seed) {
  // The same board preset and seed always give the same circuit, because mt19937 is deterministic.
  const Board& board = Board::forPreset(boardId);
  std::mt19937 random(seed);
  std::vector<std::string> holes;
  for (const auto& hole : board.holeList())
    if (parseMainHole(hole)) holes.push_back(hole);
  auto anyMainHole = [&] { return holes[random() % holes.size()]; };
  SupplyHoles supply = board.defaultSupplyHoles();
  std::vector<std::string> nodes = {supply.positive, supply.negative};
  // The clips are nodes 0 and 1, followed by 20 random main holes, some of which may repeat.
  for (int i = 0; i < 20; ++i) nodes.push_back(anyMainHole());

  CircuitRecord circuit;
  circuit.boardId = boardId;
  // The supply is a whole number of volts from 1 to 12.
  circuit.psuVoltage = 1 + random() % 12;
  circuit.psuPositive = supply.positive;
  circuit.psuNegative = supply.negative;
  // The exponent is uniform on [1, 5), so a rounded resistance runs from 10 Ω to just under 100
  // kΩ, spread evenly by decade.
  std::uniform_real_distribution<double> decades(1, 5);
  auto resistor = [&](const std::string& a, const std::string& b) {
    circuit.parts.push_back({"r" + std::to_string(circuit.parts.size()),
                             "resistor",
                             {{"a", a}, {"b", b}},
                             {{"resistance", std::round(std::pow(10, decades(random)))}}});
  };
  // Node i joins a node with a lower index, so following each node's first resistor always leads
  // back to one of the two clips.
  for (std::size_t i = 2; i < nodes.size(); ++i) resistor(nodes[i], nodes[random() % i]);
  for (int i = 0; i < 20; ++i)
    resistor(nodes[random() % nodes.size()], nodes[random() % nodes.size()]);
  // Wire ends start at index 2, so no wire touches a clip.
  for (int i = 0; i < 10; ++i)
    circuit.wires.push_back({"w" + std::to_string(i), nodes[2 + random() % (nodes.size() - 2)],
                             anyMainHole(), "green"});
  return circuit;
}

TEST_F(CliTest, SpiceNetlistAgreesWithNgspice) {
  if (std::string(VOLTWRIGHT_NGSPICE).empty() || !fs::exists(VOLTWRIGHT_NGSPICE))
    GTEST_SKIP() << "ngspice is not installed; the SPICE cross-check is skipped";
  // Two boards with three seeds each give six networks, and SCOPED_TRACE labels each failure with
  // its board and seed.
  for (const char* boardId : {"standard-830", "full-1660"}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(boardId) + " seed " + std::to_string(seed));
      CircuitRecord circuit = randomResistors(boardId, seed);
      fs::path input = write("net.json", toJson(circuit).dump());
      Outcome simulated = cli("simulate " + input.string());
      ASSERT_EQ(simulated.status, 0) << err();
      Json voltages = Json::parse(simulated.out)["voltages"];
      Outcome spice = cli("spice " + input.string());
      ASSERT_EQ(spice.status, 0) << err();

      // "* n_a5: A5 B5 ..." names the holes of every node; ".op" becomes a printing run.
      std::map<std::string, std::vector<std::string>> nodes;
      std::string deck;
      std::istringstream lines(spice.out);
      for (std::string line; std::getline(lines, line);) {
        // A comment line such as "* n_a5: A5 B5" gives the node n_a5 once "* " is skipped and the
        // trailing colon is popped, with holes A5 and B5; the reference node is listed as "0:".
        if (line.rfind("* n_", 0) == 0 || line.rfind("* 0:", 0) == 0) {
          std::istringstream words(line.substr(2));
          std::string name;
          words >> name;
          name.pop_back();
          for (std::string h; words >> h;) nodes[name].push_back(h);
        }
        // Every line is copied into the deck except ".op", which becomes a control block that
        // prints every node voltage to 15 digits.
        deck += line == ".op" ? ".control\nset numdgt=15\nop\nprint all\n.endc" : line;
        deck += "\n";
      }
      fs::path cir = write("net.cir", deck);
      Outcome ngspice = run(std::string(VOLTWRIGHT_NGSPICE) + " -b " + cir.string() + " 2>&1");
      // ngspice does not print the reference node, so "0" is seeded at 0 V.
      std::map<std::string, double> solved{{"0", 0.0}};
      std::istringstream out(ngspice.out);
      for (std::string line; std::getline(out, line);) {
        auto eq = line.find(" = ");
        // Only lines of the form "n_x = value" are read, which skips the rest of ngspice's
        // chatter.
        if (line.rfind("n_", 0) == 0 && eq != std::string::npos)
          solved[line.substr(0, eq)] = std::stod(line.substr(eq + 3));
      }
      std::size_t compared = 0;
      std::size_t between = 0;  // nodes strictly between the rails: the network did something
      std::set<std::string> inNetlist;
      for (const auto& [name, holesOfNode] : nodes) {
        // Every node named in the netlist comments must have a solved value, or the comparison
        // below would read a default of 0.
        ASSERT_TRUE(solved.contains(name)) << name << "\n" << ngspice.out;
        for (const auto& h : holesOfNode) {
          // Each hole's simulated voltage must match its node's ngspice value within 1 µV.
          EXPECT_NEAR(voltages[h].get<double>(), solved[name], 1e-6) << name << " " << h;
          inNetlist.insert(h);
          ++compared;
        }
        // A node counts as between the rails only when it sits more than 10 mV inside both 0 V and
        // the supply.
        if (solved[name] > 0.01 && solved[name] < circuit.psuVoltage - 0.01) ++between;
      }
      // Nets the netlist leaves out carry nothing and read 0 V.
      for (const auto& [h, v] : voltages.items())
        if (!inNetlist.contains(h)) {
          // Holes that are in the simulate output but in no netlist node must read exactly 0 V.
          EXPECT_EQ(v.get<double>(), 0) << h;
        }
      // These lower bounds keep the test from passing on a network that compared almost nothing or
      // sat entirely at the rails.
      EXPECT_GT(compared, 40u);
      EXPECT_GT(between, 3u);
    }
  }
}

}  // namespace
}  // namespace vw
