// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/project_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vw {
namespace {

// Circuits nest five levels deep; anything far deeper is not one of our files.
constexpr int kMaxJsonDepth = 64;
// The range of a calendar date in ms (±100,000,000 days around the epoch).
constexpr double kMaxTimeMs = 8.64e15;

// Counts brackets outside strings, so the depth is known before the recursive parser runs; a
// bracket inside a string, even after an escaped quote as in "a\"[", does not count.
bool nestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Stops as soon as any opener goes past maxDepth: with 64, the 65th nested "[" returns
      // false.
      if (++depth > maxDepth) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The white space JavaScript's trim() removes, as UTF-8 sequences.
bool isWhiteSpace(std::string_view s) {
  // Each entry is a whole UTF-8 sequence of one to three bytes, compared exactly with the bytes
  // taken from the text.
  static constexpr std::array<std::string_view, 24> kSpaces = {" ",
                                                               "\t",
                                                               "\n",
                                                               "\v",
                                                               "\f",
                                                               "\r",
                                                               "\xC2\xA0",
                                                               "\xE1\x9A\x80",
                                                               "\xE2\x80\x80",
                                                               "\xE2\x80\x81",
                                                               "\xE2\x80\x82",
                                                               "\xE2\x80\x83",
                                                               "\xE2\x80\x84",
                                                               "\xE2\x80\x85",
                                                               "\xE2\x80\x86",
                                                               "\xE2\x80\x87",
                                                               "\xE2\x80\x88",
                                                               "\xE2\x80\x89",
                                                               "\xE2\x80\x8A",
                                                               "\xE2\x80\xA8",
                                                               "\xE2\x80\xA9",
                                                               "\xE2\x80\xAF",
                                                               "\xE2\x81\x9F",
                                                               "\xE3\x80\x80"};
  if (s == "\xEF\xBB\xBF") return true;  // byte order mark
  for (auto space : kSpaces)
    if (s == space) return true;
  return false;
}

}  // namespace

Parsed<Json> untrustedJson(std::string_view text, std::size_t maxBytes) {
  // The shift gives whole MiB for the message: 1 for the settings limit, 16 for project files.
  if (text.size() > maxBytes)
    return JsonError{"the text is longer than " + std::to_string(maxBytes >> 20) + " MiB"};
  if (!nestingWithin(text, kMaxJsonDepth))
    return JsonError{"the text nests deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
  // out_of_range is one of the library's exceptions, so its handler must come before the general
  // one to keep its own message; standard exceptions not from the library are reported as too
  // large.
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::out_of_range&) {  // 1e999: JSON has no infinities
    return JsonError{"the text holds a number too large for any quantity"};
  } catch (const Json::exception&) {
    return JsonError{"the text is not valid JSON"};
  } catch (const std::exception&) {  // out of memory on a huge text
    return JsonError{"the text is too large to read"};
  }
}

// Drops the error message for callers that only need to know whether the text parsed.
std::optional<Json> parseUntrustedJson(std::string_view text, std::size_t maxBytes) {
  auto json = untrustedJson(text, maxBytes);
  if (!parsedOk(json)) return std::nullopt;
  return std::move(std::get<Json>(json));
}

std::optional<std::int64_t> timeFromJson(const Json& value) {
  // Anything that is not a number is refused, as is a number more than kMaxTimeMs either side of
  // the epoch.
  if (!value.is_number()) return std::nullopt;
  double ms = value.get<double>();
  if (!std::isfinite(ms) || std::fabs(ms) > kMaxTimeMs) return std::nullopt;
  // Integers are taken exactly, without passing through double; a fraction is cut towards zero,
  // 1.9 to 1 and -1.9 to -1.
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return static_cast<std::int64_t>(std::trunc(ms));
}

std::string trimText(std::string_view text) {
  // Tries one, two, then three bytes from the front, since the white-space entries are one to
  // three bytes long, and removes the first length that matches.
  auto stripFront = [&] {
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
      if (isWhiteSpace(text.substr(0, n))) {
        text.remove_prefix(n);
        return true;
      }
    return false;
  };
  auto stripBack = [&] {
    for (std::size_t n = 1; n <= 3 && n <= text.size(); ++n)
      if (isWhiteSpace(text.substr(text.size() - n))) {
        text.remove_suffix(n);
        return true;
      }
    return false;
  };
  // Strips the front until nothing more matches, then the back; a text of only white space ends
  // empty.
  while (stripFront()) {
  }
  while (stripBack()) {
  }
  return std::string(text);
}

