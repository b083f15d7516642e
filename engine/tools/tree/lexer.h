// Rust source text to tokens, the way rustc's proc_macro presents them.
//
// Knows every token of the language: identifiers and raw identifiers,
// lifetimes (a joint `'` then an identifier), every literal form (strings,
// raw strings with any number of `#`, byte, byte string, C string and their
// raw forms, characters, integers and floats with suffixes), multi-character
// punctuation split into single characters whose spacing says whether the
// next one is glued on, and the three delimiters as groups. Comments vanish;
// outer and inner doc comments (`///`, `//!`, `/** */`, `/*! */`) become
// `#[doc = r"text"]` / `#![doc = r"text"]` attributes, as rustc's own
// desugaring writes them (an ordinary escaped string when the text would
// need more than 255 `#`). Proc macros get an escaped string from rustc in
// every case, which the engine reads the same.
//
// Only tests, tools and fuzzers use it: to read whole definitions, and
// single literals (lex_literal) from source text.
#ifndef GLOSSMARK_TREE_LEXER_H_
#define GLOSSMARK_TREE_LEXER_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "tree/error.h"
#include "tree/token.h"

namespace glossmark::tree {

// Lexes `source`. Every token (groups first, then their contents, in order)
// gets the next span number starting at `first_span`, so a test can predict
// each token's span. Tokens of a desugared doc comment all share the span of
// the comment. An unterminated literal or comment, an unbalanced delimiter or
// a character that starts no token is an error at the offending token.
Result<TokenStream> lex(std::string_view source,
                        SpanId first_span = kFirstInputSpan);

// Where the tokens of one lex start: the byte offset into the source as
// given (a leading byte order mark and the `\r` of each `\r\n` counted) of
// each span number the lexer handed out. A group's offset is its opening
// delimiter's; a desugared doc comment's one span is the comment's start.
struct SourceOffsets {
  SpanId first_span = kFirstInputSpan;
  std::vector<std::size_t> offsets;  // of span first_span + i

  // Nothing for a span the lexer did not hand out.
  std::optional<std::size_t> of(SpanId span) const;
};

// Lexes as above and fills `offsets`. After an error it also holds the
// offset of the error's start span when that is the token the lexer could
// not read, so that the error can be shown where that token starts.
Result<TokenStream> lex(std::string_view source, SpanId first_span,
                        SourceOffsets& offsets);

// Lexes `source`, which must be exactly one literal token, and gives it
// `span`. Errors as `lex`, or when the text is not a single literal.
Result<TokenTree> lex_literal(std::string_view source, SpanId span);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_LEXER_H_
