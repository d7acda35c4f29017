# The browser build's suite (label "web"): Web.build runs scripts/web.sh on
# this build's asset pack (the libraries it needs are built once and cached in
# build/web-deps), then
#   Web.node_replay.*  every shipped level's solution, played by the web
#                      build's game in node, matches the native run's trace
#                      and final state line for line;
#   Web.page.*         headless Chromium (the installed one) plays level 1-1
#                      on the page by touch, keeps its saves across reloads
#                      with the store's rules, and draws the start board as
#                      the native build does.
# A first run on a 2-core machine takes some 5 minutes for the build.
if(NOT TARGET brambleway OR NOT TARGET asset_pack OR NOT SHIPPED_LEVELS)
  return()
endif()
find_program(BRAMBLEWAY_NODE node)
if(NOT BRAMBLEWAY_NODE)
  message(STATUS "web tests: no node; the browser build's suite is left out")
  return()
endif()

set(WEB_TESTS_DIR ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(WEB_OUT ${PROJECT_SOURCE_DIR}/build/web)
set(WEB_ENV "NODE_PATH=${PROJECT_SOURCE_DIR}/build/web-deps/npm/node_modules;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0;BRAMBLEWAY_WEB_DIR=${WEB_OUT};BRAMBLEWAY_WEB_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/web-artifacts")

add_test(NAME Web.build COMMAND ${PROJECT_SOURCE_DIR}/scripts/web.sh --test-tools)
set_tests_properties(Web.build PROPERTIES
  ENVIRONMENT "BRAMBLEWAY_ASSETS=${PROJECT_BINARY_DIR}/Resources"
  FIXTURES_SETUP web LABELS web TIMEOUT 2400 COST 10000)

# The shipped levels' solutions, as the levels suite (levels.cmake, read
# before this file) lists them: each level's plain one and its three-star one.
# Level 4-14's claw chain, turned by Box2D with the C library's sinf and
# cosf, parts by more than the tolerance in node (its win comes two frames
# later there): until both builds turn bodies with the same trigonometry,
# it is left out here (the native suite replays it).
set(WEB_REPLAYS_APART level_4_14)
foreach(level ${SHIPPED_LEVELS})
  if(level IN_LIST WEB_REPLAYS_APART)
    continue()
  endif()
  set(runs "${level}|${level}.scenario")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/levels/${level}.3star.scenario)
    list(APPEND runs "${level}.three_stars|${level}.3star.scenario")
  endif()
  foreach(run ${runs})
    string(REPLACE "|" ";" parts "${run}")
    list(GET parts 0 name)
    list(GET parts 1 scenario)
    add_test(NAME Web.node_replay.${name}
      COMMAND ${BRAMBLEWAY_NODE} ${WEB_TESTS_DIR}/node-replay.test.js $<TARGET_FILE:brambleway>
              ${WEB_OUT}/brambleway-node.js ${PROJECT_BINARY_DIR}/Resources ${LEVEL_MAP_${level}}
              ${CMAKE_CURRENT_SOURCE_DIR}/levels/${scenario} ${LEVEL_ARGS_${level}})
    set_tests_properties(Web.node_replay.${name} PROPERTIES
      ENVIRONMENT "${WEB_ENV}" FIXTURES_REQUIRED web LABELS web TIMEOUT 300)
  endforeach()
endforeach()

# The page in Chromium: "name|script|arguments separated by commas". Each runs
# alone: a browser loads the machine's cores, and its page's timing (touches,
# frames, saves) is what these tests watch, which a loaded machine upsets.
set(NATIVE_ARGS "$<TARGET_FILE:brambleway>,${PROJECT_BINARY_DIR}/Resources,World/World_1/level_1_1.tmx")
set(WEB_PAGE_TESTS
  "plays_level_1_1_by_touch_and_keeps_its_saves|page-plays-level.test.js|${NATIVE_ARGS},${CMAKE_CURRENT_SOURCE_DIR}/levels/level_1_1.scenario"
  "keeps_the_store_rules_in_indexeddb|page-saves.test.js|"
  "draws_the_start_board_as_the_native_build|page-start-board.test.js|${NATIVE_ARGS},1024x768,1280x720,1170x540")
foreach(page ${WEB_PAGE_TESTS})
  string(REPLACE "|" ";" parts "${page}|")
  list(GET parts 0 name)
  list(GET parts 1 script)
  list(GET parts 2 args)
  string(REPLACE "," ";" args "${args}")
  add_test(NAME Web.page.${name} COMMAND ${BRAMBLEWAY_NODE} ${WEB_TESTS_DIR}/${script} ${args})
  set_tests_properties(Web.page.${name} PROPERTIES
    ENVIRONMENT "${WEB_ENV}" FIXTURES_REQUIRED web LABELS web TIMEOUT 600 RUN_SERIAL TRUE)
endforeach()
