# What each layer may include. Every include names a path from the top of the source tree
# ("core/compose.h"); a layer's code is compiled against a view of the tree, a folder of links
# in the build tree that holds only what the layer may include, so that an include of anything
# else fails to compile on every host. tests/, bench/ and fuzz/ see the whole tree (the target
# zorva_whole_tree). So no host includes another host or a tool, and no tool another tool.
#
# The PC interface is pc.h and far.h, the facts of the PC in vga.h and keyboard.h, the setting
# in variable_87.h, and the far_access.h of the host family that ZORVA_FAR_ACCESS_DIR names. The
# emulated PC is platform/emulated/ with the DAC's levels as colours (dac_colour.h); the DOS
# services are platform/dos/.
#
# The views below, with what each layer holds, are also the table of layers in
# docs/architecture.md, which the test architecture_layers holds to them (the build writes the
# table into layers-table.md).
set(ZORVA_PC_INTERFACE platform/pc.h platform/far.h platform/vga.h platform/keyboard.h
                       platform/variable_87.h)
set(ZORVA_PC_INTERFACE_NAME "the PC interface")
# The demo, for what runs it: core/ and everything below it.
set(ZORVA_DEMO core draw runtime ${ZORVA_PC_INTERFACE})
set(ZORVA_DEMO_NAME "the demo")
# The PC that the hosted programs run the demo on, and the DAC's levels as colours.
set(ZORVA_EMULATED_PC platform/emulated platform/dac_colour.h)
set(ZORVA_EMULATED_PC_NAME "the emulated PC")

# zorva_include_view(NAME FOLDER DESCRIPTION PATH...): makes the view NAME of the named files and
# folders of the source tree, for the code of the layer FOLDER, with far_access.h at its top, and
# sets ZORVA_VIEW_<NAME> to its folder; FOLDER and DESCRIPTION go into the table of layers.
set_property(GLOBAL PROPERTY ZORVA_LAYERS_TABLE
             "| folder | what it holds | may include |\n|---|---|---|\n")
function(zorva_include_view name folder description)
  set(view "${CMAKE_BINARY_DIR}/include-views/${name}")
  file(REMOVE_RECURSE "${view}")
  foreach(path IN LISTS ARGN)
    get_filename_component(parent "${view}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${view}/${path}" SYMBOLIC)
  endforeach()
  file(CREATE_LINK "${ZORVA_FAR_ACCESS_DIR}/far_access.h" "${view}/far_access.h" SYMBOLIC)
  set(ZORVA_VIEW_${name} "${view}" PARENT_SCOPE)
  zorva_layer_row(row "${folder}" "${description}" ${ARGN})
  set_property(GLOBAL APPEND_STRING PROPERTY ZORVA_LAYERS_TABLE "${row}")
endfunction()

# zorva_layer_row(OUT FOLDER DESCRIPTION PATH...): the table's row for a view: each path in
# backquotes (a folder with its slash), then the demo, the PC interface and the emulated PC by
# their names where the view holds the whole of one that the layer is not part of.
function(zorva_layer_row out folder description)
  set(paths ${ARGN})
  set(named)
  foreach(group IN ITEMS DEMO PC_INTERFACE EMULATED_PC)
    set(whole ON)
    if(folder IN_LIST ZORVA_${group})
      set(whole OFF)
    endif()
    foreach(path IN LISTS ZORVA_${group})
      if(NOT path IN_LIST paths)
        set(whole OFF)
      endif()
    endforeach()
    if(whole)
      list(REMOVE_ITEM paths ${ZORVA_${group}})
      list(APPEND named "${ZORVA_${group}_NAME}")
    endif()
  endforeach()
  set(cells)
  foreach(path IN LISTS paths)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${path}")
      string(APPEND path "/")
    endif()
    list(APPEND cells "`${path}`")
  endforeach()
  list(APPEND cells ${named})
  list(JOIN cells ", " rules)
  set(${out} "| `${folder}/` | ${description} | ${rules} |\n" PARENT_SCOPE)
endfunction()

zorva_include_view(platform platform
  "the PC interface (`pc.h`, `far.h`, `vga.h`, `keyboard.h`, `variable_87.h`); the emulated PC (`emulated/`) and the DOS services (`dos/`) behind it"
  platform)
