// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests that build sketches need Debian's AVR toolchain; the setup installs it, so only a
// machine set up by hand can lack it, and then the test says why it did not run.

#include <gtest/gtest.h>

#include "firmware/toolchain.h"

#define SKIP_WITHOUT_AVR_TOOLCHAIN()    \
  if (!::vw::firmware::findToolchain()) \
  GTEST_SKIP() << "the AVR toolchain (gcc-avr, avr-libc, arduino-core-avr) is not installed"
