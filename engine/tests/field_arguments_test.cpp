/*
 * Checks that a field's type is recognised as a path from its spelling alone. Each table row's
 * type is wrapped in a one-field tuple struct and parsed, and the resulting field type goes to
 * `prints_as_path`, whose answer is compared with the row's expectation.
 */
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
  // A row that fails to parse, or splits into several fields, is reported here; otherwise its
  // `false` would pass for a genuine "not a path" answer.
  if (!parsed.ok() || parsed.value().field_types.size() != 1) {
    // ADD_FAILURE only records the failure, so the return below is what keeps `field_types[0]`
    // from being read.
    ADD_FAILURE() << "not one field: " << type;
    return false;
  }
  const syntax::DeriveInput& input = parsed.value();
  return prints_as_path(parsed.buffer(), input.field_types[0],
                        parsed.buffer().after(input.fields.group));
}

TEST(FieldArguments, KnowsTheWrittenTypesOfPaths) {
  struct Case {
    const char* type;
    bool path;
  };
  // References, `Box`, `Rc`, `Arc` and `Cow` are looked through, but `Option` and `Vec` are not.
  // Extra arguments or trailing segments disqualify a type: `Box<Path>` is true, `Box<Path, A>`
  // and `Box<Path>::Out` false.
  const Case cases[] = {
      {"Path", true},
      {"PathBuf", true},
      {"std::path::PathBuf", true},
      {"::std::path::Path", true},
      {"&Path", true},
      {"&'a PathBuf", true},
      {"&'a mut Path", true},
      {"&&'a Path", true},
      {"Box<Path>", true},
      {"Rc<PathBuf>", true},
      {"std::sync::Arc<std::path::Path>", true},
      {"Cow<'a, Path>", true},
      {"::std::borrow::Cow<'static, PathBuf>", true},
      {"Box<&'a Path>", true},
      {"&'a Rc<Box<Path>>", true},
      {"__none__(PathBuf)", true},
      {"__none__(&'a __none__(std::path::Path))", true},
      {"Box<__none__(Path)>", true},
      {"r#Path", true},
      {"&'a std::path::r#PathBuf", true},
      {"r#Box<r#Path>", true},
      {"r#Paths", false},
      {"Paths", false},
      {"Path<u8>", false},
      {"PathBuf::Inner", false},
      {"path::PathBuf2", false},
      {"Option<PathBuf>", false},
      {"Vec<Path>", false},
      {"Box<Path, A>", false},
      {"Box<Path>::Out", false},
      {"Box<Box<Path>", false},
      {"Cow<'a>", false},
      {"Cow<'a, str>", false},
      {"Box<>", false},
      {"*const Path", false},
      {"[PathBuf; 2]", false},
      {"(PathBuf, u8)", false},
      {"dyn Path", false},
      {"&'a", false},
      {"u8", false},
      {"__none__(Path<u8>)", false},
  };
  for (const Case& c : cases) {
    // EXPECT_EQ lets the loop continue, so the trace tells which row failed.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(field_prints_as_path(c.type), c.path);
  }
}

}  // namespace
}  // namespace glossmark
