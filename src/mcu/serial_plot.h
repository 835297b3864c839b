// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of a sketch's serial output read as the plotter reads it: numbers separated by spaces,
// commas or tabs, each one optionally named as "label:value".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vw {

// The plotter draws at most this many series; later values of a line are left out.
inline constexpr std::size_t kMaxPlotSeries = 8;

struct PlotValue {
  // The value's own label, else "value N" with N its place among the line's values (from 1),
  // so an unnamed column keeps its series from line to line.
  std::string label;
  double value = 0;
  friend bool operator==(const PlotValue&, const PlotValue&) = default;
};

// The line's values in order. Words that are not numbers are skipped ("Temp: 23.5" names
// 23.5 "Temp", as "Temp:23.5" does); a line without a number gives none.
std::vector<PlotValue> parsePlotLine(std::string_view line);

}  // namespace vw
