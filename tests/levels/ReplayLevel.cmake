# Replays one level solution headless and judges it:
#   cmake -DPROGRAM=... -DRESOURCES=... -DLEVEL=World/World_1/level_1_1.tmx
#         -DSCENARIO=....scenario -DSAVE_DIR=... [-DEXTRA_ARGS="--world;3"]
#         [-DOUTCOME=lost] [-DTHREE_STARS=ON] [-DSKIP_WHEN_LOGGED=text]
#         [-DSAVE_SET="life=5;gold=10"] [-DEXPECT_FIELDS="saved.life=4"] [-DTHEN_NEXT=ON|MAP]
#         [-DWINDOW=1280x720] -P ReplayLevel.cmake
# WINDOW is the screen's shape in pixels (default 1024x768, 4:3).
# The scenario's own `expect` line decides the exit status of the program, and
# the final JSON state must show OUTCOME (default "won") as well, with the end
# board to match (result.kind "win" or "gameover"); with THREE_STARS the final
# JSON state must also show the level's action and time limits kept
# (used_actions <= limit_action, time_second <= limit_time) and three stars on
# the board. SAVE_SET writes saved integers before the run; EXPECT_FIELDS
# checks fields of the final state (dotted paths; CMake reads JSON booleans
# as ON / OFF). With THEN_NEXT the solution is played again and its win
# board's next button pressed once the board has scaled in: then the next
# level of the world must be running (ON), or, after a world's last level,
# the world map must show with the world played next opened (MAP).
if(NOT DEFINED OUTCOME)
  set(OUTCOME won)
endif()
if(NOT DEFINED WINDOW)
  set(WINDOW 1024x768)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessRun.cmake)
headless_require(ReplayLevel PROGRAM RESOURCES LEVEL SCENARIO SAVE_DIR)

# A fresh save folder every run: no saved lives, stars or settings carry over,
# only the saved integers the replay starts from.
headless_fresh_save("${PROGRAM}" "${SAVE_DIR}" "${SAVE_SET}")

execute_process(
  COMMAND "${PROGRAM}" --headless --window ${WINDOW} --resources "${RESOURCES}" --save-dir "${SAVE_DIR}"
          --level "${LEVEL}" ${EXTRA_ARGS} --script "${SCENARIO}" --json
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
if(NOT THEN_NEXT)
  file(REMOVE_RECURSE "${SAVE_DIR}")
endif()

# A replay that needs a part of the game not built yet says so on one line,
# which the test's SKIP_REGULAR_EXPRESSION turns into a skip.
if(DEFINED SKIP_WHEN_LOGGED AND errors MATCHES "${SKIP_WHEN_LOGGED}")
  message(STATUS "replay skipped: the game logged '${SKIP_WHEN_LOGGED}'")
  return()
endif()

if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL} at ${WINDOW}: exit status ${status}\n${output}\n${errors}")
endif()

headless_require_frames("${errors}" "${SCENARIO} on ${LEVEL}")
headless_final_state("${output}" state)
string(JSON outcome ERROR_VARIABLE failure GET "${state}" outcome)
if(failure OR NOT outcome STREQUAL OUTCOME)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the final state shows no ${OUTCOME} level: ${state}")
endif()
# The board over the finished level.
if(OUTCOME STREQUAL "won" OR OUTCOME STREQUAL "lost")
  set(board_kind win)
  if(OUTCOME STREQUAL "lost")
    set(board_kind gameover)
  endif()
  string(JSON kind ERROR_VARIABLE failure GET "${state}" result kind)
  if(failure OR NOT kind STREQUAL board_kind)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: no ${board_kind} board in the final state: ${state}")
  endif()
endif()

headless_check_fields("${state}" "${EXPECT_FIELDS}" "${SCENARIO} on ${LEVEL}" "${errors}")

if(THREE_STARS)
  string(JSON stars ERROR_VARIABLE failure GET "${state}" result stars)
  if(failure OR NOT stars EQUAL 3)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the board shows ${stars} stars, not 3: ${state}")
  endif()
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

if(THEN_NEXT)
  # The board shows from frame `won_at`; it has scaled in a second later.
  string(JSON won_at GET "${state}" frame)
  string(JSON won_level GET "${state}" level level)
  string(JSON won_world GET "${state}" level world)
  math(EXPR press_at "${won_at} + 80")
  math(EXPR stop_at "${won_at} + 120")
  math(EXPR next_level "${won_level} + 1")
  file(STRINGS "${SCENARIO}" lines)
  set(next_scenario "")
  foreach(line ${lines})
    if(NOT line MATCHES "^[ \t]*expect")
      string(APPEND next_scenario "${line}\n")
    endif()
  endforeach()
  # Opening level 5, 10 or 15 brings the reward popup over the board: it is
  # collected first, as a player must before the board answers again.
  math(EXPR reward_step "${next_level} % 5")
  if(reward_step EQUAL 0 AND NOT won_world EQUAL 0)
    string(APPEND next_scenario "at ${press_at} tap-node Reward_2000_Gold.png\n")
    math(EXPR press_at "${press_at} + 20")
    math(EXPR stop_at "${stop_at} + 20")
  endif()
  string(APPEND next_scenario "at ${press_at} tap-node UI_Next.png\n")
  if(NOT THEN_NEXT STREQUAL "MAP")
    string(APPEND next_scenario "expect running\n")
  endif()
  set(next_file "${SAVE_DIR}.next.scenario")
  file(WRITE "${next_file}" "${next_scenario}")
  headless_fresh_save("${PROGRAM}" "${SAVE_DIR}" "${SAVE_SET}")
  execute_process(
    COMMAND "${PROGRAM}" --headless --window ${WINDOW} --resources "${RESOURCES}" --save-dir "${SAVE_DIR}"
            --level "${LEVEL}" ${EXTRA_ARGS} --script "${next_file}" --frames ${stop_at} --json
    RESULT_VARIABLE status
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  file(REMOVE_RECURSE "${SAVE_DIR}")
  file(REMOVE "${next_file}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "next after ${SCENARIO} on ${LEVEL}: exit status ${status}\n${output}\n${errors}")
  endif()
  headless_final_state("${output}" state)
  string(JSON scene GET "${state}" scene)
  if(THEN_NEXT STREQUAL "MAP")
    # Worlds are played 3, 2, 1: the last level of world 3 opens world 2.
    math(EXPR following_world "${won_world} - 1")
    string(JSON opened ERROR_VARIABLE failure GET "${state}" saved level_data_world_${following_world})
    if(NOT scene STREQUAL "BramblewayMap" OR failure OR opened LESS 1)
      message(FATAL_ERROR "next after ${SCENARIO} on ${LEVEL}: not on the map with world ${following_world} open: ${state}")
    endif()
    message(STATUS "next: from the last level of world ${won_world} to the map, world ${following_world} open")
    return()
  endif()
  string(JSON world ERROR_VARIABLE failure GET "${state}" level world)
  string(JSON level ERROR_VARIABLE failure2 GET "${state}" level level)
  string(JSON result ERROR_VARIABLE no_board GET "${state}" result)
  if(NOT scene STREQUAL "HelloWorld" OR failure OR failure2 OR NOT world EQUAL won_world
     OR NOT level EQUAL next_level OR NOT no_board)
    message(FATAL_ERROR "next after ${SCENARIO} on ${LEVEL}: not in level ${next_level} of world ${won_world}: ${state}")
  endif()
  message(STATUS "next: from level ${won_level} to level ${level} of world ${world}")
endif()
