// Where the tokens that `syntax::lex` numbered start in the source text.
//
// The lexer hands out span numbers in source order (a group's number when it
// opens, one number for all tokens of a desugared doc comment) but keeps no
// positions. This side table walks the same text again and records, for each
// span number, the line and column where its token starts. Like the lexer,
// it reads the text without a leading byte order mark and with `\r\n` as
// `\n`.
#ifndef GLOSSMARK_TOOLS_SOURCE_POSITIONS_H_
#define GLOSSMARK_TOOLS_SOURCE_POSITIONS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace glossmark::tool {

// A place in source text. `line` is 1-based; `column` is 1-based and counts
// Unicode scalar values, as rustc reports it. 0 in both means unknown.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;

  bool known() const { return line != 0; }
};

// The position of every span number from `first_span` on. Owns its table;
// keeps no reference to the source.
class SourcePositions {
 public:
  // From a successful lex of `source` numbered from `first_span`: the
  // token texts give each token's extent, so the table is exact.
  static SourcePositions from_tokens(std::string_view source,
                                     const syntax::TokenStream& tokens,
                                     syntax::SpanId first_span);

  // After a failed lex, which gives no tokens: finds token boundaries by
  // scanning the text the lexer's way, up to span `last_span` (the span of
  // the lexer's error) or the end of the text.
  static SourcePositions scan(std::string_view source,
                              syntax::SpanId first_span,
                              syntax::SpanId last_span);

  // Unknown for spans the lexer did not hand out.
  Position of(syntax::SpanId span) const;

  // The position of byte `offset` of `source`.
  static Position at_offset(std::string_view source, std::size_t offset);

 private:
  explicit SourcePositions(syntax::SpanId first_span)
      : first_span_(first_span) {}

  syntax::SpanId first_span_;
  std::vector<Position> positions_;  // of span first_span_ + i
};

}  // namespace glossmark::tool

#endif  // GLOSSMARK_TOOLS_SOURCE_POSITIONS_H_
