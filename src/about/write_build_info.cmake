# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the build's version and day into OUT, touching the file only when they change, so
# another build on the same day compiles and links nothing again. The day honours
# SOURCE_DATE_EPOCH, which makes package builds reproducible.
string(TIMESTAMP day "%Y-%m-%d" UTC)
set(text "// SPDX-License-Identifier: GPL-3.0-or-later
// Written by write_build_info.cmake at build time.
#include \"about/build_info.h\"

namespace vw::about {

std::string_view productVersion() { return \"${VERSION}\"; }
std::string_view buildDate() { return \"${day}\"; }

}  // namespace vw::about
")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
