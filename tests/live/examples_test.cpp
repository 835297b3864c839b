// SPDX-License-Identifier: GPL-3.0-or-later
// The Arduino example projects: each passes the breadboard checks, builds, and does what its
// name says when it runs on the emulated chip in its circuit.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "firmware/sketch_build.h"
#include "live/live_circuit.h"
#include "model/project_file.h"
#include "sim/breadboard_checks.h"
#include "sim/simulate.h"
#include "../firmware/toolchain_skip.h"

namespace vw::live {
namespace {

namespace fs = std::filesystem;

// One example project: its file name without the extension, which is the key into behaviours() and
// the test's parameter, and the circuit parsed from the file.
struct Example {
  std::string stem;
  CircuitInput input;
};

// Reads and parses every file in the examples directory. A file that fails to parse is reported as
// a failure with its path but left out, so the remaining examples are still checked.
std::vector<Example> examples() {
  std::vector<Example> out;
  for (const auto& entry : fs::directory_iterator(VOLTWRIGHT_ARDUINO_EXAMPLES)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = readCircuitInput(text.str());
    EXPECT_TRUE(parsedOk(parsed)) << entry.path();
    if (parsedOk(parsed))
      out.push_back({entry.path().stem().string(), std::get<CircuitInput>(std::move(parsed))});
  }
  // The directory's order is unspecified. Sorting by stem matches the ascending key order of the
  // std::map in behaviours(), so EveryExampleHasItsBehaviourChecked can compare the two lists
  // directly.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.stem < b.stem; });
  return out;
}

// Only the first chip's pins are searched. An unknown pin name gets a static empty list, so
// levelAt reads 0 and risesBetween reads 0 instead of failing.
const std::vector<PinLevel>& pin(const LiveResult& result, const std::string& name) {
  for (const auto& [pinName, levels] : result.chips.front().pins)
    if (pinName == name) return levels;
  static const std::vector<PinLevel> none;
  return none;
}

// The pin's level at time t (0 before its first change).
int levelAt(const LiveResult& result, const std::string& name, double t) {
  // A point whose level is empty (nullopt) counts as low. The points are walked in their stored
  // order, so the last one at or before t wins.
  int level = 0;
  for (const auto& point : pin(result, name))
    if (point.time <= t) level = point.level.value_or(0);
  return level;
}

// Rising edges of the pin within [from, to).
int risesBetween(const LiveResult& result, const std::string& name, double from, double to) {
  // `before` starts low, so a pin that is already high at its first point inside the window counts
  // as one rise.
  int rises = 0, before = 0;
  for (const auto& point : pin(result, name)) {
    const int now = point.level.value_or(0);
    // Points before `from` still update `before`. This way only a change from low to high that
    // happens inside the window is counted, and a level that was high since earlier is not.
    if (point.time >= from && point.time < to && now && !before) ++rises;
    before = now;
  }
  return rises;
}

// Gives the id of the first part of kind "button", or an empty string if there is none. toggle()
// would then get an empty id.
std::string buttonId(const CircuitRecord& circuit) {
  for (const Part& part : circuit.parts)
    if (part.kind == "button") return part.id;
  return {};
}

// How one example is run and judged. `seconds` is the run's horizon, and `check` inspects the
// finished result.
struct Behaviour {
  double seconds;
  std::vector<double> presses;  // the button flips at these times
  std::function<void(const LiveResult&)> check;
  // Pairs of (time, ohms). At each time every potentiometer in the circuit is set to that
  // resistance.
  std::vector<std::pair<double, double>> knob = {};  // the potentiometer set to ohms at times
};

// Each line the sketch printed, with when its first byte went out.
std::vector<std::pair<double, std::string>> serialLines(const LiveResult& result) {
  std::vector<std::pair<double, std::string>> lines;
  std::string line;
  double started = 0;
  // `started` is taken from the first byte of each line. '\r' is dropped and '\n' closes the line.
  // Bytes after the last '\n' are never returned, so a line cut off by the horizon is not parsed.
  for (const auto& byte : result.chips.front().serial) {
    if (line.empty()) started = byte.time;
    if (byte.value == '\n') {
      lines.emplace_back(started, line);
      line.clear();
    } else if (byte.value != '\r') {
      line.push_back(static_cast<char>(byte.value));
    }
  }
  return lines;
}

// What each example's name promises, as seen on its pins, its serial line and its displays.
const std::map<std::string, Behaviour>& behaviours() {
  // Keyed by stem. The map's sorted iteration gives checkedStems() the same order as examples().
  static const std::map<std::string, Behaviour> table = {
      {"01-blink",
       {2.5, {}, [](const LiveResult& r) {
          // Blink is 1 s high then 1 s low: 0.5 s falls in the first high, 1.5 s in the low, and
          // 2.2 s in the second high.
          EXPECT_EQ(levelAt(r, "d13", 0.5), 1);
          EXPECT_EQ(levelAt(r, "d13", 1.5), 0);
          EXPECT_EQ(levelAt(r, "d13", 2.2), 1);
        }}},
      {"02-button",
       {0.4, {0.1, 0.2}, [](const LiveResult& r) {
          // The two flips at 0.1 s and 0.2 s mean the button is held only between them.
          EXPECT_EQ(levelAt(r, "d13", 0.05), 0);
          EXPECT_EQ(levelAt(r, "d13", 0.15), 1) << "held";
          EXPECT_EQ(levelAt(r, "d13", 0.3), 0) << "let go";
        }}},
      {"03-fade",
       {1.2, {}, [](const LiveResult& r) {
          // 490 Hz PWM whose duty climbs: pulses are short early and long later.
          auto dutyNear = [&](double t) {
            // Sums the widths of the intervals that lie wholly inside [t, t + 0.02]. This is about
            // ten periods of 490 Hz, whose period is about 2.04 ms. Gives -1 if no interval fits.
            const auto& levels = pin(r, "d9");
            double high = 0, span = 0;
            for (std::size_t k = 1; k < levels.size(); ++k) {
              if (levels[k - 1].time < t || levels[k].time > t + 0.02) continue;
              const double width = levels[k].time - levels[k - 1].time;
              span += width;
              if (levels[k - 1].level.value_or(0)) high += width;
            }
            return span > 0 ? high / span : -1;
          };
          // 0.1 s at 490 Hz is about 49 rises. Requiring more than 40 leaves room at the window's
          // edges.
          EXPECT_GT(risesBetween(r, "d9", 0.2, 0.3), 40);
          const double early = dutyNear(0.1), late = dutyNear(0.6);
          EXPECT_GT(early, 0);
          EXPECT_GT(late, early + 0.3);
        }}},
      {"04-analog-read",
       {0.8,
        {},
        [](const LiveResult& r) {
          // 5 V over 10 kOhm and half the track: 3.33 V, then 4.95 V once turned to 220 Ohm.
          int before = 0, after = 0;
          for (const auto& [time, line] : serialLines(r)) {
            if (time < 0.4) {
              // 3.33 V of 5 V on the 10-bit scale is 3.33 / 5 × 1023 ≈ 682. 4.95 V gives ≈ 1012.
              // Lines between 0.4 s and 0.45 s are not judged, because they are printed around the
              // change.
              EXPECT_NEAR(std::stoi(line), 682, 2) << "at " << time;
              ++before;
            } else if (time > 0.45) {
              EXPECT_NEAR(std::stoi(line), 1012, 2) << "at " << time;
              ++after;
            }
          }
          // At least three readings before the turn and two after, so a sketch that prints nothing
          // cannot pass.
          EXPECT_GE(before, 3);
          EXPECT_GE(after, 2);
        },
        {{0.4, 220}}}},
      {"05-lcd-counter",
       {2.5, {}, [](const LiveResult& r) {
          EXPECT_EQ(r.lcd[0], "Counting...");
          EXPECT_EQ(r.lcd[1], "2");
        }}},
      {"06-oled-bar-graph",
       {0.3, {}, [](const LiveResult& r) {
          // The OLED is 64 text rows with '#' for each lit pixel. Row 62, columns 2 to 13, must be
          // fully lit.
          ASSERT_EQ(r.oled.size(), 64u);
          EXPECT_NE(r.oled[3].find('#'), std::string::npos) << "the greeting's letters";
          EXPECT_EQ(r.oled[62].substr(2, 12), std::string(12, '#')) << "the first bar's foot";
        }}},
      {"07-melody",
       {0.25, {}, [](const LiveResult& r) {
          // The first note, C4 at 262 Hz, for 200 ms.
          EXPECT_NEAR(risesBetween(r, "d8", 0.05, 0.15), 26, 1);
        }}},
      {"08-traffic-lights",
       {6.5, {0.5, 0.7}, [](const LiveResult& r) {
          // The flips at 0.5 s and 0.7 s are one press and release. The checks then follow green,
          // yellow, red and green again at the given times.
          EXPECT_EQ(levelAt(r, "d9", 0.4), 1) << "green until the button";
          EXPECT_EQ(levelAt(r, "d11", 1.5), 1) << "yellow";
          EXPECT_EQ(levelAt(r, "d9", 1.5), 0);
          EXPECT_EQ(levelAt(r, "d13", 3), 1) << "red";
          EXPECT_EQ(levelAt(r, "d11", 3), 0);
          EXPECT_EQ(levelAt(r, "d9", 6.2), 1) << "green again";
          EXPECT_EQ(levelAt(r, "d13", 6.2), 0);
        }}},
  };
  return table;
}

std::vector<std::string> checkedStems() {
  std::vector<std::string> stems;
  for (const auto& [stem, behaviour] : behaviours()) stems.push_back(stem);
  return stems;
}

// Fails for an example file without a behaviours() entry, and for an entry with no file.
TEST(ArduinoExamples, EveryExampleHasItsBehaviourChecked) {
  std::vector<std::string> stems;
  for (const auto& example : examples()) stems.push_back(example.stem);
  EXPECT_EQ(stems, checkedStems());
}

// Lints each circuit against its own simulation. Every finding must be Info, so any warning or
// error in an example fails here.
TEST(ArduinoExamples, PassTheBreadboardChecks) {
  for (const auto& example : examples()) {
    const CircuitRecord& circuit = example.input.circuit;
    const Board& board = Board::forPreset(circuit.boardId);
    const auto findings = lintCircuit(board, circuit, simulateCircuit(board, circuit, {}));
    for (const Finding& finding : findings)
      EXPECT_EQ(finding.severity, Severity::Info) << example.stem << ": " << finding.message;
  }
}

class ArduinoExampleRun : public testing::TestWithParam<std::string> {};

TEST_P(ArduinoExampleRun, BuildsAndDoesWhatItsNameSays) {
  SKIP_WITHOUT_AVR_TOOLCHAIN();
  const auto all = examples();
  // Each instance parses all the examples again and picks its own by stem.
  auto example = std::find_if(all.begin(), all.end(), [](auto& e) { return e.stem == GetParam(); });
  ASSERT_NE(example, all.end());
  const CircuitRecord& circuit = example->input.circuit;
  // The first part of kind "mcu" gives the sketch source (its "code" property) and the id under
  // which the built ELF is handed to the bench.
  const Part& mcu = *std::find_if(circuit.parts.begin(), circuit.parts.end(),
                                  [](const Part& p) { return p.kind == "mcu"; });
  firmware::SketchBuilder builder({VOLTWRIGHT_BUILD_CACHE, firmware::bundledLibrariesDir()},
                                  firmware::findToolchain());
  const auto built = builder.build(mcu.props.textOr("code", ""));
  ASSERT_TRUE(built.ok) << (built.messages.empty() ? "" : built.messages.front().message);
  // A build that succeeds but has any warning also fails the example.
  EXPECT_TRUE(std::none_of(built.messages.begin(), built.messages.end(),
                           [](auto& m) { return m.severity == "warning"; }));

  // The parameters come from checkedStems(), so at() finds every one of them.
  const Behaviour& behaviour = behaviours().at(GetParam());
  LiveOptions options;
  options.horizon = behaviour.seconds;
  LiveCircuit bench(Board::forPreset(circuit.boardId), circuit, {{mcu.id, built.elf.string()}},
                    options);
  // The button flips are applied first, in listed order: advance to the time, then toggle.
  for (double at : behaviour.presses) {
    bench.advance(at);
    ASSERT_TRUE(bench.toggle(buttonId(circuit)));
  }
  for (const auto& [at, ohms] : behaviour.knob) {
    bench.advance(at);
    // Works on a copy of the file's circuit, so each knob entry starts from the original values.
    // Every pot gets the new resistance, and the whole circuit is handed over.
    CircuitRecord turned = circuit;
    for (Part& part : turned.parts)
      if (part.kind == "pot") part.props.set("resistance", ohms);
    bench.changeCircuit(turned);
  }
  bench.advance(behaviour.seconds);
  const LiveResult result = bench.result();
  // `*result.error` is only streamed when the assertion fails, which is when the error is set.
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_TRUE(result.warnings.empty());
  behaviour.check(result);
}

INSTANTIATE_TEST_SUITE_P(Examples, ArduinoExampleRun,
                         testing::ValuesIn(checkedStems()),
                         [](const auto& test) {
                           // Drops the three-character "NN-" prefix and turns '-' into '_' to give
                           // a valid test name, e.g. "04-analog-read" becomes "analog_read".
                           std::string name = test.param.substr(3);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace vw::live
