// SPDX-License-Identifier: GPL-3.0-or-later
// voltwright-cli run: a project's sketch built and run in time with its circuit; its output,
// options and exit statuses.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "firmware/toolchain.h"
#include "../firmware/toolchain_skip.h"

namespace vw {
namespace {

const char* const kButtonLed =
    "void setup() { pinMode(2, INPUT_PULLUP); pinMode(13, OUTPUT); Serial.begin(9600); }\n"
    "void loop() {\n"
    "  digitalWrite(13, digitalRead(2) == LOW ? HIGH : LOW);\n"
    "  if (Serial.available()) Serial.write(Serial.read() + 1);\n"
    "}\n";

class RunCommand : public CliTest {
 protected:
  // A microcontroller with d13 through a resistor to an LED and a button from d2 to ground.
  fs::path project(const std::string& sketch) {
    nlohmann::json parts = {
        {{"id", "m"}, {"kind", "mcu"},
         {"pins", {{"vcc", "tp3"}, {"gnd", "tn3"}, {"d2", "A22"}, {"d13", "A33"}}},
         {"props", {{"code", sketch}}}},
        {{"id", "r1"}, {"kind", "resistor"}, {"pins", {{"a", "B33"}, {"b", "B55"}}},
         {"props", {{"resistance", 220}}}},
        {{"id", "led1"}, {"kind", "led"}, {"pins", {{"a", "C55"}, {"k", "tn10"}}},
         {"props", nlohmann::json::object()}},
        {{"id", "b1"}, {"kind", "button"}, {"pins", {{"a", "B22"}, {"b", "tn12"}}},
         {"props", nlohmann::json::object()}}};
    nlohmann::json circuit = {{"boardId", "standard-830"}, {"psuVoltage", 5},
                              {"psuPositive", "tp1"}, {"psuNegative", "tn1"},
                              {"parts", parts}, {"wires", nlohmann::json::array()}};
    return write("project.json", nlohmann::json{{"circuit", circuit}}.dump());
  }
  Outcome runCli(const std::string& arguments, const std::string& path = "") {
    std::string env = "XDG_CACHE_HOME=" + std::string(VOLTWRIGHT_BUILD_CACHE);
    if (!path.empty()) env += " PATH=" + path;
    return run(env + " " + VOLTWRIGHT_CLI + " run " + arguments + " 2>" +
               (dir_ / "err.txt").string());
  }
  void requireToolchain() {
    SKIP_WITHOUT_AVR_TOOLCHAIN();
  }
};

TEST_F(RunCommand, RunsTheProjectWithTogglesProbesAndSerialInput) {
  requireToolchain();
  auto outcome = runCli(project(kButtonLed).string() +
                        " --for 0.3 --probe C55 --toggle b1@0.1 --toggle b1@0.2 --serial-in abc");
  ASSERT_EQ(WEXITSTATUS(outcome.status), 0) << outcome.out << err();
  auto json = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(json["build"].at("ok"), true);
  EXPECT_EQ(json.at("error"), nullptr);
  EXPECT_EQ(json.at("serial"), "bcd");
  EXPECT_EQ(json.at("simulatedSeconds"), 0.3);
  EXPECT_TRUE(json.at("wallSeconds").is_number());
  EXPECT_EQ(json.at("lcd"), nlohmann::json::array({"", ""}));
  EXPECT_EQ(json.at("oled"), nlohmann::json::array());
  // d13 low, high while the button is held, low again; d2 a pulled-up input.
  std::vector<int> levels;
  for (const auto& point : json["pins"].at("d13"))
    if (point[0].get<double>() > 0.05) levels.push_back(point[1].get<int>());
  EXPECT_EQ(levels, (std::vector<int>{1, 0}));
  EXPECT_EQ(json["pins"]["d2"].back()[1], nullptr);
  double lit = 0;
  for (const auto& point : json["probes"].at("C55"))
    if (point[0].get<double>() < 0.15) lit = point[1].get<double>();
  EXPECT_GT(lit, 1.5);
}

// A sketch walks one bit along a 74HC595's outputs with shiftOut and a latch pulse; each
// output is high exactly while its bit is latched.
TEST_F(RunCommand, ShiftOutWalksABitAlongAShiftRegister) {
  requireToolchain();
  const char* sketch =
      "void setup() { pinMode(2, OUTPUT); pinMode(3, OUTPUT); pinMode(4, OUTPUT); }\n"
      "void loop() {\n"
      "  for (int i = 0; i < 8; i++) {\n"
      "    digitalWrite(4, LOW);\n"
      "    shiftOut(2, 3, MSBFIRST, 1 << i);\n"
      "    digitalWrite(4, HIGH);\n"
      "    delay(100);\n"
      "  }\n"
      "}\n";
  // The chip across the channel at columns 10-17: vcc E10, q0 E11, ds E12, oe E13, stcp E14,
  // shcp E15, mr E16, q7s E17, q1 … q7 F10 … F16, gnd F17; d2 to DS, d3 to SHCP, d4 to STCP.
  nlohmann::json pins = {{"vcc", "E10"}, {"q0", "E11"}, {"ds", "E12"},  {"oe", "E13"},
                         {"stcp", "E14"}, {"shcp", "E15"}, {"mr", "E16"}, {"q7s", "E17"},
                         {"gnd", "F17"}};
  for (int q = 1; q <= 7; ++q) pins["q" + std::to_string(q)] = "F" + std::to_string(9 + q);
  nlohmann::json parts = {
      {{"id", "m"}, {"kind", "mcu"},
       {"pins", {{"vcc", "tp3"}, {"gnd", "tn3"}, {"d2", "A12"}, {"d3", "A15"}, {"d4", "A14"}}},
       {"props", {{"code", sketch}}}},
      {{"id", "u1"}, {"kind", "shift-register"}, {"pins", pins},
       {"props", nlohmann::json::object()}}};
  nlohmann::json wires = nlohmann::json::array();
  for (auto [a, b] : {std::pair{"A10", "tp10"}, {"A16", "tp16"}, {"A13", "tn13"}, {"J17", "tn17"}})
    wires.push_back({{"id", std::string("w") + a}, {"a", a}, {"b", b}, {"color", "red"}});
  nlohmann::json circuit = {{"boardId", "standard-830"}, {"psuVoltage", 5},
                            {"psuPositive", "tp1"}, {"psuNegative", "tn1"},
                            {"parts", parts}, {"wires", wires}};
  fs::path file = write("chain.json", nlohmann::json{{"circuit", circuit}}.dump());
  auto outcome = runCli(file.string() + " --for 0.95 --probe E11 --probe F10 --probe F16");
  ASSERT_EQ(WEXITSTATUS(outcome.status), 0) << outcome.out << err();
  auto json = nlohmann::json::parse(outcome.out);
  ASSERT_EQ(json.at("error"), nullptr);
  // A probe's volts at time t: its last point at or before t.
  auto at = [&](const char* hole, double t) {
    double volts = 0;
    for (const auto& point : json["probes"][hole])
      if (point[0].get<double>() <= t) volts = point[1].get<double>();
    return volts;
  };
  struct Expect {
    double time;
    double q0, q1, q7;
  };
  // The bit moves on every 100 ms (and a little later, after the 8-bit shiftOut).
  for (const Expect& e : {Expect{0.05, 5, 0, 0}, Expect{0.15, 0, 5, 0}, Expect{0.55, 0, 0, 0},
                          Expect{0.75, 0, 0, 5}, Expect{0.85, 5, 0, 0}}) {
    EXPECT_NEAR(at("E11", e.time), e.q0, 0.01) << e.time;
    EXPECT_NEAR(at("F10", e.time), e.q1, 0.01) << e.time;
    EXPECT_NEAR(at("F16", e.time), e.q7, 0.01) << e.time;
  }
}

TEST_F(RunCommand, ABrokenSketchExitsOneWithItsBuild) {
  requireToolchain();
  auto outcome = runCli(project("void setup() {\n  nowhere();\n}\nvoid loop() {}\n").string());
  EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
  auto json = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(json["build"].at("ok"), false);
  EXPECT_EQ(json["build"]["messages"][0].at("line"), 2);
  EXPECT_EQ(json.at("simulatedSeconds"), 0);
}

TEST_F(RunCommand, WithoutTheToolchainExitsThree) {
  auto outcome = runCli(project(kButtonLed).string(), "/nonexistent");
  EXPECT_EQ(WEXITSTATUS(outcome.status), 3);
  EXPECT_NE(err().find("Sketches need the AVR toolchain"), std::string::npos) << err();
}

TEST_F(RunCommand, RefusesWhatItCannotRun) {
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  const std::string file = project(kButtonLed).string();
  const std::vector<Case> cases = {
      {file + " --toggle b1", 2, "PART@SECONDS"},
      {file + " --toggle b1@soon", 2, "--toggle needs a time"},
      {file + " --toggle r1@0.1", 1, "no switch or button \"r1\""},
      {file + " --for 0", 2, "--for needs a time"},
      {file + " --for 4000", 2, "--for needs a time"},
      {file + " --probe Z99", 1, "no hole \"Z99\""},
      {write("empty.json", "{\"parts\": []}").string(), 1, "no microcontroller"},
  };
  for (const Case& c : cases) {
    auto outcome = runCli(c.arguments);
    EXPECT_EQ(WEXITSTATUS(outcome.status), c.status) << c.arguments;
    EXPECT_NE(err().find(c.message), std::string::npos) << c.arguments << ": " << err();
  }
}

}  // namespace
}  // namespace vw
