// SPDX-License-Identifier: GPL-3.0-or-later
// The sketch interpreter reads a sketch in time linear in its length, also for texts built to
// defeat naive scanners (calls that never close, arguments that never end). Each shape runs at
// 64 KB to 1 MB; the reported complexity should stay O(N).

#include <benchmark/benchmark.h>

#include <string>

#include "mcu/sketch_interpreter.h"

namespace {

// head, then units up to the size, then tail.
std::string repeatTo(std::string_view head, std::string_view unit, std::size_t size,
                     std::string_view tail = {}) {
  std::string text(head);
  while (text.size() + tail.size() < size) text.append(unit);
  return text.append(tail);
}

// Half the size in repeated units, then a comma, long white space and a mode that is no mode.
std::string sharedComma(std::size_t size) {
  std::string text = repeatTo("", "pinMode(x ", size / 2);
  text += ',';
  text.append(size - text.size() - 8, ' ');
  return text + "OUTPUTX)";
}

void measure(benchmark::State& state, const std::string& sketch) {
  for (auto _ : state) {
    vw::SketchRun run = vw::runSketch(sketch, true);
    benchmark::DoNotOptimize(run);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void runSketchBench(benchmark::State& state, std::string_view head, std::string_view unit,
                    std::string_view tail = {}) {
  measure(state, repeatTo(head, unit, static_cast<std::size_t>(state.range(0)), tail));
}

void sharedCommaBench(benchmark::State& state) {
  measure(state, sharedComma(static_cast<std::size_t>(state.range(0))));
}

constexpr std::string_view kLcd = "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\n";

}  // namespace

// An ordinary sketch, repeated: comments, pin calls, LCD and OLED output.
BENCHMARK_CAPTURE(runSketchBench, ordinary, kLcd,
                  "/* blink and show */\nvoid loop() {\n  pinMode(13, OUTPUT); // led\n"
                  "  digitalWrite(13, HIGH);\n  delay(500);\n  digitalWrite(13, LOW);\n"
                  "  lcd.setCursor(0, 1);\n  lcd.print(\"Temp\");\n"
                  "  display.setCursor(0, 8);\n  display.println(23.5);\n  float t = 0.5;\n}\n")
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 20)
    ->Complexity(benchmark::oN);

// Pin calls whose first argument never ends at a comma.
BENCHMARK_CAPTURE(runSketchBench, unclosed_pin_calls, "", "pinMode( digitalWrite( ")
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 20)
    ->Complexity(benchmark::oN);

// Pin calls that share one far comma and long white space before the mode.
BENCHMARK(sharedCommaBench)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN);

// LCD declarations whose first argument runs to one far comma, and no closing parenthesis.
BENCHMARK_CAPTURE(runSketchBench, unclosed_declarations, "", "LiquidCrystal a(x ",
                  ", 2, 3, 4, 5, 6")
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 20)
    ->Complexity(benchmark::oN);

// OLED and LCD calls that never close, and literals that never end.
BENCHMARK_CAPTURE(runSketchBench, unclosed_display_calls, kLcd,
                  "display.print( lcd.print(\" oled.setCursor(1, ")
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 20)
    ->Complexity(benchmark::oN);

// Comment openers that never close.
BENCHMARK_CAPTURE(runSketchBench, unclosed_comments, "", "/* x // y \r\n")
    ->RangeMultiplier(4)
    ->Range(1 << 16, 1 << 20)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
