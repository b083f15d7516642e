// String literal values: reading the value of a written literal, and writing
// a new literal for a given value.
#ifndef GLOSSMARK_TREE_LITERAL_H_
#define GLOSSMARK_TREE_LITERAL_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glossmark::tree {

// The value of a string literal written as `"..."` or `r#"..."#` (any number
// of `#`), with every escape resolved: \n \r \t \\ \0 \' \" \xHH (up to 7F),
// \u{...} (a Unicode scalar value, underscores allowed) and the line
// continuation (backslash, line feed, then the leading white space of the
// next line is skipped). Raw strings are taken as written. A literal with a
// suffix, a byte or C string, any other literal or a malformed escape gives
// nothing. Carriage returns in a literal's text are kept only as part of
// "\r\n", which reads as "\n", as the compiler reads source.
std::optional<std::string> string_literal_value(std::string_view written);

// True when `written` is a raw string literal (`r"..."`, `r#"..."#`...).
bool is_raw_string_literal(std::string_view written);

// The written form of an ordinary string literal whose value is exactly
// `value`: `"` and `\` are escaped, as are control characters; every other
// character, non-ASCII ones included, is written as itself.
std::string make_string_literal(std::string_view value);

// The most `#` that may fence a raw string literal.
inline constexpr std::size_t kMaxRawStringHashes = 255;

// The written form of a raw string literal whose value is `value`, with the
// fewest `#` that no `"` followed by `#`s inside the value can close early,
// as rustc's doc-comment desugaring writes one. Past kMaxRawStringHashes it
// is not a literal that lexes; make_doc_literal falls back instead.
std::string make_raw_string_literal(std::string_view value);

// A doc comment's text as a literal: make_raw_string_literal's form, or
// make_string_literal's when the raw one would need more than
// kMaxRawStringHashes `#`. The value is the same either way.
std::string make_doc_literal(std::string_view value);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_LITERAL_H_
