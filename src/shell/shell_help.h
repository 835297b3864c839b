// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop program's options, as one table: --help prints it, the manual page is written
// from it, and the option reader refuses any option it does not list.

#include "about/program_help.h"

namespace vw::shell {

const about::ProgramHelp& shellProgramHelp();

}  // namespace vw::shell
