# Plays one journey headless from launch (no --level) and judges the final
# JSON state:
#   cmake -DPROGRAM=... -DRESOURCES=... -DSCENARIO=....scenario -DSAVE_DIR=...
#         [-DSAVED="life=0;gold=5"] [-DCHECKS="scene=World_1;saved.life=1"]
#         [-DFRAMES=N] -P Journey.cmake
# SAVED values are written into the fresh save folder first (as `brambleway
# save set` does); each CHECKS entry names a field of the final state by its
# dotted path and the value it must have.
foreach(required PROGRAM RESOURCES SCENARIO SAVE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Journey: ${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${SAVE_DIR}")
file(MAKE_DIRECTORY "${SAVE_DIR}")
foreach(entry ${SAVED})
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 key)
  list(GET pair 1 value)
  execute_process(COMMAND "${PROGRAM}" save --save-dir "${SAVE_DIR}" set ${key} ${value}
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "save set ${key} ${value}: exit status ${status}\n${errors}")
  endif()
endforeach()

set(frames)
if(DEFINED FRAMES)
  set(frames --frames ${FRAMES})
endif()
# A fixed clock, so that lives and countdowns read the same in every run.
execute_process(
  COMMAND "${PROGRAM}" --headless --window 1024x768 --resources "${RESOURCES}" --save-dir "${SAVE_DIR}"
          --clock 1800000000 --script "${SCENARIO}" --json ${frames}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${SAVE_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO}: exit status ${status}\n${output}\n${errors}")
endif()
string(REGEX MATCH "Invalid spriteFrameName: [^\n]*" missing "${errors}")
if(missing)
  message(FATAL_ERROR "${SCENARIO}: the pack lacks a frame the game asked for: ${missing}")
endif()
string(REGEX MATCH "not run, the run ended[^\n]*" unreached "${errors}")
if(unreached)
  message(FATAL_ERROR "${SCENARIO}: a line was never reached: ${unreached}\n${errors}")
endif()

string(STRIP "${output}" output)
string(REGEX REPLACE "^.*\n" "" state "${output}")
foreach(check ${CHECKS})
  string(REPLACE "=" ";" pair "${check}")
  list(GET pair 0 path)
  list(GET pair 1 wanted)
  string(REPLACE "." ";" keys "${path}")
  string(JSON value ERROR_VARIABLE failure GET "${state}" ${keys})
  if(failure OR NOT value STREQUAL wanted)
    message(FATAL_ERROR "${SCENARIO}: ${path} is '${value}', expected '${wanted}'\nstate: ${state}\n${errors}")
  endif()
endforeach()
message(STATUS "${SCENARIO}: ${state}")
