# The warnings, and the sanitizers where a configuration asks for them, on every target the
# project defines, and on nothing else: the third-party code some configurations build (a target
# with the property ZORVA_THIRD_PARTY, such as GoogleTest's sources for WebAssembly) is built as
# its makers build it. Applied once every target is defined, so that no target can be missed.
set(ZORVA_COMPILE_SETTINGS -Wall -Wextra -Wpedantic)
# The same floating-point operations on every processor: arm64 has fused multiply-adds in its
# base set, and the compilers fuse a product into a sum there unless told not to, rounding once
# where every other build rounds twice (the frame pacer's times, for one, would differ).
list(APPEND ZORVA_COMPILE_SETTINGS -ffp-contract=off)
set(ZORVA_LINK_SETTINGS)
if(ZORVA_WERROR)
  list(APPEND ZORVA_COMPILE_SETTINGS -Werror)
endif()
if(ZORVA_SANITIZE)
  list(APPEND ZORVA_COMPILE_SETTINGS -fsanitize=address,undefined -fno-sanitize-recover=all
       -fno-omit-frame-pointer)
  list(APPEND ZORVA_LINK_SETTINGS -fsanitize=address,undefined)
endif()
if(ZORVA_FUZZ)
  # Coverage for the fuzzer in every library; only the targets link libFuzzer's main.
  list(APPEND ZORVA_COMPILE_SETTINGS -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=all -fno-omit-frame-pointer)
  list(APPEND ZORVA_LINK_SETTINGS -fsanitize=address,undefined)
endif()

# zorva_apply_build_settings(DIRECTORY): the settings on every target of DIRECTORY and of the
# directories below it. They come before a target's own options, so that a target can still
# take one back (as the fuzz checks take the fuzzer's coverage back).
function(zorva_apply_build_settings directory)
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(third_party ${target} ZORVA_THIRD_PARTY)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT third_party)
      get_target_property(own ${target} COMPILE_OPTIONS)
      if(NOT own)
        set(own)
      endif()
      set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS ${ZORVA_COMPILE_SETTINGS} ${own})
      set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS ${ZORVA_LINK_SETTINGS})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zorva_apply_build_settings("${subdirectory}")
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL zorva_apply_build_settings
               "${CMAKE_SOURCE_DIR}")
