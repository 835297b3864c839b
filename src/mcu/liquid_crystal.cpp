// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/liquid_crystal.h"

#include <array>
#include <cmath>
#include <optional>

#include "mcu/pin_events.h"
#include "mcu/sketch_text.h"

namespace vw {

using namespace sketch;

namespace {

// In the order the calls are applied: all of one kind before any of the next.
enum class Call {
  Begin,
  Clear,
  Home,
  SetCursor,
  Print,
  Println,
  Write,
  Display,
  NoDisplay,
  Cursor,
  NoCursor,
  Blink,
  NoBlink
};
// The argument shape each method must have; a call whose arguments do not fit is not counted at
// all.
enum class Args { TwoNumbers, None, Literal, OneNumber };

struct Method {
  std::string_view lowerName;
  Call call;
  Args args;
};

// Index k here is also the index into findCalls's result and emulateLiquidCrystal's loop, so this
// order is the order in which kinds are applied.
constexpr std::array<Method, 13> kMethods = {{
    {"begin", Call::Begin, Args::TwoNumbers},
    {"clear", Call::Clear, Args::None},
    {"home", Call::Home, Args::None},
    {"setcursor", Call::SetCursor, Args::TwoNumbers},
    {"print", Call::Print, Args::Literal},
    {"println", Call::Println, Args::Literal},
    {"write", Call::Write, Args::OneNumber},
    {"display", Call::Display, Args::None},
    {"nodisplay", Call::NoDisplay, Args::None},
    {"cursor", Call::Cursor, Args::None},
    {"nocursor", Call::NoCursor, Args::None},
    {"blink", Call::Blink, Args::None},
    {"noblink", Call::NoBlink, Args::None},
}};

struct Parsed {
  std::array<double, 2> numbers{};
  std::string_view literal;
  // findCalls resumes the search for this kind here, so calls inside these arguments are skipped.
  std::size_t end = 0;  // just past the closing parenthesis
};

// A whole number (digits only) at `p` after optional white space.
std::optional<double> wholeNumber(const SketchText& t, std::size_t& p) {
  p = t.skipSpace(p);
  std::size_t start = p;
  while (isDigit(t.at(p))) ++p;
  // Only unsigned digits count, so setCursor(-1, 0) or setCursor(col, 0) is no call.
  if (p == start) return std::nullopt;
  return parseNumber(t.text().substr(start, p - start));
}

// The argument list from just after "(" to ")", in the shape the method takes.
std::optional<Parsed> parseArgs(const SketchText& t, std::size_t p, Args shape) {
  Parsed parsed;
  switch (shape) {
    case Args::None:
      break;
    case Args::OneNumber:
    case Args::TwoNumbers: {
      auto first = wholeNumber(t, p);
      if (!first) return std::nullopt;
      parsed.numbers[0] = *first;
      if (shape == Args::TwoNumbers) {
        p = t.skipSpace(p);
        if (t.at(p) != ',') return std::nullopt;
        auto second = wholeNumber(t, ++p);
        if (!second) return std::nullopt;
        parsed.numbers[1] = *second;
      }
      break;
    }
    case Args::Literal: {
      p = t.skipSpace(p);
      if (t.at(p) != '"') return std::nullopt;
      // The literal runs to the next double quote after the opening one.
      std::size_t close = t.text().find('"', p + 1);
      if (close == std::string_view::npos) return std::nullopt;
      parsed.literal = t.text().substr(p + 1, close - p - 1);
      p = close + 1;
      break;
    }
  }
  p = t.skipSpace(p);
  if (t.at(p) != ')') return std::nullopt;
  parsed.end = p + 1;
  return parsed;
}

// Every "identifier.method(args)" call, grouped by kind in text order. Each kind is searched on
// its own, so a call of one kind hidden inside the literal of another still counts.
std::array<std::vector<Parsed>, kMethods.size()> findCalls(const SketchText& t) {
  std::array<std::vector<Parsed>, kMethods.size()> found;
  // Per kind, the position just past the last accepted call of that kind; a same-kind match
  // starting before it lies inside that call's arguments and is ignored.
  std::array<std::size_t, kMethods.size()> resumeAt{};
  for (std::size_t dot = t.text().find('.'); dot != std::string_view::npos;
       dot = t.text().find('.', dot + 1)) {
    std::size_t start = dot;
    while (start > 0 && isWordChar(t.at(start - 1))) --start;
    // A dot needs an identifier before it, so "3.print" or ".print" at the start is skipped.
    if (start == dot || !isIdentifierStart(t.at(start))) continue;
    std::size_t nameEnd = t.wordEnd(dot + 1);
    std::string_view name = t.text().substr(dot + 1, nameEnd - dot - 1);
    for (std::size_t k = 0; k < kMethods.size(); ++k) {
      if (!equalsNoCase(name, kMethods[k].lowerName)) continue;
      // Method names are distinct, so the first name match ends the search for this dot whether or
      // not the call parses.
      if (start < resumeAt[k]) break;
      std::size_t open = t.skipSpace(nameEnd);
      if (t.at(open) != '(') break;
      if (auto args = parseArgs(t, open + 1, kMethods[k].args)) {
        resumeAt[k] = args->end;
        found[k].push_back(*args);
      }
      break;
    }
  }
  return found;
}

int lowByte(double value) {
  // Keeps the low byte, so setCursor(50, 3) sends 128 + 84 + 50 = 262, which becomes 6; non-finite
  // values become 0.
  return std::isfinite(value) ? static_cast<int>(std::fmod(value, 256.0)) : 0;
}

// Drives the LCD's pins as the library does, recording every level set.
class BusWriter {
 public:
  // Copies the pins from state.lcdPins, which must already be set.
  BusWriter(SketchState& state, std::vector<PinEvent>& events)
      : state_(state), pins_(*state.lcdPins), events_(events) {}

