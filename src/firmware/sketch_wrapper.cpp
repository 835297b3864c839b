// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/sketch_wrapper.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace vw::firmware {
namespace {

// The common end of both refusal messages, so a name that cannot be read and a path that leaves
// the include folders explain the same limit.
constexpr const char* kIncludeScope =
    "a sketch can include only the Arduino core and the libraries that come with Voltwright";

// The sketch with its backslash-newline splices joined (as the compiler joins them before it
// reads a directive), and where each remaining character stood.
struct SplicedText {
  std::string text;
  // Parallel to text: lines[k] and columns[k] are the 1-based line and column in the original
  // sketch of text[k], so a message about a spliced directive still points at what the user wrote.
  std::vector<int> lines, columns;
};

SplicedText splice(std::string_view sketch) {
  SplicedText out;
  int line = 1, column = 1;
  for (std::size_t i = 0; i < sketch.size(); ++i) {
    char c = sketch[i];
    if (c == '\\') {
      std::size_t j = i + 1;
      // A backslash before a CRLF ending splices as well. A backslash followed by anything else, a
      // lone '\r' included, is kept as an ordinary character.
      if (j < sketch.size() && sketch[j] == '\r') ++j;
      if (j < sketch.size() && sketch[j] == '\n') {
        i = j;
        ++line;
        column = 1;
        continue;
      }
    }
    // Each kept character records its position before the counters move, so a '\n' sits at the end
    // of its own line.
    out.text += c;
    out.lines.push_back(line);
    out.columns.push_back(column);
    if (c == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return out;
}

// '\n' is left out, so skipping blanks never crosses into the next line, where a '#' would start a
// different directive.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A path that leaves the include folders: absolute, or with a ".." component.
bool leavesIncludeFolders(std::string_view path) {
  // An empty name does not count as leaving.
  if (path.empty()) return false;
  // A leading backslash counts as absolute too, because components are split on both separators.
  if (path.front() == '/' || path.front() == '\\') return true;
  std::size_t start = 0;
  // The condition admits start == size, so the last component is checked even when it is empty.
  // For "sub/../x.h" the components are "sub", "..", "x.h" and the second one refuses it, while
  // "..x.h" is a single component and passes.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// std::isspace also strips '\n', unlike isSpace.
std::string trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// The fields "key:value" of one ctags line, after its name, file and pattern.
std::string field(std::string_view fields, std::string_view key) {
  // With fields "kind:function\tline:12" and key "line" the result is "12". The size test and the
  // ':' check stop "lines:3" from matching "line". A missing key gives "", which callers treat as
  // absent.
  std::size_t at = 0;
  while (at < fields.size()) {
    std::size_t end = fields.find('\t', at);
    if (end == std::string_view::npos) end = fields.size();
    std::string_view f = fields.substr(at, end - at);
    if (f.size() > key.size() && f.starts_with(key) && f[key.size()] == ':')
      return std::string(f.substr(key.size() + 1));
    at = end + 1;
  }
  return {};
}

// "(int v = 2, char c = ',')" -> "(int v, char c)".
std::string withoutDefaults(std::string_view signature) {
  // Trace of "(int v = 2, char c = ',')": the '(' makes depth 1 and the first '=' starts skipping.
  // The ',' at depth 1 ends it and is kept. The second '=' skips again, the quoted ',' is dropped
  // with its quotes, and ')' returns to depth 0 and is kept. That leaves "(int v , char c )" for
  // the tidy pass.
  std::string out;
  int depth = 0;
  bool skipping = false;
  char quote = 0;
  for (std::size_t i = 0; i < signature.size(); ++i) {
    const char c = signature[i];
    if (quote) {
      // An escaped character inside a literal is stepped over, so an escaped quote does not end
      // it.
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
      continue;  // literals only occur in default values
    }
    if (c == '\'' || c == '"') quote = c;
    // Angle brackets are not counted: "1 << 2" is more likely in a default than a template.
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') --depth;
    // A skip is ended before the output test, so the ',' or ')' that closes a default value is
    // itself kept.
    if (skipping && ((c == ',' && depth == 1) || depth == 0)) skipping = false;
    if (c == '=' && depth == 1) skipping = true;
    if (!skipping && !quote) out += c;
  }
  std::string tidy;
  // Collapses runs of spaces and drops the space left before ',' or ')' where a default was cut,
  // giving "(int v, char c)".
  for (char c : out) {
    if (c == ' ' && !tidy.empty() && tidy.back() == ' ') continue;
    if ((c == ',' || c == ')') && !tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    tidy += c;
  }
  return tidy;
}

// Drops each backslash and keeps the next character literally, so "a\/b" becomes "a/b". A
// backslash at the very end is kept.
std::string unescapePattern(std::string_view pattern) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
    out += pattern[i];
  }
  return out;
}

std::string lineDirective(int line, std::string_view path) {
  std::string quoted;
  for (char c : path) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "#line " + std::to_string(line) + " \"" + quoted + "\"\n";
}

// The line above which the prototypes go: the first definition's line, moved up over the lines
// that still belong to its head ("unsigned long\nfoo()", "template <class T>\nT f()").
int insertionLine(const std::vector<std::string_view>& lines, int firstDefinition) {
  int line = firstDefinition;
  while (line > 1) {
    std::string above = trim(lines[static_cast<std::size_t>(line - 2)]);
    if (above.empty() || above.front() == '#' ||
        std::string_view(";{}/").find(above.back()) != std::string_view::npos)
      break;
    --line;
  }
  return line;
}

}  // namespace

std::vector<BuildMessage> refusedIncludes(std::string_view sketch) {
  // The scan runs over the spliced text, so a directive continued with backslash-newline is read
  // whole, while messages take positions from the original lines.
  const SplicedText spliced = splice(sketch);
  const std::string& text = spliced.text;
  std::vector<BuildMessage> refused;
  // Carried from line to line: a '#' counts only when no block comment is open where it stands.
  bool inBlockComment = false;
  std::size_t i = 0;
  // Skips blanks and any block comments that close on the same line. A comment that runs past the
  // line sets inBlockComment and leaves i at the newline, so nothing after it on that line is
  // taken as a directive.
  auto skipBlanks = [&] {
    for (;;) {
      while (i < text.size() && isSpace(text[i])) ++i;
      if (text.compare(i, 2, "/*") != 0) return;
      std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos || text.find('\n', i) < end) {
        inBlockComment = true;
        i = std::min(text.size(), text.find('\n', i));
        return;
      }
      i = end + 2;
    }
  };
  while (i < text.size()) {
    // At the start of a line.
    if (inBlockComment) {
      std::size_t end = text.find("*/", i);
      std::size_t lineEnd = text.find('\n', i);
      if (end == std::string::npos || end > lineEnd) {
        i = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
        continue;
      }
      inBlockComment = false;
      i = end + 2;
    }
    skipBlanks();
    bool hash = i < text.size() && text[i] == '#';
    // "%:include <x>" is read exactly like "#include <x>".
    if (!hash && text.compare(i, 2, "%:") == 0) ++i, hash = true;  // the digraph of '#'
    if (hash && !inBlockComment) {
      ++i;
      skipBlanks();
      std::size_t nameStart = i;
      while (i < text.size() && isWordChar(text[i])) ++i;
      std::string_view directive(text.data() + nameStart, i - nameStart);
      if (directive == "include" || directive == "include_next" || directive == "import") {
        skipBlanks();
        // Taking the minimum with size - 1 keeps the position lookup in range when the directive
        // ends the text. The text cannot be empty here, because a '#' or "%:" was read.
        const std::size_t operand = std::min(i, text.size() - 1);
        BuildMessage message{spliced.lines[operand], spliced.columns[operand], "error", ""};
        // With nothing after the directive, open is '\n', which has no closing character, so the
        // directive falls to the missing-name error.
        char open = i < text.size() ? text[i] : '\n';
        char close = open == '"' ? '"' : open == '<' ? '>' : '\0';
        std::size_t end = close ? text.find(close, i + 1) : std::string::npos;
        std::size_t lineEnd = text.find('\n', i);
        // An operand that is not a quoted or bracketed name closed on the same line, such as a
        // macro name, is refused outright.
        if (!close || end == std::string::npos || end > lineEnd) {
          message.message = "#include needs a file name in quotes or angle brackets (" +
                            std::string(kIncludeScope) + ")";
          refused.push_back(message);
        } else {
          std::string_view path(text.data() + i + 1, end - i - 1);
          if (leavesIncludeFolders(path)) {
            message.message = "#include " + std::string(1, open) + std::string(path) + close +
                              " refused: " + kIncludeScope;
            refused.push_back(message);
          }
        }
      }
    }
    // The rest of the line: comments and literals, so a block comment's start is seen.
    while (i < text.size() && text[i] != '\n') {
      if (inBlockComment) {
        std::size_t end = text.find("*/", i);
        std::size_t lineEnd = text.find('\n', i);
        if (end == std::string::npos || end > lineEnd) {
          // i stays on the newline, which the step after the loop consumes.
          i = lineEnd == std::string::npos ? text.size() : lineEnd;
          break;
        }
        inBlockComment = false;
        i = end + 2;
        continue;
      }
      if (text.compare(i, 2, "//") == 0) {
        i = std::min(text.size(), text.find('\n', i));
        break;
      }
      if (text.compare(i, 2, "/*") == 0) {
        inBlockComment = true;
        i += 2;
        continue;
      }
      if (text[i] == '"' || text[i] == '\'') {
        char quote = text[i++];
        while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
        if (i < text.size() && text[i] == quote) ++i;
        continue;
      }
      ++i;
    }
    // Consumes the '\n' so the next pass starts at the beginning of a line.
    if (i < text.size()) ++i;  // the line break
  }
  return refused;
}

std::vector<Prototype> prototypesFromTags(std::string_view tags) {
  struct Tag {
    std::string name, kind, pattern, fields;
    int line = 0;
  };
  std::vector<Tag> functions;
  std::set<std::string> declared;
  while (!tags.empty()) {
    std::size_t end = tags.find('\n');
    std::string_view row = tags.substr(0, end);
    tags = end == std::string_view::npos ? std::string_view{} : tags.substr(end + 1);
    // NAME \t FILE \t /^PATTERN$/;" \t FIELDS (the pattern may itself hold tabs)
    std::size_t nameEnd = row.find('\t');
    std::size_t fileEnd = nameEnd == std::string_view::npos ? nameEnd : row.find('\t', nameEnd + 1);
    std::size_t patternEnd = fileEnd == std::string_view::npos ? fileEnd : row.find(";\"\t", fileEnd + 1);
    if (patternEnd == std::string_view::npos) continue;
    Tag tag;
    tag.name = row.substr(0, nameEnd);
    std::string_view pattern = row.substr(fileEnd + 1, patternEnd - fileEnd - 1);
    if (pattern.starts_with("/^")) pattern.remove_prefix(2);
    if (pattern.ends_with("$/")) pattern.remove_suffix(2);
    tag.pattern = unescapePattern(pattern);
    tag.fields = row.substr(patternEnd + 3);
    tag.kind = field(tag.fields, "kind");
    std::string line = field(tag.fields, "line");
    // If the line field is missing or not a number, tag.line stays 0, which keeps the tag out of
    // functions.
    std::from_chars(line.data(), line.data() + line.size(), tag.line);
    // Any scope field marks a member or a function inside a namespace, and neither gets a
    // prototype.
    bool member = !field(tag.fields, "class").empty() || !field(tag.fields, "struct").empty() ||
                  !field(tag.fields, "namespace").empty() || !field(tag.fields, "union").empty();
    if (member) continue;
    // Declarations are gathered before any prototype is made, so a declaration written below its
    // function still suppresses it. The match is by name alone.
    if (tag.kind == "prototype") declared.insert(tag.name);
    if (tag.kind == "function" && tag.line > 0) functions.push_back(std::move(tag));
  }
  std::vector<Prototype> prototypes;
  for (const Tag& tag : functions) {
    if (declared.contains(tag.name)) continue;
    std::string returnType = field(tag.fields, "returntype");
    std::string signature = field(tag.fields, "signature");
    if (returnType.empty() || signature.empty()) continue;
    std::string declaration;
    // For a template, the declaration is the pattern up to '{'. For example, "template <class T> T
    // twice(T v) {" gives "template <class T> T twice(T v);", with any default arguments left in
    // place.
    if (returnType.starts_with("template")) {
      // The pattern holds the whole head only when the template is written on one line.
      std::string head = trim(tag.pattern.substr(0, tag.pattern.find('{')));
      if (!head.starts_with("template") || head.find(tag.name + "(") == std::string::npos) continue;
      declaration = head + ";";
    } else {
      std::string pattern = trim(tag.pattern);
      // Of the definition's head, only static is carried over, so the prototype gives the function
      // the same internal linkage. The rest comes from the returntype and the trimmed signature
      // fields.
      bool isStatic = pattern.starts_with("static ") ||
                      (pattern.starts_with("inline static ") || pattern.starts_with("static inline "));
      declaration = (isStatic ? "static " : "") + returnType + " " + tag.name +
                    withoutDefaults(signature) + ";";
    }
    prototypes.push_back({tag.line, std::move(declaration)});
  }
  return prototypes;
}

std::string wrapSketch(std::string_view sketch, const std::vector<Prototype>& prototypes,
                       std::string_view sketchPath) {
  // The directive right after the include numbers the sketch's first line as 1 in the file named
  // sketchPath.
  std::string out = "#include <Arduino.h>\n" + lineDirective(1, sketchPath);
  if (prototypes.empty()) return out + std::string(sketch) + "\n";
  std::vector<std::string_view> lines;
  // The test start <= size adds one last empty line when the sketch ends in '\n', so "a\nb\n"
  // splits into "a", "b" and "".
  for (std::size_t start = 0; start <= sketch.size();) {
    std::size_t end = sketch.find('\n', start);
    if (end == std::string_view::npos) end = sketch.size();
    lines.push_back(sketch.substr(start, end - start));
    start = end + 1;
  }
  // The earliest definition decides where the prototypes go. The clamp keeps a line number
  // reported beyond the sketch's end a valid index.
  int first = std::min_element(prototypes.begin(), prototypes.end(), [](auto& a, auto& b) {
                return a.line < b.line;
              })->line;
  first = std::clamp(first, 1, static_cast<int>(lines.size()));
  const int insertAt = insertionLine(lines, first);
  for (int line = 1; line < insertAt; ++line)
    (out += lines[static_cast<std::size_t>(line - 1)]) += '\n';
  // Each prototype sits under the line of its definition, so an error in a prototype is reported
  // there.
  for (const Prototype& p : prototypes) out += lineDirective(p.line, sketchPath) + p.declaration + "\n";
  // Resumes the sketch's own numbering for the lines that follow the prototypes.
  out += lineDirective(insertAt, sketchPath);
  for (int line = insertAt; line <= static_cast<int>(lines.size()); ++line)
    (out += lines[static_cast<std::size_t>(line - 1)]) += '\n';
  return out;
}

}  // namespace vw::firmware
