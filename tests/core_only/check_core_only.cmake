# Checks that the core is built and linked without the front ends'
# libraries: no source of the core's libraries is compiled with SDL's, Dear
# ImGui's, minizip's or libpng's headers in view, and the program linked
# against the core alone needs none of those libraries at run time.
#   cmake -DCOMMANDS=compile_commands.json -DLIBRARIES=quillon_core,q_video,...
#         -DPROGRAM=core_only -P check_core_only.cmake
set(forbidden "SDL2" "imgui" "minizip" "libpng" "png16")
string(REPLACE "," ";" libraries "${LIBRARIES}")
list(JOIN libraries "|" alternatives)

file(READ ${COMMANDS} commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")
set(core_sources 0)
foreach(i RANGE ${last})
  string(JSON command GET "${commands}" ${i} command)
  if(NOT command MATCHES " -o [^ ]*CMakeFiles/(${alternatives})\\.dir/")
    continue()
  endif()
  math(EXPR core_sources "${core_sources} + 1")
  foreach(name IN LISTS forbidden)
    if(command MATCHES "${name}")
      string(JSON file GET "${commands}" ${i} file)
      message(FATAL_ERROR "${file} of the core is compiled with ${name} in view:\n${command}")
    endif()
  endforeach()
endforeach()
if(core_sources EQUAL 0)
  message(FATAL_ERROR "no source of ${LIBRARIES} in ${COMMANDS}")
endif()

execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" needed "${dynamic}")
foreach(name IN LISTS forbidden)
  if(needed MATCHES "${name}")
    message(FATAL_ERROR "${PROGRAM} needs ${name}: ${needed}")
  endif()
endforeach()
message(STATUS "${core_sources} core sources compiled without the front ends' headers; ${PROGRAM} needs: ${needed}")
