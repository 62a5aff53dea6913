cmake_minimum_required(VERSION 3.20)
# The floors of the source tree, lowest first: a folder includes only itself and
# the folders below it, so that every layer can be built and tested without the
# ones above (the base without the media code, the engine without the windows).
set(FLOORS platform core lang process media encode filelist profiles reports convert ui app)

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${SRC}/${folder} AND NOT folder IN_LIST FLOORS)
    message(FATAL_ERROR "src/${folder} has no floor: add it to FLOORS in tests/check_layers.cmake")
  endif()
endforeach()

set(allowed)
foreach(dir IN LISTS FLOORS)
  list(APPEND allowed ${dir})
  file(GLOB_RECURSE sources ${SRC}/${dir}/*.h ${SRC}/${dir}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" floor "${line}")
      if(NOT floor IN_LIST allowed)
        message(FATAL_ERROR "${source} reaches up: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
message(STATUS "every folder includes only its own floor and those below it")
