# The fuzz corpora as regression tests of the normal test build (label
# "fuzz"): every fuzz target of tests/fuzz runs once over each file of its
# corpus, through ReplayMain.cpp instead of libFuzzer. The fuzzing itself
# runs in the clang build (tests/fuzz/CMakeLists.txt, scripts/fuzz.sh).
set(FUZZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${FUZZ_DIR}/*Fuzz.cpp)
foreach(src ${FUZZ_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name}Replay ${src} ${FUZZ_DIR}/FuzzSupport.cpp ${FUZZ_DIR}/ReplayMain.cpp)
  target_include_directories(${name}Replay PRIVATE ${FUZZ_DIR})
  target_link_libraries(${name}Replay PRIVATE game levelcheck engine)
  add_test(NAME fuzz-corpus.${name} COMMAND ${name}Replay ${FUZZ_DIR}/corpus/${name})
  set_tests_properties(fuzz-corpus.${name} PROPERTIES LABELS fuzz ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endforeach()
