// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/project_file.h"

#include <gtest/gtest.h>

#include "model/catalogue.h"
#include "model/clock.h"
#include "model/workspace_store.h"

namespace vw {
namespace {

// The export is indented JSON with name, id, status, description, the circuit and the export time,
// in that order. The expected text fixes every member position and the two-space indent.
TEST(ProjectFileTest, ExportWritesTheFileFormat) {
  Project project;
  project.id = "proj_1";
  project.name = "Blink";
  project.status = "Pass";
  project.description = "LED";
  project.circuit.psuPositive = "tp1";
  project.circuit.parts.push_back(
      Part{"led_1", "led", {{"a", "E5"}, {"k", ""}}, {{"ledColor", "red"}, {"resistance", 220.0}}});
  project.circuit.wires.push_back(Wire{"wire_1", "tp1", "A5", "red"});
  const std::string expected = R"({
  "name": "Blink",
  "id": "proj_1",
  "status": "Pass",
  "description": "LED",
  "circuit": {
    "boardId": "standard-830",
    "psuVoltage": 5,
    "psuPositive": "tp1",
    "psuNegative": null,
    "parts": [
      {
        "id": "led_1",
        "kind": "led",
        "pins": {
          "a": "E5",
          "k": ""
        },
        "props": {
          "ledColor": "red",
          "resistance": 220
        }
      }
    ],
    "wires": [
      {
        "id": "wire_1",
        "a": "tp1",
        "b": "A5",
        "color": "red"
      }
    ]
  },
  "exportedAt": "2025-01-31T12:00:00.007Z"
})";
  // The export time comes from the millisecond argument, not from the clock, so the text stays
  // fixed.
  EXPECT_EQ(projectFileText(project, 1'738'324'800'007), expected);
  EXPECT_EQ(projectFileName(project.id), "proj_1.json");
}

