# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli check: run the circuit, judge it and print the results report.
set(input "${WORK}/check_input.json")
file(WRITE "${input}" [[
{"name": "Indicator", "id": "my-indicator", "status": "Draft", "description": "",
 "circuit": {"psuPositive": "tp10", "psuNegative": "tn10",
  "parts": [{"id": "r1", "kind": "resistor", "pins": {"a": "E10", "b": "E15"}, "props": {}},
            {"id": "led1", "kind": "led", "pins": {"a": "E15", "k": "F15"}, "props": {}}],
  "wires": [{"id": "w1", "a": "tp10", "b": "A10", "color": "red"},
            {"id": "w2", "a": "J15", "b": "tn10", "color": "black"}]},
 "exportedAt": "2025-01-31T12:00:00.000Z"}
]])
execute_process(COMMAND ${CLI} --now 0 check ${input} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(JSON status GET "${out}" status)
string(JSON title GET "${out}" report title)
string(JSON on GET "${out}" report leds led1 on)
string(JSON at GET "${out}" report generatedAt)
if(NOT rc EQUAL 0 OR NOT status STREQUAL "Pass" OR NOT title STREQUAL "Indicator" OR NOT on
   OR NOT at STREQUAL "1970-01-01T00:00:00.000Z")
  message(FATAL_ERROR "indicator: ${rc} ${status} ${title} ${on} ${at}")
endif()

# A bare circuit record whose clips are joined by a wire: failed.
file(WRITE "${input}" [[{"wires": [{"id": "w", "a": "tp1", "b": "tn1", "color": "red"}]}]])
execute_process(COMMAND ${CLI} check ${input} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(JSON status GET "${out}" status)
string(JSON notes GET "${out}" notes)
string(JSON id GET "${out}" report projectId)
if(NOT rc EQUAL 0 OR NOT status STREQUAL "Failed" OR NOT notes STREQUAL "Short circuit detected"
   OR NOT id STREQUAL "unknown")
  message(FATAL_ERROR "short circuit: ${rc} ${status} ${notes} ${id}")
endif()
