# Helpers shared by every folder's CMakeLists.txt.
#
#   quillon_library(name src...)           a library of the emulation core (static): no windows,
#                                          sound devices, files or terminal, and none of SDL, Dear
#                                          ImGui, minizip or libpng (tests/core_only checks it)
#   quillon_frontend_library(name src...)  a library of the front ends (static), built with
#                                          QUILLON_BUILD_FRONTENDS
#   quillon_program(name src...)           an executable in build/ that links every library
#   quillon_test(name src...)              a GoogleTest binary in build/, registered with CTest
#
# The target quillon_core brings the core's libraries alone.
#
# Folders only describe their own files; the root CMakeLists.txt calls
# quillon_finish_links() at the end so that programs see libraries declared in
# any folder, in any order.

set(QUILLON_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2 -Wimplicit-fallthrough)

function(quillon_target_defaults target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QUILLON_WARNINGS}>)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
endfunction()

function(quillon_library name)
  add_library(${name} STATIC ${ARGN})
  quillon_target_defaults(${name})
  set_property(GLOBAL APPEND PROPERTY QUILLON_CORE_LIBRARIES ${name})
endfunction()

function(quillon_frontend_library name)
  add_library(${name} STATIC ${ARGN})
  quillon_target_defaults(${name})
  set_property(GLOBAL APPEND PROPERTY QUILLON_FRONTEND_LIBRARIES ${name})
endfunction()

function(quillon_program name)
  add_executable(${name} ${ARGN})
  quillon_target_defaults(${name})
  set_property(GLOBAL APPEND PROPERTY QUILLON_PROGRAMS ${name})
endfunction()

function(quillon_test name)
  quillon_program(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    QUILLON_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    QUILLON_BINARY_DIR="${CMAKE_BINARY_DIR}"
    QUILLON_TESTDATA_DIR="${QUILLON_TESTDATA_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit)
endfunction()

function(quillon_finish_links)
  get_property(core GLOBAL PROPERTY QUILLON_CORE_LIBRARIES)
  get_property(frontend GLOBAL PROPERTY QUILLON_FRONTEND_LIBRARIES)
  get_property(programs GLOBAL PROPERTY QUILLON_PROGRAMS)
  set(libs ${frontend} ${core})
  foreach(p IN LISTS programs)
    target_link_libraries(${p} PRIVATE "$<LINK_GROUP:RESCAN,${libs}>")
  endforeach()
  # quillon_core (src/) holds the machines; a program that links it gets
  # the whole core with it, and nothing of the front ends.
  list(REMOVE_ITEM core quillon_core)
  target_link_libraries(quillon_core INTERFACE "$<LINK_GROUP:RESCAN,${core}>")
endfunction()

# Adds every immediate sub-folder of the current folder that has a
# CMakeLists.txt, but those named after EXCLUDE.
function(quillon_add_subfolders)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(child IN_LIST ARG_EXCLUDE)
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
