// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The output monitor's OLED rows and the colouring of sketch text. Free of any toolkit.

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

}  // namespace vw
