# Plays one journey headless from launch (no --level) and judges the final
# JSON state:
#   cmake -DPROGRAM=... -DRESOURCES=... -DSCENARIO=....scenario -DSAVE_DIR=...
#         [-DSAVED="life=0;gold=5"] [-DCHECKS="scene=World_1;saved.life=1"]
#         [-DFRAMES=N] -P Journey.cmake
# SAVED values are written into the fresh save folder first (as `brambleway
# save set` does); each CHECKS entry names a field of the final state by its
# dotted path and the value it must have.
include(${CMAKE_CURRENT_LIST_DIR}/../levels/HeadlessRun.cmake)
headless_require(Journey PROGRAM RESOURCES SCENARIO SAVE_DIR)
headless_fresh_save("${PROGRAM}" "${SAVE_DIR}" "${SAVED}")

set(frames)
if(DEFINED FRAMES)
  set(frames --frames ${FRAMES})
endif()
# A fixed clock, so that lives and countdowns read the same in every run.
execute_process(
  COMMAND "${PROGRAM}" --headless --window 1024x768 --resources "${RESOURCES}" --save-dir "${SAVE_DIR}"
          --clock 1800000000 --script "${SCENARIO}" --json ${frames}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${SAVE_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO}: exit status ${status}\n${output}\n${errors}")
endif()
headless_require_frames("${errors}" "${SCENARIO}")
string(REGEX MATCH "not run, the run ended[^\n]*" unreached "${errors}")
if(unreached)
  message(FATAL_ERROR "${SCENARIO}: a line was never reached: ${unreached}\n${errors}")
endif()

headless_final_state("${output}" state)
headless_check_fields("${state}" "${CHECKS}" "${SCENARIO}" "${errors}")
message(STATUS "${SCENARIO}: ${state}")
