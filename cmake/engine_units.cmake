# The engine's translation units as the build script compiles them for
# cargo, read from the file it reads too (engine/src/units.txt: the two-unit
# set on its first line, the three-unit set on its second, each unit a path
# from the crate root, the paths separated by spaces), so that CMake builds
# and checks the very units that users compile. Sets `two_var` and
# `three_var` to the absolute paths of the two sets, and `file_var` to the
# file they were read from.
function(glossmark_engine_units root two_var three_var file_var)
  set(file ${root}/engine/src/units.txt)
  file(STRINGS ${file} lines)
  list(LENGTH lines count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "${file} must have two lines of units, not ${count}")
  endif()
  list(GET lines 0 two)
  list(GET lines 1 three)
  separate_arguments(two UNIX_COMMAND "${two}")
  separate_arguments(three UNIX_COMMAND "${three}")
  list(TRANSFORM two PREPEND ${root}/)
  list(TRANSFORM three PREPEND ${root}/)
  set(${two_var} ${two} PARENT_SCOPE)
  set(${three_var} ${three} PARENT_SCOPE)
  set(${file_var} ${file} PARENT_SCOPE)
endfunction()
