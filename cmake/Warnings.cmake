# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings on for every target of ours; third-party headers come in as system includes.
function(voltwright_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Wunused
                         -Woverloaded-virtual -Wimplicit-fallthrough)
endfunction()

# A Qt-free module: plain C++20, linking no Qt library. The check below keeps it that way.
function(voltwright_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  voltwright_warnings(${name})
endfunction()

function(voltwright_assert_qt_free name)
  get_target_property(libs ${name} LINK_LIBRARIES)
  if(libs)
    foreach(lib IN LISTS libs)
      if(lib MATCHES "^Qt")
        message(FATAL_ERROR "${name} is a Qt-free module but links ${lib}")
      endif()
    endforeach()
  endif()
endfunction()
