// Token trees: the tools' and tests' model of what rustc's proc_macro hands
// over and takes back, owning their text and children. The engine itself
// works on the flat records of glossmark/engine.h; the tools convert
// between the two (tree/wire.h).
#ifndef GLOSSMARK_TREE_TOKEN_H_
#define GLOSSMARK_TREE_TOKEN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glossmark/engine.h"

namespace glossmark::tree {

// A location, as a number. The bridge keeps the real compiler spans in a
// table; input token k (0-based, in pre-order, groups included) carries
// kFirstInputSpan + k. The engine never holds a compiler span.
using SpanId = std::uint32_t;
// Where the derive was invoked.
inline constexpr SpanId kCallSite = GLOSSMARK_SPAN_CALL_SITE;
// macro_rules-like hygiene for locals.
inline constexpr SpanId kMixedSite = GLOSSMARK_SPAN_MIXED_SITE;
inline constexpr SpanId kFirstInputSpan = GLOSSMARK_SPAN_FIRST_INPUT;

// Set on a span number to keep that span's location but resolve names as at
// the call site. The derive's own bindings (field bindings, shorthand
// arguments) carry it, so that a binding and its use meet whatever macro
// context the definition's tokens came from, while errors still point at the
// user's source.
inline constexpr SpanId kResolvedAtCallSite =
    GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE;
constexpr SpanId resolved_at_call_site(SpanId span) {
  return span | kResolvedAtCallSite;
}

// Groups nested deeper than this are refused wherever tokens come in (the
// lexer, the bridge's records), so that nothing that walks a token tree can
// run out of stack.
inline constexpr std::size_t kMaxGroupDepth = 256;

enum class TokenKind : std::uint8_t { kIdent, kPunct, kLiteral, kGroup };
// Numbered as the bridge's records number them, so that the wire codec
// converts by a cast.
enum class Spacing : std::uint8_t {
  kAlone = GLOSSMARK_SPACING_ALONE,
  kJoint = GLOSSMARK_SPACING_JOINT,
};
enum class Delimiter : std::uint8_t {
  kParenthesis = GLOSSMARK_DELIMITER_PARENTHESIS,
  kBrace = GLOSSMARK_DELIMITER_BRACE,
  kBracket = GLOSSMARK_DELIMITER_BRACKET,
  // The invisible group of macro_rules! fragments.
  kNone = GLOSSMARK_DELIMITER_NONE,
};

struct TokenTree;
using TokenStream = std::vector<TokenTree>;

// One token tree. `text` is the identifier (without `r#`), the single
// punctuation character, or the literal's written form ("a\n", r#"x"#, 1u8);
// it is empty for groups. `spacing` matters for punctuation only, `delimiter`
// and `children` for groups only, `raw` for identifiers only. A group's span
// covers the whole group, delimiters included.
struct TokenTree {
  TokenKind kind = TokenKind::kIdent;
  Spacing spacing = Spacing::kAlone;
  Delimiter delimiter = Delimiter::kNone;
  bool raw = false;
  SpanId span = kCallSite;
  std::string text;
  TokenStream children;

  static TokenTree ident(std::string_view text, SpanId span = kCallSite);
  static TokenTree raw_ident(std::string_view text, SpanId span = kCallSite);
  static TokenTree punct(char ch, Spacing spacing = Spacing::kAlone,
                         SpanId span = kCallSite);
  static TokenTree literal(std::string_view written, SpanId span = kCallSite);
  static TokenTree group(Delimiter delimiter, TokenStream children,
                         SpanId span = kCallSite);

  bool is_ident() const { return kind == TokenKind::kIdent; }
  bool is_punct() const { return kind == TokenKind::kPunct; }
  bool is_literal() const { return kind == TokenKind::kLiteral; }
  bool is_group() const { return kind == TokenKind::kGroup; }
  // A non-raw identifier with exactly this text.
  bool is_ident(std::string_view word) const;
  bool is_punct(char ch) const;
  bool is_group(Delimiter d) const { return is_group() && delimiter == d; }
};

// Source text in one canonical spacing, for tests, golden files and tools:
// one space between sibling tokens except after a joint punctuation mark;
// `(`..`)` and `[`..`]` hug their contents; non-empty braces are padded with
// spaces; invisible groups print their contents only. `'a` prints as a
// lifetime because its quote is joint.
std::string to_source(const TokenStream& tokens);
std::string to_source(const TokenTree& token);

// Span numbers of every token in pre-order (groups before their contents),
// for tests that pin locations.
std::vector<SpanId> spans_of(const TokenStream& tokens);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_TOKEN_H_
