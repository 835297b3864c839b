// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_table.h"

#include <algorithm>
#include <iostream>

#include "cli/commands.h"

namespace vw::cli {
namespace {

// help [COMMAND]: the program's usage, or what one command does and its options.
int helpCommand(const Args& args) {
  // help takes zero or one argument; two or more are a usage error, printed with the help
  // command's own usage.
  if (args.size() > 1) throw UsageError{};
  // With no argument it prints the same whole-program text as "--help" given before any command in
  // main.
  if (args.empty()) {
    std::cout << about::helpText(cliProgramHelp());
    return 0;
  }
  // The lookup uses the same table as main, so every row has a page, including help itself. An
  // unknown name becomes a UsageError carrying a message, which main prints before the help
  // command's usage, with exit status 2.
  const CliCommand* command = findCliCommand(args[0]);
  if (!command) throw UsageError{"unknown command \"" + args[0] + "\""};
  std::cout << about::commandHelpText(cliProgramHelp(), command->help);
  return 0;
}

}  // namespace

// A function-local static is built once, on the first call, and never moves afterwards.
// findCliCommand can therefore hand out pointers into it that stay valid for the rest of the
// program.
const std::vector<CliCommand>& cliCommands() {
  // Each row pairs a command's help (name, argument synopsis, description and options) with the
  // function main calls. An option whose second field is non-empty takes a value: main's option
  // check then skips the next word, so in "--probe E15" the E15 is never taken for an option. The
  // rows' order is also the order of the commands in the program's usage, because cliProgramHelp
  // copies them in turn.
  static const std::vector<CliCommand> table = {
      {{"board", "ID", "The preset, geometry and every hole of a board as JSON (an unknown ID "
                       "gives the standard-830 board).", {}},
       boardCommand},
      {{"simulate", "FILE|-",
        "One evaluation of a simulation input, a circuit or a project file, printed as the "
        "simulation result (power on unless the input says \"powerOn\": false).",
        {}},
       simulateCommand},
      {{"spice", "FILE|-",
        "The evaluated network as a SPICE netlist, for cross-checks in a SPICE simulator.",
        {{"--tran", "STOP",
          "Write capacitors, inductors and a \".tran\" run of the power-on transient up to STOP "
          "seconds instead of \".op\", with the supply switched on as the product does it and "
          "options tight enough to agree with \"transient\" within 0.1 % of the supply.",
          ""},
         {"--probe", "HOLE",
          "With --tran, save and print this hole's voltage; repeat for more (default every "
          "hole that carries a part pin).",
          ""}}},
       spiceCommand},
      {{"transient", "FILE|-",
        "The power-on transient: the supply steps on with every capacitor discharged and every "
        "inductor without current; prints the time points, the probed holes' voltages, the "
        "supply current and the switching events; \"truncated\" says whether the step "
        "budget ended the run early, and then \"stoppedAt\" when (exit 4).",
        {{"--stop", "SECONDS",
          "Stop time (default five times the slowest time constant, 1 µs to 60 s).", ""},
         {"--max-step", "SECONDS", "Longest time step (default a hundredth of the run).", ""},
         {"--probe", "HOLE",
          "Record this hole; repeat for more (default every hole that carries a part pin).",
          ""}}},
       transientCommand},
      {{"sketch", "FILE|-",
        "The sketch interpreter's state and pin events for a sketch text on a powered board.",
        {}},
       sketchCommand},
      {{"build", "FILE|-",
        "The sketch of the first microcontroller built into firmware for its ATmega328P with "
        "the AVR toolchain (gcc-avr, avr-libc, arduino-core-avr, arduino-ctags); prints "
        "{\"ok\", \"seconds\", \"bytes\", \"messages\"} with each message's line and column "
        "in the sketch, severity and text. Exit 1 when the sketch does not build, 3 without the "
        "toolchain. Builds are kept in $XDG_CACHE_HOME/voltwright (else ~/.cache/voltwright).",
        {}},
       buildCommand},
      {{"run", "FILE|-",
        "The project powered on and run in time: every microcontroller's sketch is built and, "
        "while the supply powers it, runs on an emulated ATmega328P at 16 MHz, its pins "
        "driving the circuit and reading its nets. Prints {\"build\", \"pins\", \"probes\", \"serial\", "
        "\"lcd\", \"oled\", \"warnings\", \"error\", \"simulatedSeconds\", "
        "\"wallSeconds\"}: \"build\" as the build command prints it; \"pins\" the first "
        "microcontroller's pins that changed, as [seconds, level] with level 1 or 0 while the "
        "pin drives its net and null while it is an input; \"serial\" what its sketch sent; "
        "\"lcd\" the first LCD's two rows without trailing blanks; \"oled\" the OLED's 64 "
        "rows of 128 ' ' and '#'; \"error\" the fault that ended the run, or null. Exit 1 "
        "when a sketch does not build, 3 without the AVR toolchain.",
        {{"--for", "SECONDS", "How long to run, in emulated seconds (default 1, at most 3600).",
          ""},
         {"--probe", "HOLE", "Record this hole's voltage as [seconds, volts]; repeat for more.",
          ""},
         {"--serial-in", "TEXT", "Send TEXT to the first microcontroller's serial port.", ""},
         {"--toggle", "PART@SECONDS",
          "Flip the switch or button PART at SECONDS (a button is held from then until a "
          "second toggle lets it go); repeat for more.",
          ""}}},
       runCommand},
      {{"actions", "FILE|-",
        "Editor store actions applied in order to {\"circuit\": ..., \"steps\": [...]}; prints "
        "the final editor state and its simulation result.",
        {}},
       actionsCommand},
      {{"check", "FILE|-",
        "What \"Run Simulation\" does with a project: load, power on with automatic supply "
        "wiring, judge, and print the verdict and the results report.",
        {}},
       checkCommand},
      {{"lint", "FILE|-",
        "The breadboard checks of a circuit evaluated as \"simulate\" evaluates it: "
        "{\"findings\": [...]} with each finding's code, severity, message, parts, holes and "
        "fix (editor store actions that \"actions\" takes); exit 0 whatever they find.",
        {}},
       lintCommand},
      {{"schematic", "FILE|-", "The schematic layout as JSON.",
        {{"--svg", "OUT", "Also write the schematic drawing of the powered circuit to OUT as SVG.",
          ""}}},
       schematicCommand},
      {{"help", "[COMMAND]", "The usage of the program, or what COMMAND does and its options.",
        {}},
       helpCommand},
  };
  // Returned by reference: callers read the one static table and never receive a copy.
  return table;
}

// Linear search for an exact, case-sensitive name with no abbreviations, so "Board" or "sim" finds
// nothing and returns nullptr. main and helpCommand both turn that into a usage error.
const CliCommand* findCliCommand(std::string_view name) {
  const auto& table = cliCommands();
  auto it = std::find_if(table.begin(), table.end(),
                         [&](const CliCommand& c) { return c.help.name == name; });
  return it == table.end() ? nullptr : &*it;
}

const about::ProgramHelp& cliProgramHelp() {
  // An immediately invoked lambda lets the static stay const while its fields are filled one by
  // one. It is built on the first call, which also builds the command table through cliCommands.
  // The table holds helpCommand only as a function pointer, so building one never needs the other
  // first.
  static const about::ProgramHelp help = [] {
    about::ProgramHelp program;
    program.name = "voltwright-cli";
    program.summary = "the Voltwright circuit engine without the window";
    // The synopsis shows --now before the command, but main strips "--now MS" from anywhere on the
    // line before it looks for the command.
    program.synopsis = "[--now MS] COMMAND [ARGUMENTS...]";
    program.description =
        "Runs Voltwright's circuit simulator, editor store, sketch interpreter, sketch builds "
        "and schematic on files, for batch checks, grading and tests. FILE is a project file, "
        "a circuit or a simulation input in JSON; \"-\" reads standard input. Output is JSON "
        "on standard output; an error is one line on standard error.";
    // These global options are handled in main itself, not by checkCommandOptions. --help and
    // --version count only as the first word, while --now may appear anywhere.
    program.options = {
        {"--now", "MS",
         "Fix the clock at MS milliseconds since the epoch, for identifiers and timestamps. May "
         "stand anywhere on the line.", ""},
        {"--help", "", "Print this usage and exit.", "-h"},
        {"--version", "", "Print the version and exit.", ""},
    };
    // Each command's help is copied from the table, so a new row appears in the usage, in "help
    // COMMAND" and in the manual without further edits here.
    for (const CliCommand& command : cliCommands()) program.commands.push_back(command.help);
    // The exit statuses here are only text. main returns 2 and 1 itself, and build, run and
    // transient return their own constants. Changing any of those codes means changing this
    // section to match.
    program.sections = {
        {"Exit status",
         "0 when the command did its work (whatever verdict a check gives); 1 when the input "
         "cannot be read or the command fails (for build and run: a sketch does not build); 2 "
         "for an unknown command or option, or arguments that do not fit the command's usage; "
         "3 when build or run finds no AVR toolchain; 4 when a transient ran out of its step "
         "budget before its stop time (its JSON is still printed)."},
        {"Examples",
         "voltwright-cli check examples/battery.json\n\n"
         "voltwright-cli schematic examples/led-blink.json --svg led-blink.svg\n\n"
         "voltwright-cli transient examples/rc-lpf.json --probe E15"},
    };
    // A "see also" reference for the manual page built from this help.
    program.seeAlso = "voltwright(1)";
    return program;
  }();
  return help;
}

}  // namespace vw::cli
