# Checks that a shipped program links none of the code that only the tests use: the per-cell
# emboss (tests/cell_emboss.h), and the question whether long double is the 80-bit type, which
# the numeric start-up now reads as the constant kHasHardwareExtended.
#
#   cmake -DNM=nm -DPROGRAM=FILE -P shipped_symbols.cmake
set(test_only "Emboss(int, int)" "HasHardwareExtended()")

execute_process(COMMAND "${NM}" -C --defined-only "${PROGRAM}" RESULT_VARIABLE result
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "no symbols read from ${PROGRAM}: ${errors}")
endif()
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
message(STATUS "${PROGRAM} links none of the tests' own code")
