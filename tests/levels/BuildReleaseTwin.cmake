# Builds the release twin of the test build: the same sources and texture key,
# Release, no sanitizers, only the `brambleway` program (it plays on the test
# build's asset pack), for the tests that compare the two builds' runs.
#   cmake -DSOURCE_DIR=... -DTWIN_DIR=... -DCXX=... -DTEXTURE_KEY=... -P BuildReleaseTwin.cmake
foreach(required SOURCE_DIR TWIN_DIR CXX TEXTURE_KEY)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "BuildReleaseTwin: ${required} is not set")
  endif()
endforeach()
include(ProcessorCount)
ProcessorCount(jobs)
if(jobs EQUAL 0 OR jobs GREATER 6)
  set(jobs 6)
endif()
string(TIMESTAMP started "%s")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${TWIN_DIR}" -DCMAKE_BUILD_TYPE=Release
          -DBRAMBLEWAY_SANITIZE=OFF -DBRAMBLEWAY_TESTS=OFF -DBRAMBLEWAY_BENCH=OFF
          -DCMAKE_CXX_COMPILER=${CXX} "-DBRAMBLEWAY_TEXTURE_KEY=${TEXTURE_KEY}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BuildReleaseTwin: configuring ${TWIN_DIR} failed\n${output}\n${errors}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} --build "${TWIN_DIR}" --target brambleway -j ${jobs}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "BuildReleaseTwin: building ${TWIN_DIR} failed\n${output}\n${errors}")
endif()
string(TIMESTAMP finished "%s")
math(EXPR seconds "${finished} - ${started}")
message(STATUS "release twin built in ${seconds} s with ${jobs} jobs")