zorva_include_view(runtime runtime
  "the language runtime: the `Real6` type, its fixed-point form and their roundings, run-time errors"
  runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(draw draw
  "the drawing unit: display modes, the `BackBuffer`, clear, copy, `PutPixel`, `HLine`, `Line`"
  draw runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(core core
  "the demo: program run and frame loop, frame composition and the forms of its bulk steps, wave tables and numerics, banner, palette, console"
  core draw runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(picture picture
  "what turns a frame into pictures: the colour map, true-colour pixels, enlarging, PNG, the icon, the captured frame"
  picture ${ZORVA_PC_INTERFACE} platform/dac_colour.h platform/emulated/machine.h)
zorva_include_view(headless hosts/headless "the PC with no screen, for the tools and the tests"
  hosts/headless ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(native hosts/native
  "what the native programs share: key map, pace and other settings from the environment, signals, the console on the controlling terminal, the frame a window shows, exit codes, the command line"
  hosts/native picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(view hosts/view
  "where the picture goes in a window or a page, its whole-number pre-scale, and the sharp scaler of the windows that draw in software"
  hosts/view ${ZORVA_PC_INTERFACE})
zorva_include_view(sdl hosts/sdl
  "`zorva`, the demo in a desktop window (SDL2): screenshots, the refresh schedule, the desktop"
  hosts/sdl hosts/native hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(term hosts/term
  "`zorva-term`, the demo in a terminal: the terminal taken and given back, keys, its own cells, kitty and sixel images (chafa), layout"
  hosts/term hosts/native hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(web hosts/web
  "the demo in a web page: the emscripten host, the page's scripts, the one-file page"
  hosts/web hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(windows hosts/windows
  "`zorva.exe`, the demo in a Win32 window: sharp scaling through GDI, keys by scan code, screenshots through WIC, the console it was started from"
  hosts/windows hosts/native hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(dos hosts/dos
  "`ZORVA.EXE`, the host that is the PC itself: its entry and its port reads"
  hosts/dos ${ZORVA_DEMO} platform/dos)
zorva_include_view(capture tools/capture "`zorva-capture`: the frames written to files"
  tools/capture hosts/headless hosts/native picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(icon tools/icon "`zorva-icon`, which the build runs to draw the icon"
  tools/icon hosts/headless hosts/native picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(dos_capture tools/dos-capture
  "`ZCAPTURE.EXE`, the DOS counterpart of `zorva-capture`"
  tools/dos-capture ${ZORVA_DEMO} platform/dos)
zorva_include_view(dos_bench tools/dos-bench
  "`ZBENCH.EXE`, the frame timed against the BIOS tick counter beside the floor"
  tools/dos-bench ${ZORVA_DEMO} platform/dos)
set_property(GLOBAL APPEND_STRING PROPERTY ZORVA_LAYERS_TABLE
  "| `tests/`, `bench/`, `fuzz/` | the tests, the benchmarks, the fuzz targets | the whole tree |\n")
get_property(table GLOBAL PROPERTY ZORVA_LAYERS_TABLE)
file(WRITE "${CMAKE_BINARY_DIR}/layers-table.md" "${table}")
unset(table)

# zorva_layer(TARGET VIEW): compiles TARGET's own sources against the view; what links TARGET
# gets the whole tree, unless it is a layer itself.
function(zorva_layer target view)
  if(NOT DEFINED ZORVA_VIEW_${view})
    message(FATAL_ERROR "zorva_layer(${target}): no view named ${view}")
  endif()
  target_include_directories(${target} PRIVATE "${ZORVA_VIEW_${view}}")
  set_target_properties(${target} PROPERTIES ZORVA_LAYER_VIEW ${view})
  target_link_libraries(${target} INTERFACE zorva_whole_tree)
endfunction()

# The whole tree, for the targets that are no layer; a layer that links another layer gets only
# its own view, since these folders are left out wherever the consuming target has one.
add_library(zorva_whole_tree INTERFACE)
set(no_view "$<NOT:$<BOOL:$<TARGET_PROPERTY:ZORVA_LAYER_VIEW>>>")
target_include_directories(zorva_whole_tree INTERFACE "$<${no_view}:${CMAKE_SOURCE_DIR}>"
                                                      "$<${no_view}:${ZORVA_FAR_ACCESS_DIR}>")
unset(no_view)
