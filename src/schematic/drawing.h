// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 2D vector drawing as plain data: what the schematic views show, independent of the
// backend that paints it (QPainter on screen, an SVG file, a PNG export).
// Units are pixels at 1:1, y pointing down. Colours are CSS colour texts ("#1e3a8a",
// "rgba(59,130,246,0.08)"); an empty colour paints nothing.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "schematic/schematic_layout.h"

namespace vw {

struct Stroke {
  std::string color;
  double width = 1;
  std::vector<double> dash;  // on, off, ...; empty for a solid line
};

struct PathShape {
  std::string d;  // path data
  Stroke stroke;
  std::string fill;
};

struct LineShape {
  Point from;
  Point to;
  Stroke stroke;
};

struct PolylineShape {
  std::vector<Point> points;
  Stroke stroke;
};

struct CircleShape {
  Point centre;
  double radius = 0;
  Stroke stroke;
  std::string fill;
};

struct RectShape {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double radius = 0;
  Stroke stroke;
  std::string fill;
  std::string pattern;  // id of a dot pattern that fills the rectangle instead
};

enum class TextAnchor { Start, Middle };

struct TextShape {
  Point at;  // the baseline point the anchor refers to
  std::string text;
  std::string color;
  double size = 12;
  int weight = 400;
  TextAnchor anchor = TextAnchor::Start;
  bool interfaceFont = false;  // the system's sans-serif interface face, not the app's own
};

struct Primitive;

// Children drawn translated, then rotated (degrees, clockwise on screen), at an opacity.
// A group with a part id is a clickable symbol.
struct Group {
  Point translate;
  double rotate = 0;
  double opacity = 1;
  std::string partId;
  std::vector<Primitive> children;
};

struct Primitive {
  std::variant<PathShape, LineShape, PolylineShape, CircleShape, RectShape, TextShape, Group> shape;
};

// A tile pattern of one dot per tile, tiles aligned to the drawing's origin.
struct DotPattern {
  std::string id;
  double tile = 20;
  Point dot;
  double radius = 1;
  std::string color;
};

struct Drawing {
  // The region shown: x from left to left + width, y from top to top + height.
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  std::vector<DotPattern> patterns;
  std::vector<Primitive> items;

  const DotPattern* pattern(std::string_view id) const;
};

struct Rgba {
  int r = 0;
  int g = 0;
  int b = 0;
  double a = 1;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
// "#rgb", "#rrggbb", "rgb(r,g,b)" and "rgba(r,g,b,a)"; none for anything else.
std::optional<Rgba> parseCssColor(std::string_view text);

// Short builders for the drawings.
Primitive pathShape(std::string d, Stroke stroke, std::string fill = {});
Primitive lineShape(Point from, Point to, Stroke stroke);
Primitive circleShape(Point centre, double radius, Stroke stroke, std::string fill = {});
Primitive textShape(Point at, std::string text, std::string color, double size, int weight = 400,
                    TextAnchor anchor = TextAnchor::Start);

}  // namespace vw
