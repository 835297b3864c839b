// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/sketch_build.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "firmware/firmware_size.h"
#include "toolchain_skip.h"

namespace vw::firmware {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the named file under the fixtures directory whole and returns its text.
std::string fixture(const std::string& name) {
  std::ifstream in(fs::path(VOLTWRIGHT_FIXTURES) / name);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One cache for the whole run, so the core is built once; tests that need a fresh cache make
// their own folder.
class SketchBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test of this fixture, and of the suites derived from it, is skipped when no AVR
    // toolchain is found.
    SKIP_WITHOUT_AVR_TOOLCHAIN();
  }
  // The default cache folder is shared by the whole run; passing another folder gives a builder
  // with nothing cached.
  static SketchBuilder builder(const fs::path& cache = VOLTWRIGHT_BUILD_CACHE) {
    return SketchBuilder({cache, bundledLibrariesDir()}, findToolchain());
  }
  // A text no earlier run has built, so the build really compiles.
  static std::string fresh(const std::string& sketch) {
    // The counter keeps two calls within one clock tick apart; the stamp goes into a trailing //
    // comment line, so the sketch's code is unchanged.
    static int serial = 0;
    return sketch + "\n// build " +
           std::to_string(std::chrono::system_clock::now().time_since_epoch().count()) + "-" +
           std::to_string(serial++) + "\n";
  }
  // Renders every message as "line:column severity message" on its own line, for the output of a
  // failing expectation.
  static std::string messagesOf(const SketchBuildResult& r) {
    std::string out;
    for (const auto& m : r.messages)
      out += std::to_string(m.line) + ":" + std::to_string(m.column) + " " + m.severity + " " +
             m.message + "\n";
    return out;
  }
};

// The call comes before the definition, whose return type sits on its own line and which has a
// default argument; the sketch compiles only if the build declares blinkTimes ahead of setup.
TEST_F(SketchBuild, AFunctionMayBeUsedAboveItsDefinition) {
  auto b = builder();
  auto r = b.build(fresh("void setup() {\n  pinMode(13, OUTPUT);\n  blinkTimes(3, 100);\n}\n"
                         "void loop() {}\n"
                         "unsigned long\nblinkTimes(int n, int ms = 200) {\n"
                         "  for (int i = 0; i < n; ++i) { digitalWrite(13, i & 1); delay(ms); }\n"
                         "  return n;\n}\n"
                         "template <typename T> T twice(T v) { return v + v; }\n"));
  EXPECT_TRUE(r.ok) << messagesOf(r);
  EXPECT_GT(r.bytes, 500u);
  EXPECT_TRUE(fs::is_regular_file(r.elf));
  auto size = firmwareSize(r.elf);
  ASSERT_TRUE(size);
  // The size the build reports must equal the flash size read back from the ELF.
  EXPECT_EQ(size->flash, r.bytes);
}

// Where the one expected error sits: line and column in the sketch's own numbering, or 0 and 0 for
// a linker error, which has no place in the source.
struct ErrorCase {
  const char* name;
  const char* sketch;
  int line, column;
  const char* says;
};

class SketchErrors : public SketchBuild, public ::testing::WithParamInterface<ErrorCase> {};

// Each error on its own line and column of the sketch, whatever the prototypes added above it.
TEST_P(SketchErrors, LandOnTheSketchLine) {
  auto b = builder();
  auto r = b.build(GetParam().sketch);
  EXPECT_FALSE(r.ok);
  bool found = false;
  // One message must match all four at once: line, column, severity "error" and the quoted text as
  // a substring.
  for (const auto& m : r.messages)
    found |= m.line == GetParam().line && m.column == GetParam().column && m.severity == "error" &&
             m.message.find(GetParam().says) != std::string::npos;
  EXPECT_TRUE(found) << messagesOf(r);
}

