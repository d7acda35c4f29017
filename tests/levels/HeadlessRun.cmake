# What the scripts that judge one headless run of the game share
# (Journey.cmake, ReplayLevel.cmake; both run with cmake -P): the settings a
# script needs, a fresh save folder holding some saved integers, the final
# JSON state, and the checks on the run's log and on fields of that state.

# Stops `script` when one of the -D settings named after it is not set.
function(headless_require script)
  foreach(required ${ARGN})
    if(NOT DEFINED ${required})
      message(FATAL_ERROR "${script}: ${required} is not set")
    endif()
  endforeach()
endfunction()

# Empties the save folder `dir` and writes into it the saved integers `pairs`
# ("key=value;..."), as `brambleway save set` does.
function(headless_fresh_save program dir pairs)
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  foreach(pair ${pairs})
    string(REPLACE "=" ";" kv "${pair}")
    list(GET kv 0 key)
    list(GET kv 1 value)
    execute_process(COMMAND "${program}" save --save-dir "${dir}" set ${key} ${value}
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "save set ${key} ${value}: exit status ${status}\n${errors}")
    endif()
  endforeach()
endfunction()

# Every frame the game asks for must be in the pack: fails `what` when the
# run's standard error names one that is not.
function(headless_require_frames errors what)
  string(REGEX MATCH "Invalid spriteFrameName: [^\n]*" missing "${errors}")
  if(missing)
    message(FATAL_ERROR "${what}: the pack lacks a frame the game asked for: ${missing}")
  endif()
endfunction()

# The final JSON state into `out_var`: the last line of standard output.
function(headless_final_state output out_var)
  string(STRIP "${output}" output)
  string(REGEX REPLACE "^.*\n" "" state "${output}")
  set(${out_var} "${state}" PARENT_SCOPE)
endfunction()

# Fails `what` unless each of `checks` ("dotted.path=value;...") holds in the
# JSON `state` (CMake reads JSON booleans as ON / OFF); `errors`, the run's
# standard error, is shown with the failure.
function(headless_check_fields state checks what errors)
  foreach(check ${checks})
    string(REPLACE "=" ";" kv "${check}")
    list(GET kv 0 path)
    list(GET kv 1 wanted)
    string(REPLACE "." ";" keys "${path}")
    string(JSON value ERROR_VARIABLE failure GET "${state}" ${keys})
    if(failure OR NOT value STREQUAL wanted)
      message(FATAL_ERROR "${what}: ${path} is '${value}', expected '${wanted}'\nstate: ${state}\n${errors}")
    endif()
  endforeach()
endfunction()
