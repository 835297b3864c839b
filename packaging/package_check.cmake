# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder, unpacks it into a scratch root without root
# rights and checks what a user gets: the programs run from there, the dependencies were
# computed, and the manual pages, desktop entry, icons and valid AppStream metadata are in it.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND ${CPACK} -G DEB --config "${BUILD}/CPackConfig.cmake" -B "${WORK}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs "${WORK}/voltwright_*.deb")
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB failed (${rc}, ${count} packages):\n${out}${err}")
endif()

set(root "${WORK}/root")
execute_process(COMMAND dpkg-deb -x ${debs} "${root}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x: ${err}")
endif()

execute_process(COMMAND "${root}/usr/bin/voltwright-cli" --version
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^voltwright-cli ${VERSION}\n$")
  message(FATAL_ERROR "the packaged voltwright-cli --version: ${rc} ${out}${err}")
endif()
execute_process(COMMAND "${root}/usr/bin/voltwright-cli" check "${EXAMPLES}/battery.json"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"status\"")
  message(FATAL_ERROR "the packaged voltwright-cli check: ${rc} ${err}")
endif()
execute_process(COMMAND "${root}/usr/bin/voltwright" --version
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Voltwright ${VERSION}")
  message(FATAL_ERROR "the packaged voltwright --version: ${rc} ${out}${err}")
endif()

# Dependencies come from the libraries the binaries link (dpkg-shlibdeps), not from a list.
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
foreach(library libc6 libstdc\\+\\+6 libqt6widgets6 libqt6svg6 libsqlite3-0 libqt6webenginewidgets6)
  if(NOT depends MATCHES "(^|, )${library} \\(>= ")
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

# Sketches build with the AVR toolchain, which the program runs but does not need to start.
execute_process(COMMAND dpkg-deb -f ${debs} Recommends OUTPUT_VARIABLE recommends
  OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(package gcc-avr avr-libc arduino-core-avr arduino-ctags)
  if(NOT recommends MATCHES "(^|, )${package}(,|$)")
    message(FATAL_ERROR "Recommends lacks ${package}: ${recommends}")
  endif()
endforeach()

foreach(path
    usr/share/man/man1/voltwright.1.gz
    usr/share/man/man1/voltwright-cli.1.gz
    usr/share/applications/voltwright.desktop
    usr/share/icons/hicolor/256x256/apps/rava.voltwright.desktop.png
    usr/share/icons/hicolor/scalable/apps/rava.voltwright.desktop.svg
    usr/share/metainfo/rava.voltwright.desktop.metainfo.xml
    usr/share/doc/voltwright/copyright
    usr/share/doc/voltwright/THIRD-PARTY.md
    usr/share/voltwright/libraries/LiquidCrystal/LiquidCrystal.h
    usr/share/voltwright/libraries/Adafruit_SSD1306/Adafruit_SSD1306.h
    usr/share/voltwright/libraries/Adafruit_GFX/Adafruit_GFX.h
    usr/share/voltwright/libraries/U8g2/U8g2lib.h
    usr/share/voltwright/libraries/Servo/Servo.h)
  if(NOT EXISTS "${root}/${path}")
    message(FATAL_ERROR "the package lacks /${path}")
  endif()
endforeach()

# The document viewer is a library of its own, where the program looks for it.
file(GLOB_RECURSE viewer "${root}/usr/lib/voltwright-service-view.so")
if(NOT viewer MATCHES "/usr/lib/([^/]+/)?voltwright/voltwright-service-view\\.so$")
  message(FATAL_ERROR "the package lacks the document viewer library: ${viewer}")
endif()

# The manual pages say what --help says.
execute_process(COMMAND gzip -dc "${root}/usr/share/man/man1/voltwright-cli.1.gz"
  OUTPUT_VARIABLE page)
if(NOT page MATCHES "\\.SH COMMANDS" OR NOT page MATCHES "\\\\fBschematic\\\\fR")
  message(FATAL_ERROR "voltwright-cli.1 lacks its commands:\n${page}")
endif()

# scripts/setup.sh installs both checkers.
if(NOT APPSTREAMCLI OR NOT DESKTOP_FILE_VALIDATE)
  message(FATAL_ERROR "appstreamcli or desktop-file-validate is missing: run scripts/setup.sh")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net
  "${root}/usr/share/metainfo/rava.voltwright.desktop.metainfo.xml"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate: ${out}${err}")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} "${root}/usr/share/applications/voltwright.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()
