# Replays one scenario headless in two builds of the game (the test build and
# its release twin) and compares the state hash of every frame: the builds
# must play the level bit for bit alike.
#   cmake -DPROGRAM=... -DTWIN=... -DRESOURCES=... -DLEVEL=World/World_1/level_1_1.tmx
#         -DSCENARIO=....scenario -DSAVE_DIR=... [-DEXTRA_ARGS="--world;3"] -P CompareStateHashes.cmake
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessRun.cmake)
headless_require(CompareStateHashes PROGRAM TWIN RESOURCES LEVEL SCENARIO SAVE_DIR)

# The state_hash of every trace line and of the final state, in order.
function(replay program name result_var)
  set(dir "${SAVE_DIR}/${name}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(
    COMMAND "${program}" --headless --window 1024x768 --resources "${RESOURCES}" --save-dir "${dir}"
            --level "${LEVEL}" ${EXTRA_ARGS} --script "${SCENARIO}" --clock 1795000000 --trace --json
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  file(REMOVE_RECURSE "${dir}")
  # The scenario's expect line may fail the run; the hashes are what counts.
  string(REGEX MATCHALL "\"state_hash\":\"[0-9a-f]+\"" hashes "${output}")
  list(LENGTH hashes count)
  if(count LESS 2)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the ${name} build printed no state hashes "
                        "(exit status ${status})\n${errors}")
  endif()
  set(${result_var} "${hashes}" PARENT_SCOPE)
endfunction()

replay("${PROGRAM}" test test_hashes)
replay("${TWIN}" release release_hashes)
list(LENGTH test_hashes test_count)
list(LENGTH release_hashes release_count)
set(shorter ${test_count})
if(release_count LESS shorter)
  set(shorter ${release_count})
endif()
math(EXPR last "${shorter} - 1")
foreach(i RANGE ${last})
  list(GET test_hashes ${i} a)
  list(GET release_hashes ${i} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the builds part at trace line ${i}: test ${a}, release ${b}")
  endif()
endforeach()
if(NOT test_count EQUAL release_count)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: the test build ran ${test_count} frames, the release build ${release_count}")
endif()
# A hash that stood still would agree trivially.
set(distinct ${test_hashes})
list(REMOVE_DUPLICATES distinct)
list(LENGTH distinct distinct_count)
if(distinct_count LESS 10)
  message(FATAL_ERROR "${SCENARIO} on ${LEVEL}: only ${distinct_count} distinct states in ${test_count} frames")
endif()
list(GET test_hashes -1 final)
message(STATUS "${test_count} states alike, the last ${final}")
