# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli sketch: state and pin events of a sketch read from a file or standard input.
set(sketch "${WORK}/default.ino")
file(WRITE "${sketch}" "#include <LiquidCrystal.h>\r\n// RS, E, D4, D5, D6, D7\r\n"
     "LiquidCrystal lcd(12, 11, 5, 4, 3, 2);\r\n"
     "void setup() {\r\n  lcd.begin(16, 2);\r\n  lcd.print(\"Hello, world!\");\r\n}\r\n"
     "void loop() {\r\n}\r\n")
execute_process(COMMAND ${CLI} sketch ${sketch} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sketch FILE failed: ${rc}")
endif()
string(JSON running GET "${out}" state running)
string(JSON rs GET "${out}" state lcdPins rs)
string(JSON row0 GET "${out}" state lcdSoftLines 0)
string(JSON events LENGTH "${out}" pinEvents)
string(JSON firstPin GET "${out}" pinEvents 0 pin)
if(NOT running STREQUAL "ON" OR NOT rs STREQUAL "d12" OR NOT row0 STREQUAL "Hello, world!   "
   OR NOT events EQUAL 245 OR NOT firstPin STREQUAL "d5")
  message(FATAL_ERROR "unexpected default sketch run: ${running} ${rs} '${row0}' ${events}")
endif()
if(NOT out MATCHES "^{\n  \"state\": {\n    \"powered\": true,")
  message(FATAL_ERROR "output must be two-space indented state then pinEvents: ${out}")
endif()

file(WRITE "${WORK}/blink.ino" "void loop() { digitalWrite(13, HIGH); digitalWrite(13, LOW); }")
execute_process(COMMAND ${CLI} sketch - INPUT_FILE "${WORK}/blink.ino"
                OUTPUT_VARIABLE out RESULT_VARIABLE rc)
string(JSON events LENGTH "${out}" pinEvents)
string(JSON last GET "${out}" pinEvents 1 value)
string(JSON d13 GET "${out}" state digital d13)
if(NOT rc EQUAL 0 OR NOT events EQUAL 2 OR NOT last EQUAL 0 OR NOT d13 EQUAL 0)
  message(FATAL_ERROR "sketch - (standard input) failed: ${rc} ${out}")
endif()

execute_process(COMMAND ${CLI} sketch "${WORK}/missing.ino" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "cannot read")
  message(FATAL_ERROR "a missing file must fail with a message: ${rc} ${err}")
endif()
