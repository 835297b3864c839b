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
// deeply.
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

// What an imported file holds: a project file's circuit (and its name), or a bare circuit record.
struct ProjectFileContent {
  CircuitRecord circuit;
  std::optional<std::string> name;  // the file's "name" member when it is a non-empty text
};
constexpr std::size_t kMaxProjectFileBytes = std::size_t{16} << 20;
std::optional<ProjectFileContent> readProjectFile(std::string_view text);

// The name an imported project takes from its file: the file name without a final ".json".
std::string importNameFromFileName(std::string_view fileName);

}  // namespace vw
