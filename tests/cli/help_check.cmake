# SPDX-License-Identifier: GPL-3.0-or-later
# voltwright-cli --help, help COMMAND and COMMAND --help answer on standard output with exit 0;
# an unknown option, an unknown command or arguments that do not fit give the usage on
# standard error and exit 2.
function(run expected_rc)
  execute_process(COMMAND ${CLI} ${ARGN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL expected_rc)
    message(FATAL_ERROR "voltwright-cli ${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: expected \"${pattern}\" in\n${text}")
  endif()
endfunction()

run(0 --help)
expect("${out}" "^usage: voltwright-cli " "--help")
expect("${out}" "--now MS" "--help lists the global options")
set(help "${out}")

# Every command the usage lists answers "help COMMAND" and "COMMAND --help" alike.
string(REGEX MATCH "\ncommands:\n.*\n\n" listing "${help}")
string(REGEX MATCHALL "\n  [a-z-]+" names "${listing}")
list(LENGTH names count)
if(count LESS 8)
  message(FATAL_ERROR "expected the commands in --help, found ${count}:\n${help}")
endif()
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  run(0 help ${name})
  expect("${out}" "^usage: voltwright-cli ${name}" "help ${name}")
  set(first "${out}")
  run(0 ${name} --help)
  if(NOT out STREQUAL first)
    message(FATAL_ERROR "${name} --help differs from help ${name}")
  endif()
endforeach()
run(0 help schematic)
expect("${out}" "--svg OUT" "help schematic lists its option")
run(0 -h)
run(0 help)
if(NOT out STREQUAL help)
  message(FATAL_ERROR "help without a command prints the usage")
endif()

run(0 --version)
expect("${out}" "^voltwright-cli [0-9]+\\.[0-9]+\\.[0-9]+\n$" "--version")

# Usage errors: the reason and the usage on standard error, nothing on standard output.
foreach(case "--frobnicate;unknown option --frobnicate;usage: voltwright-cli \\[--now"
             "frobnicate;unknown command \"frobnicate\";usage: voltwright-cli \\[--now"
             "help;nothing;unknown command \"nothing\";usage: voltwright-cli help"
             "schematic;x.json;--frobnicate;unknown option --frobnicate;usage: voltwright-cli schematic"
             "board;wrong arguments;usage: voltwright-cli board ID"
             "simulate;a.json;b.json;wrong arguments;usage: voltwright-cli simulate"
             "schematic;x.json;--svg;wrong arguments;usage: voltwright-cli schematic"
             "--now;soon;board;--now needs;usage: voltwright-cli")
  list(POP_BACK case usage)
  list(POP_BACK case reason)
  run(2 ${case})
  expect("${err}" "${reason}" "voltwright-cli ${case}")
  expect("${err}" "${usage}" "voltwright-cli ${case}")
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "voltwright-cli ${case} wrote to standard output:\n${out}")
  endif()
endforeach()
run(2)
expect("${err}" "usage: voltwright-cli" "no arguments")
