# Checks that each of the build script's two sets of translation units
# (engine/src/units.txt) includes every engine source file
# (engine/src/**/*.cpp other than the units themselves) exactly once: a file left out links into nothing in that
# set, and a file in two units defines its functions twice.
# Run as `cmake -DROOT=<repository> -P check_engine_units.cmake`.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/engine_units.cmake)
glossmark_engine_units(${ROOT} two three units_file)

file(GLOB_RECURSE sources ${ROOT}/engine/src/*.cpp)
list(REMOVE_ITEM sources ${two} ${three})

set(problems "")
foreach(split two three)
  set(included "")
  foreach(unit IN LISTS ${split})
    if(NOT EXISTS ${unit})
      string(APPEND problems "\n  ${split}-unit set: ${unit} does not exist")
      continue()
    endif()
    get_filename_component(unit_dir ${unit} DIRECTORY)
    file(STRINGS ${unit} lines REGEX "^#include \"[^\"]*\\.cpp\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" path "${line}")
      get_filename_component(path ${path} ABSOLUTE BASE_DIR ${unit_dir})
      if(NOT path IN_LIST sources)
        string(APPEND problems
          "\n  ${split}-unit set: ${unit} includes ${path}, "
          "which is no engine source file")
      endif()
      list(APPEND included ${path})
    endforeach()
  endforeach()
  foreach(source IN LISTS sources)
    set(count 0)
    foreach(path IN LISTS included)
      if(path STREQUAL source)
        math(EXPR count "${count} + 1")
      endif()
    endforeach()
    if(NOT count EQUAL 1)
      string(APPEND problems
        "\n  ${split}-unit set: ${source} is included ${count} times")
    endif()
  endforeach()
endforeach()

if(problems)
  message(FATAL_ERROR "the engine's translation units (from ${units_file}) "
    "must include each engine source once in each set:${problems}")
endif()
list(LENGTH sources count)
message(STATUS "each set of units includes all ${count} engine sources once")
