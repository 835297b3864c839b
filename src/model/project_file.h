// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The project record and its file: what "Export" writes and "Import" reads. Also the guarded
// reading of untrusted JSON texts (imported files and stored values) that both rely on.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/circuit.h"
#include "model/circuit_json.h"

namespace vw {

struct Project {
  std::string id;
  std::string name;
  std::string status;  // "Draft" until the first run, then the last verdict
  std::string description;
  CircuitRecord circuit;
  std::int64_t updatedAt = 0;  // ms since the epoch
  std::int64_t createdAt = 0;
  friend bool operator==(const Project&, const Project&) = default;
};

// Parses JSON from outside the program. Texts longer than maxBytes or nested deeper than a
// circuit ever is are refused before parsing, so hostile files cost little and never recurse
// deeply. The error says which of these, or that the text is not valid JSON.
Parsed<Json> untrustedJson(std::string_view text, std::size_t maxBytes);
std::optional<Json> parseUntrustedJson(std::string_view text, std::size_t maxBytes);

// A moment in ms since the epoch, within the range a calendar date can name.
std::optional<std::int64_t> timeFromJson(const Json& value);

// The text without leading and trailing white space (ASCII and Unicode spaces).
std::string trimText(std::string_view text);

// ISO 8601 in UTC with milliseconds, e.g. "2025-01-31T12:00:00.000Z".
std::string isoUtcText(std::int64_t ms);

// The project file: name, id, status, description, circuit, exportedAt; two-space indent.
std::string projectFileText(const Project& project, std::int64_t exportedAt);
std::string projectFileName(std::string_view projectId);  // id + ".json"

// What a file given to the program holds: a project file (its circuit beside its name, id and
// status) or a bare circuit record. The app's import and every command of the command line read
// their circuit through this one reader, so they accept and refuse the same files with the same
// messages.
struct CircuitInput {
  CircuitRecord circuit;
  bool isProject = false;              // the circuit came from a "circuit" member
  std::optional<std::string> name;    // the file's "name" member when it is a non-empty text
  std::optional<std::string> id;      // the file's "id" and "status" members when they are texts
  std::optional<std::string> status;
};
constexpr std::size_t kMaxProjectFileBytes = std::size_t{16} << 20;
Parsed<CircuitInput> circuitInputFromJson(const Json& json);
Parsed<CircuitInput> readCircuitInput(std::string_view text);

// The name an imported project takes from its file: the file name without a final ".json".
std::string importNameFromFileName(std::string_view fileName);

}  // namespace vw
