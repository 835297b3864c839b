// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Breadboard presets, hole names, the board's own conductors (strips and rail segments)
// and hole positions in scene units. A Board is immutable; one exists per preset.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vw {

struct BoardPreset {
  std::string id;
  std::string label;
  std::string description;
  int cols = 0;
  int railHoles = 0;
  bool hasRails = false;
  int railSegment = 0;
};

// The presets in board-chooser order.
const std::vector<BoardPreset>& boardPresets();
// The preset with that id, or "standard-830" when the id names none.
const BoardPreset& findBoardPreset(std::string_view id);

inline constexpr std::string_view kDefaultBoardId = "standard-830";
// Distance between neighbouring columns (and most neighbouring rows), in scene units.
inline constexpr double kHolePitch = 0.2;

struct BoardGeometry {
  double width = 0;
  double depth = 0;
  double height = 0.34;  // board thickness; the top face lies at this height
  double y = 0.17;       // centre of the board body
  int cols = 0;
  int railHoles = 0;
  bool hasRails = false;
  int railSegment = 0;
  std::string presetId;
};

struct MainHole {
  char row = 'A';
  int column = 0;
};

struct RailHole {
  std::string prefix;
  int index = 0;
};

// Name syntax only; whether the hole exists depends on the board.
std::optional<MainHole> parseMainHole(std::string_view name);
std::optional<RailHole> parseRailHole(std::string_view name);
// A rail's polarity is the last letter of its prefix: "p" positive, "n" negative.
inline bool isPositiveRail(std::string_view prefix) {
  return !prefix.empty() && prefix.back() == 'p';
}

// Two holes are one conductor on the board exactly when their strip keys are equal.
struct StripKey {
  std::string tag;
  int number = 0;
  friend bool operator==(const StripKey&, const StripKey&) = default;
};

struct Vec3 {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct SupplyHoles {
  std::string positive;
  std::string negative;
};

class Board {
 public:
  // The shared, immutable board of a preset ("standard-830" for an unknown id).
  static const Board& forPreset(std::string_view id);

  const BoardPreset& preset() const { return preset_; }
  const std::string& id() const { return preset_.id; }
  const BoardGeometry& geometry() const { return geometry_; }
  bool isDouble() const { return isDouble_; }

  const std::vector<std::string>& railPrefixes() const { return railPrefixes_; }
  // Every hole in canonical order: column by column through the rows, then the rails.
  const std::vector<std::string>& holeList() const { return holes_; }
  std::size_t holeCount() const { return holes_.size(); }
  // Position of the hole in holeList(), or none when the board lacks that hole.
  std::optional<int> holeIndex(std::string_view name) const;
  bool hasHole(std::string_view name) const { return holeIndex(name).has_value(); }
  // For every hole index, the index of the first hole (in canonical order) of its strip.
  const std::vector<int>& stripLeaders() const { return stripLeaders_; }

  StripKey stripKey(std::string_view name) const;
  Vec3 holePosition(std::string_view name) const;
  // Nearest hole to (x, z) strictly closer than the radius; earlier holes win ties.
  std::optional<std::string> nearestHole(double x, double z, double radius = 0.14) const;
  // Same row, column moved by the offset and clamped to the board; none for non-main holes.
  std::optional<std::string> shiftHole(std::string_view name, int columnOffset) const;
  SupplyHoles defaultSupplyHoles() const;

  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

 private:
  explicit Board(const BoardPreset& preset);

  BoardPreset preset_;
  BoardGeometry geometry_;
  bool isDouble_ = false;
  std::string rows_;
  std::vector<std::string> railPrefixes_;
  std::vector<std::string> holes_;
  std::unordered_map<std::string_view, int> indexByName_;
  std::vector<int> stripLeaders_;
};

// The process-wide current board. Core code takes a Board explicitly; only the
// application's wiring and the editor store read or change this one.
void selectBoardPreset(std::string_view id);
const Board& currentBoard();

}  // namespace vw
