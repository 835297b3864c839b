// SPDX-License-Identifier: GPL-3.0-or-later
// parts_file COUNT [BOARD] [SEED]: writes a project file of COUNT parts of every kind on random
// holes of the board (default full-1660) to standard output, for timing whole imports.

#include "parts_file.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: parts_file COUNT [BOARD] [SEED]\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  if (count < 0) return 2;
  const std::string boardId = argc > 2 ? argv[2] : "full-1660";
  const unsigned seed = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 1;
  std::cout << bench::partsFileText(count, boardId, seed) << '\n';
  return 0;
}
