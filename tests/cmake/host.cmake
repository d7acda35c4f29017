# The host program's suites (tests/host/*Test.cpp): unit tests of the command
# line and scenario readers linked with hostlib, and tests that run the built
# `brambleway` as a process (its path in BRAMBLEWAY_HOST_PROGRAM).
set(HOST_WINDOW_SUITES SdlRenderDeviceTest)
if(TARGET hostlib)
  file(GLOB HOST_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/host/*Test.cpp)
  foreach(src ${HOST_TEST_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE test_support hostlib GTest::gtest GTest::gmock GTest::gtest_main)
    # The process tests run the program on the built asset pack.
    add_dependencies(${name} brambleway)
    if(TARGET asset_pack)
      add_dependencies(${name} asset_pack)
    endif()
    target_compile_definitions(${name} PRIVATE
      BRAMBLEWAY_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      BRAMBLEWAY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      BRAMBLEWAY_BINARY_DIR="${PROJECT_BINARY_DIR}"
      BRAMBLEWAY_HOST_PROGRAM="$<TARGET_FILE:brambleway>")
    # Mesa's drivers leak a little at exit and are unloaded before the leak
    # checker runs, so their reports cannot even be named, let alone
    # suppressed: suites that open an SDL window run without leak checks.
    if(name IN_LIST HOST_WINDOW_SUITES)
      set(leaks 0)
    else()
      set(leaks 1)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=${leaks};SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
  endforeach()
endif()
