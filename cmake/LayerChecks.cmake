# Checks that the layering holds: with a layer's include paths, one of its own headers compiles
# and a header of every layer above it is not found. Runs as tests, one per layer.
get_property(layers GLOBAL PROPERTY CATGAME_LAYERS)

# The first header of each layer (sorted), or nothing for a layer without one.
foreach(layer ${layers})
  get_property(dir GLOBAL PROPERTY CATGAME_LAYER_DIR_${layer})
  file(GLOB_RECURSE headers RELATIVE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
  list(SORT headers)
  set(header_${layer} "")
  if(headers)
    list(GET headers 0 header_${layer})
  endif()
endforeach()

set(above "${layers}")
foreach(layer ${layers})
  list(REMOVE_AT above 0)
  get_target_property(kind ${layer} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY" OR NOT header_${layer})
    continue()
  endif()
  set(upward "")
  foreach(higher ${above})
    if(header_${higher})
      list(APPEND upward "${header_${higher}}")
    endif()
  endforeach()
  if(NOT upward)
    continue()
  endif()
  string(REPLACE ";" "|" upward "${upward}")
  add_test(NAME layers.${layer}SeesNoLayerAbove
    COMMAND ${CMAKE_COMMAND} "-DCOMPILER=${CMAKE_CXX_COMPILER}"
            "-DDIRS=$<JOIN:$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>,|>"
            "-DOWN=${header_${layer}}" "-DUPWARD=${upward}"
            "-DOUT=${CMAKE_BINARY_DIR}/test-output/layers/${layer}"
            -P "${CMAKE_SOURCE_DIR}/cmake/ProbeIncludes.cmake")
endforeach()
