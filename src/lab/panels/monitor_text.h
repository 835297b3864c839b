// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output monitor's OLED rows and the colouring of sketch text. Free of any toolkit.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vw {

// The monitor's OLED panel: four to eight rows of exactly 21 characters, carriage returns
// removed. (The LCD's rows are shared with its 3D module: lcdRows in scene/parts.)
std::vector<std::string> oledMonitorRows(std::string_view oledText);

// A kind of text run in a sketch, for its colouring.
enum class SketchToken { Keyword, String, Number, Comment };
struct SketchSpan {
  int start = 0;  // in bytes of the line
  int length = 0;
  SketchToken token = SketchToken::Keyword;
};
// The coloured runs of one line; `inComment` carries an open block comment across lines.
std::vector<SketchSpan> sketchSpans(std::string_view line, bool& inComment);

// Where a build message is underlined on its line (in bytes): the word at the column (from 1);
// else a name the message quotes ("'nowhere' was not declared") where the line holds it, the
// occurrence nearest the column; else the one character there; a column off the line
// underlines the line without its indent.
struct TextSpan {
  int start = 0;
  int length = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};
TextSpan messageSpan(std::string_view line, int column, std::string_view message);

// The sketch editor's status line after a build: "Built in 0.4 s · 1,024 bytes (3 %)" with the
// flash taken of the chip's `flashBytes`, followed by " · 1 warning" when there are warnings.
std::string builtStatus(double seconds, std::size_t bytes, std::size_t flashBytes, int warnings);
// After a failed build: "2 errors", "1 error, 1 warning".
std::string failedStatus(int errors, int warnings);

}  // namespace vw
