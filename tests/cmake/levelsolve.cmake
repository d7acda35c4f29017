# The level solver on small fixture maps, driving the built game.
if(NOT TARGET levelsolve OR NOT TARGET brambleway)
  return()
endif()
add_executable(LevelSolveTest ${CMAKE_CURRENT_SOURCE_DIR}/levelsolve/LevelSolveTest.cpp)
target_link_libraries(LevelSolveTest PRIVATE GTest::gtest GTest::gtest_main)
add_dependencies(LevelSolveTest levelsolve brambleway)
target_compile_definitions(LevelSolveTest PRIVATE
  BRAMBLEWAY_LEVELSOLVE_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/levelsolve"
  BRAMBLEWAY_LEVELSOLVE="$<TARGET_FILE:levelsolve>"
  BRAMBLEWAY_HOST_PROGRAM="$<TARGET_FILE:brambleway>")
gtest_discover_tests(LevelSolveTest DISCOVERY_TIMEOUT 60 PROPERTIES LABELS tools
  ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
