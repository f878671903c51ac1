# The Windows package: build-windows/zorva-windows-VERSION.zip, with the two programs, a short
# text on using them and the licence, in Windows' line ends, packed by CMake itself.
set(ZORVA_WINDOWS_STAGE "${CMAKE_BINARY_DIR}/zorva-windows-${PROJECT_VERSION}")
set(ZORVA_WINDOWS_ZIP "${CMAKE_BINARY_DIR}/zorva-windows-${PROJECT_VERSION}.zip")
configure_file("${CMAKE_CURRENT_LIST_DIR}/README.txt.in" "${ZORVA_WINDOWS_STAGE}/README.txt"
               @ONLY NEWLINE_STYLE CRLF)
configure_file("${CMAKE_SOURCE_DIR}/LICENSE" "${ZORVA_WINDOWS_STAGE}/LICENSE.txt"
               COPYONLY)
file(READ "${ZORVA_WINDOWS_STAGE}/LICENSE.txt" licence)
string(REGEX REPLACE "\r?\n" "\r\n" licence "${licence}")
file(WRITE "${ZORVA_WINDOWS_STAGE}/LICENSE.txt" "${licence}")
unset(licence)
add_custom_command(
  OUTPUT "${ZORVA_WINDOWS_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:zorva>" "$<TARGET_FILE:zorva-capture>"
          "${ZORVA_WINDOWS_STAGE}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${ZORVA_WINDOWS_ZIP}"
  COMMAND "${CMAKE_COMMAND}" -E chdir "${CMAKE_BINARY_DIR}" "${CMAKE_COMMAND}" -E tar cf
          "${ZORVA_WINDOWS_ZIP}" --format=zip "zorva-windows-${PROJECT_VERSION}/zorva.exe"
          "zorva-windows-${PROJECT_VERSION}/zorva-capture.exe"
          "zorva-windows-${PROJECT_VERSION}/README.txt"
          "zorva-windows-${PROJECT_VERSION}/LICENSE.txt"
  DEPENDS zorva zorva-capture "${CMAKE_CURRENT_LIST_DIR}/README.txt.in" "${CMAKE_SOURCE_DIR}/LICENSE"
  VERBATIM)
add_custom_target(zorva_windows_zip ALL DEPENDS "${ZORVA_WINDOWS_ZIP}")
