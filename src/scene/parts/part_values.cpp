// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/parts/part_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "model/catalogue.h"
#include "model/number_text.h"

namespace vw {
namespace {

// Indexed by a band's digit 0 to 9, and by a multiplier exponent of 0 to 9 in resistorColorBands.
constexpr const char* kDigitColors[10] = {"#171717", "#7c3f00", "#b91c1c", "#c2410c", "#eab308",
                                          "#16a34a", "#2563eb", "#7c3aed", "#64748b", "#f8fafc"};

// Rounds halves up, also for negatives: 2.5 gives 3 and -2.5 gives -2.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Number of UTF-8 code points, and the prefix holding the first n of them.
std::size_t codePoints(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
// Stops at the lead byte of code point n + 1, so the nth code point keeps its continuation bytes.
// An n of 0 gives an empty string.
std::string firstCodePoints(std::string_view s, std::size_t n) {
  std::size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (count == n) break;
      ++count;
    }
  }
  return std::string(s.substr(0, i));
}
std::string padTo(std::string s, std::size_t n) {
  const std::size_t have = codePoints(s);
  if (have < n) s.append(n - have, ' ');
  return s;
}

// Lines of a display text: carriage returns dropped, split at line breaks.
std::vector<std::string> splitLines(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != '\r') clean += c;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = clean.find('\n', start);
    lines.push_back(clean.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The member pointer picks the axis. No points give {0, 0}, so the extent is 0 then, and also for
// a single point.
std::pair<double, double> span(const std::vector<glm::dvec3>& points, double glm::dvec3::*axis) {
  if (points.empty()) return {0, 0};
  double lo = points[0].*axis, hi = lo;
  for (const glm::dvec3& p : points) lo = std::min(lo, p.*axis), hi = std::max(hi, p.*axis);
  return {lo, hi};
}

double extent(const std::vector<glm::dvec3>& points, double glm::dvec3::*axis) {
  const auto [lo, hi] = span(points, axis);
  return hi - lo;
}

}  // namespace

// Missing, unreadable, non-finite or zero values fall back to 1000, and anything below 1 becomes
// 1. For example, 4700 gives e 2 and n 47, while 995 rounds to n 100, which becomes 10 with e 2.
// Exponents -1 and -2 take fixed colours, and the fourth band is always gold.
std::array<Color, 4> resistorColorBands(const PropValue* resistance) {
  double r = 1000;
  if (resistance) {
    if (const double* d = std::get_if<double>(resistance))
      r = *d;
    else if (const std::string* s = std::get_if<std::string>(resistance))
      r = parseNumberText(*s).value_or(1000);
  }
  if (!std::isfinite(r) || r == 0) r = 1000;
  r = std::max(1.0, r);
  int e = static_cast<int>(std::floor(std::log10(r))) - 1;
  double n = roundHalfUp(r / std::pow(10.0, e));
  if (n >= 100) {
    n = roundHalfUp(n / 10);
    ++e;
  }
  e = std::clamp(e, -2, 9);
  const int digits = static_cast<int>(std::clamp(n, 10.0, 99.0));
  const Color gold = colorFromHex("#d4af37");
  const Color multiplier = e == -1   ? gold
                           : e == -2 ? colorFromHex("#c0c0c0")
                                     : colorFromHex(kDigitColors[e]);
  return {colorFromHex(kDigitColors[digits / 10]), colorFromHex(kDigitColors[digits % 10]),
          multiplier, gold};
}

// Sweeps three quarters of a turn each way: kPotMin gives 0.75π, kPotMax gives -0.75π, and the
// middle gives 0.
double potKnobAngle(double resistance) {
  const double r = std::clamp(resistance, kPotMin, kPotMax);
  return 0.75 * std::numbers::pi - 1.5 * std::numbers::pi * (r - kPotMin) / (kPotMax - kPotMin);
}

// Adds 25 per pixel, clamps, then rounds to the nearest 10: 1000 dragged 7 px right gives 1175,
// which rounds to 1180.
double knobDragResistance(double startResistance, double pixelsRight) {
  const double r = std::clamp(startResistance + 25 * pixelsRight, kPotMin, kPotMax);
  return roundHalfUp(r / 10) * 10;
}

// ASCII letters are lowercased and all whitespace dropped. The leading digits and points form the
// number, and the rest must be empty or a known unit. So "4.7 uF" reads as 4.7e-6, while an empty
// number, a sign or an unknown unit gives 1e-7.
double parseCapacitance(std::string_view text) {
  std::string s;
  for (char c : trimmed(text))
    if (!isSpace(c)) s += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::size_t digits = 0;
  while (digits < s.size() && ((s[digits] >= '0' && s[digits] <= '9') || s[digits] == '.'))
    ++digits;
  constexpr double kUnreadable = 1e-7;
  if (digits == 0) return kUnreadable;
  const std::string_view unit = std::string_view(s).substr(digits);
  double scale = 0;
  if (unit.empty() || unit == "f")
    scale = 1;
  else if (unit == "pf")
    scale = 1e-12;
  else if (unit == "nf")
    scale = 1e-9;
  else if (unit == "uf" || unit ==
                               "\xC2\xB5"
                               "f")
    scale = 1e-6;
  else if (unit == "mf")
    scale = 1e-3;
  else
    return kUnreadable;
  // Digits and points: a text like "1.2.3" reads as far as it is a number.
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + digits, v);
  if (ec != std::errc() || end == s.data()) return kUnreadable;
  return v * scale;
}

