// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The product's identity as fixed when it was built.

#include <string_view>

namespace vw::about {

inline constexpr std::string_view kProductName = "Voltwright";
inline constexpr std::string_view kLicenceName = "GNU General Public License, version 3 or later";

std::string_view productVersion();
// The day of the build, "YYYY-MM-DD" in UTC (from SOURCE_DATE_EPOCH when that is set).
std::string_view buildDate();

}  // namespace vw::about
