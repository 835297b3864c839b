# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli actions: steps drive the editor store; the final state and result are printed.
set(input "${WORK}/actions_input.json")
file(WRITE "${input}" [[
{"steps": [
  {"action": "placePartAt", "args": ["resistor", "E10"]},
  {"action": "setSelectedResistance", "args": [220]},
  {"action": "setTool", "args": ["wire"]},
  {"action": "clickHole", "args": ["tp10"]}, {"action": "clickHole", "args": ["A10"]},
  {"action": "clickHole", "args": ["A13"]}, {"action": "clickHole", "args": ["tn13"]},
  {"action": "setBoard", "args": ["full-1660"], "confirm": false},
  {"action": "setTool", "args": ["select"]},
  {"action": "clickHole", "args": ["E10"]}
]}
]])
execute_process(COMMAND ${CLI} --now 1000 actions ${input} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "actions failed: ${rc}")
endif()
string(JSON board GET "${out}" state boardId)
string(JSON pinB GET "${out}" state parts 0 pins b)
string(JSON history GET "${out}" state historySize)
string(JSON wires LENGTH "${out}" state wires)
string(JSON probe GET "${out}" state probeHole)
string(JSON current GET "${out}" sim currents "resistor_rs_1")
if(NOT board STREQUAL "standard-830" OR NOT pinB STREQUAL "E13" OR NOT history EQUAL 4
   OR NOT wires EQUAL 8 OR NOT probe STREQUAL "E10" OR NOT current MATCHES "^0\\.0227")
  message(FATAL_ERROR "unexpected state: ${board} ${pinB} ${history} ${wires} ${probe} ${current}")
endif()

# A confirmed board change clears everything and cannot be undone.
file(WRITE "${input}" [[
{"circuit": {"parts": [{"id": "r1", "kind": "resistor", "pins": {"a": "E1", "b": "E4"}, "props": {}}]},
 "steps": [{"action": "setBoard", "args": ["full-1660"]}, {"action": "undo"}]}
]])
execute_process(COMMAND ${CLI} actions ${input} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(JSON board GET "${out}" state boardId)
string(JSON parts LENGTH "${out}" state parts)
string(JSON power GET "${out}" state powerOn)
if(NOT rc EQUAL 0 OR NOT board STREQUAL "full-1660" OR NOT parts EQUAL 0 OR power)
  message(FATAL_ERROR "board change: ${rc} ${board} ${parts} ${power}")
endif()

foreach(bad [[{"steps": [{"action": "frobnicate"}]}]]
            [[{"steps": [{"action": "placePartAt", "args": ["resistor"]}]}]]
            [[{"steps": [{"action": "setVoltage", "args": ["high"]}]}]])
  file(WRITE "${input}" "${bad}")
  execute_process(COMMAND ${CLI} actions ${input} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "step 1: ")
    message(FATAL_ERROR "a bad step must fail with one line: ${rc} ${err}")
  endif()
endforeach()
