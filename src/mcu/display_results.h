// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the sketches' output reaches the displays of an evaluated circuit: pin events routed to
// each LCD over the circuit's nets, and the texts the simulation result shows.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mcu/lcd_controller.h"
#include "mcu/sketch_interpreter.h"
#include "model/circuit.h"

namespace vw {

// The net id of a hole in this evaluation; nullopt for a hole that is not on the board.
using NetLookup = std::function<std::optional<int>(std::string_view hole)>;

// One microcontroller of the circuit after its sketch ran. Pointers must outlive the call.
struct McuSketch {
  const Part* part = nullptr;      // the "mcu" part; its pins give the holes of the pin events
  bool powered = false;            // its final `powered` flag (supply verdict)
  const SketchRun* run = nullptr;  // the runSketch result for this part
};

// One LCD part with its supply verdict.
struct LcdInput {
  const Part* part = nullptr;  // the "lcd" part
  bool powered = false;        // the LCD record's `powered`
};

// The display fields of one LCD record.
struct LcdDisplay {
  std::string id;
  std::string text;  // empty while unpowered
  bool displayOn = false;
  bool cursorOn = false;
  bool blinkOn = false;
  int cursorColumn = 0;
  int cursorRow = 0;
  LcdController controller;  // the routed controller, for callers that want more than the text
};

struct DisplayResults {
  std::vector<LcdDisplay> lcds;  // in the order of `lcds` given
  // The circuit's soft text: that of the last powered microcontroller whose soft text is not
  // blank.
  std::optional<std::string> softText;
  std::string lcdText;  // the result's `lcdText`, from these records (see lcdTextOf)
  // The OLED text of the last powered microcontroller whose sketch drives the OLED. The caller
  // puts it into the result's `oledText` only when `oledPowered`, empty otherwise.
  std::string oledText;
  // Some powered microcontroller's sketch drives the OLED (one of the inputs of `oledPowered`).
  bool oledDriven = false;
};

// The result's `lcdText`: the soft text while the first microcontroller is powered, otherwise
// the first LCD record's text (empty without an LCD). Callers that later switch an LCD off by
// its own supply pins ask again with the record's final text.
std::string lcdTextOf(const std::optional<std::string>& softText, bool mcuPowered,
                      const std::string* firstLcdText);

// `mcus` are all microcontroller parts in record order (the first one's `powered` counts as
// `mcuPowered`); `lcds` all LCD parts in record order; `netOf` the evaluation's nets.
DisplayResults displayResults(std::span<const McuSketch> mcus, std::span<const LcdInput> lcds,
                              const NetLookup& netOf);

}  // namespace vw
