// SPDX-License-Identifier: GPL-3.0-or-later
// voltwright-cli build: the first microcontroller's sketch built, and its exit status.
#include <nlohmann/json.hpp>

#include "cli_fixture.h"
#include "firmware/toolchain.h"
#include "../firmware/toolchain_skip.h"

namespace vw {
namespace {

// Builds circuits in the scratch folder and runs the build subcommand, whose report is JSON on
// standard output; its standard error goes to err.txt.
class BuildCommand : public CliTest {
 protected:
  // The resistor comes first and the second microcontroller holds text that would not compile, so
  // a clean build shows that only the first microcontroller's sketch was built.
  fs::path circuit(const std::string& sketch) {
    auto part = [](const char* id, const char* kind, nlohmann::json props) {
      return nlohmann::json{{"id", id}, {"kind", kind}, {"pins", nlohmann::json::object()},
                            {"props", std::move(props)}};
    };
    nlohmann::json parts = {part("r1", "resistor", nlohmann::json::object()),
                            part("m1", "mcu", {{"code", sketch}}),
                            part("m2", "mcu", {{"code", "not a sketch"}})};
    return write("circuit.json", nlohmann::json{{"parts", parts}}.dump());
  }
  // The build with the tests' own cache folder and, when `path` is given, that search path.
  Outcome build(const fs::path& input, const std::string& path = "") {
    // Assignments before the command apply only to the CLI process, so the build cache goes to the
    // tests' folder and not to the user's.
    std::string env = "XDG_CACHE_HOME=" + std::string(VOLTWRIGHT_BUILD_CACHE);
    // Replacing PATH hides the toolchain; the missing-toolchain test passes a folder that does not
    // exist.
    if (!path.empty()) env += " PATH=" + path;
    return run(env + " " + VOLTWRIGHT_CLI + " build " + input.string() + " 2>" +
               (dir_ / "err.txt").string());
  }
  void requireToolchain() {
    SKIP_WITHOUT_AVR_TOOLCHAIN();
  }
};

TEST_F(BuildCommand, BuildsTheFirstMicrocontroller) {
  requireToolchain();
  auto outcome = build(circuit("void setup() { pinMode(13, OUTPUT); }\nvoid loop() {}\n"));
  // run() returns pclose's wait status, so the exit code is read with WEXITSTATUS.
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0) << outcome.out << err();
  auto json = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(json.at("ok"), true);
  EXPECT_GT(json.at("bytes").get<int>(), 0);
  EXPECT_TRUE(json.at("seconds").is_number());
  EXPECT_EQ(json.at("messages"), nlohmann::json::array());
  // The report's key order and its two-space indent are part of the output being checked.
  EXPECT_TRUE(outcome.out.starts_with("{\n  \"ok\": true,\n  \"seconds\": ")) << outcome.out;
}

TEST_F(BuildCommand, ABrokenSketchExitsOneWithItsMessages) {
  requireToolchain();
  auto outcome = build(circuit("void setup() {\n  nowhere();\n}\nvoid loop() {}\n"));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
  auto json = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(json.at("ok"), false);
  ASSERT_EQ(json.at("messages").size(), 1u) << outcome.out;
  EXPECT_EQ(json["messages"][0].at("line"), 2);
  EXPECT_EQ(json["messages"][0].at("severity"), "error");
}

TEST_F(BuildCommand, WithoutTheToolchainExitsThreeAndSaysWhatToInstall) {
  // Needs no toolchain, so this test runs on every machine.
  auto outcome = build(circuit("void setup() {}\nvoid loop() {}\n"), "/nonexistent");
  EXPECT_EQ(WEXITSTATUS(outcome.status), 3);
  auto json = nlohmann::json::parse(outcome.out);
  EXPECT_EQ(json["messages"][0].at("message"),
            "Sketches need the AVR toolchain: install gcc-avr, avr-libc and arduino-core-avr");
  // The same advice also goes to standard error for a user reading the terminal.
  EXPECT_NE(err().find("Sketches need the AVR toolchain"), std::string::npos);
}

TEST_F(BuildCommand, ACircuitWithoutMicrocontrollerFails) {
  auto outcome = build(write("empty.json", "{\"parts\": []}"));
  EXPECT_EQ(WEXITSTATUS(outcome.status), 1);
  EXPECT_NE(err().find("no microcontroller"), std::string::npos) << err();
}

}  // namespace
}  // namespace vw
