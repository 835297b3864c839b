// SPDX-License-Identifier: GPL-3.0-or-later
#include "schematic/svg_writer.h"

#include <sstream>
#include <type_traits>

#include "model/number_text.h"

namespace vw {

namespace {

// -0.0 compares equal to 0, so negative zero is replaced by positive zero before formatting.
std::string num(double v) { return numberText(v == 0 ? 0.0 : v); }

// Covers &, <, > and the double quote. That is enough for text content and for attributes written
// in double quotes, which is how every attribute here is written.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A colour as an SVG paint plus its opacity, so that viewers without CSS rgba() agree.
void paint(std::ostream& out, const char* attribute, const std::string& color) {
  // An empty colour is written as "none".
  if (color.empty()) {
    out << ' ' << attribute << "=\"none\"";
    return;
  }
  // Only colours spelled rgb(...) or rgba(...) are rewritten. "rgba(34,211,238,0.45)" becomes
  // rgb(34,211,238) plus an opacity of 0.45, while hex and named colours pass through escaped.
  auto rgba = parseCssColor(color);
  if (!rgba || !color.starts_with("rgb")) {
    out << ' ' << attribute << "=\"" << escaped(color) << '"';
    return;
  }
  out << ' ' << attribute << "=\"rgb(" << rgba->r << ',' << rgba->g << ',' << rgba->b << ")\"";
  if (rgba->a < 1) out << ' ' << attribute << "-opacity=\"" << num(rgba->a) << '"';
}

void stroke(std::ostream& out, const Stroke& s) {
  paint(out, "stroke", s.color);
  // With no colour there is no line, so width and dash are left out.
  if (s.color.empty()) return;
  out << " stroke-width=\"" << num(s.width) << '"';
  if (!s.dash.empty()) {
    out << " stroke-dasharray=\"";
    for (std::size_t i = 0; i < s.dash.size(); ++i) out << (i ? " " : "") << num(s.dash[i]);
    out << '"';
  }
}

// Declared ahead so that Group can recurse into its children.
void write(std::ostream& out, const Primitive& primitive, int depth);

// The depth argument only matters for Group; leaf shapes ignore it.
void writeShape(std::ostream& out, const PathShape& p, int) {
  out << "<path d=\"" << escaped(p.d) << '"';
  paint(out, "fill", p.fill);
  stroke(out, p.stroke);
  out << " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}
void writeShape(std::ostream& out, const LineShape& l, int) {
  out << "<line x1=\"" << num(l.from.x) << "\" y1=\"" << num(l.from.y) << "\" x2=\"" << num(l.to.x)
      << "\" y2=\"" << num(l.to.y) << '"';
  stroke(out, l.stroke);
  out << " stroke-linecap=\"round\"/>";
}
void writeShape(std::ostream& out, const PolylineShape& p, int) {
  out << "<polyline points=\"";
  for (std::size_t i = 0; i < p.points.size(); ++i)
    out << (i ? " " : "") << num(p.points[i].x) << ',' << num(p.points[i].y);
  out << "\" fill=\"none\"";
  stroke(out, p.stroke);
  out << " stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}
void writeShape(std::ostream& out, const CircleShape& c, int) {
  out << "<circle cx=\"" << num(c.centre.x) << "\" cy=\"" << num(c.centre.y) << "\" r=\""
      << num(c.radius) << '"';
  paint(out, "fill", c.fill);
  stroke(out, c.stroke);
  out << "/>";
}
void writeShape(std::ostream& out, const RectShape& r, int) {
  out << "<rect x=\"" << num(r.x) << "\" y=\"" << num(r.y) << "\" width=\"" << num(r.width)
      << "\" height=\"" << num(r.height) << '"';
  if (r.radius > 0) out << " rx=\"" << num(r.radius) << '"';
  // A pattern fill takes precedence over the plain fill colour.
  if (!r.pattern.empty())
    out << " fill=\"url(#" << escaped(r.pattern) << ")\"";
  else
    paint(out, "fill", r.fill);
  stroke(out, r.stroke);
  out << "/>";
}
void writeShape(std::ostream& out, const TextShape& t, int) {
  out << "<text x=\"" << num(t.at.x) << "\" y=\"" << num(t.at.y) << "\" font-size=\"" << num(t.size)
      << '"';
  // 400 is the SVG default weight, and start is the default anchor, so neither is written.
  if (t.weight != 400) out << " font-weight=\"" << t.weight << '"';
  if (t.anchor == TextAnchor::Middle) out << " text-anchor=\"middle\"";
  out << " font-family=\""
      << (t.interfaceFont ? "system-ui, sans-serif" : "Inter, system-ui, sans-serif") << '"';
  paint(out, "fill", t.color);
  out << '>' << escaped(t.text) << "</text>";
}
void writeShape(std::ostream& out, const Group& g, int depth) {
  out << "<g";
  // translate is written before rotate, so a group turns about its own translated origin.
  if (g.translate.x != 0 || g.translate.y != 0 || g.rotate != 0) {
    out << " transform=\"translate(" << num(g.translate.x) << ' ' << num(g.translate.y) << ')';
    if (g.rotate != 0) out << " rotate(" << num(g.rotate) << ')';
    out << '"';
  }
  if (g.opacity < 1) out << " opacity=\"" << num(g.opacity) << '"';
  if (!g.partId.empty())
    out << " data-part-id=\"" << escaped(g.partId) << "\" style=\"cursor:pointer\"";
  out << '>';
  for (const auto& child : g.children) write(out, child, depth + 1);
  out << "\n" << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "</g>";
}

// Each primitive starts on a new line, indented two spaces per depth. std::visit picks the
// writeShape overload for the variant's held type, so every shape alternative needs one.
void write(std::ostream& out, const Primitive& primitive, int depth) {
  out << "\n" << std::string(static_cast<std::size_t>(depth) * 2, ' ');
  std::visit([&](const auto& shape) { writeShape(out, shape, depth); }, primitive.shape);
}

}  // namespace

// The viewBox starts at the drawing's left and top and keeps its width and height, so content need
// not begin at 0. Patterns go into defs ahead of the items that refer to them by url(#id).
std::string toSvg(const Drawing& d) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << num(d.width) << "\" height=\""
      << num(d.height) << "\" viewBox=\"" << num(d.left) << ' ' << num(d.top) << ' ' << num(d.width)
      << ' ' << num(d.height) << "\">";
  if (!d.patterns.empty()) {
    out << "\n  <defs>";
    for (const auto& p : d.patterns) {
      out << "\n    <pattern id=\"" << escaped(p.id) << "\" width=\"" << num(p.tile)
          << "\" height=\"" << num(p.tile) << "\" patternUnits=\"userSpaceOnUse\">"
          << "<circle cx=\"" << num(p.dot.x) << "\" cy=\"" << num(p.dot.y) << "\" r=\""
          << num(p.radius) << '"';
      paint(out, "fill", p.color);
      out << "/></pattern>";
    }
    out << "\n  </defs>";
  }
  for (const auto& item : d.items) write(out, item, 1);
  out << "\n</svg>\n";
  return out.str();
}

}  // namespace vw
