// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzzers feed with arbitrary bytes. Each returns a description of the first broken
// promise, or nothing; the fuzz targets abort on one, the corpus replay test reports it.

#include <optional>
#include <string>
#include <string_view>

namespace vw::fuzz {

// Fixes the clock, so an input takes the same path every time it runs.
void startFuzzing();

// Importing a project file: a usable project or nothing, and the existing projects untouched.
std::optional<std::string> importProjectFile(std::string_view text);

// Starting from a stored workspace value: what could not be read in full is kept aside first,
// and the workspace writes a value that reads back in full and unchanged.
std::optional<std::string> loadStoredWorkspace(std::string_view text);

}  // namespace vw::fuzz
