// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/program_help.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace vw::about {
namespace {

// Widest line that fill() builds, counting the indent.
constexpr std::size_t kLineWidth = 80;
// Cap on the column where table() starts its texts, so one long label cannot push every text far
// to the right.
constexpr std::size_t kMaxLabelColumn = 30;

// Splits on any whitespace, so runs of spaces and line breaks fall away and the text can be
// refilled.
std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The text filled into lines of at most kLineWidth, each starting with `indent` spaces.
std::string fill(std::string_view text, std::size_t indent) {
  std::string out;
  std::string line(indent, ' ');
  bool lineEmpty = true;
  for (const std::string& word : words(text)) {
    // A word moves to a fresh line only when the line already holds one, so a word longer than the
    // width still gets a line to itself. Example: indent 4 and line "    abc" (7 characters), then
    // a 75-character word gives 7 + 1 + 75 = 83 > 80, so it starts a new line.
    if (!lineEmpty && line.size() + 1 + word.size() > kLineWidth) {
      out += line + '\n';
      line.assign(indent, ' ');
      lineEmpty = true;
    }
    if (!lineEmpty) line += ' ';
    line += word;
    lineEmpty = false;
  }
  // Empty or all-whitespace text gives an empty string, not a line of bare indent.
  if (!lineEmpty) out += line + '\n';
  return out;
}

// Paragraphs are separated by an empty line.
std::vector<std::string> paragraphs(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The `<=` lets the last paragraph through when no "\n\n" follows it. Empty text yields one
  // empty piece, which the check on 144 drops, and so does any whitespace-only piece left by three
  // or more newlines in a row.
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view paragraph = text.substr(start, end - start);
    if (paragraph.find_first_not_of(" \n") != std::string_view::npos) out.emplace_back(paragraph);
    start = end + 2;
  }
  return out;
}

// Example: alias "-r", name "--route", value "PATH" gives "-r, --route PATH".
std::string optionLabel(const OptionHelp& option) {
  std::string label = option.alias.empty() ? "" : option.alias + ", ";
  label += option.name;
  if (!option.value.empty()) label += ' ' + option.value;
  return label;
}

// Lists every option in brackets under its long name only, e.g. "schematic FILE|- [--route PATH]".
std::string commandLabel(const CommandHelp& command) {
  std::string label = command.name;
  if (!command.arguments.empty()) label += ' ' + command.arguments;
  for (const OptionHelp& option : command.options) {
    label += " [" + option.name;
    if (!option.value.empty()) label += ' ' + option.value;
    label += ']';
  }
  return label;
}

// Two columns: labels at the left, texts filled beside them (or below a label too long).
std::string table(const std::vector<std::pair<std::string, std::string>>& rows) {
  // The text column is the widest label plus 4, capped at kMaxLabelColumn. Labels of at most 10
  // characters give column 14.
  std::size_t column = 0;
  for (const auto& [label, text] : rows) column = std::max(column, label.size());
  column = std::min(column + 4, kMaxLabelColumn);
  std::string out;
  for (const auto& [label, text] : rows) {
    std::string body = fill(text, column);
    std::string head = "  " + label;
    // The label goes over the leading spaces of the first filled line only if at least one space
    // is still left after it. With column 30, a 28-character label makes head 30 and 31 > 30, so
    // the label gets its own line and the text starts on the next. An empty text also takes this
    // branch and leaves the label alone on its line.
    if (head.size() + 1 <= column && !body.empty()) {
      body.replace(0, head.size(), head);
      out += body;
    } else {
      out += head + '\n' + body;
    }
  }
  return out;
}

std::string optionsTable(const std::vector<OptionHelp>& options) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const OptionHelp& option : options) rows.emplace_back(optionLabel(option), option.text);
  return table(rows);
}

// ---- roff ----

// Text for a roff line: backslashes escaped, hyphens as real hyphen-minus signs where they
// are typed (options, file names), and no control character at the start.
std::string roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      // In roff, "\e" prints a backslash and "\-" prints a minus sign rather than a hyphen.
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A roff line that begins with '.' or '\'' would be read as a request. The zero-width "\&" in
  // front keeps it as text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string roffParagraphs(std::string_view text) {
  std::string out;
  bool first = true;
  for (const std::string& paragraph : paragraphs(text)) {
    if (!first) out += ".PP\n";
    std::string joined;
    // Rejoining the words makes each paragraph one roff line. A line break inside the source text
    // therefore cannot start a new line with '.', which roff() only guards at the very start.
    for (const std::string& word : words(paragraph)) joined += (joined.empty() ? "" : " ") + word;
    out += roff(joined) + '\n';
    first = false;
  }
  return out;
}

