# The shipped levels' suite: every solution in tests/levels is replayed by the
# built `brambleway` on the built asset pack and must win; the three-star one
# of each level (<level>.3star.scenario, or the plain <level>.scenario when the
# level has no separate one) must also keep the level's action and time
# limits. Levels whose hero dies within seconds when left alone also replay
# tests/levels/idle.scenario and must be lost; the others, whose hero would
# walk to and fro for the whole ten minutes, must still be running after 40 s
# (beyond their time limits). Every plain solution must also win on another
# of the screen shapes players bring (5:4, 16:9, 19.5:9; the runs above are
# 4:3), since scenarios place icons at map points. The level checker runs
# over every shipped map.
if(NOT TARGET brambleway OR NOT TARGET asset_pack)
  return()
endif()

set(LEVEL_SOLUTIONS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/levels)
set(LEVEL_PACK_DIR ${PROJECT_BINARY_DIR}/Resources)

# The shipped levels are the level sources (tools/assets/levels) that have a
# solution here. Each source names its map ("file") and says what an idle hero
# comes to ("idle"): "lost" for a level whose hero dies within seconds when
# left alone, "running" for one whose hero would walk to and fro for the whole
# ten minutes. A level's win leads on to the next level of its world when that
# one is shipped, and the world's fifteenth level leads back to the map.
# The tutorial's dock opens only through its tutorial steps; until they run,
# its map is replayed as a level of the first world, with the dock open.
set(LEVEL_SOURCES_DIR ${PROJECT_SOURCE_DIR}/tools/assets/levels)
set(SHIPPED_LEVELS)
set(LEVELS_LOST_WHEN_IDLE)
set(LEVELS_UNDECIDED_WHEN_IDLE)
file(GLOB level_sources ${LEVEL_SOURCES_DIR}/level_*.json)
foreach(source ${level_sources})
  get_filename_component(level ${source} NAME_WE)
  if(NOT EXISTS ${LEVEL_SOLUTIONS_DIR}/${level}.scenario)
    continue()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(JSON LEVEL_MAP_${level} GET "${text}" file)
  string(JSON idle ERROR_VARIABLE no_idle GET "${text}" idle)
  if(idle STREQUAL "lost")
    list(APPEND LEVELS_LOST_WHEN_IDLE ${level})
  elseif(idle STREQUAL "running")
    list(APPEND LEVELS_UNDECIDED_WHEN_IDLE ${level})
  else()
    message(FATAL_ERROR "${source}: \"idle\" must be \"lost\" or \"running\"")
  endif()
  list(APPEND SHIPPED_LEVELS ${level})
endforeach()
set(LEVEL_ARGS_level_0_1 "--world;3;--level-id;1")
set(IDLE_FRAMES 2400)
set(LEVELS_WITH_A_NEXT)
set(LEVELS_ENDING_THE_WORLD)
foreach(level ${SHIPPED_LEVELS})
  if(level MATCHES "^level_([1-4])_([0-9]+)$")
    set(world ${CMAKE_MATCH_1})
    math(EXPR next "${CMAKE_MATCH_2} + 1")
    if(CMAKE_MATCH_2 EQUAL 15)
      list(APPEND LEVELS_ENDING_THE_WORLD ${level})
    elseif("level_${world}_${next}" IN_LIST SHIPPED_LEVELS)
      list(APPEND LEVELS_WITH_A_NEXT ${level})
    endif()
  endif()
endforeach()

# One replay judged by ReplayLevel.cmake, labelled "levels": the test's name,
# then its -D settings for the script (LEVEL, SCENARIO and any options), one
# argument each; a setting may hold a list ("-DEXTRA_ARGS=--world;3").
function(brambleway_add_level_replay name)
  set(settings)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    string(REPLACE ";" "\\;" setting "${ARGV${i}}")
    list(APPEND settings "${setting}")
  endforeach()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:brambleway> -DRESOURCES=${LEVEL_PACK_DIR}
            -DSAVE_DIR=${CMAKE_CURRENT_BINARY_DIR}/level-saves/${name} ${settings}
            -P ${LEVEL_SOLUTIONS_DIR}/ReplayLevel.cmake)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;SDL_AUDIODRIVER=dummy"
    LABELS levels TIMEOUT 300)
endfunction()

