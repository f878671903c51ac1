# cmake -DCPACK_CONFIG=FILE -DOUT=DIR [-DARCHITECTURE=NAME] -P lintian.cmake: makes the Debian
# package into DIR with CPack and checks it with lintian, which must find no error and no warning,
# and, where given, that its control file names that architecture.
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
# lintian's AppStream check (in lintian 2.117 and later) is appstreamcli validate-tree on the
# package's files, which cannot be told of the one warning accepted (appstream.cmake): it runs
# here instead, with that warning accepted, on the files the package installs.
set(suppressed)
execute_process(COMMAND lintian-explain-tags appstream-metadata-validation-failed
                RESULT_VARIABLE known OUTPUT_QUIET ERROR_QUIET)
if(known EQUAL 0)
  set(suppressed --suppress-tags appstream-metadata-validation-failed)
endif()
execute_process(COMMAND "${found_lintian}" --fail-on error,warning --display-info ${suppressed}
                        ${packages}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message("${packages}:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian found errors or warnings")
endif()
# A cross build's package is for the architecture it was built for (-DARCHITECTURE=NAME).
if(ARCHITECTURE)
  execute_process(COMMAND dpkg-deb -f ${packages} Architecture OUTPUT_VARIABLE architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT architecture STREQUAL ARCHITECTURE)
    message(FATAL_ERROR "the package is for \"${architecture}\", not ${ARCHITECTURE}")
  endif()
endif()
# The window's title bar on Wayland comes from a libdecor plugin, which the package brings.
execute_process(COMMAND dpkg-deb -f ${packages} Recommends OUTPUT_VARIABLE recommends
                RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT recommends MATCHES "libdecor-0-plugin-1")
  message(FATAL_ERROR "the package does not recommend a libdecor plugin: \"${recommends}\"")
endif()
set(tree "${OUT}/installed")
execute_process(COMMAND dpkg-deb -x ${packages} "${tree}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not unpack ${packages}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DPATH=${tree}" -DTREE=ON -P
                        "${CMAKE_CURRENT_LIST_DIR}/appstream.cmake"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the package's AppStream metainfo does not validate")
endif()