// A numeric property is taken as it is and a text is parsed. Anything else falls back to the 100nF
// text.
double capacitorValue(const Props& props) {
  const PropValue* v = props.find("capacitance");
  if (v) {
    if (const double* d = std::get_if<double>(v)) return *d;
    if (const std::string* s = std::get_if<std::string>(v)) return parseCapacitance(*s);
  }
  return parseCapacitance("100nF");
}

// A named type counts, in any letter case, only if it is one of the four. Otherwise the value
// decides: 47 nF is ceramic, 470 nF is film and 4.7 uF is electrolytic.
std::string capacitorBodyType(const Props& props) {
  if (std::optional<std::string> type = props.text("capacitorType")) {
    for (char& c : *type)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (*type == "ceramic" || *type == "film" || *type == "electrolytic" || *type == "tantalum")
      return *type;
  }
  const double c = capacitorValue(props);
  if (c < 1e-7) return "ceramic";
  if (c < 1e-6) return "film";
  return "electrolytic";
}

double motorSpin(bool running, double speed, int direction, double dt) {
  // Returns zero when stopped or below 0.02 speed, NaN included. Direction 0 counts as forward and
  // speed is floored at 0.15, so speed 0.1, direction -1 and dt 0.5 give -2.1.
  if (!running || !(speed >= 0.02)) return 0;
  return (direction == 0 ? 1 : direction) * std::max(speed, 0.15) * dt * 28;
}

double buzzerMembraneTarget(double t, bool sounding, std::optional<double> loudness) {
  // A missing loudness counts as 0.5, and a loudness of 0 stills the membrane. At loudness 1 it
  // swings 0.03 each way around 0.075.
  const double s = sounding ? loudness.value_or(0.5) : 0;
  const double offset = s != 0 ? std::sin(42 * t) * (0.012 + 0.018 * s) : 0;
  return 0.075 + offset;
}

double speakerConeTarget(double t, bool sounding, std::optional<double> loudness) {
  // Unlike the membrane, the cone still vibrates by 0.01 at loudness 0.
  const double offset = sounding ? std::sin(28 * t) * (0.01 + 0.015 * loudness.value_or(0.5)) : 0;
  return 0.04 + offset;
}

// A silent tone keeps its initial values. A sounding one gets a gain from 0.04 to 0.12 by
// loudness, with 0.6 used when loudness is missing.
ToneRequest buzzerTone(bool sounding, std::optional<double> loudness) {
  ToneRequest r{Waveform::Square, 880, sounding, 0, 0.05};
  if (sounding) r.gain = 0.04 + 0.08 * loudness.value_or(0.6), r.timeConstant = 0.03;
  return r;
}

ToneRequest speakerTone(bool sounding, std::optional<double> loudness) {
  ToneRequest r{Waveform::Sine, 440, sounding, 0, 0.06};
  if (sounding) r.gain = 0.03 + 0.07 * loudness.value_or(0.5), r.timeConstant = 0.04;
  return r;
}

// A dark lens still shows 0.08. At level 1 the lit part ripples between 3.686 and 3.8 above that.
double ledLensIntensity(double level, double t) {
  return 0.08 + 3.8 * level * (0.97 + 0.03 * std::sin(6 * t));
}
double ledDieIntensity(double level) { return 0.15 + 5 * level; }
double ledGlowStrength(double glowLevel, double t) {
  return glowLevel * (0.94 + 0.06 * std::sin(6.4 * t));
}