foreach(level ${SHIPPED_LEVELS})
  set(map ${LEVEL_MAP_${level}})
  set(plain ${LEVEL_SOLUTIONS_DIR}/${level}.scenario)
  set(three ${LEVEL_SOLUTIONS_DIR}/${level}.3star.scenario)
  set(runs)
  if(EXISTS ${three})
    list(APPEND runs "wins:${plain}:OFF:won" "three_stars:${three}:ON:won")
  else()
    list(APPEND runs "wins_with_three_stars:${plain}:ON:won")
  endif()
  if(level IN_LIST LEVELS_LOST_WHEN_IDLE)
    list(APPEND runs "is_lost_without_actions:${LEVEL_SOLUTIONS_DIR}/idle.scenario:OFF:lost")
  endif()
  if(level IN_LIST LEVELS_WITH_A_NEXT)
    list(APPEND runs "next_leads_to_the_following_level:${plain}:OFF:won:ON")
  endif()
  if(level IN_LIST LEVELS_ENDING_THE_WORLD)
    list(APPEND runs "next_leads_to_the_map:${plain}:OFF:won:MAP")
  endif()
  if(level IN_LIST LEVELS_UNDECIDED_WHEN_IDLE)
    list(APPEND runs "is_not_won_without_actions:${LEVEL_SOLUTIONS_DIR}/idle-running.scenario:OFF:running")
  endif()
  foreach(run ${runs})
    string(REPLACE ":" ";" parts "${run}")
    list(GET parts 0 what)
    list(GET parts 1 scenario)
    list(GET parts 2 stars)
    list(GET parts 3 outcome)
    set(then_next OFF)
    list(LENGTH parts part_count)
    if(part_count GREATER 4)
      list(GET parts 4 then_next)
    endif()
    set(name "Level.${level}.${what}")
    set(args ${LEVEL_ARGS_${level}})
    if(outcome STREQUAL "running")
      list(APPEND args --frames ${IDLE_FRAMES})
    endif()
    brambleway_add_level_replay(${name} -DLEVEL=${map} -DSCENARIO=${scenario} "-DEXTRA_ARGS=${args}"
      -DTHREE_STARS=${stars} -DOUTCOME=${outcome} -DTHEN_NEXT=${then_next})
  endforeach()
endforeach()

# The same solutions on the other screen shapes.
# The first world's levels play on all three; the later worlds' on one each,
# in turn (level n on shape n mod 3), since an icon placed at a map point
# lands on the same spot on every shape and check-level checks every level's
# start view on all of them: one run a level keeps that proved, at a third of
# the cost.
set(OTHER_SCREEN_SHAPES "5x4:1280x1024" "16x9:1280x720" "19.5x9:1170x540")
foreach(level ${SHIPPED_LEVELS})
  set(shapes ${OTHER_SCREEN_SHAPES})
  if(level MATCHES "^level_[234]_([0-9]+)$")
    math(EXPR turn "${CMAKE_MATCH_1} % 3")
    list(GET OTHER_SCREEN_SHAPES ${turn} shapes)
  endif()
  foreach(shape ${shapes})
    string(REPLACE ":" ";" parts "${shape}")
    list(GET parts 0 shapeName)
    list(GET parts 1 window)
    set(name "Level.${level}.wins_at_${shapeName}")
    brambleway_add_level_replay(${name} -DLEVEL=${LEVEL_MAP_${level}}
      -DSCENARIO=${LEVEL_SOLUTIONS_DIR}/${level}.scenario "-DEXTRA_ARGS=${LEVEL_ARGS_${level}}" -DWINDOW=${window})
  endforeach()
endforeach()

# A level paused, restarted from the pause board (one life of five) and won.
# The clock and the saved countdown agree, so no lives are owed for time away.
brambleway_add_level_replay(Level.level_1_1.pause_restart_and_win
  -DLEVEL=World/World_1/level_1_1.tmx -DSCENARIO=${LEVEL_SOLUTIONS_DIR}/level_1_1.pause-restart.scenario
  "-DSAVE_SET=life=5;end_time=1795000000;second=300" "-DEXTRA_ARGS=--clock;1795000000"
  "-DEXPECT_FIELDS=saved.life=4;result.stars=3;pause=OFF")

# The tutorial as world 0 plays it, its steps freezing the hero until each is
# done. Its first win opens the first world played (world 3) and pays once; a
# replayed tutorial pays nothing and opens nothing more. A jump dropped off the
# first step's target is refused and given back: the hero waits at the step.
function(brambleway_add_tutorial_replay name scenario saved fields outcome extra)
  brambleway_add_level_replay(Level.level_0_1.${name}
    -DLEVEL=World/World_1/level_0_1.tmx -DSCENARIO=${LEVEL_SOLUTIONS_DIR}/${scenario}
    "-DSAVE_SET=${saved}" "-DEXPECT_FIELDS=${fields}" -DOUTCOME=${outcome} "-DEXTRA_ARGS=${extra}")
