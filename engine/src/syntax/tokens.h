// The flat token buffers: the input as the bridge sent it (records in
// pre-order plus one text blob), a cursor over it that sees through
// invisible groups, and the output stream that the derive builds.
//
// A record index (uint32_t) names a token. A group's record is followed by
// its contents, `group_len` records, so skipping a group is one addition and
// a range [begin, end) of whole tokens is a piece of the input that can be
// copied to the output as it is, spans and written forms included.
#ifndef GLOSSMARK_SYNTAX_TOKENS_H_
#define GLOSSMARK_SYNTAX_TOKENS_H_

#include "glossmark/engine.h"
#include "syntax/base.h"

namespace glossmark::syntax {

using SpanId = uint32_t;
inline constexpr SpanId kCallSite = GLOSSMARK_SPAN_CALL_SITE;
inline constexpr SpanId kMixedSite = GLOSSMARK_SPAN_MIXED_SITE;
inline constexpr SpanId kFirstInputSpan = GLOSSMARK_SPAN_FIRST_INPUT;
inline constexpr SpanId kResolvedAtCallSite =
    GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE;

// A span's location with names resolved as at the call site. The derive's
// own bindings and the paths of compile errors carry it, so that they mean
// what they mean in the derive's edition and hygiene whatever macro context
// or edition the user's tokens came from, while errors still point at them.
inline constexpr SpanId resolved_at_call_site(SpanId span) {
  return span | kResolvedAtCallSite;
}

// "No such token" for optional record indices.
inline constexpr uint32_t kNoToken = UINT32_MAX;

enum class TokenKind : uint8_t {
  kIdent = GLOSSMARK_TOKEN_IDENT,
  kPunct = GLOSSMARK_TOKEN_PUNCT,
  kLiteral = GLOSSMARK_TOKEN_LITERAL,
  kGroup = GLOSSMARK_TOKEN_GROUP,
};
enum class Delimiter : uint8_t {
  kParenthesis = GLOSSMARK_DELIMITER_PARENTHESIS,
  kBrace = GLOSSMARK_DELIMITER_BRACE,
  kBracket = GLOSSMARK_DELIMITER_BRACKET,
  kNone = GLOSSMARK_DELIMITER_NONE,
};
enum class Spacing : uint8_t {
  kAlone = GLOSSMARK_SPACING_ALONE,
  kJoint = GLOSSMARK_SPACING_JOINT,
};

// Read-only view of records and their text, owned by the caller. Once
// `validate_token_buffer` has accepted it, every text range is in bounds and
// every group ends inside its parent.
struct TokenBuffer {
  const glossmark_token* records = nullptr;
  uint32_t size = 0;
  const char* text = nullptr;
  uint32_t text_size = 0;

  const glossmark_token& at(uint32_t i) const { return records[i]; }
  TokenKind kind(uint32_t i) const;
  SpanId span(uint32_t i) const;
  Str text_of(uint32_t i) const;
  bool is_ident(uint32_t i) const;
  bool is_raw(uint32_t i) const;
  bool is_literal(uint32_t i) const;
  bool is_group(uint32_t i) const;
  bool is_group(uint32_t i, Delimiter d) const;
  bool is_punct(uint32_t i, char ch) const {
    return kind(i) == TokenKind::kPunct && records[i].text_len == 1 &&
           text[records[i].text_offset] == ch;
  }
  bool is_joint(uint32_t i) const {
    return kind(i) == TokenKind::kPunct &&
           records[i].detail == GLOSSMARK_SPACING_JOINT;
  }
  // A plain (not raw) identifier with exactly this text.
  bool is_word(uint32_t i, Str word) const {
    return is_ident(i) && !is_raw(i) && text_of(i) == word;
  }
  // The index after token i: past a group's contents.
  uint32_t after(uint32_t i) const;
  // The last whole token of [begin, end), at the level of `begin`.
  uint32_t last_token(uint32_t begin, uint32_t end) const;
};

// Checks what the rest of the engine relies on: known kinds and delimiters,
// texts inside the blob, one character per punctuation, groups that end
// inside their parent. A broken buffer is a broken bridge: it aborts.
void validate_token_buffer(const TokenBuffer& buffer);

// A read position in [pos, end) of a buffer, `end` being the end of the
// enclosing group or of the input. Invisible groups are transparent: the
// cursor never rests on one, it steps into it, and their contents are
// followed by whatever follows the group, as the flat order has it.
class Cursor {
 public:
  // `end_span` is where "unexpected end of input" points: the enclosing
  // group, or the call site for the whole input.
  Cursor(const TokenBuffer& buffer, uint32_t begin, uint32_t end,
         SpanId end_span = kCallSite);

