# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli schematic: the layout of the dc-motor sample as JSON, and its drawing as SVG.
set(input "${WORK}/schematic_input.json")
set(svg "${WORK}/schematic_output.svg")
file(WRITE "${input}" [[
{"psuVoltage": 5, "psuPositive": "tp10", "psuNegative": "tn25", "powerOn": false,
 "parts": [
  {"id": "motor", "kind": "motor", "pins": {"a": "F10", "b": "F18"}, "props": {"label": "Motor"}},
  {"id": "scr", "kind": "thyristor", "pins": {"k": "F28", "a": "F18", "g": "F22"}, "props": {}},
  {"id": "r", "kind": "resistor", "pins": {"a": "C10", "b": "C16"}, "props": {"resistance": 1000}},
  {"id": "btn", "kind": "button", "pins": {"a": "C16", "b": "C22"}, "props": {"closed": true}}],
 "wires": [
  {"id": "w1", "a": "tp10", "b": "J10", "color": "red"},
  {"id": "w2", "a": "J10", "b": "F10", "color": "red"},
  {"id": "w3", "a": "F28", "b": "J28", "color": "black"},
  {"id": "w4", "a": "J28", "b": "tn25", "color": "black"},
  {"id": "w5", "a": "tp10", "b": "A10", "color": "red"},
  {"id": "w6", "a": "A10", "b": "C10", "color": "red"},
  {"id": "w7", "a": "C22", "b": "E22", "color": "yellow"},
  {"id": "w8", "a": "E22", "b": "F22", "color": "yellow"}]}
]])
file(REMOVE "${svg}")
execute_process(COMMAND ${CLI} schematic ${input} --svg ${svg} OUTPUT_VARIABLE out
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "schematic failed: ${rc}")
endif()
string(JSON positive GET "${out}" positiveNet)
string(JSON first GET "${out}" mainPath 0 partId)
string(JSON exit GET "${out}" mainPath 0 exitNet)
string(JSON gateX GET "${out}" anchors B22 0)
string(JSON gateY GET "${out}" anchors B22 1)
string(JSON ref GET "${out}" placed 2 ref)
string(JSON role GET "${out}" placed 2 role)
string(JSON pinX GET "${out}" placed 2 pins a 0)
string(JSON order GET "${out}" placed 3 pinOrder 0)
string(JSON groundY GET "${out}" extent groundY)
string(JSON hole GET "${out}" nets 0 pins 0 hole)
string(JSON firstWire GET "${out}" wires 0 index)
string(JSON members LENGTH "${out}")
set(got "${positive} ${first} ${exit} ${gateX},${gateY} ${ref} ${role} ${pinX} ${order}")
string(APPEND got " ${groundY} ${hole} ${firstWire} ${members}")
if(NOT got STREQUAL "T10 motor B18 450,233 R1 gate 347 a 321 F10 0 9")
  message(FATAL_ERROR "layout: ${got}")
endif()

# The drawing shows the live states of a powered run: the button is closed, so the thyristor
# conducts and the motor runs, whatever the input's power switch said.
file(READ "${svg}" drawing)
foreach(expected "<svg xmlns=\"http://www.w3.org/2000/svg\"" "data-part-id=\"scr\""
                 "fill=\"rgb(14,165,233)\" fill-opacity=\"0.25\"" ">M1</text>" ">5.0V</text>")
  string(FIND "${drawing}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "svg lacks ${expected}")
  endif()
endforeach()

# Usage errors end with one line and a non-zero exit.
execute_process(COMMAND ${CLI} schematic ${input} --svg RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "usage")
  message(FATAL_ERROR "missing --svg path accepted: ${rc} ${err}")
endif()
