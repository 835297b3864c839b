# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli lint: the breadboard checks as JSON, exit 0 whatever they find; the mend it
# offers is an action the "actions" command takes.
execute_process(COMMAND ${CLI} lint ${EXAMPLES}/led-blink.json
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
string(JSON count LENGTH "${out}" findings)
string(JSON code GET "${out}" findings 0 code)
string(JSON severity GET "${out}" findings 0 severity)
string(JSON action GET "${out}" findings 0 fix 0 action)
if(NOT rc EQUAL 0 OR NOT count EQUAL 2 OR NOT code STREQUAL "idle-wire"
   OR NOT severity STREQUAL "info" OR NOT action STREQUAL "deleteItem")
  message(FATAL_ERROR "led-blink: ${rc} ${err} ${out}")
endif()

# An LED the wrong way round behind a resistor: reversed, mended by turning it round.
set(circuit [[{"psuPositive": "tp1", "psuNegative": "tn1",
  "parts": [{"id": "r1", "kind": "resistor", "pins": {"a": "C8", "b": "C10"}, "props": {}},
            {"id": "d1", "kind": "led", "pins": {"a": "F10", "k": "E10"}, "props": {}}],
  "wires": [{"id": "w1", "a": "tp3", "b": "A8", "color": "red"},
            {"id": "w2", "a": "J10", "b": "tn3", "color": "black"}]}]])
file(WRITE "${WORK}/lint_input.json" "${circuit}")
execute_process(COMMAND ${CLI} lint ${WORK}/lint_input.json
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
string(JSON code GET "${out}" findings 0 code)
string(JSON fix GET "${out}" findings 0 fix)
string(JSON part GET "${out}" findings 0 parts 0)
if(NOT rc EQUAL 0 OR NOT code STREQUAL "reversed" OR NOT part STREQUAL "d1")
  message(FATAL_ERROR "reversed: ${rc} ${err} ${out}")
endif()
file(WRITE "${WORK}/lint_actions.json" "{\"circuit\": ${circuit}, \"steps\": ${fix}}")
execute_process(COMMAND ${CLI} actions ${WORK}/lint_actions.json
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
string(JSON anode GET "${out}" state parts 1 pins a)
string(JSON history GET "${out}" state historySize)
if(NOT rc EQUAL 0 OR NOT anode STREQUAL "E10" OR NOT history EQUAL 1)
  message(FATAL_ERROR "mend: ${rc} ${err} ${out}")
endif()

# Malformed input: one line on standard error and a failing exit.
file(WRITE "${WORK}/lint_bad.json" "{\"parts\": 3")
execute_process(COMMAND ${CLI} lint ${WORK}/lint_bad.json
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines lineCount)
if(rc EQUAL 0 OR NOT lineCount EQUAL 1 OR NOT out STREQUAL "")
  message(FATAL_ERROR "malformed: ${rc} '${out}' '${err}'")
endif()
