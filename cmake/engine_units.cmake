# The engine's translation units as the build script compiles them for
# cargo, read from the file it reads too (engine/src/units.txt: the two-unit
# set on its first line, the four-unit set on its second, each unit a path
# from the crate root, the paths separated by spaces), so that CMake builds
# and checks the very units that users compile. Sets `two_var` and
# `four_var` to the absolute paths of the two sets, and `file_var` to the
# file they were read from.
function(glossmark_engine_units root two_var four_var file_var)
  set(file ${root}/engine/src/units.txt)
  file(STRINGS ${file} lines)
  list(LENGTH lines count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "${file} must have two lines of units, not ${count}")
  endif()
  list(GET lines 0 two)
  list(GET lines 1 four)
  separate_arguments(two UNIX_COMMAND "${two}")
  separate_arguments(four UNIX_COMMAND "${four}")
  list(TRANSFORM two PREPEND ${root}/)
  list(TRANSFORM four PREPEND ${root}/)
  set(${two_var} ${two} PARENT_SCOPE)
  set(${four_var} ${four} PARENT_SCOPE)
  set(${file_var} ${file} PARENT_SCOPE)
endfunction()