std::string isoUtcText(std::int64_t ms) {
  using namespace std::chrono;
  // Four-digit years only: 0000-01-01 to 9999-12-31.
  constexpr std::int64_t kFirst = -62'167'219'200'000;
  constexpr std::int64_t kLast = 253'402'300'799'999;
  // Clamping keeps the year to four digits, so a moment outside the range prints as the first or
  // last millisecond of it.
  const sys_time<milliseconds> moment{milliseconds{std::clamp(ms, kFirst, kLast)}};
  // Rounds down, not towards zero, so -1 ms lands on the day before the epoch at 23:59:59.999 and
  // the time of day is never negative.
  const auto day = floor<days>(moment);
  const year_month_day date{day};
  const hh_mm_ss time{moment - day};
  // Forty bytes is more than the 24 characters of a four-digit-year result, with room for the
  // terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(time.hours().count()),
                int(time.minutes().count()), int(time.seconds().count()),
                int(time.subseconds().count()));
  return text;
}

std::string projectFileText(const Project& project, std::int64_t exportedAt) {
  Json file = Json::object();
  file["name"] = project.name;
  file["id"] = project.id;
  file["status"] = project.status;
  file["description"] = project.description;
  file["circuit"] = toJson(project.circuit);
  file["exportedAt"] = isoUtcText(exportedAt);
  // Indented by two spaces; invalid UTF-8 in a name or description is replaced rather than making
  // dump throw.
  return file.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The id is used as it stands: "p1" gives "p1.json".
std::string projectFileName(std::string_view projectId) { return std::string(projectId) + ".json"; }

Parsed<CircuitInput> circuitInputFromJson(const Json& json) {
  if (!json.is_object()) return JsonError{"the input is not an object"};
  CircuitInput input;
  // The whole object is read as a bare circuit record unless a non-null "circuit" member takes its
  // place below.
  const Json* record = &json;
  // A null "circuit" counts as absent, so the object itself is read as the circuit.
  if (auto it = json.find("circuit"); it != json.end() && !it->is_null()) {
    if (!it->is_object()) return JsonError{"the circuit is not an object"};
    // An export always carries both lists; a file without them is not one.
    for (const char* list : {"parts", "wires"})
      if (auto member = it->find(list); member == it->end() || !member->is_array())
        return JsonError{std::string("the circuit has no \"") + list + "\" list"};
    // From here the circuit comes from the member, and the input counts as a project.
    record = &*it;
    input.isProject = true;
  }
  auto circuit = circuitFromJson(*record);
  // Errors from circuitFromJson are returned as they are.
  if (auto* error = std::get_if<JsonError>(&circuit)) return *error;
  input.circuit = std::move(std::get<CircuitRecord>(circuit));

  // Name, id and status are read from the top-level object even for a bare circuit record; a
  // member that is not a text gives none.
  auto text = [&json](const char* key) -> std::optional<std::string> {
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  if (auto name = text("name")) {
    std::string trimmed = trimText(*name);
    // A name that is only white space leaves name empty, like a missing one.
    if (!trimmed.empty()) input.name = std::move(trimmed);
  }
  input.id = text("id");
  input.status = text("status");
  return input;
}

Parsed<CircuitInput> readCircuitInput(std::string_view text) {
  // Project files and circuits get the 16 MiB limit.
  auto json = untrustedJson(text, kMaxProjectFileBytes);
  if (auto* error = std::get_if<JsonError>(&json)) return *error;
  return circuitInputFromJson(std::get<Json>(json));
}

std::string importNameFromFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".json";
  if (fileName.size() >= kExtension.size()) {
    auto tail = fileName.substr(fileName.size() - kExtension.size());
    bool matches = true;
    // The last five characters are compared ignoring ASCII case, so "Board.JSON" gives "Board";
    // "a.json.bak" stays whole, and ".json" alone gives an empty name.
    for (std::size_t i = 0; i < tail.size(); ++i) {
      char c = tail[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      matches = matches && c == kExtension[i];
    }
    if (matches) fileName.remove_suffix(kExtension.size());
  }
  return std::string(fileName);
}

}  // namespace vw
