// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/sketch_interpreter.h"

#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <span>
#include <stdexcept>

#include "mcu/liquid_crystal.h"
#include "mcu/oled_text.h"
#include "mcu/pin_events.h"
#include "mcu/sketch_text.h"

namespace vw {

using namespace sketch;

// Input and any value outside the enum both fall through to "INPUT".
std::string_view pinModeName(PinMode mode) {
  switch (mode) {
    case PinMode::Output:
      return "OUTPUT";
    case PinMode::InputPullup:
      return "INPUT_PULLUP";
    case PinMode::Input:
      break;
  }
  return "INPUT";
}

std::string stripComments(std::string_view text) {
  // Block comments first: an unterminated "/*" is left as it is.
  std::string noBlocks;
  noBlocks.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find("/*", i);
    std::size_t close = open == std::string_view::npos ? open : text.find("*/", open + 2);
    if (close == std::string_view::npos) {
      noBlocks.append(text.substr(i));
      break;
    }
    noBlocks.append(text.substr(i, open - i));
    i = close + 2;
  }
  // Line comments run to the end of the line, also when "//" sits inside a string literal.
  std::string out;
  out.reserve(noBlocks.size());
  bool inComment = false;
  for (std::size_t k = 0; k < noBlocks.size(); ++k) {
    char c = noBlocks[k];
    if (inComment) {
      // Inside a line comment, the UTF-8 encodings of U+2028 and U+2029 end it, as \n and \r do.
      const bool lineSeparator = c == '\xE2' && k + 2 < noBlocks.size() &&
                                 noBlocks[k + 1] == '\x80' &&
                                 (noBlocks[k + 2] == '\xA8' || noBlocks[k + 2] == '\xA9');
      inComment = !(c == '\n' || c == '\r' || lineSeparator);
    } else if (c == '/' && k + 1 < noBlocks.size() && noBlocks[k + 1] == '/') {
      inComment = true;
    }
    // The newline that ends a comment is kept, since inComment is cleared before this test. '\r'
    // is never copied.
    if (!inComment && c != '\r') out.push_back(c);
  }
  return out;
}

