// A parser of one whole Rust type definition: outer attributes, visibility,
// `struct`/`enum`/`union`, name, generics, where clause and body, with a real
// parser of types. Invisible groups from macro_rules! fragments are accepted
// wherever their contents would be (`$t:ty`, `$v:vis`, `$m:meta`,
// `$l:literal`, `$e:expr`, `$i:ident`).
#ifndef GLOSSMARK_SYNTAX_PARSER_H_
#define GLOSSMARK_SYNTAX_PARSER_H_

#include <optional>

#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace glossmark::syntax {

// Nesting past this depth (types, generic arguments, groups) is an error.
inline constexpr int kMaxNestingDepth = 128;

// Parses all of `tokens` as one definition. Anything else, or tokens left
// over after it, is a spanned error in plain words at the offending token.
Result<DeriveInput> parse_derive_input(const TokenStream& tokens);

// Parses all of `tokens` as one type (tests and tools).
Result<Type> parse_type(const TokenStream& tokens);

// The tokens inside an attribute's delimiters as exactly one string literal
// (ordinary or raw), looking through invisible groups. On failure the error
// says what was found instead ("expected string literal", "unexpected token
// after string literal"...).
Result<TokenTree> parse_single_string_literal(const TokenStream& tokens,
                                              SpanId group_span);

// The value after `=` of a name-value attribute when it is exactly one
// string literal, looking through invisible groups; nothing otherwise.
std::optional<TokenTree> name_value_string_literal(const Attribute& attr);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_PARSER_H_