  const TokenBuffer& buffer() const { return *buffer_; }
  bool at_end() const;
  // The current token, or kNoToken at the end.
  uint32_t peek() const;
  // The token `ahead` places after the current one, or kNoToken.
  uint32_t peek(uint32_t ahead) const;
  // The boundary before the next token, where a range of whole tokens
  // starts or ends: right after the previous token, outside any invisible
  // group that the next one is in (peek() is inside it).
  uint32_t boundary() const;
  uint32_t end() const { return end_; }
  // The span of the current token, or the end span at the end.
  SpanId span() const { return at_end() ? end_span_ : buffer_->span(pos_); }
  SpanId end_span() const { return end_span_; }
  // Moves past the current token (a group as a whole).
  void bump();
  // Whether the next token starts with an invisible group (the cursor rests
  // inside it), and moving past that whole group.
  bool at_invisible_group() const {
    return boundary_ < pos_ && buffer_->is_group(boundary_, Delimiter::kNone);
  }
  void bump_invisible_group() {
    boundary_ = buffer_->after(boundary_);
    pos_ = boundary_;
    settle();
  }
  // The contents of the current group, as a cursor of their own.
  Cursor enter() const {
    return {*buffer_, pos_ + 1, buffer_->after(pos_), buffer_->span(pos_)};
  }

  bool at_punct(char ch, uint32_t ahead = 0) const;
  bool at_word(Str word, uint32_t ahead = 0) const;
  bool at_group(Delimiter d, uint32_t ahead = 0) const;
  bool at_path_sep(uint32_t ahead = 0) const;  // `::`
  bool at_lifetime(uint32_t ahead = 0) const;  // `'a`
  bool at_single_colon() const;                // `:` not starting `::`
  bool at_single_eq() const;                   // `=` not `==` or `=>`

 private:
  // Steps into invisible groups until the position rests on a real token.
  void settle();

  const TokenBuffer* buffer_;
  uint32_t boundary_;
  uint32_t pos_;
  uint32_t end_;
  SpanId end_span_;
};

// The output: records and the text they point into, owned here. Copied
// input tokens keep their spans; new ones get the span they are given.
class TokenStream {
 public:
  uint32_t size() const;
  bool empty() const { return records_.empty(); }
  const glossmark_token* records() const { return records_.data(); }
  Str text() const { return text_.view(); }
  glossmark_token& record(uint32_t i) { return records_[i]; }
  const glossmark_token& record(uint32_t i) const { return records_[i]; }
  // A view of these tokens, valid while the stream is not changed.
  TokenBuffer view() const;

  void emit_ident(Str text, SpanId span = kCallSite);
  void emit_raw_ident(Str text, SpanId span = kCallSite);
  void emit_punct(char ch, Spacing spacing = Spacing::kAlone,
                  SpanId span = kCallSite);
  // `::` as a joint and a lone colon, each at its own span.
  void emit_path_sep(SpanId first = kCallSite, SpanId second = kCallSite);
  void emit_literal(Str written, SpanId span = kCallSite);
  // Opens a group; tokens pushed until close_group(index) are its contents.
  uint32_t open_group(Delimiter delimiter, SpanId span = kCallSite);
  void close_group(uint32_t index);
  // Appends the whole tokens [begin, end) of `input` as they are.
  void copy(const TokenBuffer& input, uint32_t begin, uint32_t end);
  // Appends one input token; for a group, the group and all its contents.
  void copy_token(const TokenBuffer& input, uint32_t i) {
    copy(input, i, input.after(i));
  }
  void emit_stream(const TokenStream& tail);
  // Drops every token from record `size` on (and their text), as a mark
  // taken with size() and text_size() before they were pushed.
  uint32_t text_size() const { return text_.size(); }
  void truncate(uint32_t size, uint32_t text_size) {
    records_.resize_down(size);
    text_.resize_down(text_size);
  }

 private:
  void emit_record(TokenKind kind, uint8_t detail, Str text, SpanId span);

  Vec<glossmark_token> records_;
  Text text_;
};

// Appends the path `::a::b::c` of `names`, without its leading `::` when
// `no_leading_colon`. The names and the first colon of each `::` carry
// `span`, the second colon `second_colon`: by default the call site and the
// mixed site, as in the where clause's Display bound. Aborts the derive on
// an empty list with "assertion failed: !name_segments.is_empty()".
void join_paths(StrList names, bool no_leading_colon, TokenStream& out,
                SpanId span = kCallSite, SpanId second_colon = kMixedSite);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_TOKENS_H_
