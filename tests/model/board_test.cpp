// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/board.h"

#include <gtest/gtest.h>

#include <set>

namespace vw {
namespace {

// Checks the chooser order of the presets and that an unknown or empty id falls back to
// standard-830, both through findBoardPreset and through Board::forPreset.
TEST(BoardTest, PresetsComeInChooserOrderAndUnknownIdsFallBack) {
  std::vector<std::string> ids;
  for (const auto& p : boardPresets()) ids.push_back(p.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"mini-170", "half-400", "standard-830", "mb-102",
                                           "full-1660"}));
  EXPECT_EQ(findBoardPreset("nope").id, "standard-830");
  EXPECT_EQ(Board::forPreset("").id(), "standard-830");
}

// For every preset the hole list has exactly the tie-point count, its names are distinct because
// the set keeps the same size, and holeIndex maps each name back to its own position, so the list
// and the index agree. The mb-102 board has the same 830 holes as standard-830.
TEST(BoardTest, EveryBoardHasItsTiePointCountWithoutDuplicates) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {{"mini-170", 170},
                                                                  {"half-400", 400},
                                                                  {"standard-830", 830},
                                                                  {"mb-102", 830},
                                                                  {"full-1660", 1660}};
  for (const auto& [id, count] : cases) {
    const Board& board = Board::forPreset(id);
    const auto& holes = board.holeList();
    EXPECT_EQ(holes.size(), count) << id;
    EXPECT_EQ(std::set<std::string>(holes.begin(), holes.end()).size(), count) << id;
    for (std::size_t i = 0; i < holes.size(); ++i)
      ASSERT_EQ(board.holeIndex(holes[i]), static_cast<int>(i)) << id << " " << holes[i];
  }
}

// Main holes come first, column by column with rows A to J inside a column, so standard-830 has 63
// × 10 = 630 of them at indices 0 to 629. Rails follow from 630, cycling through four rail
// prefixes per index, so tp2 sits at 630 + 4 = 634 and bn50 ends the list at 830 - 1. On full-1660
// a column has 20 rows, T1 is at 19, and the outer rails start at 63 × 20 = 1260.
TEST(BoardTest, CanonicalOrderRunsColumnsThenRails) {
  const auto& holes = Board::forPreset("standard-830").holeList();
  EXPECT_EQ(holes[0], "A1");
  EXPECT_EQ(holes[9], "J1");
  EXPECT_EQ(holes[10], "A2");
  EXPECT_EQ(holes[629], "J63");
  EXPECT_EQ(holes[630], "tp1");
  EXPECT_EQ(holes[633], "bn1");
  EXPECT_EQ(holes[634], "tp2");
  EXPECT_EQ(holes.back(), "bn50");
  const auto& dbl = Board::forPreset("full-1660").holeList();
  EXPECT_EQ(dbl[19], "T1");
  EXPECT_EQ(dbl[1260], "otp1");
  EXPECT_EQ(dbl.back(), "obn50");
  EXPECT_TRUE(Board::forPreset("mini-170").railPrefixes().empty());
}

// The parse functions check only the shape of a name: a row letter up to T and a column number, or
// a known rail prefix followed by an index. Whether a board has the hole is left to hasHole.
TEST(BoardTest, HoleNamesParseBySyntaxOnly) {
  EXPECT_EQ(parseMainHole("E5")->column, 5);
  EXPECT_EQ(parseMainHole("T63")->row, 'T');
  EXPECT_FALSE(parseMainHole("U5"));
  EXPECT_FALSE(parseMainHole("E"));
  EXPECT_FALSE(parseMainHole("E5x"));
  EXPECT_FALSE(parseMainHole("tp5"));
  auto outer = parseRailHole("otp1");
  ASSERT_TRUE(outer);
  EXPECT_EQ(outer->prefix, "otp");
  EXPECT_EQ(parseRailHole("bn50")->index, 50);
  EXPECT_FALSE(parseRailHole("tp"));
  EXPECT_FALSE(parseRailHole("xp5"));
  EXPECT_FALSE(parseRailHole("E5"));
  // Absurd numbers saturate instead of overflowing and simply are not on any board.
  EXPECT_TRUE(parseMainHole("A99999999999999999999"));
  EXPECT_FALSE(Board::forPreset("standard-830").hasHole("A99999999999999999999"));
  // K5 has a valid shape, but standard-830 only has rows up to J. Likewise it lacks the outer rail
  // otp1, and the mini board has no rails at all.
  EXPECT_FALSE(Board::forPreset("standard-830").hasHole("K5"));
  EXPECT_FALSE(Board::forPreset("standard-830").hasHole("otp1"));
  EXPECT_FALSE(Board::forPreset("mini-170").hasHole("tp1"));
}

