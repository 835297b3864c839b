// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small decisions of the Circuit Lab page that need no toolkit: the project title and
// whether the device counts as a phone or tablet.

#include <optional>
#include <string>
#include <string_view>

namespace vw {

// The title for a route id: "Untitled Project" without an id or for "new"; else the
// project's name; else the id with "-" as blanks and each word capitalised.
std::string labTitle(std::string_view routeId, const std::optional<std::string>& projectName);

// The project id with hyphens as blanks and the first letter of every word in upper case.
std::string titleFromId(std::string_view id);

// Mobile when the platform names a phone or tablet, or a coarse pointer drives a narrow window.
bool isMobileDevice(std::string_view platformIdentification, bool coarsePointer, int windowWidth);

}  // namespace vw
