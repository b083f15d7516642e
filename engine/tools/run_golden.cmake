# Runs glossmark-expand on one golden case and compares its output.
#   cmake -DTOOL=<exe> -DDIR=<tests dir> -DCASE=<name> [-DEMULATOR=<cmd>]
#         -P run_golden.cmake
# EMULATOR, when set, runs the tool (a cross-compiled one under wine or
# qemu): the build's CROSSCOMPILING_EMULATOR, a program and its arguments.
# With GLOSSMARK_UPDATE_GOLDEN=1 in the environment of the run, it rewrites
# the expected file instead of comparing. The switch is read here, at run
# time, so that it holds for one run and nothing can keep it on.
# The file is passed by its name relative to DIR, so that the diagnostics in
# the expected output do not depend on where the repository lives.
foreach(var TOOL DIR CASE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run_golden.cmake: ${var} is not set")
  endif()
endforeach()

set(expected_file ${DIR}/${CASE}.expected)
if(CASE MATCHES "^stdin_")
  execute_process(COMMAND ${EMULATOR} ${TOOL} -
    INPUT_FILE ${DIR}/${CASE}.rs
    WORKING_DIRECTORY ${DIR}
    OUTPUT_VARIABLE output ERROR_VARIABLE output
    RESULT_VARIABLE status)
else()
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${CASE}.rs
    WORKING_DIRECTORY ${DIR}
    OUTPUT_VARIABLE output ERROR_VARIABLE output
    RESULT_VARIABLE status)
endif()
string(APPEND output "exit status: ${status}\n")

if("$ENV{GLOSSMARK_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${expected_file} "${output}")
  message(STATUS "updated ${expected_file}")
  return()
endif()

file(READ ${expected_file} expected)
if(NOT output STREQUAL expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${CASE}.actual "${output}")
  message(FATAL_ERROR
    "glossmark-expand output for ${CASE}.rs differs from ${CASE}.expected\n"
    "--- expected ---\n${expected}--- actual ---\n${output}"
    "(written to ${CMAKE_CURRENT_BINARY_DIR}/${CASE}.actual)")
endif()