// Two holes are joined when their strip keys are equal, and stripLeaders, indexed by canonical
// hole index, must give the same answer. On standard-830 each rail splits between index 25 and 26,
// while mb-102 runs each rail unbroken from 1 to 50. On full-1660 rows A–E, F–J, K–O and P–T form
// four separate strips per column.
TEST(BoardTest, StripsJoinExactlyTheBoardsConductors) {
  struct Case {
    const char* board;
    const char* a;
    const char* b;
    bool joined;
  };
  const Case cases[] = {
      {"standard-830", "A5", "E5", true},      {"standard-830", "E5", "F5", false},
      {"standard-830", "F5", "J5", true},      {"standard-830", "A5", "A6", false},
      {"standard-830", "tp25", "tp26", false}, {"standard-830", "tp1", "tp25", true},
      {"standard-830", "tp1", "tn1", false},   {"mb-102", "tp25", "tp26", true},
      {"mb-102", "tp1", "tp50", true},         {"half-400", "bn1", "bn25", true},
      {"full-1660", "K5", "A5", false},        {"full-1660", "P5", "F5", false},
      {"full-1660", "K5", "O5", true},         {"full-1660", "P5", "T5", true},
      {"full-1660", "otp25", "otp26", false},
  };
  for (const auto& c : cases) {
    const Board& board = Board::forPreset(c.board);
    EXPECT_EQ(board.stripKey(c.a) == board.stripKey(c.b), c.joined)
        << c.board << " " << c.a << " " << c.b;
    auto ia = board.holeIndex(c.a), ib = board.holeIndex(c.b);
    ASSERT_TRUE(ia && ib);
    EXPECT_EQ(board.stripLeaders()[*ia] == board.stripLeaders()[*ib], c.joined);
  }
  // The second half of a split rail gets its prefix with an S added, so tp26 gives tag tpS with
  // number 1. Q7 on the double board lies in strip B2 at number 7.
  EXPECT_EQ(Board::forPreset("standard-830").stripKey("tp26"), (StripKey{"tpS", 1}));
  EXPECT_EQ(Board::forPreset("full-1660").stripKey("Q7"), (StripKey{"B2", 7}));
}

// Collects the strip keys of rows A to J and of rows K to T in two sets and requires them to be
// disjoint, so no key is shared between the halves of the double board.
TEST(BoardTest, UpperAndLowerDoubleBoardStripsNeverMeet) {
  const Board& board = Board::forPreset("full-1660");
  std::set<std::pair<std::string, int>> upper, lower;
  for (const auto& hole : board.holeList()) {
    auto main = parseMainHole(hole);
    if (!main) continue;
    auto key = board.stripKey(hole);
    (main->row <= 'J' ? upper : lower).insert({key.tag, key.number});
  }
  for (const auto& key : lower) EXPECT_FALSE(upper.count(key)) << key.first << key.second;
}

