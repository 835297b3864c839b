# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli board: JSON of the preset, geometry and holes; unknown ids give the default.
execute_process(COMMAND ${CLI} board full-1660 OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "board full-1660 failed: ${rc}")
endif()
string(JSON count LENGTH "${out}" holes)
string(JSON first GET "${out}" holes 0 name)
string(JSON tag GET "${out}" holes 19 strip 0)
if(NOT count EQUAL 1660 OR NOT first STREQUAL "A1" OR NOT tag STREQUAL "B2")
  message(FATAL_ERROR "unexpected holes: ${count} ${first} ${tag}")
endif()

execute_process(COMMAND ${CLI} --now 5 board whatever OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(JSON id GET "${out}" preset id)
string(JSON x GET "${out}" holes 0 x)
if(NOT rc EQUAL 0 OR NOT id STREQUAL "standard-830" OR NOT x MATCHES "^-6\\.2")
  message(FATAL_ERROR "unknown id should give standard-830: ${rc} ${id} ${x}")
endif()

execute_process(COMMAND ${CLI} frobnicate RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "unknown command")
  message(FATAL_ERROR "an unknown command must fail with a message: ${rc} ${err}")
endif()
