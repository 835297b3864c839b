# SPDX-License-Identifier: GPL-3.0-or-later
# The shipped example projects load, run and get the verdicts a person expects of them.
set(expected "battery=Pass" "dc-motor=Pass" "led-blink=Warning" "rc-lpf=Warning")
foreach(pair IN LISTS expected)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 name)
  list(GET parts 1 status)
  execute_process(COMMAND ${CLI} check ${EXAMPLES}/${name}.json
    OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check ${name}: ${rc} ${err}")
  endif()
  string(JSON got GET "${out}" status)
  string(JSON title GET "${out}" report title)
  if(NOT got STREQUAL status)
    message(FATAL_ERROR "${name}: expected ${status}, got ${got}")
  endif()
  message(STATUS "${name}: ${got} (${title})")
endforeach()
