# The host program's suites (tests/host/*Test.cpp): unit tests of the command
# line and scenario readers linked with hostlib, and tests that run the built
# `brambleway` as a process (its path in BRAMBLEWAY_HOST_PROGRAM).
if(TARGET hostlib)
  file(GLOB HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/*Test.cpp)
  file(GLOB HOST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  foreach(src ${HOST_TEST_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src} ${HOST_SUPPORT_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE hostlib GTest::gtest GTest::gmock GTest::gtest_main)
    add_dependencies(${name} brambleway)
    target_compile_definitions(${name} PRIVATE
      BRAMBLEWAY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      BRAMBLEWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      BRAMBLEWAY_BINARY_DIR="${PROJECT_BINARY_DIR}"
      BRAMBLEWAY_HOST_PROGRAM="$<TARGET_FILE:brambleway>")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endforeach()
endif()
