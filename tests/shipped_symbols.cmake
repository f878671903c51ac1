# Checks that a shipped program links none of the code that only the tests use: no symbol that the
# tests' own objects define (the per-cell emboss of tests/cell_emboss.h, the reader of the reference
# data) may be defined in the program. The names come from the objects themselves, so the check
# follows the tests' code as it changes; objects that define nothing fail it.
#
#   cmake -DNM=nm -DPROGRAM=FILE -DTEST_OBJECTS=A.o|B.o... -P shipped_symbols.cmake

# defined_symbols(FILE VAR): the output of nm for the symbols that FILE defines, by their names
# as the linker sees them, which hold no spaces or list separators.
function(defined_symbols file var)
  execute_process(COMMAND "${NM}" --defined-only "${file}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR symbols STREQUAL "")
    message(FATAL_ERROR "no symbols read from ${file}: ${errors}")
  endif()
  set(${var} "${symbols}" PARENT_SCOPE)
endfunction()

# What the tests' objects define for others to link: code, data and constants that are global
# and not weak. Weak definitions (inline functions, templates) are left out: a shipped program
# may define the same ones from the headers it shares with the tests.
string(REPLACE "|" ";" objects "${TEST_OBJECTS}")
set(test_only "")
foreach(object IN LISTS objects)
  defined_symbols("${object}" symbols)
  string(REGEX MATCHALL "[^\n]* [TDBR] [^\n]*" definitions "${symbols}")
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE ".* [TDBR] " "" name "${definition}")
    list(APPEND test_only "${name}")
  endforeach()
endforeach()
if(NOT test_only)
  message(FATAL_ERROR "the tests' objects define nothing to look for: ${TEST_OBJECTS}")
endif()

defined_symbols("${PROGRAM}" symbols)
set(found "")
foreach(name IN LISTS test_only)
  string(FIND "${symbols}" " ${name}\n" at)
  if(NOT at EQUAL -1)
    string(APPEND found "\n  ${name}")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} links code that only tests use:${found}")
endif()
list(LENGTH test_only count)
message(STATUS "${PROGRAM} links none of the ${count} symbols of the tests' own code")
