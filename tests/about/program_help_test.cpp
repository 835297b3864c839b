// SPDX-License-Identifier: GPL-3.0-or-later
#include "about/program_help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "about/build_info.h"

namespace vw::about {
namespace {

// The sample covers each case the formatters handle: an option with and without an alias, an
// option argument, a command with its own option, a command label wider than the text column, a
// paragraph break, and a section text that begins with a period.
ProgramHelp sampleProgram() {
  ProgramHelp program;
  program.name = "tool";
  program.summary = "does things";
  program.synopsis = "[OPTIONS] COMMAND";
  program.description = "First paragraph.\n\nSecond paragraph.";
  // Each option reads as name, argument, text, alias; an empty alias means the option has only one
  // spelling.
  program.options = {{"--help", "", "Print this usage and exit.", "-h"},
                     {"--now", "MS", "Fix the clock.", ""}};
  // The second command's label, "a-command-with-a-very-long-name ARGUMENT-THAT-IS-LONG", is wider
  // than the 30-column indent where option and command text starts.
  program.commands = {
      {"run", "FILE|-", "Runs a file.", {{"--svg", "OUT", "Also write a drawing.", ""}}},
      {"a-command-with-a-very-long-name",
       "ARGUMENT-THAT-IS-LONG",
       "Text that follows on its own line because the label is wider than the column.",
       {}}};
  // At the start of a line the leading period would begin a roff request, so the man page test
  // expects it escaped as \&.
  program.sections = {{"Exit status", ".5 is not a request to roff"}};
  program.seeAlso = "other(1)";
  return program;
}

// getline drops each newline, so "a\nb\n" gives "a" and "b" with no empty last entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ProgramHelp, HelpTextListsEveryOptionAndCommandWithinEightyColumns) {
  const std::string text = helpText(sampleProgram());
  // rfind with position 0 returns 0 only when the text starts with the prefix, so the usage line
  // and both paragraphs must come first, in that order.
  EXPECT_EQ(
      text.rfind("usage: tool [OPTIONS] COMMAND\n\nFirst paragraph.\n\nSecond paragraph.\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("  -h, --help"), std::string::npos);
  EXPECT_NE(text.find("  --now MS"), std::string::npos);
  // A command's own options follow its argument in brackets.
  EXPECT_NE(text.find("  run FILE|- [--svg OUT]"), std::string::npos);
  EXPECT_NE(text.find("tool help COMMAND"), std::string::npos);
  // Every line, wrapped text included, must fit in 80 columns.
  for (const std::string& line : lines(text)) EXPECT_LE(line.size(), 80u) << line;
}

TEST(ProgramHelp, LabelWiderThanTheColumnPutsItsTextOnTheNextLine) {
  const auto text = lines(helpText(sampleProgram()));
  auto it = std::find(text.begin(), text.end(),
                      "  a-command-with-a-very-long-name ARGUMENT-THAT-IS-LONG");
  ASSERT_NE(it, text.end());
  ASSERT_NE(it + 1, text.end());
  // The text drops to the next line and starts after 30 spaces, the same column as the text of
  // shorter labels.
  EXPECT_EQ((it + 1)->find_first_not_of(' '), 30u);
  EXPECT_NE((it + 1)->find("Text that follows"), std::string::npos);
}

TEST(ProgramHelp, CommandHelpShowsItsUsageAndOptions) {
  const ProgramHelp program = sampleProgram();
  const std::string text = commandHelpText(program, *program.command("run"));
  EXPECT_EQ(text.rfind("usage: tool run FILE|- [--svg OUT]\n\nRuns a file.\n", 0), 0u) << text;
  EXPECT_NE(text.find("  --svg OUT"), std::string::npos);
  EXPECT_EQ(program.command("nothing"), nullptr);
}

TEST(ProgramHelp, FindsOptionsByNameOrAlias) {
  const ProgramHelp program = sampleProgram();
  EXPECT_EQ(findOption(program.options, "-h"), &program.options[0]);
  EXPECT_EQ(findOption(program.options, "--now"), &program.options[1]);
  // "--no" is a prefix of "--now" but is not found, so names must match in full.
  EXPECT_EQ(findOption(program.options, "--no"), nullptr);
  EXPECT_EQ(findOption(program.options, ""), nullptr);  // an empty alias is no spelling
}

TEST(ProgramHelp, ManPageIsRoffWithEscapedHyphensAndNoStrayRequests) {
  const std::string page = manPage(sampleProgram(), "1.2.3", "2026-01-02");
  EXPECT_NE(page.find(".TH TOOL 1 \"2026-01-02\" \"Voltwright 1.2.3\" \"User Commands\"\n"),
            std::string::npos);
  EXPECT_NE(page.find(".SH NAME\ntool \\- does things\n"), std::string::npos);
  // Hyphens are escaped as \- and names are set in bold with \fB…\fR; arguments are set in italic
  // with \fI.
  EXPECT_NE(page.find("\\fB\\-h\\fR, \\fB\\-\\-help\\fR"), std::string::npos);
  EXPECT_NE(page.find("\\fB\\-\\-now\\fR \\fIMS\\fR"), std::string::npos);
  // A command's options are nested in .RS as .TP entries.
  EXPECT_NE(page.find(".RS\n.TP\n\\fB\\-\\-svg\\fR \\fIOUT\\fR\n"), std::string::npos);
  EXPECT_NE(page.find("First paragraph.\n.PP\nSecond paragraph.\n"), std::string::npos);
  // Section titles are upper-cased, and the leading period is escaped.
  EXPECT_NE(page.find(".SH EXIT STATUS\n\\&.5 is not"), std::string::npos);
  EXPECT_NE(page.find(".SH SEE ALSO\nother(1)\n"), std::string::npos);
}

TEST(BuildInfo, VersionAndDayAreFilledIn) {
  EXPECT_EQ(productVersion(), "1.0.0");
  // The build day has the form of a ten-character year-month-day date, with dashes at positions 4
  // and 7.
  const std::string_view day = buildDate();
  ASSERT_EQ(day.size(), 10u);
  EXPECT_EQ(day[4], '-');
  EXPECT_EQ(day[7], '-');
}

}  // namespace
}  // namespace vw::about
