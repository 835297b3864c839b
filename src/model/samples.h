// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sample projects a first start shows, with their circuits.

#include <string>
#include <vector>

#include "model/circuit.h"

namespace vw {

struct SampleProject {
  std::string id;
  std::string name;
  std::string status;
  std::string description;
  int hoursAgo = 0;  // last update, relative to the start of the program
  CircuitRecord circuit;
};

// Newest first. Part and wire ids are made fresh with the samples' short prefixes.
std::vector<SampleProject> makeSampleProjects();

}  // namespace vw
