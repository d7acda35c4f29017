# The level solver: plays a map headless with single icons and pairs of icons
# on a grid of platform tops and reports the cheap wins (a design tool).
set(LEVELSOLVE_DIR ${PROJECT_SOURCE_DIR}/tools/levelsolve)
add_library(levelsolve_logic STATIC ${LEVELSOLVE_DIR}/LevelSolve.cpp)
target_include_directories(levelsolve_logic PUBLIC ${PROJECT_SOURCE_DIR}/tools)
# The game's own table of icon kinds: codes, names and dock keys.
target_link_libraries(levelsolve_logic PUBLIC pugixml::pugixml PRIVATE game)

add_executable(levelsolve ${LEVELSOLVE_DIR}/main.cpp)
target_link_libraries(levelsolve PRIVATE levelsolve_logic)
