# Checks that a Windows program carries its resources: the icon (its pictures and their group),
# the version naming the program's file, and the manifest that makes UTF-8 its code page (for
# its command line and file names); with -DWINDOW=ON, that the manifest makes the window
# per-monitor DPI aware.
#   cmake -DOBJDUMP=... -DPROGRAM=zorva.exe [-DWINDOW=ON] -P resources.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
# The resource directory's first level, the types: objdump indents its entries by three spaces
# after their offset, and the deeper levels' by more.
foreach(kind "3:icon picture" "e:icon group" "10:version" "18:manifest")
  string(REPLACE ":" ";" kind "${kind}")
  list(GET kind 0 number)
  list(GET kind 1 name)
  if(NOT dump MATCHES "\n[0-9a-f]+   Entry: ID: 0x0*${number}, ")
    message(FATAL_ERROR "${PROGRAM} has no ${name} resource")
  endif()
endforeach()
# The version's strings are UTF-16.
get_filename_component(name "${PROGRAM}" NAME)
file(STRINGS "${PROGRAM}" original ENCODING UTF-16LE REGEX "^${name}$")
if(NOT original)
  message(FATAL_ERROR "${PROGRAM}'s version does not name it ${name}")
endif()
file(STRINGS "${PROGRAM}" code_page REGEX "<activeCodePage[^>]*>UTF-8</activeCodePage>")
if(NOT code_page)
  message(FATAL_ERROR "${PROGRAM}'s manifest does not make UTF-8 its code page")
endif()
if(NOT WINDOW)
  return()
endif()
file(STRINGS "${PROGRAM}" awareness REGEX "<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>")
if(NOT awareness)
  message(FATAL_ERROR "${PROGRAM}'s manifest does not make it per-monitor DPI aware")
endif()
