#include "field_arguments.h"

#include <gtest/gtest.h>

#include <string>

#include "syntax/parse.h"
#include "test_util.h"

namespace glossmark {
namespace {

// Whether the one field of `struct S(<type>);` prints as a path; the type
// may hold `__none__(..)` invisible groups, as macro fragments arrive.
bool field_prints_as_path(const std::string& type) {
  testing::Parsed parsed =
      testing::parse_invisible_ok("struct S(" + type + ");");
  if (!parsed.ok() || parsed.value().field_types.size() != 1) {
    ADD_FAILURE() << "not one field: " << type;
    return false;
  }
  const syntax::DeriveInput& input = parsed.value();
  return prints_as_path(parsed.buffer(), input.field_types[0],
                        parsed.buffer().after(input.fields.group));
}

TEST(FieldArguments, KnowsTheWrittenTypesOfPaths) {
  const char* const paths[] = {
      "Path",
      "PathBuf",
      "std::path::PathBuf",
      "::std::path::Path",
      "&Path",
      "&'a PathBuf",
      "&'a mut Path",
      "&&'a Path",
      "Box<Path>",
      "Rc<PathBuf>",
      "std::sync::Arc<std::path::Path>",
      "Cow<'a, Path>",
      "::std::borrow::Cow<'static, PathBuf>",
      "Box<&'a Path>",
      "&'a Rc<Box<Path>>",
      "__none__(PathBuf)",
      "__none__(&'a __none__(std::path::Path))",
      "Box<__none__(Path)>",
  };
  for (const char* type : paths) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(field_prints_as_path(type));
  }
  const char* const others[] = {
      "Paths",
      "Path<u8>",
      "PathBuf::Inner",
      "path::PathBuf2",
      "Option<PathBuf>",
      "Vec<Path>",
      "Box<Path, A>",
      "Box<Path>::Out",
      "Box<Box<Path>",
      "Cow<'a>",
      "Cow<'a, str>",
      "Box<>",
      "*const Path",
      "[PathBuf; 2]",
      "(PathBuf, u8)",
      "dyn Path",
      "&'a",
      "u8",
      "__none__(Path<u8>)",
  };
  for (const char* type : others) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(field_prints_as_path(type));
  }
}

}  // namespace
}  // namespace glossmark
