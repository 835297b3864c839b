// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/board.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace vw {
namespace {

// Holes are drawn at the board's top-face height plus this lift, so on the default 0.34-thick
// board every hole sits at y = 0.35.
constexpr double kHoleLift = 0.01;  // hole openings sit just above the board's top face

// A prefix's position in this array is also its index into kSingleRailZ. The constructor copies
// the array in this order, so at each rail index the holes run tp, tn, bp, bn.
constexpr std::array<std::string_view, 4> kSingleRails = {"tp", "tn", "bp", "bn"};
// A prefix's position in this array is also its index into kDoubleRailZ.
constexpr std::array<std::string_view, 8> kDoubleRails = {"otp", "otn", "itp", "itn",
                                                          "ibp", "ibn", "obp", "obn"};

// Row depths (z). The single board's rows are not evenly spaced around the centre channel.
constexpr std::array<double, 10> kSingleRowZ = {-1.78, -1.58, -1.38, -1.18, -1.0,
                                                1.0,   1.18,  1.38,  1.58,  1.78};
// Indexed by row letter minus 'A', so the twenty depths cover rows A to T of the double board.
constexpr std::array<double, 20> kDoubleRowZ = {-4.63, -4.43, -4.23, -4.03, -3.83, -1.83, -1.63,
                                                -1.43, -1.23, -1.03, 1.03,  1.23,  1.43,  1.63,
                                                1.83,  3.83,  4.03,  4.23,  4.43,  4.63};
// Each depth pairs with the rail prefix at the same index in kSingleRails.
constexpr std::array<double, 4> kSingleRailZ = {-2.5, -2.2, 2.2, 2.5};
// Each depth pairs with the rail prefix at the same index in kDoubleRails.
constexpr std::array<double, 8> kDoubleRailZ = {-5.47, -5.23, -2.47, -2.23, 2.23, 2.47, 5.23, 5.47};

// Reads a run of decimal digits that makes up the rest of the name. Saturates instead of
// overflowing, so absurdly long numbers simply fall off the board.
std::optional<int> parseDigits(std::string_view text) {
  // An empty remainder is rejected, so a bare prefix such as "tp" is not a hole name.
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    // Any non-digit, including a sign or a trailing letter, rejects the whole name, so "A-1" and
    // "A1x" do not parse.
    if (c < '0' || c > '9') return std::nullopt;
    // Capping at INT_MAX on every step keeps value*10+9 well inside long long. For example,
    // "99999999999" yields 2147483647, which matches no hole, so holeIndex later rejects it.
    value = std::min<long long>(value * 10 + (c - '0'), std::numeric_limits<int>::max());
  }
  return static_cast<int>(value);
}

// Linear search that returns -1 when the item is absent. Callers must check for -1 before indexing
// a depth table.
template <std::size_t N>
int indexOf(const std::array<std::string_view, N>& list, std::string_view item) {
  for (std::size_t i = 0; i < N; ++i)
    if (list[i] == item) return static_cast<int>(i);
  return -1;
}

// Rows F–J map to "B", K–O to "T2" and P–T to "B2". Every other row maps to "T". So A3 and E3
// share {"T",3}, while F3 is {"B",3}, a separate conductor.
std::string stripTag(char row) {
  if (row >= 'F' && row <= 'J') return "B";
  if (row >= 'K' && row <= 'O') return "T2";
  if (row >= 'P' && row <= 'T') return "B2";
  return "T";
}

}  // namespace

// Each entry lists id, label, description, cols, railHoles, hasRails and railSegment. With 50 rail
// holes and a segment of 25, each rail splits into two conductors, while "mb-102" keeps each rail
// whole.
const std::vector<BoardPreset>& boardPresets() {
  static const std::vector<BoardPreset> presets = {
      {"mini-170", "Mini 170", "17 columns · 170 tie-points", 17, 0, false, 0},
      {"half-400", "Half-size 400", "30 columns · 400 tie-points", 30, 25, true, 25},
      {"standard-830", "Standard 830", "63 columns · 830 tie-points", 63, 50, true, 25},
      {"mb-102", "MB-102", "63 columns · 830 tie-points (continuous rails)", 63, 50, true, 50},
      {"full-1660", "Full / double 1660", "Two 830-point boards · 8 power rails · 1660 tie-points",
       63, 50, true, 25},
  };
  return presets;
}

