// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/shell_help.h"

namespace vw::shell {

// Built once by the lambda on the first call; each later call returns the same object, and a
// static local is initialized only once even when first calls run at the same time.
const about::ProgramHelp& shellProgramHelp() {
  static const about::ProgramHelp help = [] {
    about::ProgramHelp program;
    program.name = "voltwright";
    program.summary = "a desktop workbench for learning electronics";
    // Matches the parser, which takes any argument ending in .json, in any letter case, as the
    // file to import.
    program.synopsis = "[OPTIONS] [FILE.json]";
    program.description =
        "Voltwright is a workbench for learning and prototyping small electronic circuits: "
        "parts on a 3D breadboard, a bench supply, a live circuit simulator, a schematic view "
        "and a workspace of projects.\n\n"
        "FILE.json is a project file (or a bare circuit) to import into the workspace, named "
        "after the file, and open in the Circuit Lab.";
    // As the entries show, each holds the name, a value placeholder (empty for a switch), the text
    // and a short form. The parser looks names up here, so a name left out is refused as unknown
    // even where the parser has a branch for it.
    program.options = {
        {"--help", "", "Print this usage and exit.", "-h"},
        {"--version", "", "Print the version and exit.", "-v"},
        {"--route", "PATH", "Open this page, for example /projects or /editor/ID (default /).", ""},
        {"--data-dir", "DIR",
         "Keep the workspace in DIR instead of the per-user data folder "
         "rava.voltwright.desktop.",
         ""},
        {"--now", "MS", "Fix the clock at MS milliseconds since the epoch.", ""},
        {"--power-on", "", "Switch the bench power on once the Circuit Lab has loaded.", ""},
        {"--screenshot", "FILE", "Save a PNG of the painted window to FILE and exit.", ""},
        {"--screenshot-delay", "MS",
         "With --screenshot: wait MS milliseconds after the first paint (default 400).", ""},
        {"--bench-frames", "N",
         "With --route /editor/ID or a FILE.json: render N frames of the 3D stage, print the median CPU time, "
         "draw calls, triangles and wall time per frame, the 3D quality level the frames ended at (and the "
         "finer one a picture at rest is drawn at) and how "
         "long after the program's start the stage's first frame (drawn without shadows) and "
         "its first frame with shadows were shown, and exit.",
         ""},
        {"--bench-orbit", "",
         "With --bench-frames: turn the view a little at every frame, as a drag with the "
         "pointer does, so that the frames are those of a bench in motion.",
         ""},
    };
    // Free text printed with the usage; the exit statuses described here are set in main and its
    // helpers, so a change there has to be copied here by hand.
    program.sections = {
        {"Toolkit options",
         "Options of the Qt toolkit, such as -platform NAME or -style NAME, are passed on to "
         "it."},
        {"Files",
         "~/.local/share/rava.voltwright.desktop/voltwright.sqlite3 holds the workspace, the "
         "profile and the preferences (the folder follows XDG_DATA_HOME)."},
        {"Exit status",
         "0 when the window was closed normally; 1 when the program cannot start (for example "
         "without a display), with \"error while running Voltwright\" and the cause on "
         "standard error; 2 for an unknown option or a missing value."},
    };
    program.seeAlso = "voltwright-cli(1)";
    return program;
  }();
  return help;
}

}  // namespace vw::shell
