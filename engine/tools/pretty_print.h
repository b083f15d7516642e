// Readable Rust source for a token stream, for people to read what the
// derive wrote.
#ifndef GLOSSMARK_TOOLS_PRETTY_PRINT_H_
#define GLOSSMARK_TOOLS_PRETTY_PRINT_H_

#include <string>

#include "tree/token.h"

namespace glossmark::tool {

// Formats `tokens` as source, ending in a line feed. Statements and items
// go one per line: a line ends after `;`, after an outer attribute, after a
// match arm's `,`, and around the contents of every brace group that holds
// statements or items (a function body, an impl, a block of statements),
// whose contents are indented by four spaces per level; a `where` clause
// gets a line of its own and one line per predicate. Brace groups that
// hold only a pattern or a few fields stay on their line, `{ a, b }`.
// Within a line, tokens are spaced the way rustfmt spaces them in the code
// the derive writes (`&mut self`, `::core::fmt::Result`, `write!(f, "x")?;`,
// `impl<'a, T: ?Sized>`), and joint punctuation is never split. Invisible
// groups print their contents only.
std::string pretty_print(const tree::TokenStream& tokens);

}  // namespace glossmark::tool

#endif  // GLOSSMARK_TOOLS_PRETTY_PRINT_H_
