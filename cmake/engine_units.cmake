# The engine's translation units as the build script lists them for cargo,
# read from its source (the modules under build/), so that
# CMake builds and checks the very units that users compile. Sets
# `two_var` and `four_var` to the absolute paths of the two-unit and the
# four-unit lists, and `scripts_var` to the files they were read from.
function(glossmark_engine_units root two_var four_var scripts_var)
  if(CMAKE_SCRIPT_MODE_FILE)
    file(GLOB scripts ${root}/build/*.rs)
  else()
    # A build script that gains or loses a module configures anew.
    file(GLOB scripts CONFIGURE_DEPENDS ${root}/build/*.rs)
  endif()
  set(two "")
  set(four "")
  foreach(script IN LISTS scripts)
    file(READ ${script} text)
    glossmark_unit_list("${text}" "UNITS" found)
    list(APPEND two ${found})
    glossmark_unit_list("${text}" "UNITS_FOR_FOUR_JOBS" found)
    list(APPEND four ${found})
  endforeach()
  if(two STREQUAL "" OR four STREQUAL "")
    message(FATAL_ERROR
      "no UNITS or UNITS_FOR_FOUR_JOBS list of engine units found in "
      "${root}/build/*.rs")
  endif()
  list(TRANSFORM two PREPEND ${root}/)
  list(TRANSFORM four PREPEND ${root}/)
  set(${two_var} ${two} PARENT_SCOPE)
  set(${four_var} ${four} PARENT_SCOPE)
  set(${scripts_var} ${scripts} PARENT_SCOPE)
endfunction()

# The quoted paths of `const NAME: &[&str] = &[...];` in Rust source `text`.
function(glossmark_unit_list text name out_var)
  set(paths "")
  if(text MATCHES "const ${name}: &\\[&str\\] = &\\[([^]]*)\\]")
    string(REGEX MATCHALL "\"[^\"]*\"" quoted "${CMAKE_MATCH_1}")
    foreach(path IN LISTS quoted)
      string(REPLACE "\"" "" path "${path}")
      list(APPEND paths ${path})
    endforeach()
  endif()
  set(${out_var} ${paths} PARENT_SCOPE)
endfunction()