// isoUtcText prints UTC with three fraction digits, and -1 goes back one millisecond before the
// epoch rather than printing a negative fraction. importNameFromFileName removes one trailing
// .json in either case and leaves other names as they are. trimText also strips the multi-byte
// UTF-8 blank characters in these texts, not only ASCII whitespace, and keeps inner spaces.
TEST(ProjectFileTest, TimesAndNames) {
  EXPECT_EQ(isoUtcText(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(isoUtcText(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(isoUtcText(951'782'400'000), "2000-02-29T00:00:00.000Z");

  const std::pair<const char*, const char*> names[] = {
      {"blink.json", "blink"},    {"Blink.JSON", "Blink"}, {"a.json.json", "a.json"},
      {"notes.txt", "notes.txt"}, {".json", ""},           {"json", "json"}};
  for (const auto& [file, name] : names) EXPECT_EQ(importNameFromFileName(file), name) << file;

  EXPECT_EQ(trimText(" \t\xC2\xA0name\xE3\x80\x80\n"), "name");
  EXPECT_EQ(trimText("\xE2\x80\xA8"), "");
  EXPECT_EQ(trimText("a b"), "a b");
}

// Files from outside the program: each is read into a project or refused, never more.
TEST(ProjectFileTest, UntrustedFilesGiveAProjectOrNothing) {
  // Ten thousand nested arrays, alone and inside a part property, and a name of 50u << 20
  // characters (50 × 1,048,576), all of which the import must refuse.
  const std::string deep = std::string(10'000, '[') + std::string(10'000, ']');
  const std::string deepInside =
      R"({"parts":[{"id":"p","kind":"led","props":{"x":)" + deep + "}}]}";
  const std::string hugeName = R"({"name":")" + std::string(50u << 20, 'x') + R"(","parts":[]})";
  struct Case {
    std::string text;
    bool readable;
  };
  // Readable cases include an empty object, a large negative voltage, an unknown kind and hole,
  // and a name of the wrong type. Refused cases include non-objects, fields of the wrong type,
  // numbers beyond double range, a 1e308 supply and text that is not UTF-8.
  const Case cases[] = {
      {"", false},
      {"not json", false},
      {"42", false},
      {"[]", false},
      {"null", false},
      {R"({"circuit": 5})", false},
      {R"({"circuit": {"parts": []}})", false},  // an export always has both lists
      {R"({"circuit": {"parts": [], "wires": {}}})", false},
      {R"({"parts": "many"})", false},
      {R"({"parts": [{"id": 1, "kind": "led"}]})", false},
      {R"({"psuVoltage": "5"})", false},
      {R"({"psuVoltage": 1e999})", false},
      {R"({"parts": [{"id": "p", "kind": "led", "props": {"r": -1e400}}]})", false},
      {R"({"wires": [{"id": "w", "a": "A1"}]})", false},
      {"{\"name\": \"\xff\"}", false},  // not UTF-8
      {deep, false},
      {deepInside, false},
      {hugeName, false},
      {"{}", true},
      {R"({"psuVoltage": 1e308, "boardId": ""})", false},  // beyond any bench supply
      {R"({"psuVoltage": -1000, "boardId": ""})", true},
      {R"({"parts": [{"id": "q", "kind": "flux-capacitor", "pins": {"a": "Z99"}}]})", true},
      {R"({"circuit": {"parts": [], "wires": [], "boardId": "x"}, "name": 7})", true},
  };
  // A fixed clock keeps the import's ids and times the same in every case. It is released at the
  // end so later tests see the real clock.
  fixClock(1'750'000'000'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    WorkspaceStore store;
    auto before = store.state();
    auto project = store.importCircuit(c.text, std::nullopt);
    EXPECT_EQ(project.has_value(), c.readable);
    // A refused import must leave the whole store state unchanged.
    if (!project) {
      EXPECT_EQ(store.state(), before);
      continue;
    }
    // A successful import adds exactly one project at the front, with the earlier projects after
    // it in their old order. Its name must not be empty, even when the file's name was not a
    // string.
    EXPECT_EQ(store.projects().size(), before->projects.size() + 1);
    EXPECT_TRUE(
        std::equal(before->projects.begin(), before->projects.end(), store.projects().begin() + 1));
    EXPECT_FALSE(project->name.empty());
    // What was imported exports and reads back to the same circuit.
    auto again = readCircuitInput(*store.exportProject(project->id));
    ASSERT_TRUE(parsedOk(again));
    EXPECT_EQ(std::get<CircuitInput>(again).circuit, project->circuit);
  }
  releaseClock();
}

// A timer pinned on both sides of the centre channel and a shift register pinned in order from A20
// to A35 must keep their pins and labels through export and reading.
TEST(ProjectFileTest, ChipsRoundTrip) {
  Project project;
  project.id = "proj_chips";
  project.name = "Blinker";
  project.circuit.parts.push_back(Part{"u1",
                                       "timer555",
                                       {{"gnd", "F10"}, {"trig", "F11"}, {"out", "F12"},
                                        {"reset", "F13"}, {"ctrl", "E13"}, {"thr", "E12"},
                                        {"dis", "E11"}, {"vcc", "E10"}},
                                       {{"label", "NE555"}}});
  Part shiftRegister{"u2", "shift-register", {}, {{"label", "74HC595"}}};
  int column = 20;
  for (const std::string& pin : findPartKind("shift-register")->pins)
    shiftRegister.pins.set(pin, "A" + std::to_string(column++));
  project.circuit.parts.push_back(std::move(shiftRegister));
  auto read = readCircuitInput(projectFileText(project, 0));
  ASSERT_TRUE(parsedOk(read));
  EXPECT_EQ(std::get<CircuitInput>(read).circuit.parts, project.circuit.parts);
}

// Reading trims the name and keeps an unknown kind and a hole no board has. It leaves psuNegative
// unset when the field is missing and drops a property whose value is null.
TEST(ProjectFileTest, UnknownPartsAndHolesAreKept) {
  auto read = readCircuitInput(
      R"({"name":" Mine ","circuit":{"boardId":"full-1660","psuVoltage":12,"psuPositive":"tp3",)"
      R"("parts":[{"id":"q","kind":"flux-capacitor","pins":{"a":"Z99"},"props":{"n":null}}],)"
      R"("wires":[]}})");
  ASSERT_TRUE(parsedOk(read));
  const CircuitInput* content = &std::get<CircuitInput>(read);
  EXPECT_EQ(content->name, "Mine");
  EXPECT_EQ(content->circuit.boardId, "full-1660");
  EXPECT_EQ(content->circuit.psuVoltage, 12);
  EXPECT_EQ(content->circuit.psuPositive, "tp3");
  EXPECT_EQ(content->circuit.psuNegative, std::nullopt);
  ASSERT_EQ(content->circuit.parts.size(), 1u);
  EXPECT_EQ(content->circuit.parts[0].pins.hole("a"), "Z99");
  EXPECT_TRUE(content->circuit.parts[0].props.empty());
}

// Each starter-kit kind gets its drop defaults and consecutive holes counting up from A1. One
// bool, two numbers and one text are then changed, so every prop type goes through export and
// back.
TEST(ProjectFileTest, StarterKitPartsRoundTrip) {
  Project project;
  project.id = "proj_kit";
  project.name = "Kit";
  int column = 1;
  for (const char* kind : {"rgb-led", "seven-segment", "ldr", "thermistor", "siggen", "servo"}) {
    Part part{std::string(kind) + "_1", kind, {}, placementProps(kind, Placement::Drop, {})};
    for (const std::string& pin : findPartKind(kind)->pins)
      part.pins.set(pin, "A" + std::to_string(column++));
    project.circuit.parts.push_back(std::move(part));
  }
  // Values a user set, of every type.
  project.circuit.parts[0].props.set("commonAnode", true);
  project.circuit.parts[2].props.set("lightLevel", 0.5);
  project.circuit.parts[4].props.set("waveform", std::string("triangle"));
  project.circuit.parts[4].props.set("frequency", 12.5);
  auto read = readCircuitInput(projectFileText(project, 0));
  ASSERT_TRUE(parsedOk(read));
  EXPECT_EQ(std::get<CircuitInput>(read).circuit, project.circuit);
}

}  // namespace
}  // namespace vw
