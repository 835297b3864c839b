// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A copy of a stored workspace that could not be read in full, kept in the data folder as
// workspace-unreadable-<ms>.json before anything overwrites the stored value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vw {

// Writes `text` atomically (a temporary file, flushed to disk, then linked in under its name)
// as workspace-unreadable-<ms>.json in `folder`, never over an existing file: a taken name moves
// on to the next millisecond. A file there that already holds exactly this text is the copy,
// so starting again without a change does not pile up copies. Nothing when it cannot be kept.
std::optional<std::filesystem::path> keepUnreadableWorkspace(const std::filesystem::path& folder,
                                                             std::string_view text,
                                                             std::int64_t ms);

}  // namespace vw
