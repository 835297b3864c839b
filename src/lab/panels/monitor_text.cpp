// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/monitor_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "model/number_text.h"

namespace vw {
namespace {

// True for a UTF-8 continuation byte (10xxxxxx), which never starts a character; used to count
// characters rather than bytes.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text padded with spaces or cut to exactly `width` characters (not bytes).
std::string fitted(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t count = 0;
  // Only lead bytes are counted. The loop stops at the lead byte of the character that would be
  // one too many, so a character's continuation bytes are never split from it. For width 3,
  // "héllo" keeps "hél" (4 bytes, 3 characters); "ab" becomes "ab" plus one space.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuation(text[i])) {
      if (count == width) break;
      ++count;
    }
    out += text[i];
  }
  // count never exceeds width, so this subtraction cannot wrap.
  out.append(width - count, ' ');
  return out;
}

// Drops every '\r', then splits on '\n'. There is always at least one line, and a trailing newline
// gives an empty last line: "a\r\nb\n" yields "a", "b", "".
std::vector<std::string> linesOf(std::string_view text) {
  std::string clean;
  for (char c : text)
    if (c != '\r') clean += c;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = clean.find('\n', start);
    lines.push_back(
        clean.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The array size must match the number of words listed.
const std::array<std::string_view, 34> kKeywords = {
    "void",   "int",          "long",     "float",   "double", "char",     "bool",
    "byte",   "boolean",      "unsigned", "const",   "static", "return",   "if",
    "else",   "for",          "while",    "do",      "break",  "continue", "switch",
    "case",   "default",      "true",     "false",   "HIGH",   "LOW",      "INPUT",
    "OUTPUT", "INPUT_PULLUP", "String",   "include", "define", "struct"};

}  // namespace

// More than eight lines are cut to the first eight, and fewer than four are padded with empty
// ones. Each line is then fitted to 21 characters. "HI" gives "HI" plus 19 spaces, followed by
// three rows of 21 spaces.
std::vector<std::string> oledMonitorRows(std::string_view oledText) {
  auto lines = linesOf(oledText);
  if (lines.size() > 8) lines.resize(8);
  while (lines.size() < 4) lines.emplace_back();
  std::vector<std::string> rows;
  for (const std::string& line : lines) rows.push_back(fitted(line.empty() ? " " : line, 21));
  return rows;
}

// Scans bytes left to right. The spans come out sorted by start and never overlap; plain
// identifiers, operators and spaces get no span.
std::vector<SketchSpan> sketchSpans(std::string_view line, bool& inComment) {
  std::vector<SketchSpan> spans;
  const int n = static_cast<int>(line.size());
  int i = 0;
  auto closeComment = [&](int from) {
    const auto end = line.find("*/", static_cast<std::size_t>(from));
    if (end == std::string_view::npos) {
      spans.push_back({from, n - from, SketchToken::Comment});
      return n;
    }
    inComment = false;
    const int stop = static_cast<int>(end) + 2;
    spans.push_back({from, stop - from, SketchToken::Comment});
    return stop;
  };
  // A line that begins inside a block comment is comment up to its closing mark before any other
  // token is looked at.
  if (inComment) i = closeComment(0);
  while (i < n) {
    const char c = line[i];
    // A line comment takes the rest of the line and ends the scan.
    if (c == '/' && i + 1 < n && line[i + 1] == '/') {
      spans.push_back({i, n - i, SketchToken::Comment});
      break;
    }
    if (c == '/' && i + 1 < n && line[i + 1] == '*') {
      inComment = true;
      i = closeComment(i);
      continue;
    }
    // A backslash skips the byte after it, so in "a\"b" the escaped quote does not end the string.
    // An unterminated literal runs to the line's end, and the min clamps j when a trailing
    // backslash steps past it.
    if (c == '"' || c == '\'') {
      int j = i + 1;
      while (j < n && line[j] != c) j += line[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, n);
      spans.push_back({i, j - i, SketchToken::String});
      i = j;
      continue;
    }
    // A digit starts a number only at a word's start, so the 2 in "x2" stays part of the word. The
    // number then takes word bytes and dots: "0x1F", "3.14f" and "1e5" are one span each.
    if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !isWordChar(line[i - 1]))) {
      int j = i;
      while (j < n && (isWordChar(line[j]) || line[j] == '.')) ++j;
      spans.push_back({i, j - i, SketchToken::Number});
      i = j;
      continue;
    }
    // Whole words are matched against the keyword list, so "int" is coloured and "integer" is not.
    // Other words are skipped in one step.
    if (isWordChar(c)) {
      int j = i;
      while (j < n && isWordChar(line[j])) ++j;
      const std::string_view word = line.substr(i, j - i);
      if (std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end())
        spans.push_back({i, j - i, SketchToken::Keyword});
      i = j;
      continue;
    }
    // Any other byte, including each byte of non-ASCII text, moves the scan on by one.
    ++i;
  }
  return spans;
}