// Falls back to the default id and then to the first preset, so the caller always receives a
// preset from the list.
const BoardPreset& findBoardPreset(std::string_view id) {
  const auto& presets = boardPresets();
  for (const auto& p : presets)
    if (p.id == id) return p;
  for (const auto& p : presets)
    if (p.id == kDefaultBoardId) return p;
  return presets.front();
}

std::optional<MainHole> parseMainHole(std::string_view name) {
  // Accepts any row letter from A to T on any board, so "K5" parses even for a single board.
  // hasHole is what decides whether the hole exists.
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'T') return std::nullopt;
  auto column = parseDigits(name.substr(1));
  if (!column) return std::nullopt;
  return MainHole{name[0], *column};
}

std::optional<RailHole> parseRailHole(std::string_view name) {
  auto tryPrefixes = [&](const auto& prefixes) -> std::optional<RailHole> {
    for (std::string_view prefix : prefixes) {
      if (!name.starts_with(prefix)) continue;
      if (auto index = parseDigits(name.substr(prefix.size())))
        return RailHole{std::string(prefix), *index};
    }
    return std::nullopt;
  };
  // Double-board prefixes are tried before single ones. The first prefix whose remainder is all
  // digits wins.
  if (auto hole = tryPrefixes(kDoubleRails)) return hole;
  return tryPrefixes(kSingleRails);
}

Board::Board(const BoardPreset& preset) : preset_(preset) {
  // The double layout is chosen only by this exact id, not by any preset field.
  isDouble_ = preset.id == "full-1660";
  rows_ = isDouble_ ? "ABCDEFGHIJKLMNOPQRST" : "ABCDEFGHIJ";
  if (preset.hasRails) {
    if (isDouble_)
      railPrefixes_.assign(kDoubleRails.begin(), kDoubleRails.end());
    else
      railPrefixes_.assign(kSingleRails.begin(), kSingleRails.end());
  }

  // For example, 63 columns give 63·0.2 + 0.7 = 13.3 scene units.
  geometry_.width = preset.cols * kHolePitch + 0.7;
  geometry_.depth = isDouble_ ? 12.0 : 5.7;
  geometry_.cols = preset.cols;
  geometry_.railHoles = preset.railHoles;
  geometry_.hasRails = preset.hasRails;
  geometry_.railSegment = preset.railSegment;
  geometry_.presetId = preset.id;

  // Column-major order: A1…J1, then A2…J2, and so on. After the main holes come the rails, with
  // all prefixes at index 1 before index 2.
  for (int col = 1; col <= preset.cols; ++col)
    for (char row : rows_) holes_.push_back(row + std::to_string(col));
  if (preset.hasRails)
    for (int i = 1; i <= preset.railHoles; ++i)
      for (const auto& prefix : railPrefixes_) holes_.push_back(prefix + std::to_string(i));

  // The keys are string_views into holes_, so holes_ must not change after this point. Copying is
  // deleted so the views stay valid.
  indexByName_.reserve(holes_.size());
  for (std::size_t i = 0; i < holes_.size(); ++i)
    indexByName_.emplace(holes_[i], static_cast<int>(i));

  // try_emplace keeps the first index stored for a key, so each strip's leader is its earliest
  // hole in canonical order. On the standard board, A1 through E1 all lead to 0, and F1 leads to
  // itself at 5.
  std::map<std::pair<std::string, int>, int> firstOfStrip;
  stripLeaders_.reserve(holes_.size());
  for (std::size_t i = 0; i < holes_.size(); ++i) {
    StripKey key = stripKey(holes_[i]);
    auto [it, inserted] = firstOfStrip.try_emplace({key.tag, key.number}, static_cast<int>(i));
    stripLeaders_.push_back(it->second);
  }
}

const Board& Board::forPreset(std::string_view id) {
  // Every preset's board is built once, on first use. Holding them through pointers keeps each
  // Board's address fixed for the references returned and the views in indexByName_.
  static const auto boards = [] {
    std::vector<std::unique_ptr<const Board>> all;
    for (const auto& preset : boardPresets()) all.emplace_back(new Board(preset));
    return all;
  }();
  const BoardPreset& preset = findBoardPreset(id);
  for (const auto& board : boards)
    if (board->id() == preset.id) return *board;
  return *boards.front();
}

