// Validating the input buffer, the cursor's look-ahead, and building the
// output stream and its paths.
#include "syntax/tokens.h"

namespace glossmark::syntax {

// The cast is sound only because validate_token_buffer rejects a record whose kind is not one of
// the four.
TokenKind TokenBuffer::kind(uint32_t i) const {
  return static_cast<TokenKind>(records[i].kind);
}
SpanId TokenBuffer::span(uint32_t i) const { return records[i].span; }
Str TokenBuffer::text_of(uint32_t i) const {
  return {text + records[i].text_offset, records[i].text_len};
}
bool TokenBuffer::is_ident(uint32_t i) const {
  return kind(i) == TokenKind::kIdent;
}
// `detail` means a raw flag, a spacing or a delimiter depending on the kind, so this answer counts
// only for an identifier; is_word asks is_ident first.
bool TokenBuffer::is_raw(uint32_t i) const {
  return records[i].detail == GLOSSMARK_DETAIL_RAW;
}
bool TokenBuffer::is_literal(uint32_t i) const {
  return kind(i) == TokenKind::kLiteral;
}
bool TokenBuffer::is_group(uint32_t i) const {
  return kind(i) == TokenKind::kGroup;
}
bool TokenBuffer::is_group(uint32_t i, Delimiter d) const {
  return is_group(i) && records[i].detail == static_cast<uint8_t>(d);
}
// `group_len` counts nested records at every depth, so a group at 4 with length 3 gives 8, while a
// leaf at 4 gives 5.
uint32_t TokenBuffer::after(uint32_t i) const {
  return i + 1 + (is_group(i) ? records[i].group_len : 0);
}

// Hops over groups whole, so a range that ends in a group gives the group's own index, not its
// last inner token. An empty range gives kNoToken.
uint32_t TokenBuffer::last_token(uint32_t begin, uint32_t end) const {
  uint32_t last = kNoToken;
  for (uint32_t i = begin; i < end; i = after(i)) last = i;
  return last;
}

namespace {

[[noreturn]] void malformed(Str why) {
  Text message(Str("glossmark: malformed token stream: "));
  message.append(why);
  abort_derive(message.view());
}

void validate_leaf(const TokenBuffer& buffer, const glossmark_token& record) {
  // The length is compared with the room left, since a sum could wrap; the first test keeps the
  // subtraction from going below zero. With 10 bytes of text, offset 8 and length 3 fail because
  // only 2 remain.
  if (record.text_offset > buffer.text_size ||
      record.text_len > buffer.text_size - record.text_offset) {
    malformed("text out of range");
  }
  switch (record.kind) {
    case GLOSSMARK_TOKEN_IDENT:
      if (record.text_len == 0) malformed("empty identifier");
      if (record.detail > GLOSSMARK_DETAIL_RAW) malformed("unknown ident flag");
      return;
    case GLOSSMARK_TOKEN_PUNCT:
      if (record.text_len != 1) malformed("punctuation of one char");
      if (record.detail > GLOSSMARK_SPACING_JOINT) malformed("unknown spacing");
      return;
    case GLOSSMARK_TOKEN_LITERAL:
      if (record.text_len == 0) malformed("empty literal");
      return;
    default:
      malformed("unknown token kind");
  }
}

}  // namespace

void validate_token_buffer(const TokenBuffer& buffer) {
  if (buffer.size != 0 && buffer.records == nullptr) malformed("no records");
  if (buffer.text_size != 0 && buffer.text == nullptr) malformed("no text");
  // Ends of the groups that enclose the current record, innermost last.
  Vec<uint32_t> open_ends;
  // Several groups can end at one index, so all of those are popped before the record is looked
  // at; what is left on top encloses record i.
  for (uint32_t i = 0; i < buffer.size; ++i) {
    while (!open_ends.empty() && open_ends.back() == i) open_ends.pop_back();
    const glossmark_token& record = buffer.at(i);
    if (record.kind != GLOSSMARK_TOKEN_GROUP) {
      validate_leaf(buffer, record);
      continue;
    }
    if (record.detail > GLOSSMARK_DELIMITER_NONE)
      malformed("unknown delimiter");
    uint32_t parent_end = open_ends.empty() ? buffer.size : open_ends.back();
    // i is below parent_end here, because ends equal to i were popped, so the subtraction cannot
    // wrap. In a parent ending at 6, a group at 2 may hold at most 3 records.
    if (record.group_len > parent_end - (i + 1)) {
      malformed("group overruns its parent");
    }
    open_ends.push_back(i + 1 + record.group_len);
  }
}

// `boundary_` stays at `begin` while settle() may move `pos_` inward, so a range taken from the
// boundary keeps a leading invisible group. The buffer is held by pointer and must outlive the
// cursor.
Cursor::Cursor(const TokenBuffer& buffer, uint32_t begin, uint32_t end,
               SpanId end_span)
    : buffer_(&buffer),
      boundary_(begin),
      pos_(begin),
      end_(end),
      end_span_(end_span) {
  settle();
}

bool Cursor::at_end() const { return pos_ >= end_; }
uint32_t Cursor::peek() const { return at_end() ? kNoToken : pos_; }
uint32_t Cursor::boundary() const { return boundary_; }

// Must not be called at the end, since it reads the current record. The boundary is set before
// settling: with an invisible group at 1 holding one identifier, bumping from 0 gives boundary 1
// and position 2.
void Cursor::bump() {
  boundary_ = buffer_->after(pos_);
  pos_ = boundary_;
  settle();
}

void Cursor::settle() {
  while (pos_ < end_ && buffer_->is_group(pos_, Delimiter::kNone)) ++pos_;
}

// Walks a copy, so this cursor stays put. A visible group counts as one place, and running off the
// end gives kNoToken.
uint32_t Cursor::peek(uint32_t ahead) const {
  Cursor probe = *this;
  for (uint32_t k = 0; k < ahead && !probe.at_end(); ++k) probe.bump();
  return probe.peek();
}

bool Cursor::at_punct(char ch, uint32_t ahead) const {
  uint32_t i = peek(ahead);
  return i != kNoToken && buffer_->is_punct(i, ch);
}

bool Cursor::at_word(Str word, uint32_t ahead) const {
  uint32_t i = peek(ahead);
  return i != kNoToken && buffer_->is_word(i, word);
}

bool Cursor::at_group(Delimiter d, uint32_t ahead) const {
  uint32_t i = peek(ahead);
  return i != kNoToken && buffer_->is_group(i, d);
}

// The first colon must be joint, so two colons written apart do not count; the spacing of the
// second is not looked at.
bool Cursor::at_path_sep(uint32_t ahead) const {
  uint32_t i = peek(ahead);
  return i != kNoToken && buffer_->is_punct(i, ':') && buffer_->is_joint(i) &&
         at_punct(':', ahead + 1);
}

bool Cursor::at_lifetime(uint32_t ahead) const {
  uint32_t i = peek(ahead);
  if (i == kNoToken || !buffer_->is_punct(i, '\'') || !buffer_->is_joint(i)) {
    return false;
  }
  uint32_t name = peek(ahead + 1);
  return name != kNoToken && buffer_->is_ident(name);
}

bool Cursor::at_single_colon() const { return at_punct(':') && !at_path_sep(); }

// A joint `=` still counts when something else is glued on, as in `=-1`. Reading `pos_` directly
// is fine because at_punct has already ruled out the end.
bool Cursor::at_single_eq() const {
  if (!at_punct('=')) return false;
  if (!buffer_->is_joint(pos_)) return true;
  return !at_punct('=', 1) && !at_punct('>', 1);
}

uint32_t TokenStream::size() const { return records_.size(); }

TokenBuffer TokenStream::view() const {
  TokenBuffer buffer;
  buffer.records = records_.data();
  buffer.size = records_.size();
  Str blob = text_.view();
  buffer.text = blob.data;
  buffer.text_size = blob.size;
  return buffer;
}

// The offset is taken before the text is appended, so it marks where this text starts. `group_len`
// starts at zero and stays so until close_group.
void TokenStream::emit_record(TokenKind kind, uint8_t detail, Str text,
                              SpanId span) {
  glossmark_token record{};
  record.kind = static_cast<uint8_t>(kind);
  record.detail = detail;
  record.span = span;
  record.text_offset = text_.size();
  record.text_len = text.size;
  text_.append(text);
  records_.push_back(record);
}

void TokenStream::emit_ident(Str text, SpanId span) {
  emit_record(TokenKind::kIdent, GLOSSMARK_DETAIL_PLAIN, text, span);
}

void TokenStream::emit_raw_ident(Str text, SpanId span) {
  emit_record(TokenKind::kIdent, GLOSSMARK_DETAIL_RAW, text, span);
}

void TokenStream::emit_punct(char ch, Spacing spacing, SpanId span) {
  emit_record(TokenKind::kPunct, static_cast<uint8_t>(spacing), Str(&ch, 1),
              span);
}

void TokenStream::emit_path_sep(SpanId first, SpanId second) {
  emit_punct(':', Spacing::kJoint, first);
  emit_punct(':', Spacing::kAlone, second);
}

void join_paths(StrList names, bool no_leading_colon, TokenStream& out,
                SpanId span, SpanId second_colon) {
  GLOSSMARK_CHECK(names.size != 0,
                  "assertion failed: !name_segments.is_empty()");
  for (uint32_t i = 0; i < names.size; ++i) {
    // Names a and b give `::a::b`, or `a::b` with `no_leading_colon`; later names get their
    // separator either way.
    if (i > 0 || !no_leading_colon) out.emit_path_sep(span, second_colon);
    out.emit_ident(names.items[i], span);
  }
}

void TokenStream::emit_literal(Str written, SpanId span) {
  emit_record(TokenKind::kLiteral, 0, written, span);
}

// Returns an index, not a pointer, because later pushes may move the records.
uint32_t TokenStream::open_group(Delimiter delimiter, SpanId span) {
  uint32_t index = records_.size();
  emit_record(TokenKind::kGroup, static_cast<uint8_t>(delimiter), Str(), span);
  return index;
}

// Everything pushed since the opening becomes content, so call this right after the last inner
// token, inner groups first. Opened at 4 with 8 records now, the length is 3.
void TokenStream::close_group(uint32_t index) {
  records_[index].group_len = records_.size() - index - 1;
}

// Records are appended in bulk, then each is repointed from the input's text to this stream's.
// `input` must not be a view of this same stream, whose storage may move as it grows.
void TokenStream::copy(const TokenBuffer& input, uint32_t begin, uint32_t end) {
  if (begin >= end) return;
  uint32_t first = records_.size();
  records_.append(input.records + begin, end - begin);
  for (uint32_t i = first; i < records_.size(); ++i) {
    glossmark_token& record = records_[i];
    if (record.kind == GLOSSMARK_TOKEN_GROUP) {
      record.text_offset = text_.size();
      record.text_len = 0;  // groups carry no text
      // A group that the range cuts keeps only what the range holds, so the
      // output stays well formed whatever range it is given.
      uint32_t available = records_.size() - i - 1;
      if (record.group_len > available) record.group_len = available;
      continue;
    }
    // The text is located through the old offset, so this must come before the offset is
    // overwritten.
    Str text(input.text + record.text_offset, record.text_len);
    record.text_offset = text_.size();
    text_.append(text);
  }
}

// Group lengths are relative, so they hold at the new position; only text offsets need adjusting,
// which copy() does.
void TokenStream::emit_stream(const TokenStream& tail) {
  copy(tail.view(), 0, tail.size());
}

}  // namespace glossmark::syntax