namespace {

// Any character not a digit of the base makes the whole literal 0; 99 is simply above every base.
// For example, "0x1F" gives 1*16+15 = 31, and "0x1G" gives 0. A value overflowing to infinity also
// reads 0.
double parsePrefixed(std::string_view digits, int base) {
  if (digits.empty()) return 0;
  double value = 0;
  for (char c : digits) {
    int d = isDigit(c) ? c - '0' : (lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10 : 99;
    if (d >= base) return 0;
    value = value * base + d;
  }
  return std::isfinite(value) ? value : 0;
}

// [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?
bool isDecimalLiteral(std::string_view t) {
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t start = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i - start;
  };
  // The mantissa counts digits on both sides of the dot, so "5." and ".5" pass and "." fails. An
  // exponent needs digits, so "1e" fails.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}

}  // namespace

double parseNumber(std::string_view text) {
  std::string_view t = trim(text);
  // Needs size above 2, so "0x" alone goes to the decimal check and reads 0. "012" has no prefix
  // and reads as decimal 12.
  if (t.size() > 2 && t[0] == '0') {
    switch (lower(t[1])) {
      case 'x':
        return parsePrefixed(t.substr(2), 16);
      case 'b':
        return parsePrefixed(t.substr(2), 2);
      case 'o':
        return parsePrefixed(t.substr(2), 8);
      default:
        break;
    }
  }
  if (!isDecimalLiteral(t)) return 0;
  // from_chars rejects a leading '+' but accepts '-'.
  if (t.front() == '+') t.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  // Out-of-range text such as "1e999" fails from_chars and reads 0.
  if (error != std::errc{} || end != t.data() + t.size() || !std::isfinite(value)) return 0;
  return value;
}

std::string normalizePin(std::string_view pin) {
  std::string_view t = trim(pin);
  // "13" gives "d13" and " A0 " gives "a0". A name like "LED_PIN" only becomes "led_pin", and an
  // empty pin stays "".
  bool digitsOnly = !t.empty();
  for (char c : t) digitsOnly = digitsOnly && isDigit(c);
  return digitsOnly ? "d" + std::string(t) : lowerCase(t);
}

int parseLevel(std::string_view level) {
  std::string_view t = trim(level);
  return equalsNoCase(t, "high") || t == "1" ? 1 : 0;
}

void appendPinEvent(SketchState& state, std::vector<PinEvent>& events, const std::string& pin,
                    int value) {
  // The limit is checked before the level is set, so a throwing call changes nothing.
  if (events.size() >= kMaxPinEvents)
    throw std::length_error("Sketch stopped after " + std::to_string(kMaxPinEvents) +
                            " pin changes.");
  state.digital.set(pin, value);
  events.push_back({pin, value});
}

namespace {

// "name ( first , word )" where word is one of `words`; calls apply(first, word) in text order.
// Matches never overlap: the search goes on after the end of a match.
template <typename Apply>
void forEachPinCall(const SketchText& t, std::string_view lowerName,
                    std::span<const std::string_view> words, Apply apply) {
  std::size_t from = 0;
  for (std::size_t i; (i = findNoCase(t.text(), lowerName, from)) != std::string_view::npos;) {
    // A failed match retries one character later. The name is not tied to a word start, so
    // "mypinmode(" also matches.
    from = i + 1;
    std::size_t open = t.skipSpace(i + lowerName.size());
    if (t.at(open) != '(') continue;
    std::size_t comma = t.nextComma(open + 1);
    // The first argument is all text from '(' to the first comma, untrimmed, and it must not be
    // empty.
    if (comma >= t.size() || comma == open + 1) continue;
    std::size_t wordStart = t.skipSpace(comma + 1);
    std::string_view word = t.text().substr(wordStart, t.wordEnd(wordStart) - wordStart);
    std::size_t close = t.skipSpace(wordStart + word.size());
    if (t.at(close) != ')') continue;
    for (std::string_view candidate : words) {
      if (!equalsNoCase(word, candidate)) continue;
      apply(t.text().substr(open + 1, comma - open - 1), candidate);
      // After a match the search resumes past ')', so matches never overlap.
      from = close + 1;
      break;
    }
  }
}

// "LiquidCrystal name(a, b, c, d, e, f)"; the sixth argument runs up to the closing parenthesis.
std::optional<LcdPins> readLcdDeclaration(const SketchText& t) {
  constexpr std::string_view kName = "liquidcrystal";
  // Needs whitespace after the keyword, then an identifier and '('. The first declaration whose
  // six arguments parse wins. For example, "LiquidCrystal lcd(12, 11, 5, 4, 3, 2)" gives rs d12, e
  // d11, d4 d5 and d7 d2.
  for (std::size_t i = 0; (i = findNoCase(t.text(), kName, i)) != std::string_view::npos; ++i) {
    std::size_t p = i + kName.size();
    if (!isSpace(t.at(p))) continue;
    p = t.skipSpace(p);
    if (!isIdentifierStart(t.at(p))) continue;
    p = t.skipSpace(t.wordEnd(p));
    if (t.at(p) != '(') continue;
    // Find all six arguments before reading any, so a failed match costs constant time.
    std::array<std::string_view, 6> args;
    std::size_t start = p + 1;
    bool ok = true;
    for (std::size_t k = 0; k < args.size() && ok; ++k) {
      std::size_t end = k + 1 < args.size() ? t.nextCommaOrClose(start) : t.nextClose(start);
      // end > start rejects an empty argument such as "(,".
      ok = end < t.size() && end > start && (k + 1 == args.size() || t.at(end) == ',');
      if (ok) args[k] = t.text().substr(start, end - start);
      start = end + 1;
    }
    if (ok)
      return LcdPins{normalizePin(args[0]), normalizePin(args[1]), normalizePin(args[2]),
                     normalizePin(args[3]), normalizePin(args[4]), normalizePin(args[5])};
  }
  return std::nullopt;
}

// Modes and levels match in any case. Other words, such as "INPUT_PULLDOWN", leave the call
// ignored.
constexpr std::array<std::string_view, 3> kModes = {"output", "input_pullup", "input"};
constexpr std::array<std::string_view, 4> kLevels = {"high", "low", "1", "0"};

// All pinMode calls apply before any digitalWrite, whatever their order in the text. The LCD is
// emulated next, then the OLED.
void interpret(std::string_view text, SketchState& state, std::vector<PinEvent>& events) {
  SketchText t(text);
  state.lcdPins = readLcdDeclaration(t);
  forEachPinCall(t, "pinmode", kModes, [&state](std::string_view pin, std::string_view mode) {
    std::string name = normalizePin(pin);
    PinMode m = mode == "output"         ? PinMode::Output
                : mode == "input_pullup" ? PinMode::InputPullup
                                         : PinMode::Input;
    state.modes.set(name, m);
    // A starting level is set only for a pin not yet known. d0 to d13 are seeded at 0, so they
    // stay 0 even under INPUT_PULLUP, while "a0" would read 1.
    if (!state.digital.find(name)) state.digital.set(name, m == PinMode::InputPullup ? 1 : 0);
  });
  forEachPinCall(t, "digitalwrite", kLevels,
                 [&state, &events](std::string_view pin, std::string_view level) {
                   appendPinEvent(state, events, normalizePin(pin), parseLevel(level));
                 });
  if (state.lcdPins) emulateLiquidCrystal(text, state, events);
  emulateOledText(text, state);
}

}  // namespace

SketchRun runSketch(std::string_view code, bool powered) {
  SketchRun run;
  SketchState& state = run.state;
  state.powered = powered;
  // Seeded before the power check, so an unpowered run still reports d0 to d13.
  for (int pin = 0; pin <= 13; ++pin) {
    std::string name = "d" + std::to_string(pin);
    state.digital.set(name, 0);
    state.modes.set(name, PinMode::Input);
  }
  if (!powered) return run;
  std::string text = stripComments(code);
  // Text that is blank once comments are removed ends the run with running false and no error.
  if (isBlank(text)) return run;
  state.running = true;
  try {
    interpret(text, state, run.pinEvents);
  } catch (const std::exception& failure) {
    state.running = false;
    std::string_view message = failure.what();
    state.error = message.empty() ? "MCU program error" : std::string(message);
  }
  return run;
}

}  // namespace vw
