# The level checker's suite: the checker on hand-written maps, the check-level
# program's exit status, and every shipped level (hand-written maps under
# Resources/World, and the asset pipeline's level sources when it is built).
if(NOT TARGET levelcheck)
  return()
endif()
add_executable(LevelCheckTest ${CMAKE_CURRENT_SOURCE_DIR}/levelcheck/LevelCheckTest.cpp)
target_include_directories(LevelCheckTest PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(LevelCheckTest PRIVATE levelcheck engine GTest::gtest GTest::gtest_main)
add_dependencies(LevelCheckTest check-level)
target_compile_definitions(LevelCheckTest PRIVATE
  BRAMBLEWAY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
  BRAMBLEWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  BRAMBLEWAY_CHECK_LEVEL_PROGRAM="$<TARGET_FILE:check-level>")
if(TARGET asset_catalogue)
  target_link_libraries(LevelCheckTest PRIVATE asset_catalogue)
  target_compile_definitions(LevelCheckTest PRIVATE
    BRAMBLEWAY_LEVEL_SOURCES="${PROJECT_SOURCE_DIR}/tools/assets/levels")
endif()
gtest_discover_tests(LevelCheckTest DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