  void nibble(int value) {
    set(pins_.d4, value & 1);
    set(pins_.d5, (value >> 1) & 1);
    set(pins_.d6, (value >> 2) & 1);
    set(pins_.d7, (value >> 3) & 1);
    set(pins_.e, 1);
    set(pins_.e, 0);
  }
  void command(int byte) { send(byte, 0); }
  void data(int byte) { send(byte & 0xFF, 1); }

 private:
  void send(int byte, int rs) {
    set(pins_.rs, rs);
    nibble(byte >> 4);
    nibble(byte & 0x0F);
  }
  void set(const std::string& pin, int value) { appendPinEvent(state_, events_, pin, value); }

  SketchState& state_;
  const LcdPins pins_;
  std::vector<PinEvent>& events_;
};

}  // namespace

void emulateLiquidCrystal(std::string_view stripped, SketchState& state,
                          std::vector<PinEvent>& events) {
  SketchText t(stripped);
  TextGrid soft(2, kLcdColumns);
  state.lcdSoftLines = {soft.line(0), soft.line(1)};
  BusWriter bus(state, events);
  auto calls = findCalls(t);
  for (std::size_t k = 0; k < kMethods.size(); ++k) {
    for (const Parsed& args : calls[k]) {
      switch (kMethods[k].call) {
        case Call::Begin:
          // The wake-up nibbles move a fresh 8-bit controller into 4-bit mode; then function set
          // (0x28 for more than one row), display on, clear, and left-to-right entry.
          for (int n : {3, 3, 3, 2}) bus.nibble(n);
          bus.command(args.numbers[1] > 1 ? 0x28 : 0x20);
          for (int c : {0x0C, 0x01, 0x06}) bus.command(c);
          break;
        case Call::Clear:
          bus.command(0x01);
          soft.clear();
          break;
        case Call::Home:
          bus.command(0x02);
          break;
        case Call::SetCursor: {
          static constexpr std::array<double, 4> kRowOffsets = {0, 64, 20, 84};
          const double row = args.numbers[1];
          // Row offsets as addresses: setCursor(5, 1) sends 0x80 + 64 + 5 = 0xC5, row 1 column 5;
          // rows 3 and up share offset 84.
          const double offset = row < 3 ? kRowOffsets[static_cast<std::size_t>(row)] : 84;
          bus.command(lowByte(0x80 + offset + args.numbers[0]));
          break;
        }
        case Call::Print:
        case Call::Println: {
          std::u32string text = decodeUtf8(args.literal);
          // Only each code point's low byte reaches the bus, so U+00E9 is sent as 0xE9 while the
          // soft grid keeps the full text.
          for (char32_t c : text) bus.data(static_cast<int>(c & 0xFF));
          soft.write(text);
          if (kMethods[k].call == Call::Println) {
            // Println jumps to the start of row 1 (0xC0), whichever row it was on.
            bus.command(0xC0);
            soft.lineBreak();
          }
          break;
        }
        case Call::Write:
          bus.data(lowByte(args.numbers[0]));
          break;
        case Call::Display:
        // Display and NoCursor send the same 0x0C, so either one also turns the cursor and blink
        // off.
        case Call::NoCursor:
          bus.command(0x0C);
          break;
        case Call::NoDisplay:
          bus.command(0x08);
          break;
        case Call::Cursor:
        case Call::NoBlink:
          bus.command(0x0E);
          break;
        case Call::Blink:
          bus.command(0x0D);
          break;
      }
    }
  }
  // The soft lines are published again after every call, replacing the blank grid set before the
  // calls ran.
  state.lcdSoftLines = {soft.line(0), soft.line(1)};
}

}  // namespace vw
