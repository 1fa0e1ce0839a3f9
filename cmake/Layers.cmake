# One static library per layer, made of every .cpp below its folder.
#
#   catgame_layer(NAME DIR dir DEPS deps... [EXCLUDE files...])
#
# Each layer sees only its own headers and those of the layers it links, so an include that
# points up does not compile. A layer's include root is a folder in the build tree that holds a
# single link, named like the layer's folder, to that folder ("include/tables/data/tables" ->
# src/data/tables). The tables and models layers share the "data/" prefix yet keep apart this
# way. Sources reach their own layer through the same root, as "data/tables/DataRow.h".
function(catgame_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # g++ 12 warns falsely of overlapping copies in "text" + std::string at -O3 (fixed in 13).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
  endif()
  if(CATGAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The include root of a layer's folder (below src/), made on first use.
function(catgame_include_root out name dir)
  set(root "${CMAKE_BINARY_DIR}/include/${name}")
  set(link "${root}/${dir}")
  if(NOT IS_SYMLINK "${link}")
    get_filename_component(parent "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${dir}" "${link}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

function(catgame_layer name)
  cmake_parse_arguments(L "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${L_DIR}/*.cpp")
  foreach(excluded ${L_EXCLUDE})
    list(REMOVE_ITEM sources "${CMAKE_SOURCE_DIR}/src/${L_DIR}/${excluded}")
  endforeach()
  catgame_include_root(root ${name} ${L_DIR})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${root}")
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    catgame_warnings(${name})
  else()
    # A layer with no code yet still links, so that the layers above it can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${root}")
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY CATGAME_LAYERS ${name})
  set_property(GLOBAL PROPERTY CATGAME_LAYER_DIR_${name} ${L_DIR})
endfunction()

# A test executable made of every .cpp below a tests/ folder, registered test by test with CTest.
function(catgame_test_suite name)
  cmake_parse_arguments(T "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${T_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gmock)
  catgame_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