namespace {

// Adds "s" unless the count is exactly 1: "0 warnings", "1 warning", "2 warnings".
std::string counted(int count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

}  // namespace

// The column counts bytes from 1. When it falls on a word byte, the whole word around it is
// returned: in "  foo(bar);" column 4 gives {2, 3}, the span of "foo".
TextSpan messageSpan(std::string_view line, int column, std::string_view message) {
  auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  const int size = static_cast<int>(line.size());
  const bool onLine = column >= 1 && column <= size;
  if (onLine && isWord(line[column - 1])) {
    int start = column - 1, end = column;
    while (start > 0 && isWord(line[start - 1])) --start;
    while (end < size && isWord(line[end])) ++end;
    return {start, end - start};
  }
  // The compiler may stand after the name it means ("'nowhere' was not declared" at the call's
  // closing parenthesis): the quoted name nearest the column, as a whole word.
  const auto near = static_cast<std::size_t>(std::max(column - 1, 0));
  auto distance = [&](std::size_t at) { return at > near ? at - near : near - at; };
  std::optional<TextSpan> best;
  // Quotes are taken in consecutive pairs, each search resuming after the last closing quote. A
  // quoted text that is empty, starts with a digit, or holds any non-word byte (such as 'int x')
  // is skipped.
  for (std::size_t open = message.find('\''); open != std::string_view::npos;) {
    const std::size_t close = message.find('\'', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = message.substr(open + 1, close - open - 1);
    open = message.find('\'', close + 1);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front())) ||
        !std::all_of(name.begin(), name.end(), isWord))
      continue;
    // Every whole-word occurrence of each quoted name is weighed, and the one nearest the column
    // wins. The strict comparison keeps the earlier occurrence on a tie. With occurrences at 0 and
    // 11 and column 20, the one at 11 is chosen.
    for (std::size_t at = line.find(name); at != line.npos; at = line.find(name, at + 1)) {
      const bool whole = (at == 0 || !isWord(line[at - 1])) &&
                         (at + name.size() == line.size() || !isWord(line[at + name.size()]));
      if (whole && (!best || distance(at) < distance(static_cast<std::size_t>(best->start))))
        best = TextSpan{static_cast<int>(at), static_cast<int>(name.size())};
    }
  }
  if (best) return *best;
  // The column is on the line, but not on a word and no quoted name was found: one byte is
  // underlined.
  if (onLine) return {column - 1, 1};
  // For a column off the line, leading and trailing whitespace are trimmed. An empty or all-blank
  // line gives a zero-length span.
  int start = 0, end = size;
  while (start < end && std::isspace(static_cast<unsigned char>(line[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  return {start, end - start};
}

// Seconds are shown to one decimal and the percentage is rounded to the nearest whole. A
// flashBytes of 0 gives 0 % instead of dividing by zero. For example, 1024 of 32768 bytes is
// 3.125, shown as 3 %. Warnings of zero or fewer add nothing.
std::string builtStatus(double seconds, std::size_t bytes, std::size_t flashBytes, int warnings) {
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", seconds);
  const long long percent =
      flashBytes ? std::llround(100.0 * static_cast<double>(bytes) / static_cast<double>(flashBytes))
                 : 0;
  std::string text = "Built in " + std::string(time) + " s \u00b7 " +
                     groupedWholeNumber(static_cast<long long>(bytes)) + " bytes (" +
                     std::to_string(percent) + " %)";
  if (warnings > 0) text += " \u00b7 " + counted(warnings, "warning");
  return text;
}

// The error count is always stated, even "0 errors"; warnings are added only when above zero.
std::string failedStatus(int errors, int warnings) {
  std::string text = counted(errors, "error");
  if (warnings > 0) text += ", " + counted(warnings, "warning");
  return text;
}

}  // namespace vw
