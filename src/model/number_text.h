// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers as people read them in labels and fields: the shortest digits that read back as the
// same value, in plain decimals from 1e-6 up to 1e21 and in exponent form ("1e-7") outside.

#include <string>

namespace vw {

std::string numberText(double value);

}  // namespace vw
