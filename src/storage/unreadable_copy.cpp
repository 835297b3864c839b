// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/unreadable_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace vw {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "workspace-unreadable-";
constexpr std::string_view kSuffix = ".json";
constexpr int kNameAttempts = 1000;

bool holdsExactly(const fs::path& file, std::string_view text) {
  std::error_code error;
  if (fs::file_size(file, error) != text.size() || error) return false;
  std::ifstream in(file, std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return content == text;
}

std::optional<fs::path> existingCopy(const fs::path& folder, std::string_view text) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(kPrefix) && name.ends_with(kSuffix) && holdsExactly(entry.path(), text))
      return entry.path();
  }
  return std::nullopt;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<fs::path> keepUnreadableWorkspace(const fs::path& folder, std::string_view text,
                                                std::int64_t ms) {
  if (auto kept = existingCopy(folder, text)) return kept;

  std::string temporary = (folder / ".workspace-unreadable-XXXXXX").string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return std::nullopt;
  const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
  ::close(fd);
  std::optional<fs::path> kept;
  if (written) {
    // link() fails on an existing name, so no other file is ever replaced.
    for (int attempt = 0; attempt < kNameAttempts && !kept; ++attempt) {
      fs::path name = folder / (std::string(kPrefix) + std::to_string(ms + attempt) +
                                std::string(kSuffix));
      if (::link(temporary.c_str(), name.c_str()) == 0)
        kept = std::move(name);
      else if (errno != EEXIST)
        break;
    }
  }
  ::unlink(temporary.c_str());
  if (kept) syncFolder(folder);
  return kept;
}

}  // namespace vw
