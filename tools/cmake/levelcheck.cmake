# The level checker: the levelcheck library (for the tests) and the
# check-level program that level designers run on their maps.
set(LEVELCHECK_DIR ${PROJECT_SOURCE_DIR}/tools/levelcheck)
add_library(levelcheck STATIC ${LEVELCHECK_DIR}/LevelCheck.cpp)
target_include_directories(levelcheck PUBLIC ${PROJECT_SOURCE_DIR}/tools)
# The play scene's view geometry (header only): the start view check.
target_include_directories(levelcheck PRIVATE ${PROJECT_SOURCE_DIR}/Classes/Level)
target_link_libraries(levelcheck PUBLIC engine pugixml::pugixml)

add_executable(check-level ${LEVELCHECK_DIR}/main.cpp)
target_link_libraries(check-level PRIVATE levelcheck)
