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
