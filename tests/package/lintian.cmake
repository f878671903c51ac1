# cmake -DCPACK_CONFIG=FILE -DOUT=DIR -P lintian.cmake: makes the Debian package into DIR with
# CPack and checks it with lintian, which must find no error and no warning.
foreach(tool lintian dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message("${tool} is not installed")
    return()
  endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CMAKE_CPACK_COMMAND}" --config "${CPACK_CONFIG}" -B "${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages "${OUT}/*.deb")
execute_process(COMMAND "${found_lintian}" --fail-on error,warning --display-info ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${packages}:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings")
endif()