endfunction()
brambleway_add_tutorial_replay(tutorial_wins_in_world_0 level_0_1.tutorial.scenario ""
  "level.world=0;saved.level_data_world_3=1;saved.level_data_world_0=2;saved.did_finish_tutorial_level_1=1"
  won "")
# The first win's gift collected: the board's 60 gold and the tutorial's 200.
brambleway_add_tutorial_replay(tutorial_first_win_gift_collected level_0_1.tutorial-reward.scenario ""
  "saved.gold=1260;saved.level_data_world_3=1" won "")
brambleway_add_tutorial_replay(tutorial_won_again_pays_nothing level_0_1.tutorial.scenario
  "run_game_at_first_time=1;life=10;gold=1000;level_data_world_0=2;level_data_world_3=4;did_finish_tutorial_level_1=1"
  "saved.gold=1000;saved.level_data_world_3=4;saved.level_data_world_0=2" won "")
brambleway_add_tutorial_replay(tutorial_refuses_a_drop_off_its_target level_0_1.tutorial-off-target.scenario ""
  "dock.20=1;dock.30=1;level.used_actions=0;saved.did_finish_tutorial_level_1=0" running "--frames;430")

if(TARGET check-level)
  set(shipped_maps)
  foreach(level ${SHIPPED_LEVELS})
    list(APPEND shipped_maps ${LEVEL_PACK_DIR}/${LEVEL_MAP_${level}})
  endforeach()
  add_test(NAME Level.shipped_maps_pass_the_level_checker COMMAND check-level ${shipped_maps})
  set_tests_properties(Level.shipped_maps_pass_the_level_checker PROPERTIES LABELS levels)
endif()

# Every scenario of the shipped levels replayed by the test build (debug,
# sanitised) and by its release twin must go through the same states, frame
# by frame (their state hashes): optimisation, undefined behaviour or an
# uninitialised value would part them. The twin is built once, by the
# fixture test, with the program alone; it plays on this build's pack. The
# idle runs stand on a level lost when idle and on one that is not.
set(RELEASE_TWIN_DIR ${PROJECT_BINARY_DIR}/release-twin)
add_test(NAME Level.release_twin_builds
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTWIN_DIR=${RELEASE_TWIN_DIR}
          -DCXX=${CMAKE_CXX_COMPILER} "-DTEXTURE_KEY=${BRAMBLEWAY_TEXTURE_KEY}"
          -P ${LEVEL_SOLUTIONS_DIR}/BuildReleaseTwin.cmake)
set_tests_properties(Level.release_twin_builds PROPERTIES
  FIXTURES_SETUP release_twin LABELS levels TIMEOUT 3000)

set(hash_runs "idle_is_alike:level_1_1:idle.scenario" "idle_running_is_alike:level_1_3:idle-running.scenario")
file(GLOB level_scenarios RELATIVE ${LEVEL_SOLUTIONS_DIR} ${LEVEL_SOLUTIONS_DIR}/level_*.scenario)
foreach(scenario ${level_scenarios})
  string(REGEX MATCH "^level_[0-9]+_[0-9]+" level "${scenario}")
  string(REGEX REPLACE "^level_[0-9]+_[0-9]+\\.?(.*)scenario$" "\\1" variant "${scenario}")
  string(REGEX REPLACE "[.-]" "_" variant "${variant}")
  if(level IN_LIST SHIPPED_LEVELS)
    list(APPEND hash_runs "${variant}solution_is_alike:${level}:${scenario}")
  endif()
endforeach()
foreach(run ${hash_runs})
  string(REPLACE ":" ";" parts "${run}")
  list(GET parts 0 what)
  list(GET parts 1 level)
  list(GET parts 2 scenario)
  set(args ${LEVEL_ARGS_${level}})
  # Runs that would not end by themselves stop after a minute of play.
  if(scenario MATCHES "running|tutorial")
    set(args --frames 1200)
  endif()
  set(name "Level.${level}.release_${what}")
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:brambleway> -DTWIN=${RELEASE_TWIN_DIR}/desktop/brambleway
            -DRESOURCES=${LEVEL_PACK_DIR} -DLEVEL=${LEVEL_MAP_${level}}
            -DSCENARIO=${LEVEL_SOLUTIONS_DIR}/${scenario} -DSAVE_DIR=${CMAKE_CURRENT_BINARY_DIR}/level-saves/${name}
            "-DEXTRA_ARGS=${args}" -P ${LEVEL_SOLUTIONS_DIR}/CompareStateHashes.cmake)
  set_tests_properties(${name} PROPERTIES
    FIXTURES_REQUIRED release_twin
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;SDL_AUDIODRIVER=dummy"
    LABELS levels TIMEOUT 300)
endforeach()
