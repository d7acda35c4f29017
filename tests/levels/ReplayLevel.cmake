# Replays one level solution headless and judges it:
#   cmake -DPROGRAM=... -DRESOURCES=... -DLEVEL=World/World_1/level_1_1.tmx
#         -DSCENARIO=....scenario -DSAVE_DIR=... [-DEXTRA_ARGS="--world;3"]
#         [-DOUTCOME=lost] [-DTHREE_STARS=ON] [-DSKIP_WHEN_LOGGED=text]
#         [-DWINDOW=1280x720] -P ReplayLevel.cmake
# WINDOW is the screen's shape in pixels (default 1024x768, 4:3).
# The scenario's own `expect` line decides the exit status of the program, and
# the final JSON state must show OUTCOME (default "won") as well; with
# THREE_STARS the final JSON state must also show the level's action and time
# limits kept (used_actions <= limit_action, time_second <= limit_time).
if(NOT DEFINED OUTCOME)
  set(OUTCOME won)
endif()
if(NOT DEFINED WINDOW)
  set(WINDOW 1024x768)
endif()
foreach(required PROGRAM RESOURCES LEVEL SCENARIO SAVE_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ReplayLevel: ${required} is not set")
  endif()
endforeach()

# A fresh save folder every run: no saved lives, stars or settings carry over.
file(REMOVE_RECURSE "${SAVE_DIR}")
file(MAKE_DIRECTORY "${SAVE_DIR}")

execute_process(
  COMMAND "${PROGRAM}" --headless --window ${WINDOW} --resources "${RESOURCES}" --save-dir "${SAVE_DIR}"
          --level "${LEVEL}" ${EXTRA_ARGS} --script "${SCENARIO}" --json
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${SAVE_DIR}")

# A replay that needs a part of the game not built yet says so on one line,
# which the test's SKIP_REGULAR_EXPRESSION turns into a skip.
if(DEFINED SKIP_WHEN_LOGGED AND errors MATCHES "${SKIP_WHEN_LOGGED}")
  message(STATUS "replay skipped: the game logged '${SKIP_WHEN_LOGGED}'")
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL} at ${WINDOW}: exit status ${status}\n${output}\n${errors}")
endif()

# Every frame the game asks for must be in the pack.
string(REGEX MATCH "Invalid spriteFrameName: [^\n]*" missing "${errors}")
if(missing)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the pack lacks a frame the game asked for: ${missing}")
endif()

# The state is the last line of standard output.
string(STRIP "${output}" output)
string(REGEX REPLACE "^.*\n" "" state "${output}")
string(JSON outcome ERROR_VARIABLE failure GET "${state}" outcome)
if(failure OR NOT outcome STREQUAL OUTCOME)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the final state shows no ${OUTCOME} level: ${state}")
endif()
if(THREE_STARS)
  foreach(field used_actions limit_action time_second limit_time)
    string(JSON ${field} ERROR_VARIABLE failure GET "${state}" level ${field})
    if(failure)
      message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: no level.${field} in the final state: ${state}")
    endif()
  endforeach()
  if(limit_action LESS_EQUAL 0 OR limit_time LESS_EQUAL 0)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the level sets no action or time limit: ${state}")
  endif()
  if(used_actions GREATER limit_action)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: ${used_actions} actions used, the limit is ${limit_action}")
  endif()
  if(time_second GREATER limit_time)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: ${time_second} s played, the limit is ${limit_time} s")
  endif()
  message(STATUS "three stars: ${used_actions}/${limit_action} actions, ${time_second}/${limit_time} s")
endif()
