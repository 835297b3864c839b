// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/serial_plot.h"

#include "model/number_text.h"

namespace vw {
namespace {

bool isSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<PlotValue> parsePlotLine(std::string_view line) {
  std::vector<PlotValue> values;
  std::string pendingLabel;  // "Temp:" waiting for the number after it
  std::size_t at = 0;
  // Once kMaxPlotSeries values are kept, the rest of the line is never read.
  while (at < line.size() && values.size() < kMaxPlotSeries) {
    while (at < line.size() && isSeparator(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isSeparator(line[end])) ++end;
    if (end == at) break;
    std::string_view field = line.substr(at, end - at);
    at = end;

    // A label left by a preceding "Temp:" field goes to this field only. If this field is not a
    // number, the label is lost.
    std::string label = std::move(pendingLabel);
    pendingLabel.clear();
    // The split is at the first colon: "a:b:3" gives label "a" and field "b:3", which fails to
    // parse.
    if (std::size_t colon = field.find(':'); colon != std::string_view::npos) {
      label = std::string(field.substr(0, colon));
      field = field.substr(colon + 1);
      if (field.empty()) {
        pendingLabel = std::move(label);
        continue;
      }
    }
    const auto number = parseFiniteNumber(field);
    if (!number) continue;
    // N counts the values kept so far, so in "x 5" the 5 becomes "value 1".
    if (label.empty()) label = "value " + std::to_string(values.size() + 1);
    values.push_back({std::move(label), *number});
  }
  return values;
}

}  // namespace vw
