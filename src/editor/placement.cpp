// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/placement.h"

#include <algorithm>

namespace vw {

namespace {

// The row across the centre channel of the dropped row's own board half.
char straddleRow(char row) {
  if (row <= 'E') return 'F';
  if (row <= 'J') return 'E';
  if (row <= 'O') return 'P';  // lower board of the double board
  return 'O';
}

// A package with two rows of pins numbered round it (the 7-segment digit): the first half on
// the dropped row from the dropped column on, the second half back along the row across the
// centre channel, so no two pins share a strip.
std::vector<std::string> twoRowHoles(const Board& board, const MainHole& main, int pinCount) {
  const int perRow = pinCount / 2;
  const int start = std::min(main.column, std::max(1, board.geometry().cols - perRow + 1));
  std::vector<std::string> holes;
  for (int i = 0; i < perRow; ++i) holes.push_back(main.row + std::to_string(start + i));
  for (int i = perRow - 1; i >= 0; --i)
    holes.push_back(straddleRow(main.row) + std::to_string(start + i));
  return holes;
}

}  // namespace

std::optional<std::vector<std::string>> dropHoles(const Board& board, const PartTemplate& shape,
                                                  std::string_view hole) {
  const std::string dropped(hole);
  if (shape.kind == "wire") {
    auto next = board.shiftHole(hole, 1);
    return std::vector<std::string>{dropped, next.value_or(dropped)};
  }
  const auto main = parseMainHole(hole);
  if (!main) return std::nullopt;
  const int pinCount = static_cast<int>(shape.pins.size());
  if (shape.kind == "led" || shape.kind == "diode") {
    return std::vector<std::string>{dropped, straddleRow(main->row) + std::to_string(main->column)};
  }
  if (isDualInline(shape.kind)) {
    // Across the centre channel of the dropped hole's board, pulled left to fit.
    const char below = main->row <= 'J' ? 'F' : 'P';
    const char above = static_cast<char>(below - 1);
    const int half = pinCount / 2;
    const int start = std::min(main->column, std::max(1, board.geometry().cols - half + 1));
    std::vector<std::string> holes;
    for (int i = 0; i < half; ++i) holes.push_back(below + std::to_string(start + i));
    for (int i = half - 1; i >= 0; --i) holes.push_back(above + std::to_string(start + i));
    return holes;
  }
  if (shape.kind == "seven-segment") return twoRowHoles(board, *main, pinCount);
  if (pinCount <= 2) {
    auto far = board.shiftHole(hole, 3);
    if (far == dropped) far = board.shiftHole(hole, 1);
    std::vector<std::string> holes{dropped, far.value_or(dropped)};
    holes.resize(static_cast<std::size_t>(pinCount), dropped);
    return holes;
  }
  // Consecutive columns of the row, pulled left so the last pin stays on the board.
  const int start = std::min(main->column, std::max(1, board.geometry().cols - pinCount + 1));
  std::vector<std::string> holes;
  for (int i = 0; i < pinCount; ++i) holes.push_back(main->row + std::to_string(start + i));
  return holes;
}

}  // namespace vw
