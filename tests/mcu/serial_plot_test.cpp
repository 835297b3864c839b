// SPDX-License-Identifier: GPL-3.0-or-later
#include "mcu/serial_plot.h"

#include <gtest/gtest.h>

namespace vw {
namespace {

// Values are split at spaces, tabs and commas, and empty fields are skipped. A name:value pair
// keeps its name. An unnamed number is called value N after its place among the values, not among
// the words. Words, named non-numbers, hex, nan and inf give nothing. The ten-number case shows
// that only eight values are kept.
TEST(SerialPlot, LinesBecomeNamedValues) {
  struct Case {
    std::string line;
    std::vector<PlotValue> values;
  };
  const Case cases[] = {
      {"512", {{"value 1", 512}}},
      {"1 2.5\t-3,4e2\r", {{"value 1", 1}, {"value 2", 2.5}, {"value 3", -3}, {"value 4", 400}}},
      {"1,,  2", {{"value 1", 1}, {"value 2", 2}}},
      {"temp:23.5 hum:40", {{"temp", 23.5}, {"hum", 40}}},
      {"Temp: 23.5, Hum: 40", {{"Temp", 23.5}, {"Hum", 40}}},
      // An unnamed column keeps its place among the line's values.
      {"a:1 7", {{"a", 1}, {"value 2", 7}}},
      {"Reading 12 of sensor", {{"value 1", 12}}},
      {"pot:high 3", {{"value 1", 3}}},
      {"hello world", {}},
      {"", {}},
      {"nan inf 0x10", {}},
      {"1 2 3 4 5 6 7 8 9 10",
       {{"value 1", 1}, {"value 2", 2}, {"value 3", 3}, {"value 4", 4}, {"value 5", 5},
        {"value 6", 6}, {"value 7", 7}, {"value 8", 8}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parsePlotLine(c.line), c.values) << c.line;
}

}  // namespace
}  // namespace vw
