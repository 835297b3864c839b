// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading what ngspice prints for a ".print tran" deck, for the cross-checks.

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace vw {

// ngspice's answer at the given times, by linear interpolation of its own points.
inline std::vector<double> interpolate(const std::vector<double>& t, const std::vector<double>& v,
                                       const std::vector<double>& at) {
  std::vector<double> out;
  for (double s : at) {
    auto it = std::lower_bound(t.begin(), t.end(), s);
    if (it == t.begin()) {
      out.push_back(v.front());
    } else if (it == t.end()) {
      out.push_back(v.back());
    } else {
      std::size_t i = static_cast<std::size_t>(it - t.begin());
      double f = (s - t[i - 1]) / (t[i] - t[i - 1]);
      out.push_back(v[i - 1] + f * (v[i] - v[i - 1]));
    }
  }
  return out;
}

// A SPICE deck's printed table: its vectors' names and one row of numbers per time point.
struct SpiceTable {
  std::vector<std::string> names;  // "time", then "v(n_e10)" ... (after the index)
  std::vector<std::vector<double>> columns;
};

inline SpiceTable readSpiceTable(const std::string& text) {
  SpiceTable table;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "Index") {
      table.names.clear();
      for (std::string name; words >> name;) table.names.push_back(name);
      table.columns.assign(table.names.size(), {});
    } else if (!table.names.empty() && !first.empty() &&
               std::isdigit(static_cast<unsigned char>(first[0]))) {
      std::vector<double> row;
      for (double v; words >> v;) row.push_back(v);
      if (row.size() != table.names.size()) continue;
      for (std::size_t c = 0; c < row.size(); ++c) table.columns[c].push_back(row[c]);
    }
  }
  return table;
}

}  // namespace vw