// A transistor's package passes through as given. For the other kinds, anything but to92 becomes
// to220.
std::string packageFor(const std::string& kind, const Props& props) {
  if (kind == "transistor") return transistorModel(props.text("transistorModel")).package;
  const GateTriggeredModel& m = kind == "thyristor"
                                    ? thyristorModel(props.text("thyristorModel"))
                                    : triacModelForDisplay(props.text("triacModel"));
  return m.package == "to92" ? "to92" : "to220";
}

std::string packageTitle(const std::string& kind, const Props& props) {
  if (kind == "transistor") return transistorModel(props.text("transistorModel")).title;
  if (kind == "thyristor") return thyristorModel(props.text("thyristorModel")).label;
  return triacModelForDisplay(props.text("triacModel")).label;
}

std::string packageTag(const std::string& kind, const Props& props) {
  const std::string title = packageTitle(kind, props);
  if (kind == "transistor") {
    std::string polarity = transistorModel(props.text("transistorModel")).polarity;
    for (char& c : polarity) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return title + " \xC2\xB7 " + polarity;
  }
  return title + (kind == "thyristor" ? " \xC2\xB7 SCR" : " \xC2\xB7 TRIAC");
}

// Starts from the centre of the pins, or the origin when there are none, and shifts it 0.15 in x.
// It is raised above the board by 0.035 plus half the 0.075 thickness. z is capped at -3.55, so a
// centre z of -1 gives -2.75, which becomes -3.55.
glm::dvec3 mcuBoardOrigin(const std::vector<glm::dvec3>& pinPoints, double boardHeight) {
  glm::dvec3 p(0);
  for (const glm::dvec3& q : pinPoints) p += q;
  if (!pinPoints.empty()) p /= static_cast<double>(pinPoints.size());
  constexpr double kHalfThickness = 0.075 / 2;
  return {p.x + 0.15, boardHeight + 0.035 + kHalfThickness, std::min(p.z - 1.75, -3.55)};
}

// The number after d or a must parse to the end of the name, so d7x falls through. d7 sits at x
// 0.05 on the z -0.945 row, power names follow the list order on the z 0.945 row, and unknown pins
// sit at the centre.
glm::dvec3 mcuSocketPoint(std::string_view pin) {
  constexpr double y = 0.075 / 2 + 0.085;
  static const char* const power[] = {"ioref", "reset", "3v3", "vcc", "gnd", "gnd2", "vin"};
  if (pin.size() >= 2 && (pin[0] == 'd' || pin[0] == 'a')) {
    int n = -1;
    const auto [end, ec] = std::from_chars(pin.data() + 1, pin.data() + pin.size(), n);
    if (ec == std::errc() && end == pin.data() + pin.size()) {
      if (pin[0] == 'd' && n >= 0 && n <= 13) return {-0.685 + 0.105 * n, y, -0.945};
      if (pin[0] == 'a' && n >= 0 && n <= 5) return {0.02 + 0.105 * n, y, 0.945};
    }
  }
  for (int i = 0; i < 7; ++i)
    if (pin == power[i]) return {-0.73 + 0.105 * i, y, 0.945};
  return {0, y, 0};
}

// Uses the pins' span plus a margin, never below 1.55 by 0.72.
ModuleSize lcdModuleSize(const std::vector<glm::dvec3>& pinPoints) {
  return {std::max(1.55, extent(pinPoints, &glm::dvec3::x) + 0.35),
          std::max(0.72, extent(pinPoints, &glm::dvec3::z) + 0.35)};
}

ModuleSize oledModuleSize(const std::vector<glm::dvec3>& pinPoints) {
  return {std::max(1.05, extent(pinPoints, &glm::dvec3::x) + 0.25),
          std::max(0.85, extent(pinPoints, &glm::dvec3::z) + 0.3)};
}

// Gives exactly two rows of 16 code points: long lines are cut, missing lines are blank and extra
// lines are dropped.
std::array<std::string, 2> lcdRows(std::string_view text) {
  const std::vector<std::string> lines = splitLines(text);
  std::array<std::string, 2> rows;
  for (std::size_t i = 0; i < 2; ++i)
    rows[i] = padTo(firstCodePoints(i < lines.size() ? lines[i] : "", 16), 16);
  return rows;
}

std::vector<std::string> oledLines(std::string_view text) {
  std::vector<std::string> lines = splitLines(text);
  if (lines.size() > 8) lines.resize(8);
  while (lines.size() < 4) lines.emplace_back();
  // Gives four to eight lines of 16 to 21 code points each, and an empty line becomes 16 spaces.
  for (std::string& line : lines) line = firstCodePoints(padTo(line.empty() ? " " : line, 16), 21);
  return lines;
}

}  // namespace vw
