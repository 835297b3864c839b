// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/sketch_text.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vw::sketch {

std::string_view trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && isSpace(text[b])) ++b;
  while (e > b && isSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string_view trimEnd(std::string_view text, std::string_view chars) {
  // When every character is in `chars`, the result is empty.
  std::size_t e = text.find_last_not_of(chars);
  return e == std::string_view::npos ? std::string_view{} : text.substr(0, e + 1);
}

bool isBlank(std::string_view text) { return trim(text).empty(); }

std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

bool equalsNoCase(std::string_view text, std::string_view lowerWord) {
  // Only `text` is lowered, so a `lowerWord` holding capitals never matches.
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lower(text[i]) != lowerWord[i]) return false;
  return true;
}

std::size_t findNoCase(std::string_view text, std::string_view lowerNeedle, std::size_t from) {
  // A `from` beyond `last` skips the loop and gives npos. The first-character test rejects most
  // positions cheaply.
  if (lowerNeedle.empty() || text.size() < lowerNeedle.size()) return std::string_view::npos;
  const std::size_t last = text.size() - lowerNeedle.size();
  for (std::size_t i = from; i <= last; ++i) {
    if (lower(text[i]) != lowerNeedle[0]) continue;
    if (equalsNoCase(text.substr(i, lowerNeedle.size()), lowerNeedle)) return i;
  }
  return std::string_view::npos;
}

std::optional<std::string_view> quotedLiteral(std::string_view text) {
  // Escapes are not decoded: the text "a\"b" holds a quote and gives nullopt, while an empty pair
  // of quotes gives an empty inside.
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
  std::string_view inside = text.substr(1, text.size() - 2);
  if (inside.find('"') != std::string_view::npos) return std::nullopt;
  return inside;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Lead bytes read as ASCII, 110xxxxx, 1110xxxx or 11110xxx. A continuation byte or 0xF8 and
    // above gives -1.
    int extra = b < 0x80           ? 0
                : (b >> 5) == 0x6  ? 1
                : (b >> 4) == 0xE  ? 2
                : (b >> 3) == 0x1E ? 3
                                   : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? b & 0x1F : extra == 2 ? b & 0x0F : b & 0x07;
    // A sequence cut off by the end, or a bad continuation, yields U+FFFD and consumes only the
    // lead byte. The next bytes are then decoded afresh. For example, C3 A9 gives 0x03, then
    // (0x03<<6)|0x29 = U+00E9.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      ok = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  auto put = [&out](unsigned v) { out.push_back(static_cast<char>(v)); };
  // For example, U+FFFD is written as EF BF BD: 0xE0|0xF, 0x80|0x3F, 0x80|0x3D.
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

SketchText::SketchText(std::string_view text) : text_(text) {
  // Index entries are uint32_t and use size() as the "none" answer, so the length must stay below
  // their maximum.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("Sketch is too long to interpret.");
}

template <typename Pred>
std::size_t SketchText::lookup(std::optional<Index>& index, std::size_t from, Pred pred) const {
  // A start at or past the end answers size() without building an index.
  if (from >= text_.size()) return text_.size();
  if (!index) {
    // Built back to front once: each entry is the next hit at or after its position.
    index.emplace(text_.size() + 1);
    auto& next = *index;
    next[text_.size()] = static_cast<std::uint32_t>(text_.size());
    for (std::size_t i = text_.size(); i-- > 0;) next[i] = pred(i, next[i + 1]);
  }
  return (*index)[from];
}

std::size_t SketchText::skipSpace(std::size_t from) const {
  return lookup(nonSpace_, from, [this](std::size_t i, std::uint32_t after) {
    return isSpace(text_[i]) ? after : static_cast<std::uint32_t>(i);
  });
}

std::size_t SketchText::nextComma(std::size_t from) const {
  return lookup(comma_, from, [this](std::size_t i, std::uint32_t after) {
    return text_[i] == ',' ? static_cast<std::uint32_t>(i) : after;
  });
}

std::size_t SketchText::nextClose(std::size_t from) const {
  return lookup(close_, from, [this](std::size_t i, std::uint32_t after) {
    return text_[i] == ')' ? static_cast<std::uint32_t>(i) : after;
  });
}

std::size_t SketchText::nextCommaOrClose(std::size_t from) const {
  return lookup(commaOrClose_, from, [this](std::size_t i, std::uint32_t after) {
    return text_[i] == ',' || text_[i] == ')' ? static_cast<std::uint32_t>(i) : after;
  });
}

std::size_t SketchText::wordEnd(std::size_t from) const {
  return lookup(wordEnd_, from, [this](std::size_t i, std::uint32_t after) {
    // A non-word character at `from` gives `from` itself, an empty word.
    return isWordChar(text_[i]) ? after : static_cast<std::uint32_t>(i);
  });
}

TextGrid::TextGrid(std::size_t rows, std::size_t columns)
    : columns_(columns), rows_(rows, std::u32string(columns, U' ')) {}

void TextGrid::clear() {
  for (auto& row : rows_) row.assign(columns_, U' ');
  row_ = 0;
  column_ = 0;
}

void TextGrid::moveTo(std::size_t row, std::size_t column) {
  row_ = std::min(row, rows_.size() - 1);
  // The column may equal columns_, one past the last, so writes are dropped until a line break.
  // The row is clamped to the last.
  column_ = std::min(column, columns_);
}

void TextGrid::lineBreak() {
  // A break on the last row stays there, and later writes overwrite that row from column 0.
  row_ = std::min(row_ + 1, rows_.size() - 1);
  column_ = 0;
}

void TextGrid::write(std::u32string_view text) {
  for (char32_t c : text) {
    if (c == U'\n') {
      lineBreak();
    } else if (column_ < columns_) {
      rows_[row_][column_++] = c;
    }
  }
}

std::string TextGrid::line(std::size_t row) const {
  std::string out;
  for (char32_t c : rows_[row]) appendUtf8(out, c);
  return out;
}

}  // namespace vw::sketch
