// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

// libFuzzer calls this once before any input, so every input runs with the same fixed clock.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vw::fuzz::startFuzzing();
  return 0;
}

// Any broken promise is printed and then aborts, which libFuzzer records as a crash with this
// input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto problem = vw::fuzz::loadStoredWorkspace({reinterpret_cast<const char*>(data), size});
  if (problem) {
    std::fprintf(stderr, "stored workspace: %s\n", problem->c_str());
    std::abort();
  }
  return 0;
}
