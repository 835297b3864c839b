// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options.h"

#include "model/clock.h"
#include "shell/shell_help.h"

namespace vw::shell {

// Walks the arguments once, left to right: a repeated option overrides the earlier one and the
// first error ends the walk. Arguments without a leading "--" that do not end in .json are
// ignored, so Qt's "-platform xcb" passes through.
std::variant<ShellOptions, OptionsError> parseShellOptions(const QStringList& args) {
  ShellOptions options;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& arg = args[i];
    // Options that take a value accept "--name value" and "--name=value".
    auto valueOf = [&](const QString& name) -> std::optional<QString> {
      if (arg == name) {
        if (i + 1 >= args.size()) return std::nullopt;
        return args[++i];
      }
      return arg.mid(name.size() + 1);
    };
    // Matches the bare name or the name followed by "=", so "--screenshot-delay" does not count as
    // "--screenshot".
    auto is = [&](const QString& name) { return arg == name || arg.startsWith(name + "="); };
    // Only the options of the help table exist (Qt's own options have a single dash).
    if (arg.startsWith("--") &&
        !about::findOption(shellProgramHelp().options, arg.section('=', 0, 0).toStdString()))
      return OptionsError{"unknown option " + arg};

    if (arg == "--version" || arg == "-v") {
      options.showVersion = true;
    } else if (arg == "--help" || arg == "-h") {
      options.showHelp = true;
    } else if (is("--route")) {
      auto value = valueOf("--route");
      if (!value || !value->startsWith('/'))
        return OptionsError{"--route needs a path such as /projects"};
      options.route = *value;
    } else if (is("--screenshot")) {
      auto value = valueOf("--screenshot");
      if (!value || value->isEmpty()) return OptionsError{"--screenshot needs a PNG file name"};
      options.screenshotPath = *value;
    } else if (is("--screenshot-delay")) {
      auto value = valueOf("--screenshot-delay");
      bool ok = false;
      // With no value toInt is never called and ok stays false, so the error follows;
      // "--screenshot-delay=" gives an empty text that fails toInt the same way.
      int ms = value ? value->toInt(&ok) : 0;
      if (!ok || ms < 0) return OptionsError{"--screenshot-delay needs milliseconds"};
      options.screenshotDelayMs = ms;
    } else if (is("--data-dir")) {
      auto value = valueOf("--data-dir");
      if (!value || value->isEmpty()) return OptionsError{"--data-dir needs a folder"};
      options.dataDir = *value;
    } else if (is("--now")) {
      auto value = valueOf("--now");
      auto ms = value ? parseClockValue(value->toStdString()) : std::nullopt;
      if (!ms) return OptionsError{"--now needs a time in milliseconds since the epoch"};
      options.now = *ms;
    } else if (arg == "--power-on") {
      options.powerOn = true;
    } else if (is("--bench-frames")) {
      auto value = valueOf("--bench-frames");
      bool ok = false;
      int frames = value ? value->toInt(&ok) : 0;
      if (!ok || frames < 1) return OptionsError{"--bench-frames needs a number of frames"};
      options.benchFrames = frames;
    } else if (arg == "--bench-orbit") {
      options.benchOrbit = true;
    } else if (arg.startsWith("--")) {
      return OptionsError{"unknown option " + arg};
    } else if (arg.endsWith(".json", Qt::CaseInsensitive)) {
      options.importFile = arg;
    }
  }
  // An imported file opens its own lab.
  if (options.benchFrames && !options.importFile && !options.route.startsWith("/editor/"))
    return OptionsError{"--bench-frames needs --route /editor/ID or a FILE.json"};
  // Checked after the walk so these options may come in any order.
  if (options.benchOrbit && !options.benchFrames)
    return OptionsError{"--bench-orbit goes with --bench-frames"};
  return options;
}

QString usageText() { return QString::fromStdString(about::helpText(shellProgramHelp())); }

}  // namespace vw::shell
