# What each layer may include. Every include names a path from the top of the source tree
# ("core/compose.h"); a layer's code is compiled against a view of the tree, a folder of links
# in the build tree that holds only what the layer may include, so that an include of anything
# else fails to compile on every host:
#
#   platform/  the PC interface, the emulated PC, the DOS services: platform/ alone
#   runtime/   the language's real type and run-time errors: itself and the PC interface
#   draw/      the drawing unit: itself, runtime/ and the PC interface
#   core/      the demo: itself, draw/, runtime/ and the PC interface
#   hosts/view/  where the picture goes, for every host that scales it: itself and the PC
#              interface
#   hosts/, tools/, tests/, bench/, fuzz/: the whole tree (the target zorva_whole_tree)
#
# The PC interface is pc.h and far.h, the facts of the PC in vga.h and keyboard.h, the setting
# in variable_87.h, and the
# far_access.h of the host family that ZORVA_FAR_ACCESS_DIR names.
set(ZORVA_PC_INTERFACE platform/pc.h platform/far.h platform/vga.h platform/keyboard.h
                       platform/variable_87.h)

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
zorva_include_view(view hosts/view ${ZORVA_PC_INTERFACE})

# zorva_layer(TARGET VIEW): compiles TARGET's own sources against the view; what links TARGET
# gets the whole tree.
function(zorva_layer target view)
  target_include_directories(${target} PRIVATE "${ZORVA_VIEW_${view}}")
  target_link_libraries(${target} INTERFACE zorva_whole_tree)
endfunction()

add_library(zorva_whole_tree INTERFACE)
target_include_directories(zorva_whole_tree INTERFACE "${CMAKE_SOURCE_DIR}"
                                                      "${ZORVA_FAR_ACCESS_DIR}")
