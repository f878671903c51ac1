# What each layer may include. Every include names a path from the top of the source tree
# ("core/compose.h"); a layer's code is compiled against a view of the tree, a folder of links
# in the build tree that holds only what the layer may include, so that an include of anything
# else fails to compile on every host:
#
#   platform/  the PC interface, the emulated PC, the DOS services: platform/ alone
#   runtime/   the language's real type and run-time errors: itself and the PC interface
#   draw/      the drawing unit: itself, runtime/ and the PC interface
#   core/      the demo: itself, draw/, runtime/ and the PC interface
#   picture/   what turns a frame into pictures: itself, the PC interface, the DAC's colours and
#              the emulated PC's machine.h (its palette entry)
#   hosts/headless/  the PC with no screen: itself, the demo (core/ and below) and the emulated PC
#   hosts/native/    what the native programs share: itself, picture/, the demo and the emulated PC
#   hosts/view/      where the picture goes, for every host that scales it: itself and the PC
#              interface
#   hosts/sdl/, hosts/term/  the window and the terminal: itself, hosts/native/, hosts/view/,
#              picture/, the demo and the emulated PC
#   hosts/web/ the page: itself, hosts/view/, picture/, the demo and the emulated PC
#   hosts/dos/ the PC itself: itself, the demo and the DOS services
#   tools/capture/, tools/icon/  the tools: itself, hosts/headless/, hosts/native/, picture/, the
#              demo and the emulated PC
#   tools/dos-capture/, tools/dos-bench/  the DOS tools: itself, the demo and the DOS services
#   tests/, bench/, fuzz/: the whole tree (the target zorva_whole_tree)
#
# So no host includes another host or a tool, and no tool another tool.
#
# The PC interface is pc.h and far.h, the facts of the PC in vga.h and keyboard.h, the setting
# in variable_87.h, and the far_access.h of the host family that ZORVA_FAR_ACCESS_DIR names. The
# emulated PC is platform/emulated/ with the DAC's levels as colours (dac_colour.h); the DOS
# services are platform/dos/.
set(ZORVA_PC_INTERFACE platform/pc.h platform/far.h platform/vga.h platform/keyboard.h
                       platform/variable_87.h)
# The demo, for what runs it: core/ and everything below it.
set(ZORVA_DEMO core draw runtime ${ZORVA_PC_INTERFACE})
# The PC that the hosted programs run the demo on, and the DAC's levels as colours.
set(ZORVA_EMULATED_PC platform/emulated platform/dac_colour.h)

# zorva_include_view(NAME PATH...): makes the view NAME of the named files and folders of the
# source tree, with far_access.h at its top, and sets ZORVA_VIEW_<NAME> to its folder.
function(zorva_include_view name)
  set(view "${CMAKE_BINARY_DIR}/include-views/${name}")
  file(REMOVE_RECURSE "${view}")
  foreach(path IN LISTS ARGN)
    get_filename_component(parent "${view}/${path}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${path}" "${view}/${path}" SYMBOLIC)
  endforeach()
  file(CREATE_LINK "${ZORVA_FAR_ACCESS_DIR}/far_access.h" "${view}/far_access.h" SYMBOLIC)
  set(ZORVA_VIEW_${name} "${view}" PARENT_SCOPE)
endfunction()

zorva_include_view(platform platform)
zorva_include_view(runtime runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(draw draw runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(core core draw runtime ${ZORVA_PC_INTERFACE})
zorva_include_view(picture picture ${ZORVA_PC_INTERFACE} platform/dac_colour.h
                   platform/emulated/machine.h)
zorva_include_view(headless hosts/headless ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(native hosts/native picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(view hosts/view ${ZORVA_PC_INTERFACE})
zorva_include_view(sdl hosts/sdl hosts/native hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(term hosts/term hosts/native hosts/view picture ${ZORVA_DEMO}
                   ${ZORVA_EMULATED_PC})
zorva_include_view(web hosts/web hosts/view picture ${ZORVA_DEMO} ${ZORVA_EMULATED_PC})
zorva_include_view(dos hosts/dos ${ZORVA_DEMO} platform/dos)
zorva_include_view(capture tools/capture hosts/headless hosts/native picture ${ZORVA_DEMO}
                   ${ZORVA_EMULATED_PC})
zorva_include_view(icon tools/icon hosts/headless hosts/native picture ${ZORVA_DEMO}
                   ${ZORVA_EMULATED_PC})
zorva_include_view(dos_capture tools/dos-capture ${ZORVA_DEMO} platform/dos)
zorva_include_view(dos_bench tools/dos-bench ${ZORVA_DEMO} platform/dos)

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
