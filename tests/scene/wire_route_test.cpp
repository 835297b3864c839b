// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/wire_route.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/board.h"

namespace vw {
namespace {

constexpr double kH = 0.34;

// Hole positions come from the "standard-830" preset and are turned from the model's Vec3 into the
// glm::dvec3 the route functions take.
glm::dvec3 hole(std::string_view name) {
  const Vec3 p = Board::forPreset("standard-830").holePosition(name);
  return {p.x, p.y, p.z};
}

WireTubeInput flat(std::string_view a, std::string_view b) { return {hole(a), hole(b)}; }

enum class FirstRun { AlongX, AlongZ, Straight };

// Which way the horizontal part of a flat wire runs first, read from its corner points.
FirstRun firstRun(const std::vector<glm::dvec3>& pts) {
  // Four points mean the raised ends are joined by one run with no corner; otherwise pts[1] to
  // pts[2] is the first horizontal run, and an unchanged z there means it ran along x.
  if (pts.size() == 4) return FirstRun::Straight;  // a, up, across, b
  return std::abs(pts[2].z - pts[1].z) < 1e-12 ? FirstRun::AlongX : FirstRun::AlongZ;
}

// E5-E10 shares a row and A5-J5 a column, so both need no corner and give four points. The two
// diagonal cases differ only in their far column, 30 against 10, which flips which axis is the
// longer and so which way the first run goes.
TEST(WireRoute, FlatWiresRunTheLongerWayFirst) {
  struct Case {
    const char *a, *b;
    FirstRun first;
    std::size_t points;
  };
  const Case cases[] = {{"E5", "E10", FirstRun::Straight, 4},
                        {"A5", "J5", FirstRun::Straight, 4},
                        {"A3", "J30", FirstRun::AlongX, 5},
                        {"A3", "J10", FirstRun::AlongZ, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "-" + c.b);
    const std::vector<glm::dvec3> pts = flatWirePoints(flat(c.a, c.b), kH);
    ASSERT_EQ(pts.size(), c.points);
    EXPECT_EQ(firstRun(pts), c.first);
    // Ends raised to the top of the holes; the runs all at one height.
    EXPECT_DOUBLE_EQ(pts.front().y, kH + 0.02);
    EXPECT_DOUBLE_EQ(pts.back().y, kH + 0.02);
    for (std::size_t i = 2; i + 1 < pts.size(); ++i) EXPECT_DOUBLE_EQ(pts[i].y, pts[1].y);
  }
  // E5-E10 stays in its row: the run changes x only; A5-J5 changes z only.
  const auto row = flatWirePoints(flat("E5", "E10"), kH);
  EXPECT_DOUBLE_EQ(row[1].z, row[2].z);
  const auto column = flatWirePoints(flat("A5", "J5"), kH);
  EXPECT_DOUBLE_EQ(column[1].x, column[2].x);
}

// wireJitter depends on the order of its ends, so a wire and its reversed twin get different
// offsets, each in [-0.025, 0.025). The offset lifts the first corner by 0.2·|p| and shifts it in
// x by 0.25·p: for p = 0.02 that is 0.004 higher and 0.005 along.
TEST(WireRoute, JitterKeepsReversedTwinsApart) {
  const WireTubeInput there = flat("A3", "J30"), back = flat("J30", "A3");
  const auto [a, b] = raisedEnds(there.a, there.b, kH);
  const double p = wireJitter(a, b), q = wireJitter(b, a);
  EXPECT_NE(p, q);
  for (double j : {p, q}) {
    EXPECT_GE(j, -0.025);
    EXPECT_LT(j, 0.025);
  }
  const auto one = flatWirePoints(there, kH), other = flatWirePoints(back, kH);
  EXPECT_DOUBLE_EQ(one[1].y, kH + 0.07 + 0.01 + 0.2 * std::abs(p));
  EXPECT_NE(one[1].y, other[1].y);
  EXPECT_DOUBLE_EQ(one[1].x, a.x + 0.25 * p);
}

TEST(WireRoute, TubeSegmentsFollowLength) {
  // The segment count grows with the wire's length: the neighbouring holes E5-E6 give 9 + 4·4 =
  // 25, and A1-J63 gives 64.
  EXPECT_EQ(wireTube(flat("E5", "E6"), kH).tubularSegments, 9 + 4 * 4);
  EXPECT_EQ(wireTube(flat("A1", "J63"), kH).tubularSegments, 64);
}

// Equal ends in Arc style give a Catmull-Rom loop of five points that starts and ends on the
// anchor, with its middle point 0.32 above it.
TEST(WireRoute, UnconnectedLeadIsASmallLoop) {
  const glm::dvec3 anchor(-8, 0.52, -0.35);
  const TubeMesh tube = wireTube({anchor, anchor, 1.1, 0.028, WireStyle::Arc}, kH);
  EXPECT_EQ(tube.curve, CurveKind::CatmullRom);
  EXPECT_EQ(tube.tubularSegments, 28);
  ASSERT_EQ(tube.points.size(), 5u);
  EXPECT_DOUBLE_EQ(tube.points[2].y - anchor.y, 0.32);
  EXPECT_EQ(tube.points.front(), anchor);
  EXPECT_EQ(tube.points.back(), anchor);
}

// flowPath adds no jitter, so its first corner stands straight above A3 at kH + 0.075. With four
// segments, pointAlongPath maps u = 0.25 onto path[1] and 0.5 onto path[2]; u below 0 gives the
// start, and u = 1 is clamped to 0.999, which lands just short of the end on the last, falling
// segment, hence a y a little above path[4].
TEST(WireRoute, FlowPathSharesUEquallyBetweenSegments) {
  const std::vector<glm::dvec3> path = flowPath(hole("A3"), hole("J30"), kH);
  ASSERT_EQ(path.size(), 5u);
  EXPECT_DOUBLE_EQ(path[1].y, kH + 0.075);
  EXPECT_DOUBLE_EQ(path[1].x, hole("A3").x);  // no jitter, no shifted corners
  EXPECT_EQ(pointAlongPath(path, 0.25), path[1]);
  EXPECT_EQ(pointAlongPath(path, 0.5), path[2]);
  EXPECT_EQ(pointAlongPath(path, -1), path[0]);
  const glm::dvec3 end = pointAlongPath(path, 1);  // clamped to 0.999
  EXPECT_NEAR(end.y, path[4].y, 0.01);
  EXPECT_GT(end.y, path[4].y);
}

}  // namespace
}  // namespace vw
