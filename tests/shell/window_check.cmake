# SPDX-License-Identifier: GPL-3.0-or-later
# Under a display the program paints its dark first page into a 1440 x 900 PNG; on a display
# without OpenGL the lab shows its 2D view; with no display at all it fails with one line on
# standard error and a non-zero exit.
set(png "${OUT}/first-page.png")
file(REMOVE "${png}")
execute_process(COMMAND ${APP} --screenshot ${png} --data-dir ${OUT}/data
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT EXISTS "${png}")
  message(FATAL_ERROR "screenshot failed (${rc}): ${err}")
endif()
# PNG header: width and height are big-endian words at bytes 16 and 20.
file(READ "${png}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 8 width)
string(SUBSTRING "${header}" 40 8 height)
if(NOT width STREQUAL "000005a0" OR NOT height STREQUAL "00000384")
  message(FATAL_ERROR "expected 1440 x 900, got 0x${width} x 0x${height}")
endif()

# A display without OpenGL: the pages work and the lab falls back to its 2D view.
set(lab "${OUT}/lab-without-opengl.png")
file(REMOVE "${lab}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_XCB_GL_INTEGRATION=none
  ${APP} --route /editor/led-blink --screenshot ${lab} --data-dir ${OUT}/data-no-gl
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT EXISTS "${lab}"
   OR NOT err MATCHES "the OpenGL context could not be created")
  message(FATAL_ERROR "the lab without OpenGL (${rc}): ${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
  QT_QPA_PLATFORM=xcb ${APP} --data-dir ${OUT}/data
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(rc EQUAL 0 OR NOT err MATCHES "error while running Voltwright")
  message(FATAL_ERROR "without a display the program must fail cleanly: ${rc} ${err}")
endif()

execute_process(COMMAND ${APP} --version OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Voltwright 1.0.0")
  message(FATAL_ERROR "--version: ${rc} ${out}")
endif()

# --help prints every option on standard output; an unknown option prints the usage on
# standard error and exits 2.
execute_process(COMMAND ${APP} --help OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: voltwright " OR NOT out MATCHES "--data-dir DIR")
  message(FATAL_ERROR "--help: ${rc} ${out} ${err}")
endif()
execute_process(COMMAND ${APP} --frobnicate OUTPUT_VARIABLE out ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err MATCHES "unknown option --frobnicate\nusage: voltwright "
   OR NOT out STREQUAL "")
  message(FATAL_ERROR "an unknown option: ${rc} ${out} ${err}")
endif()
