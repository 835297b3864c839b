// SPDX-License-Identifier: GPL-3.0-or-later
#include "lab/panels/monitor_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vw {
namespace {

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text padded with spaces or cut to exactly `width` characters (not bytes).
std::string fitted(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuation(text[i])) {
      if (count == width) break;
      ++count;
    }
    out += text[i];
  }
  out.append(width - count, ' ');
  return out;
}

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

const std::array<std::string_view, 34> kKeywords = {
    "void",   "int",          "long",     "float",   "double", "char",     "bool",
    "byte",   "boolean",      "unsigned", "const",   "static", "return",   "if",
    "else",   "for",          "while",    "do",      "break",  "continue", "switch",
    "case",   "default",      "true",     "false",   "HIGH",   "LOW",      "INPUT",
    "OUTPUT", "INPUT_PULLUP", "String",   "include", "define", "struct"};

}  // namespace

std::vector<std::string> oledMonitorRows(std::string_view oledText) {
  auto lines = linesOf(oledText);
  if (lines.size() > 8) lines.resize(8);
  while (lines.size() < 4) lines.emplace_back();
  std::vector<std::string> rows;
  for (const std::string& line : lines) rows.push_back(fitted(line.empty() ? " " : line, 21));
  return rows;
}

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
  if (inComment) i = closeComment(0);
  while (i < n) {
    const char c = line[i];
    if (c == '/' && i + 1 < n && line[i + 1] == '/') {
      spans.push_back({i, n - i, SketchToken::Comment});
      break;
    }
    if (c == '/' && i + 1 < n && line[i + 1] == '*') {
      inComment = true;
      i = closeComment(i);
      continue;
    }
    if (c == '"' || c == '\'') {
      int j = i + 1;
      while (j < n && line[j] != c) j += line[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, n);
      spans.push_back({i, j - i, SketchToken::String});
      i = j;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) && (i == 0 || !isWordChar(line[i - 1]))) {
      int j = i;
      while (j < n && (isWordChar(line[j]) || line[j] == '.')) ++j;
      spans.push_back({i, j - i, SketchToken::Number});
      i = j;
      continue;
    }
    if (isWordChar(c)) {
      int j = i;
      while (j < n && isWordChar(line[j])) ++j;
      const std::string_view word = line.substr(i, j - i);
      if (std::find(kKeywords.begin(), kKeywords.end(), word) != kKeywords.end())
        spans.push_back({i, j - i, SketchToken::Keyword});
      i = j;
      continue;
    }
    ++i;
  }
  return spans;
}

}  // namespace vw
