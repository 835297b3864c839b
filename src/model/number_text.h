// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as people read and type them in labels and fields. Every field and reader of a typed
// number goes through here.

#include <optional>
#include <string>
#include <string_view>

namespace vw {

// The shortest digits that read back as the same value, in plain decimals from 1e-6 up to 1e21
// and in exponent form ("1e-7") outside.
std::string numberText(double value);

// A whole text that is one finite number in decimal or exponent form ("0.5", "2e-3");
// none for anything else.
std::optional<double> parseFiniteNumber(std::string_view text);

// A quantity with an SI prefix and at most three significant digits: "4.7 ms", "120 µA",
// "5 V", "0 s".
std::string engineeringText(double value, std::string_view unit);

// The number a typed text holds: parseFiniteNumber of the text with the blanks around it
// trimmed ("+5", " 4.7e3 ").
std::optional<double> parseNumberText(std::string_view text);

// A whole number with its thousands grouped by commas: "32,256", "-1,000", "512".
std::string groupedWholeNumber(long long value);

}  // namespace vw
