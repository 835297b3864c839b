// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sketch made into the C++ file the compiler sees, as the Arduino IDE makes it: Arduino.h
// first, a prototype for every function the sketch defines (so one may be called above its
// definition), and #line directives that keep every message on the sketch's own lines.

#include <string>
#include <string_view>
#include <vector>

#include "firmware/diagnostics.h"

namespace vw::firmware {

// Sketches come from other people's project files, so the compiler may only see the core, our
// libraries and the sketch: every #include naming an absolute path or "..", or a file name
// made by a macro, is refused here with an error on its line and column.
std::vector<BuildMessage> refusedIncludes(std::string_view sketch);

struct Prototype {
  int line = 0;             // the definition's line in the sketch
  std::string declaration;  // "int bar(int a, char *b);"

  bool operator==(const Prototype&) const = default;
};

// Prototypes for the free functions arduino-ctags lists (run with -u --language-force=c++ -f -
// --c++-kinds=svpf --fields=KSTtzns --line-directives): members, functions declared already
// and templates split over lines are left out; default arguments are dropped (the definition
// keeps them).
std::vector<Prototype> prototypesFromTags(std::string_view tags);

// The compiled text: `#include <Arduino.h>`, the sketch under `#line` directives naming
// `sketchPath`, and the prototypes just above the first function definition.
std::string wrapSketch(std::string_view sketch, const std::vector<Prototype>& prototypes,
                       std::string_view sketchPath);

}  // namespace vw::firmware
