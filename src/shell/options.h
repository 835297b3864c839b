// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's command line.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>

namespace vw::shell {

struct ShellOptions {
  bool showVersion = false;
  bool showHelp = false;
  QString route = "/";
  std::optional<QString> screenshotPath;
  int screenshotDelayMs = 400;  // time for lazily prepared views to settle
  std::optional<QString> dataDir;
  std::optional<std::int64_t> now;
  // A project file to import and open in the Circuit Lab.
  std::optional<QString> importFile;
  // Switches the bench power on once the lab has loaded its project.
  bool powerOn = false;
  // Renders this many frames of the lab's stage, prints their timings and exits.
  std::optional<int> benchFrames;
  bool benchOrbit = false;  // the frames turn the view
};

struct OptionsError {
  QString message;
};

// Reads our options from the arguments (without the program name). Options Qt itself
// understands (-platform, -style, ...) are left for Qt and are not errors here.
std::variant<ShellOptions, OptionsError> parseShellOptions(const QStringList& args);

QString usageText();

}  // namespace vw::shell