INSTANTIATE_TEST_SUITE_P(
    Sketches, SketchErrors,
    ::testing::Values(
        ErrorCase{"missingSemicolon",
                  "// blink\nvoid setup() {\n  pinMode(13, OUTPUT)\n  digitalWrite(13, HIGH);\n}\n"
                  "void loop() {}\nvoid helper() {}\n",
                  4, 3, "expected ';'"},
        ErrorCase{"undeclaredFunction",
                  "int a;\n\nvoid setup() {\n  a = later();\n  a = nowhere(2);\n}\nvoid loop() {}\n"
                  "int later() { return 1; }\n",
                  5, 16, "'nowhere' was not declared in this scope"},
        ErrorCase{"declaredButNeverDefined",
                  "void helper();\nvoid setup() {\n  helper();\n}\nvoid loop() {}\n", 0, 0,
                  "undefined reference to `helper()'"},
        ErrorCase{"methodWeLack",
                  "#include <LiquidCrystal.h>\nLiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
                  "void setup() {\n  lcd.begin(16, 2);\n  lcd.printf(\"%d\", 3);\n}\nvoid loop() {}\n",
                  5, 7, "has no member named 'printf'"},
        ErrorCase{"libraryWeLack", "#include <IRremote.h>\nvoid setup() {}\nvoid loop() {}\n", 1,
                  22, "IRremote.h: No such file or directory"},
        ErrorCase{"refusedParent", "int a;\n#include \"../x.h\"\nvoid setup() {}\nvoid loop() {}\n",
                  2, 10, "refused"},
        ErrorCase{"refusedAbsolute", "#include </etc/hostname>\nvoid setup() {}\nvoid loop() {}\n",
                  1, 10, "refused"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SketchBuild, RefusedIncludesRunNoCompiler) {
  auto b = builder();
  // A parent-directory include is refused before ctags or the compiler starts, so no tool run is
  // counted.
  auto r = b.build(fresh("#include \"../../secret.h\"\nvoid setup() {}\nvoid loop() {}\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.toolRuns, 0);
}

TEST_F(SketchBuild, TooBigForFlashOrRam) {
  auto b = builder();
  const char* use = "void setup() { Serial.begin(9600); Serial.print(pgm_read_byte(table + "
                    "analogRead(0)) + pgm_read_byte(more + analogRead(1))); }\nvoid loop() {}\n";
  // Past the Uno's 32,256 bytes but within the chip's 32 KB, the linker is content: we check.
  auto flash = b.build(std::string("const char table[30000] PROGMEM = {1};\n"
                                     "const char more[700] PROGMEM = {1};\n") + use);
  // 30,000 + 700 bytes of tables plus the Serial code pass 32,256 bytes yet stay under 32 KB, so
  // only the builder's own check can fail this build; indexing the tables by analogRead keeps them
  // in the image.
  EXPECT_FALSE(flash.ok);
  ASSERT_FALSE(flash.messages.empty());
  ASSERT_GT(flash.bytes, 32256u);
  const std::string bytes = std::to_string(flash.bytes);
  // The count gets a thousands comma after its first two digits, which fits any five-digit count:
  // 32,900 bytes reads "32,900 bytes of 32,256".
  EXPECT_EQ(flash.messages.back().message,
            "sketch too big: " + bytes.substr(0, 2) + "," + bytes.substr(2) + " bytes of 32,256");
  // Past 32 KB the linker itself refuses.
  auto linker = b.build(std::string("const char table[30000] PROGMEM = {1};\n"
                                      "const char more[3000] PROGMEM = {1};\n") + use);
  EXPECT_FALSE(linker.ok);
  ASSERT_FALSE(linker.messages.empty());
  // Even when the linker refuses, the last message is the builder's sketch-too-big line, with a
  // count starting with 3.
  EXPECT_EQ(linker.messages.back().message.rfind("sketch too big: 3", 0), 0u) << messagesOf(linker);
  EXPECT_NE(linker.messages.back().message.find(" bytes of 32,256"), std::string::npos);

  // 2,100 bytes of buffer alone exceed the ATmega328P's 2 KB of RAM.
  auto ram = b.build("char buffer[2100];\nvoid setup() { buffer[analogRead(0)] = 1; "
                     "Serial.print(buffer[analogRead(1)]); }\nvoid loop() {}\n");
  EXPECT_FALSE(ram.ok);
  ASSERT_FALSE(ram.messages.empty());
  EXPECT_EQ(ram.messages.back().message.rfind("not enough RAM: ", 0), 0u) << messagesOf(ram);
}

TEST_F(SketchBuild, TheSameTextAgainRunsNoCompiler) {
  auto b = builder();
  const std::string sketch = fresh("void setup() { pinMode(13, OUTPUT); }\nvoid loop() {}\n");
  auto first = b.build(sketch);
  ASSERT_TRUE(first.ok) << messagesOf(first);
  EXPECT_EQ(first.toolRuns, 2);  // ctags and the compiler: the core was built already
  // A second builder on the same cache folder gets the stored result, so the cache lives in the
  // folder rather than in the builder object.
  auto again = builder().build(sketch);
  EXPECT_TRUE(again.ok);
  EXPECT_EQ(again.toolRuns, 0);
  EXPECT_EQ(again.elf, first.elf);
  EXPECT_EQ(again.bytes, first.bytes);
  // A failed build is kept too, messages and all.
  const std::string broken = fresh("void setup() {\n  nothing();\n}\nvoid loop() {}\n");
  auto failed = b.build(broken);
  auto failedAgain = b.build(broken);
  EXPECT_FALSE(failedAgain.ok);
  EXPECT_EQ(failedAgain.toolRuns, 0);
  EXPECT_EQ(failedAgain.messages, failed.messages);
}

TEST_F(SketchBuild, CancellingStopsTheBuildAndLeavesTheCacheUsable) {
  // A folder of its own per process, emptied first, so the core has to be built and the build is
  // still running when the flag is set 300 ms later.
  const fs::path cache = fs::temp_directory_path() / ("voltwright-cancel-" + std::to_string(getpid()));
  fs::remove_all(cache);
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(300ms);
    cancel = true;
  });
  auto b = builder(cache);
  auto r = b.build("void setup() {}\nvoid loop() {}\n", &cancel);
  canceller.join();
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.ok);
  // The same builder then completes a build in that folder, so whatever the cancelled build left
  // behind does not break later builds.
  auto again = b.build("void setup() {}\nvoid loop() {}\n");
  EXPECT_TRUE(again.ok) << messagesOf(again);
  fs::remove_all(cache);
}

TEST_F(SketchBuild, ABuildPastItsTimeLimitIsStopped) {
  // The third setting is a 1 ms time limit; fresh text forces a real compile that runs past it,
  // and the result must not be marked cancelled, because a timeout is reported apart from
  // cancellation.
  SketchBuilder b({VOLTWRIGHT_BUILD_CACHE, bundledLibrariesDir(), 1ms}, findToolchain());
  auto r = b.build(fresh("void setup() {}\nvoid loop() {}\n"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.cancelled);
  ASSERT_FALSE(r.messages.empty());
  EXPECT_NE(r.messages.back().message.find("took longer than"), std::string::npos) << messagesOf(r);
}

// Tutorial sketches of each of our libraries compile unchanged.
class LibrarySketches : public SketchBuild, public ::testing::WithParamInterface<const char*> {};

TEST_P(LibrarySketches, Compile) {
  auto b = builder();
  auto r = b.build(fixture(GetParam()));
  EXPECT_TRUE(r.ok) << messagesOf(r);
  // No messages at all are allowed, so a warning also fails the test.
  EXPECT_TRUE(r.messages.empty()) << messagesOf(r);
}

INSTANTIATE_TEST_SUITE_P(Tutorials, LibrarySketches,
                         ::testing::Values("lcd_hello.ino", "oled_shapes.ino", "u8g2_hello.ino",
                                           "servo_sweep.ino"),
                         [](const auto& param) {
                           // Names each instance by the file name up to its first dot:
                           // lcd_hello.ino runs as lcd_hello.
                           std::string name = param.param;
                           return name.substr(0, name.find('.'));
                         });

TEST(SketchBuildWithoutToolchain, SaysWhatToInstall) {
  // No toolchain is passed; this plain test is not skipped like the fixture's tests, so it runs on
  // every machine.
  SketchBuilder b({fs::temp_directory_path(), bundledLibrariesDir()}, std::nullopt);
  auto r = b.build("void setup() {}\nvoid loop() {}\n");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.toolchainMissing);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0].message,
            "Sketches need the AVR toolchain: install gcc-avr, avr-libc and arduino-core-avr");
}

}  // namespace
}  // namespace vw::firmware
