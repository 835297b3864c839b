// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/oled_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mcu/sketch_text.h"

namespace vw {

using namespace sketch;

namespace {

// Only these names after "display." mark the sketch as using an OLED. The whole name must match in
// any case, so "display.printf(" does not count.
constexpr std::array<std::string_view, 5> kDetectedMethods = {"cleardisplay", "setcursor", "print",
                                                              "println", "display"};

// True on any case-insensitive "ssd1306", "u8g2_" or "u8g2." anywhere in the text, strings and
// identifiers included. Otherwise it needs "display." then a detected method and '(' (spaces
// allowed before it). The search is not tied to a word start, so "mydisplay.print(" also counts.
bool usesOled(const SketchText& t) {
  const std::string_view text = t.text();
  for (std::string_view marker : {"ssd1306", "u8g2_", "u8g2."})
    if (findNoCase(text, marker, 0) != std::string_view::npos) return true;
  constexpr std::string_view kObject = "display.";
  for (std::size_t i = 0; (i = findNoCase(text, kObject, i)) != std::string_view::npos; ++i) {
    std::size_t start = i + kObject.size();
    std::size_t end = t.wordEnd(start);
    // at() gives '\0' past the end, so a trailing "display.print" with no parenthesis is skipped.
    if (t.at(t.skipSpace(end)) != '(') continue;
    for (std::string_view method : kDetectedMethods)
      if (equalsNoCase(text.substr(start, end - start), method)) return true;
  }
  return false;
}

// Cursor from pixel coordinates: 6x8 pixel character cells.
void placeCursor(TextGrid& grid, std::string_view x, std::string_view y) {
  // Floors the pixel coordinate divided by the cell size and clamps it to [0, last]. For example,
  // x "20" gives 3.33 and column 3, and y "70" gives 8.75, clamped to row 7. Text that is not a
  // number reads 0, and negative values clamp to 0.
  auto cell = [](std::string_view v, double size, double last) {
    return static_cast<std::size_t>(std::clamp(std::floor(parseNumber(v) / size), 0.0, last));
  };
  grid.moveTo(cell(y, 8, kOledRows - 1), cell(x, 6, kOledColumns - 1));
}

// Digits with an optional fraction.
bool isPlainNumber(std::string_view text) {
  std::size_t dot = text.find('.');
  std::string_view whole = text.substr(0, dot);
  // With no dot, the fraction stands as "1", so only the whole part is checked. "12." and ".5"
  // fail on an empty part, and "-3" fails on its sign.
  std::string_view fraction = dot == std::string_view::npos ? "1" : text.substr(dot + 1);
  auto allDigits = [](std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
      if (!isDigit(c)) return false;
    return true;
  };
  return allDigits(whole) && allDigits(fraction);
}

// A TextGrid plus an active flag. The flag is set by a clear, a display or any write; setcursor
// alone leaves it unset.
class OledBuffer {
 public:
  void call(std::string_view method, std::string_view args) {
    if (method == "clear" || method == "cleardisplay" || method == "clearbuffer") {
      grid_.clear();
      active_ = true;
    } else if (method == "setcursor") {
      // x is the text before the first comma, and y the text between the first and second. With no
      // comma, y is empty, reads 0 and gives row 0.
      std::size_t comma = args.find(',');
      std::string_view rest =
          comma == std::string_view::npos ? std::string_view{} : args.substr(comma + 1);
      placeCursor(grid_, args.substr(0, comma), rest.substr(0, rest.find(',')));
    } else if (method == "drawstr") {
      drawStr(args);
    } else if (method == "print" || method == "println") {
      print(args, method == "println");
    } else if (method == "display") {
      active_ = true;
    }
  }

  bool active() const { return active_; }
  // Untouched cells hold spaces, so an unwritten row comes back as "".
  std::array<std::string, kOledRows> lines() const {
    std::array<std::string, kOledRows> out;
    for (std::size_t r = 0; r < kOledRows; ++r)
      out[r] = std::string(trimEnd(grid_.line(r), " \t\n\v\f\r"));
    return out;
  }

 private:
  void write(std::string_view text, bool lineBreak) {
    active_ = true;
    // Decoding first gives each code point one cell, and a '\n' in the text breaks the line.
    grid_.write(decodeUtf8(text));
    if (lineBreak) grid_.lineBreak();
  }

  // Needs two commas, and everything after the second, trimmed, must be one quoted literal.
  // Otherwise the call is ignored and the cursor stays where it was, so a fourth argument also
  // makes it fail.
  void drawStr(std::string_view args) {
    std::size_t first = args.find(',');
    std::size_t second = first == std::string_view::npos ? first : args.find(',', first + 1);
    if (second == std::string_view::npos) return;
    auto literal = quotedLiteral(trim(args.substr(second + 1)));
    if (!literal) return;
    placeCursor(grid_, args.substr(0, first), args.substr(first + 1, second - first - 1));
    write(*literal, false);
  }

  void print(std::string_view args, bool lineBreak) {
    if (auto literal = quotedLiteral(args)) {
      write(*literal, lineBreak);
    } else if (args.empty() ? lineBreak : isPlainNumber(args)) {
      write(args, lineBreak);
    }
  }

  TextGrid grid_{kOledRows, kOledColumns};
  bool active_ = false;
};

bool isOledObject(std::string_view word) {
  return equalsNoCase(word, "display") || equalsNoCase(word, "u8g2") || equalsNoCase(word, "oled");
}

// "setfont" is listed so its call is consumed whole, though call() does nothing for it.
constexpr std::array<std::string_view, 9> kMethods = {"cleardisplay", "clearbuffer", "clear",
                                                      "setcursor",    "setfont",     "drawstr",
                                                      "print",        "println",     "display"};

}  // namespace

void emulateOledText(std::string_view stripped, SketchState& state) {
  SketchText t(stripped);
  // With no OLED markers the state fields stay empty rather than being set inactive.
  if (!usesOled(t)) return;
  OledBuffer buffer;
  std::size_t i = 0;
  while (i < t.size()) {
    // Starts only at the first character of a word, so "mydisplay" is never read as "display".
    if (!isWordChar(t.at(i)) || (i > 0 && isWordChar(t.at(i - 1)))) {
      ++i;
      continue;
    }
    // "object . method(args)" with the object a whole word.
    std::size_t objectEnd = t.wordEnd(i);
    std::string_view object = t.text().substr(i, objectEnd - i);
    // The scan always moves past the object word, so a failed match resumes right after it.
    i = objectEnd;
    if (!isOledObject(object)) continue;
    std::size_t dot = t.skipSpace(objectEnd);
    if (t.at(dot) != '.') continue;
    std::size_t nameStart = t.skipSpace(dot + 1);
    std::size_t nameEnd = t.wordEnd(nameStart);
    if (t.at(nameEnd) != '(') continue;
    // The arguments run to the first ')' after '(', so nested calls are cut short:
    // display.print(f(x)) gives "f(x".
    std::size_t close = t.nextClose(nameEnd + 1);
    if (close >= t.size()) continue;
    std::string_view name = t.text().substr(nameStart, nameEnd - nameStart);
    for (std::string_view method : kMethods) {
      if (!equalsNoCase(name, method)) continue;
      buffer.call(method, trim(t.text().substr(nameEnd + 1, close - nameEnd - 1)));
      // Only a recognised method skips past ')'. For an unknown one, i stays after the object and
      // the method name is scanned next as a word.
      i = close + 1;
      break;
    }
  }
  // Both fields are set once an OLED is detected, even when nothing was drawn.
  state.oledActive = buffer.active();
  state.oledLines = buffer.lines();
}

}  // namespace vw
