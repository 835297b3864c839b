// SPDX-License-Identifier: GPL-3.0-or-later
// Sketch builds with the AVR toolchain, wall time: the first build on a machine (the Arduino
// core and our libraries compiled into an empty cache, then the sketch; budget 10 s) and a
// rebuild after an edit with the core cached (budget 1 s), for the default LCD sketch and for
// an OLED sketch that pulls in Wire and the graphics library.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "firmware/sketch_build.h"

namespace {

namespace fs = std::filesystem;
using vw::firmware::SketchBuilder;

constexpr const char* kLcdSketch =
    "#include <LiquidCrystal.h>\n// RS, E, D4, D5, D6, D7\nLiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n"
    "void setup() {\n  lcd.begin(16, 2);\n  lcd.print(\"Hello, world!\");\n}\n"
    "void loop() {\n  lcd.setCursor(0, 1);\n  lcd.print(millis() / DIVISOR);\n}\n";

constexpr const char* kOledSketch =
    "#include <Wire.h>\n#include <Adafruit_GFX.h>\n#include <Adafruit_SSD1306.h>\n"
    "Adafruit_SSD1306 display(128, 64, &Wire, -1);\n"
    "void setup() {\n  display.begin(SSD1306_SWITCHCAPVCC, 0x3C);\n}\n"
    "void loop() {\n  display.clearDisplay();\n  display.setTextSize(1);\n"
    "  display.setTextColor(SSD1306_WHITE);\n  display.setCursor(0, 0);\n"
    "  display.println(millis() / DIVISOR);\n  display.drawCircle(64, 40, 12, SSD1306_WHITE);\n"
    "  display.display();\n}\n";

fs::path scratchCache(const char* what) {
  return fs::temp_directory_path() /
         ("voltwright-bench-" + std::string(what) + "-" + std::to_string(getpid()));
}

SketchBuilder builder(const fs::path& cache) {
  return SketchBuilder({cache, vw::firmware::bundledLibrariesDir()}, vw::firmware::findToolchain());
}

// The sketch as the student edits it: one number changed between builds.
std::string edited(const char* sketch, int edit) {
  std::string text = sketch;
  return text.replace(text.find("DIVISOR"), 7, std::to_string(1000 + edit));
}

void ensureToolchain(benchmark::State& state) {
  if (!vw::firmware::findToolchain()) state.SkipWithError("the AVR toolchain is not installed");
}

void BM_FirstBuild(benchmark::State& state) {
  ensureToolchain(state);
  const fs::path cache = scratchCache("first");
  int edit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(cache);
    auto b = builder(cache);
    state.ResumeTiming();
    auto result = b.build(edited(kLcdSketch, edit++));
    if (!result.ok) state.SkipWithError("the sketch did not build");
  }
  fs::remove_all(cache);
}
BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void rebuild(benchmark::State& state, const char* sketch) {
  ensureToolchain(state);
  const fs::path cache = scratchCache("rebuild");
  auto b = builder(cache);
  int edit = 0;
  if (!b.build(edited(sketch, edit++)).ok) state.SkipWithError("the sketch did not build");
  for (auto _ : state) {
    auto result = b.build(edited(sketch, edit++));
    if (!result.ok) state.SkipWithError("the sketch did not build");
  }
  fs::remove_all(cache);
}

void BM_RebuildAfterEdit_Lcd(benchmark::State& state) { rebuild(state, kLcdSketch); }
void BM_RebuildAfterEdit_Oled(benchmark::State& state) { rebuild(state, kOledSketch); }
BENCHMARK(BM_RebuildAfterEdit_Lcd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RebuildAfterEdit_Oled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
