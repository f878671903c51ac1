# Compiles one include at a time against a layer's view of the tree, and checks that what the
# layer may include compiles and that what it may not fails for want of the file.
#
#   cmake -DCOMPILER=C++ -DVIEWS=BUILD/include-views -DSOURCE=TREE -P include_rules.cmake
set(cases
  # layer    header                         may include it
  "core      draw/draw.h                    yes"
  "core      runtime/real6.h                yes"
  "core      platform/pc.h                  yes"
  "core      platform/emulated/machine.h    no"
  "core      platform/dos/services.h        no"
  "core      hosts/sdl/sdl_pc.h             no"
  "core      tools/capture/capture_run.h    no"
  "draw      runtime/run_error.h            yes"
  "draw      platform/far.h                 yes"
  "draw      core/compose.h                 no"
  "runtime   platform/pc.h                  yes"
  "runtime   draw/draw.h                    no"
  "runtime   core/program.h                 no"
  "platform  platform/emulated/machine.h    yes"
  "platform  core/program.h                 no"
  "platform  runtime/real6.h                no"
  "platform  hosts/headless/headless_pc.h   no"
  "view      platform/vga.h                 yes"
  "view      hosts/sdl/sdl_pc.h             no"
  "view      platform/emulated/machine.h    no"
  "core      hosts/term/term_pc.h           no"
  "draw      hosts/native/key_map.h         no")

set(probe "${CMAKE_CURRENT_BINARY_DIR}/include-rules-probe.cpp")
set(failures "")
foreach(case IN LISTS cases)
  string(REGEX REPLACE " +" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 allowed)
  file(WRITE "${probe}" "#include \"${header}\"\n")
  execute_process(
    COMMAND "${COMPILER}" -std=c++20 -fsyntax-only -I "${VIEWS}/${layer}" "${probe}"
    RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(allowed STREQUAL "yes" AND NOT result EQUAL 0)
    string(APPEND failures "\n  ${layer} cannot include ${header}:\n${errors}")
  elseif(allowed STREQUAL "no" AND (result EQUAL 0 OR NOT errors MATCHES "${header}: No such file"))
    string(APPEND failures "\n  ${layer} can include ${header}, or fails otherwise:\n${errors}")
  endif()
endforeach()
file(REMOVE "${probe}")
if(failures)
  message(FATAL_ERROR "include rules broken:${failures}")
endif()
list(LENGTH cases count)
message(STATUS "${count} include rules hold")