// Positions have the hole height 0.35 as y. On standard-830, A1 and J63 mirror each other about
// the centre, and F32 sits at x 0 as the middle of 63 columns. A rail prefix the board lacks keeps
// the x of its index but lies on z 0.
TEST(BoardTest, HolesSitAtTheirPositions) {
  struct Case {
    const char* board;
    const char* hole;
    Vec3 at;
  };
  const Case cases[] = {
      {"standard-830", "A1", {-6.2, 0.35, -1.78}}, {"standard-830", "tp1", {-4.9, 0.35, -2.5}},
      {"standard-830", "J63", {6.2, 0.35, 1.78}},  {"standard-830", "bn50", {4.9, 0.35, 2.5}},
      {"standard-830", "F32", {0, 0.35, 1.0}},     {"full-1660", "T1", {-6.2, 0.35, 4.63}},
      {"full-1660", "otp1", {-4.9, 0.35, -5.47}},  {"full-1660", "ibn3", {-4.5, 0.35, 2.47}},
      {"mini-170", "A1", {-1.6, 0.35, -1.78}},     {"half-400", "tp13", {0, 0.35, -2.5}},
      {"standard-830", "otp1", {-4.9, 0.35, 0}},  // a prefix the board lacks lies on z 0
  };
  for (const auto& c : cases) {
    Vec3 p = Board::forPreset(c.board).holePosition(c.hole);
    EXPECT_NEAR(p.x, c.at.x, 1e-9) << c.board << " " << c.hole;
    EXPECT_NEAR(p.y, c.at.y, 1e-9) << c.board << " " << c.hole;
    EXPECT_NEAR(p.z, c.at.z, 1e-9) << c.board << " " << c.hole;
  }
  // Width is checked with a tolerance, while depth is compared exactly, so each depth must come
  // out as the exact literal.
  const BoardGeometry& g = Board::forPreset("mini-170").geometry();
  EXPECT_NEAR(g.width, 4.1, 1e-9);
  EXPECT_EQ(g.depth, 5.7);
  EXPECT_EQ(Board::forPreset("full-1660").geometry().depth, 12);
  EXPECT_NEAR(Board::forPreset("half-400").geometry().width, 6.7, 1e-9);
}

// The snap radius is probed from both sides, at 0.1399 and 0.1401 to the left of A1, and a point
// in the centre channel lies near no hole.
TEST(BoardTest, NearestHoleSnapsWithinTheRadiusOnly) {
  const Board& board = Board::forPreset("standard-830");
  EXPECT_EQ(board.nearestHole(-6.2, -1.78), "A1");
  EXPECT_EQ(board.nearestHole(-6.15, -1.75), "A1");
  // 0.14 or more from every hole: nothing.
  EXPECT_FALSE(board.nearestHole(-6.2 - 0.1401, -1.78));
  EXPECT_EQ(board.nearestHole(-6.2 - 0.1399, -1.78), "A1");
  EXPECT_FALSE(board.nearestHole(0.1, 0));  // the centre channel
  // Exactly between E32 and F32 the earlier hole in canonical order wins.
  EXPECT_EQ(board.nearestHole(0, 0, 1.5), "E32");
}

// shiftHole moves a main hole along its row by a column count and clamps at the first and last
// column. So E62 plus 3 stops at E63, and on the mini board A16 plus 4 stops at A17. A rail hole
// gives nothing.
TEST(BoardTest, ShiftHoleClampsToTheBoardEdge) {
  const Board& board = Board::forPreset("standard-830");
  EXPECT_EQ(board.shiftHole("E62", 3), "E63");
  EXPECT_EQ(board.shiftHole("E2", -5), "E1");
  EXPECT_EQ(board.shiftHole("C10", 0), "C10");
  EXPECT_EQ(board.shiftHole("C10", -2), "C8");
  EXPECT_FALSE(board.shiftHole("tp5", 1));
  EXPECT_EQ(Board::forPreset("mini-170").shiftHole("A16", 4), "A17");
}

// Boards with outer rails take those for the supply, and half-400 takes its top rails. The
// railless mini board falls back to main holes, with J1 as negative.
TEST(BoardTest, DefaultSupplyHolesFollowTheBoard) {
  EXPECT_EQ(Board::forPreset("full-1660").defaultSupplyHoles().positive, "otp1");
  EXPECT_EQ(Board::forPreset("full-1660").defaultSupplyHoles().negative, "otn1");
  EXPECT_EQ(Board::forPreset("half-400").defaultSupplyHoles().positive, "tp1");
  EXPECT_EQ(Board::forPreset("mini-170").defaultSupplyHoles().negative, "J1");
}

// The selection is global state. The test expects to start on the standard board, and picking an
// unknown id returns to standard-830, not to the earlier full-1660 choice.
TEST(BoardTest, CurrentBoardFollowsSelection) {
  EXPECT_EQ(currentBoard().id(), "standard-830");
  selectBoardPreset("full-1660");
  EXPECT_EQ(currentBoard().holeList().size(), 1660u);
  selectBoardPreset("no-such-board");
  EXPECT_EQ(currentBoard().id(), "standard-830");
}

}  // namespace
}  // namespace vw
