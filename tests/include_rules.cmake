# Compiles one include at a time against a layer's view of the tree, and checks that what the
# layer may include compiles and that what it may not fails for want of the file.
#
#   cmake -DCOMPILER=C++ -DVIEWS=BUILD/include-views -DSOURCE=TREE -P include_rules.cmake
set(cases
  # layer       header                             may include it
  "core         draw/draw.h                        yes"
  "core         runtime/real6.h                    yes"
  "core         platform/pc.h                      yes"
  "core         platform/emulated/machine.h        no"
  "core         platform/dos/services.h            no"
  "core         hosts/sdl/sdl_pc.h                 no"
  "core         tools/capture/capture_run.h        no"
  "draw         runtime/run_error.h                yes"
  "draw         platform/far.h                     yes"
  "draw         core/compose.h                     no"
  "runtime      platform/pc.h                      yes"
  "runtime      draw/draw.h                        no"
  "runtime      core/program.h                     no"
  "platform     platform/emulated/machine.h        yes"
  "platform     core/program.h                     no"
  "platform     runtime/real6.h                    no"
  "platform     hosts/headless/headless_pc.h       no"
  "view         platform/vga.h                     yes"
  "view         hosts/sdl/sdl_pc.h                 no"
  "view         platform/emulated/machine.h        no"
  "core         hosts/term/term_pc.h               no"
  "core         picture/colour_map.h               no"
  "draw         hosts/native/key_map.h             no"
  "platform     picture/colour_map.h               no"
  "picture      picture/png_image.h                yes"
  "picture      platform/vga.h                     yes"
  "picture      platform/dac_colour.h              yes"
  "picture      platform/emulated/machine.h        yes"
  "picture      platform/emulated/frame_pacer.h    no"
  "picture      platform/dos/services.h            no"
  "picture      core/program.h                     no"
  "picture      hosts/native/command_line.h        no"
  "picture      hosts/view/view_geometry.h         no"
  "picture      tools/capture/capture_options.h    no"
  "headless     core/program.h                     yes"
  "headless     draw/draw.h                        yes"
  "headless     platform/emulated/frame_pacer.h    yes"
  "headless     picture/colour_map.h               no"
  "headless     hosts/native/key_map.h             no"
  "headless     platform/dos/services.h            no"
  "headless     tools/capture/capture_run.h        no"
  "native       hosts/native/command_line.h        yes"
  "native       picture/frame_pixels.h             yes"
  "native       core/program.h                     yes"
  "native       platform/emulated/machine.h        yes"
  "native       hosts/headless/headless_pc.h       no"
  "native       hosts/view/view_geometry.h         no"
  "native       hosts/sdl/sdl_pc.h                 no"
  "native       tools/capture/capture_options.h    no"
  "sdl          hosts/native/key_map.h             yes"
  "sdl          hosts/view/view_geometry.h         yes"
  "sdl          picture/png_image.h                yes"
  "sdl          core/program.h                     yes"
  "sdl          platform/emulated/frame_pacer.h    yes"
  "sdl          hosts/term/key_reader.h            no"
  "sdl          hosts/web/canvas_pixels.h          no"
  "sdl          hosts/headless/headless_pc.h       no"
  "sdl          platform/dos/services.h            no"
  "sdl          tools/capture/sink_factory.h       no"
  "sdl          tools/capture/capture_options.h    no"
  "term         hosts/native/signals.h             yes"
  "term         picture/frame_pixels.h             yes"
  "term         platform/emulated/machine.h        yes"
  "term         hosts/sdl/screenshot.h             no"
  "term         hosts/web/key_events.h             no"
  "term         tools/capture/frame_sink.h         no"
  "web          hosts/view/view_geometry.h         yes"
  "web          picture/icon_picture.h             yes"
  "web          platform/dac_colour.h              yes"
  "web          core/program.h                     yes"
  "web          hosts/native/key_map.h             no"
  "web          hosts/sdl/screenshot.h             no"
  "web          hosts/term/display_settings.h      no"
  "web          tools/capture/capture_options.h    no"
  "windows      hosts/native/key_map.h             yes"
  "windows      hosts/view/sharp_scale.h           yes"
  "windows      picture/png_image.h                yes"
  "windows      core/program.h                     yes"
  "windows      platform/emulated/frame_pacer.h    yes"
  "windows      hosts/sdl/screenshot.h             no"
  "windows      hosts/headless/headless_pc.h       no"
  "windows      tools/capture/capture_options.h    no"
  "term         hosts/windows/arguments.h          no"
  "dos          core/program.h                     yes"
  "dos          platform/dos/services.h            yes"
  "dos          platform/emulated/machine.h        no"
  "dos          picture/colour_map.h               no"
  "dos          hosts/native/command_line.h        no"
  "dos          tools/dos-capture/dos_capture.h    no"
  "capture      hosts/headless/headless_pc.h       yes"
  "capture      hosts/native/quoted.h              yes"
  "capture      picture/png_image.h                yes"
  "capture      platform/emulated/machine.h        yes"
  "capture      hosts/sdl/screenshot.h             no"
  "capture      hosts/term/key_reader.h            no"
  "capture      tools/dos-capture/dos_capture.h    no"
  "capture      platform/dos/services.h            no"
  "icon         picture/icon_picture.h             yes"
  "icon         hosts/native/command_line.h        yes"
  "icon         hosts/headless/headless_pc.h       yes"
  "icon         tools/capture/capture_options.h    no"
  "icon         hosts/sdl/sdl_pc.h                 no"
  "dos_capture  tools/dos-capture/dos_capture.h    yes"
  "dos_capture  platform/dos/tool_services.h       yes"
  "dos_capture  draw/draw.h                        yes"
  "dos_capture  tools/dos-bench/dos_bench.h        no"
  "dos_capture  hosts/headless/headless_pc.h       no"
  "dos_capture  platform/emulated/machine.h        no"
  "dos_bench    tools/dos-bench/dos_bench.h        yes"
  "dos_bench    platform/dos/far_access.h          yes"
  "dos_bench    tools/dos-capture/dos_capture.h    no"
  "dos_bench    tools/capture/capture_options.h    no")

set(probe "${CMAKE_CURRENT_BINARY_DIR}/include-rules-probe.cpp")
set(failures "")
foreach(case IN LISTS cases)
  string(REGEX REPLACE " +" ";" fields "${case}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 allowed)
  # A case of a header or a view that is not there would hold for want of the file, whatever the
  # view holds.
  if(NOT EXISTS "${SOURCE}/${header}" OR NOT IS_DIRECTORY "${VIEWS}/${layer}")
    string(APPEND failures "\n  ${layer} ${header}: no such view, or no such file in the tree")
    continue()
  endif()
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