std::string roffOption(const OptionHelp& option) {
  std::string tag;
  if (!option.alias.empty()) tag += "\\fB" + roff(option.alias) + "\\fR, ";
  tag += "\\fB" + roff(option.name) + "\\fR";
  if (!option.value.empty()) tag += " \\fI" + roff(option.value) + "\\fR";
  // .TP uses the next line as the hanging tag and the paragraphs after it as the indented body.
  return ".TP\n" + tag + '\n' + roffParagraphs(option.text);
}

std::string upper(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char keeps std::toupper defined for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

// The first command with this exact name, or null.
const CommandHelp* ProgramHelp::command(std::string_view commandName) const {
  auto it = std::find_if(commands.begin(), commands.end(),
                         [&](const CommandHelp& c) { return c.name == commandName; });
  return it == commands.end() ? nullptr : &*it;
}

const OptionHelp* findOption(const std::vector<OptionHelp>& options, std::string_view word) {
  auto it = std::find_if(options.begin(), options.end(), [&](const OptionHelp& o) {
    // The empty-alias guard keeps an empty `word` from matching an option that has no alias.
    return o.name == word || (!o.alias.empty() && o.alias == word);
  });
  return it == options.end() ? nullptr : &*it;
}

std::string helpText(const ProgramHelp& program) {
  std::string out = "usage: " + program.name + ' ' + program.synopsis + '\n';
  for (const std::string& paragraph : paragraphs(program.description))
    out += '\n' + fill(paragraph, 0);
  if (!program.options.empty()) out += "\noptions:\n" + optionsTable(program.options);
  if (!program.commands.empty()) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const CommandHelp& command : program.commands)
      rows.emplace_back(commandLabel(command), command.text);
    out += "\ncommands:\n" + table(rows);
    // The pointer to per-command help is printed only when there are commands to ask about.
    out += "\nRun \"" + program.name + " help COMMAND\" for what a command does and its options.\n";
  }
  return out;
}

std::string commandHelpText(const ProgramHelp& program, const CommandHelp& command) {
  std::string out = "usage: " + program.name + ' ' + commandLabel(command) + "\n\n";
  out += fill(command.text, 0);
  if (!command.options.empty()) out += "\noptions:\n" + optionsTable(command.options);
  return out;
}

std::string manPage(const ProgramHelp& program, std::string_view version, std::string_view date) {
  std::string out;
  out += ".\\\" Written from the program's own usage table when it was built.\n";
  // .TH fields: upper-cased name, section 1, build date, "Voltwright VERSION" as the source, and
  // the manual's title.
  out += ".TH " + roff(upper(program.name)) + " 1 \"" + std::string(date) + "\" \"Voltwright " +
         std::string(version) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + roff(program.name) + " \\- " + roff(program.summary) + '\n';
  out += ".SH SYNOPSIS\n.B " + roff(program.name) + '\n' + roff(program.synopsis) + '\n';
  out += ".SH DESCRIPTION\n" + roffParagraphs(program.description);
  if (!program.options.empty()) {
    out += ".SH OPTIONS\n";
    for (const OptionHelp& option : program.options) out += roffOption(option);
  }
  if (!program.commands.empty()) {
    out += ".SH COMMANDS\n";
    for (const CommandHelp& command : program.commands) {
      out += ".TP\n\\fB" + roff(command.name) + "\\fR";
      if (!command.arguments.empty()) out += " \\fI" + roff(command.arguments) + "\\fR";
      out += '\n' + roffParagraphs(command.text);
      if (!command.options.empty()) {
        // .RS/.RE indents a command's options one level beneath the command's own .TP entry.
        out += ".RS\n";
        for (const OptionHelp& option : command.options) out += roffOption(option);
        out += ".RE\n";
      }
    }
  }
  for (const ManSection& section : program.sections)
    out += ".SH " + roff(upper(section.title)) + '\n' + roffParagraphs(section.text);
  if (!program.seeAlso.empty()) out += ".SH SEE ALSO\n" + roff(program.seeAlso) + '\n';
  return out;
}

}  // namespace vw::about