std::optional<int> Board::holeIndex(std::string_view name) const {
  auto it = indexByName_.find(name);
  if (it == indexByName_.end()) return std::nullopt;
  return it->second;
}

StripKey Board::stripKey(std::string_view name) const {
  if (auto rail = parseRailHole(name)) {
    // The max with 1 guards against division by zero when railSegment is 0. For example, with
    // segment 25, tp25 gives {"tpS",0} and tp26 gives {"tpS",1}.
    int segment = std::max(1, preset_.railSegment);
    return {rail->prefix + "S", (rail->index - 1) / segment};
  }
  if (auto main = parseMainHole(name)) return {stripTag(main->row), main->column};
  return {"T", 0};  // not a hole name; never on a board, so it joins nothing in practice
}

Vec3 Board::holePosition(std::string_view name) const {
  const double y = geometry_.height + kHoleLift;
  if (auto rail = parseRailHole(name)) {
    // x is centred on the rail. With 50 holes, index 1 sits at (1 − 25.5)·0.2 = −4.9.
    double x = (rail->index - (preset_.railHoles + 1) / 2.0) * kHolePitch;
    double z = 0;
    if (isDouble_) {
      // A prefix missing from this board's table, such as "tp" on the double board, leaves z at 0.
      int i = indexOf(kDoubleRails, rail->prefix);
      if (i >= 0) z = kDoubleRailZ[static_cast<std::size_t>(i)];
    } else {
      int i = indexOf(kSingleRails, rail->prefix);
      if (i >= 0) z = kSingleRailZ[static_cast<std::size_t>(i)];
    }
    return {x, y, z};
  }
  if (auto main = parseMainHole(name)) {
    // With 63 columns, column 32 sits at x = 0 and column 1 at −6.2.
    double x = (main->column - (preset_.cols + 1) / 2.0) * kHolePitch;
    auto row = static_cast<std::size_t>(main->row - 'A');
    double z = 0;
    // Rows beyond the board's depth table, such as K on a single board, keep z = 0.
    if (isDouble_ && row < kDoubleRowZ.size()) z = kDoubleRowZ[row];
    if (!isDouble_ && row < kSingleRowZ.size()) z = kSingleRowZ[row];
    return {x, y, z};
  }
  return {0, y, 0};
}

// Scans every hole and compares distance in the x–z plane only. The strict comparison means a hole
// exactly at the radius is never returned.
std::optional<std::string> Board::nearestHole(double x, double z, double radius) const {
  double best = radius;
  const std::string* found = nullptr;
  for (const auto& hole : holes_) {
    Vec3 p = holePosition(hole);
    double d = std::hypot(p.x - x, p.z - z);
    if (d < best) {
      best = d;
      found = &hole;
    }
  }
  if (!found) return std::nullopt;
  return *found;
}

std::optional<std::string> Board::shiftHole(std::string_view name, int columnOffset) const {
  auto main = parseMainHole(name);
  if (!main) return std::nullopt;
  // The sum is taken in long long so that a large offset cannot overflow int before clamping. For
  // example, "C60" shifted by +5 on 63 columns gives "C63".
  long long column = static_cast<long long>(main->column) + columnOffset;
  column = std::clamp<long long>(column, 1, std::max(1, preset_.cols));
  return main->row + std::to_string(column);
}

SupplyHoles Board::defaultSupplyHoles() const {
  // The double board starts on its outer top rails. A board without rails falls back to the two
  // outer rows of column 1.
  if (isDouble_) return {"otp1", "otn1"};
  if (preset_.hasRails) return {"tp1", "tn1"};
  return {"A1", "J1"};
}

namespace {
// Stays null until a preset is selected or currentBoard first runs.
const Board* gCurrentBoard = nullptr;
}

void selectBoardPreset(std::string_view id) { gCurrentBoard = &Board::forPreset(id); }

const Board& currentBoard() {
  if (!gCurrentBoard) gCurrentBoard = &Board::forPreset(kDefaultBoardId);
  return *gCurrentBoard;
}

}  // namespace vw
