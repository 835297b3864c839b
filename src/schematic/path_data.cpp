// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/path_data.h"

#include <cctype>
#include <charconv>

namespace vw {

namespace {

// A cursor over the path text. Whitespace and commas separate tokens, and every method other than
// command() skips them first.
class PathScanner {
 public:
  explicit PathScanner(std::string_view text) : text_(text) {}

  void skipSeparators() {
    while (pos_ < text_.size() &&
           (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
      ++pos_;
  }
  bool atEnd() {
    skipSeparators();
    return pos_ >= text_.size();
  }
  bool atCommand() {
    skipSeparators();
    // e and E are excluded from commands so that an exponent such as "1e3" stays part of its
    // number.
    return pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_])) &&
           text_[pos_] != 'e' && text_[pos_] != 'E';
  }
  // Call this only after atCommand() returned true; it returns the letter and moves past it.
  char command() { return text_[pos_++]; }
  bool atNumber() { return !atEnd() && !atCommand(); }

  // A number; a sign or a second point starts the next one ("4-8", "1.5.5").
  std::optional<double> number() {
    skipSeparators();
    std::size_t start = pos_;
    // For "4-8", the first call stops at the '-', so the next call begins there and reads -8.
    if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
    bool digits = false;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      ++pos_, digits = true;
    // Only one point is taken, so "1.5.5" reads 1.5 and leaves ".5" for the next call.
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        ++pos_, digits = true;
    }
    // A lone sign or point, such as "-" or ".", is not a number, and the whole parse then fails.
    if (!digits) return std::nullopt;
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      std::size_t mark = pos_++;
      if (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
      if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      } else {
        // With no digit after the e, the cursor goes back to the e. For "2e", the token is "2",
        // and the stray e then makes the following number() fail.
        pos_ = mark;
      }
    }
    std::string_view token = text_.substr(start, pos_ - start);
    // std::from_chars does not accept a leading '+', so the sign is dropped before conversion.
    if (token.front() == '+') token.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

// The parser tracks the current point, so relative and H/V commands resolve to absolute points,
// and the start of the subpath, which Z returns to. The last command letter is kept, so bare
// numbers repeat it.
std::optional<std::vector<PathCommand>> parsePathData(std::string_view d) {
  PathScanner scan(d);
  std::vector<PathCommand> out;
  Point current;
  Point subpathStart;
  char command = 0;

  auto read = [&](int count, std::vector<double>& values) {
    values.clear();
    for (int i = 0; i < count; ++i) {
      auto v = scan.number();
      if (!v) return false;
      values.push_back(*v);
    }
    return true;
  };

  std::vector<double> v;
  while (!scan.atEnd()) {
    if (scan.atCommand()) {
      command = scan.command();
    } else if (command == 0 || command == 'Z' || command == 'z') {
      return std::nullopt;  // numbers with no command to repeat
    }
    const bool relative = std::islower(static_cast<unsigned char>(command));
    const Point base = relative ? current : Point{};
    auto at = [&](double x, double y) { return Point{base.x + x, base.y + y}; };

    switch (std::toupper(static_cast<unsigned char>(command))) {
      case 'M':
        if (!read(2, v)) return std::nullopt;
        current = subpathStart = at(v[0], v[1]);
        out.push_back({PathCommandType::MoveTo, {current}});
        // For example, "M0 -32 10 10" yields MoveTo (0, -32) and then LineTo (10, 10). A relative
        // "m" makes those extra pairs relative lines.
        command = relative ? 'l' : 'L';  // further pairs are lines
        break;
      case 'L':
        if (!read(2, v)) return std::nullopt;
        current = at(v[0], v[1]);
        out.push_back({PathCommandType::LineTo, {current}});
        break;
      case 'H':
        if (!read(1, v)) return std::nullopt;
        current = {relative ? current.x + v[0] : v[0], current.y};
        out.push_back({PathCommandType::LineTo, {current}});
        break;
      case 'V':
        if (!read(1, v)) return std::nullopt;
        // In "M0 -32 V-18" the current point goes from (0, -32) to (0, -18). A following "l-8 4"
        // then gives (-8, -14).
        current = {current.x, relative ? current.y + v[0] : v[0]};
        out.push_back({PathCommandType::LineTo, {current}});
        break;
      case 'Q':
        if (!read(4, v)) return std::nullopt;
        out.push_back({PathCommandType::QuadTo, {at(v[0], v[1]), at(v[2], v[3])}});
        current = out.back().points.back();
        break;
      case 'C':
        if (!read(6, v)) return std::nullopt;
        out.push_back({PathCommandType::CubicTo, {at(v[0], v[1]), at(v[2], v[3]), at(v[4], v[5])}});
        current = out.back().points.back();
        break;
      case 'Z':
        out.push_back({PathCommandType::Close, {}});
        // Z reads no numbers. Any number right after it fails on the next pass of the loop.
        current = subpathStart;
        break;
      // Commands other than M, L, H, V, Q, C and Z, in either case, make the whole text malformed.
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace vw
