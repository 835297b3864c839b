// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hand-written scanning of sketch text. Every helper is linear; SketchText answers "where is the
// next comma / closing parenthesis / non-space" in constant time so that failed call matches
// never rescan the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vw::sketch {

inline bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool isWordChar(char c) { return isIdentifierStart(c) || isDigit(c); }
inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trim(std::string_view text);
std::string_view trimEnd(std::string_view text, std::string_view chars);
bool isBlank(std::string_view text);
std::string lowerCase(std::string_view text);

// `lowerWord` must be lower case; `text` may be in any case.
bool equalsNoCase(std::string_view text, std::string_view lowerWord);
// The first index at or after `from` where `lowerNeedle` occurs in any case, or npos.
std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from);

// One double-quoted literal holding no double quote: its inside; nullopt otherwise.
std::optional<std::string_view> quotedLiteral(std::string_view text);

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t c);

class SketchText {
 public:
  explicit SketchText(std::string_view text);

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }
  // The character at `i`, or '\0' past the end.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // The first index at or after `from` holding what is asked for, or size() when none.
  std::size_t skipSpace(std::size_t from) const;
  std::size_t nextComma(std::size_t from) const;
  std::size_t nextClose(std::size_t from) const;
  std::size_t nextCommaOrClose(std::size_t from) const;
  // The end of the run of word characters starting at `from`.
  std::size_t wordEnd(std::size_t from) const;

 private:
  using Index = std::vector<std::uint32_t>;
  template <typename Pred>
  std::size_t lookup(std::optional<Index>& index, std::size_t from, Pred pred) const;

  std::string_view text_;
  mutable std::optional<Index> nonSpace_;
  mutable std::optional<Index> comma_;
  mutable std::optional<Index> close_;
  mutable std::optional<Index> commaOrClose_;
  mutable std::optional<Index> wordEnd_;
};

// A grid of character cells with a cursor that writes left to right: a line break goes to
// column 0 of the next row (never past the last), other characters past the last column are
// dropped. The LCD's soft lines and the OLED buffer both write this way.
class TextGrid {
 public:
  TextGrid(std::size_t rows, std::size_t columns);

  void clear();
  void moveTo(std::size_t row, std::size_t column);
  void write(std::u32string_view text);
  void lineBreak();
  // Row `row` as UTF-8, every cell included.
  std::string line(std::size_t row) const;

 private:
  std::size_t columns_;
  std::vector<std::u32string> rows_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
};

}  // namespace vw::sketch
