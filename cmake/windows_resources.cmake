# The resources of a Windows program: its version, filled in from the project's version (the
# four numbers Windows takes, and the strings Explorer shows in the file's properties), and the
# lines of further resources it names, such as its manifest or its icon, whose files follow so
# that a change to one makes the resources again.
#   zorva_windows_resources(TARGET FILE_NAME DESCRIPTION RESOURCE_LINES [FILE...])
set(ZORVA_WINDOWS_VERSION_RC "${CMAKE_CURRENT_LIST_DIR}/windows-version.rc.in")

function(zorva_windows_resources target file_name description resource_lines)
  set(ZORVA_RC_VERSION
      "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(ZORVA_RC_NAME "${target}")
  set(ZORVA_RC_FILE "${file_name}")
  set(ZORVA_RC_DESCRIPTION "${description}")
  set(ZORVA_RC_EXTRA "${resource_lines}")
  set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
  configure_file("${ZORVA_WINDOWS_VERSION_RC}" "${rc}" @ONLY)
  target_sources(${target} PRIVATE "${rc}")
  set_source_files_properties("${rc}" TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS
                                                                          "${ARGN}")
endfunction()
