# cmake [-DQUIET=ON] -P run_tool.cmake TOOL ARGUMENT...: runs TOOL and fails where it fails or,
# with QUIET, where it says anything at all (a checker that only warns still exits 0). A TOOL
# that is not there is reported as such, which the test takes as skipped.
# What follows the script's name on cmake's command line.
set(after_script)
set(script_seen OFF)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(script_seen)
    list(APPEND after_script "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL CMAKE_SCRIPT_MODE_FILE)
    set(script_seen ON)
  endif()
endforeach()
list(POP_FRONT after_script tool)
set(arguments ${after_script})
find_program(found "${tool}")
if(NOT found)
  message("${tool} is not installed")
  return()
endif()
execute_process(COMMAND "${found}" ${arguments} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0 OR (QUIET AND NOT output STREQUAL ""))
  message(FATAL_ERROR "${tool} ${arguments}: exit status ${result}")
endif()
