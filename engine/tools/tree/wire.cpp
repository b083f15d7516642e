/*
 * Turns token trees into flat records with one shared text blob, and back. A group's record comes
 * right before its contents and counts all the records below it, nested ones included, so no
 * closing record is needed. Encoding recurses and fills that count in afterwards; decoding keeps
 * its own stack of open groups. Contradictory records fail a GLOSSMARK_CHECK, while too deep a
 * nesting is returned as an error.
 */
#include "tree/wire.h"

#include <utility>

#include "syntax/base.h"

namespace glossmark::tree {
namespace {

// One group being rebuilt: its record, its contents so far, and the index
// one past its last content record.
struct Frame {
  TokenTree group;
  TokenStream children;
  // Counted from the start of the whole record array, so decode can compare it with its own
  // position.
  std::size_t end = 0;
};

std::string text_of(const glossmark_token& record, const char* text,
                    std::size_t text_len) {
  std::size_t offset = record.text_offset;
  std::size_t len = record.text_len;
  // Subtracting avoids a sum that could wrap, and the first test keeps the subtraction from going
  // below zero. With 10 bytes of text, offset 8 and length 3 fail, as 3 > 2.
  GLOSSMARK_CHECK(offset <= text_len && len <= text_len - offset,
                  "glossmark: malformed token stream: text out of range");
  return std::string(text + offset, len);
}

Delimiter delimiter_of(std::uint8_t detail) {
  GLOSSMARK_CHECK(detail <= GLOSSMARK_DELIMITER_NONE,
                  "glossmark: malformed token stream: unknown delimiter");
  return static_cast<Delimiter>(detail);
}

// The text is copied, so the tree does not point into the caller's blob. A detail other than RAW
// reads as a plain identifier, and one other than JOINT as alone.
TokenTree leaf_of(const glossmark_token& record, const char* text,
                  std::size_t text_len) {
  std::string token_text = text_of(record, text, text_len);
  switch (record.kind) {
    case GLOSSMARK_TOKEN_IDENT:
      GLOSSMARK_CHECK(!token_text.empty(),
                      "glossmark: malformed token stream: empty identifier");
      return record.detail == GLOSSMARK_DETAIL_RAW
                 ? TokenTree::raw_ident(token_text, record.span)
                 : TokenTree::ident(token_text, record.span);
    case GLOSSMARK_TOKEN_PUNCT:
      GLOSSMARK_CHECK(
          token_text.size() == 1,
          "glossmark: malformed token stream: punctuation of one char");
      return TokenTree::punct(token_text[0],
                              record.detail == GLOSSMARK_SPACING_JOINT
                                  ? Spacing::kJoint
                                  : Spacing::kAlone,
                              record.span);
    case GLOSSMARK_TOKEN_LITERAL:
      GLOSSMARK_CHECK(!token_text.empty(),
                      "glossmark: malformed token stream: empty literal");
      return TokenTree::literal(token_text, record.span);
    default:
      syntax::abort_derive(
          "glossmark: malformed token stream: unknown token kind");
  }
}

void append_text(WireStream& wire, const std::string& text,
                 glossmark_token& record) {
  // Taken before the append, while the blob's size is still where this text will start.
  record.text_offset = static_cast<std::uint32_t>(wire.text.size());
  record.text_len = static_cast<std::uint32_t>(text.size());
  wire.text += text;
}

void encode_into(const TokenStream& stream, WireStream& wire) {
  for (const TokenTree& token : stream) {
    // Zeroed, so fields that a kind does not use, such as a leaf's group_len, go out as 0.
    glossmark_token record{};
    record.span = token.span;
    switch (token.kind) {
      case TokenKind::kIdent:
        record.kind = GLOSSMARK_TOKEN_IDENT;
        record.detail =
            token.raw ? GLOSSMARK_DETAIL_RAW : GLOSSMARK_DETAIL_PLAIN;
        append_text(wire, token.text, record);
        break;
      case TokenKind::kPunct:
        record.kind = GLOSSMARK_TOKEN_PUNCT;
        record.detail = static_cast<std::uint8_t>(token.spacing);
        append_text(wire, token.text, record);
        break;
      case TokenKind::kLiteral:
        record.kind = GLOSSMARK_TOKEN_LITERAL;
        append_text(wire, token.text, record);
        break;
      case TokenKind::kGroup:
        record.kind = GLOSSMARK_TOKEN_GROUP;
        record.detail = static_cast<std::uint8_t>(token.delimiter);
        break;
    }
    // An index, not a reference: the recursion pushes more records and may move the vector's
    // storage.
    std::size_t index = wire.tokens.size();
    wire.tokens.push_back(record);
    if (token.is_group()) {
      encode_into(token.children, wire);
      // For `(a (b))` the records are outer, a, inner, b: the outer group at 0 gets 4 - 0 - 1 = 3,
      // the inner at 2 gets 1.
      wire.tokens[index].group_len =
          static_cast<std::uint32_t>(wire.tokens.size() - index - 1);
    }
  }
}

}  // namespace

Result<TokenStream> decode(const glossmark_token* tokens,
                           std::size_t token_count, const char* text,
                           std::size_t text_len) {
  GLOSSMARK_CHECK(token_count == 0 || tokens != nullptr,
                  "glossmark: malformed token stream: no records");
  GLOSSMARK_CHECK(text_len == 0 || text != nullptr,
                  "glossmark: malformed token stream: no text");
  std::vector<Frame> stack;
  // The bottom frame stands for the whole stream and is never closed, so there is always a parent
  // to add to.
  stack.push_back(Frame{TokenTree{}, TokenStream{}, token_count});
  std::size_t i = 0;
  while (true) {
    // Close every group whose contents are complete.
    while (stack.size() > 1 && i == stack.back().end) {
      // One position can end several groups, innermost first, and an empty group ends as soon as
      // it is opened.
      Frame done = std::move(stack.back());
      stack.pop_back();
      done.group.children = std::move(done.children);
      stack.back().children.push_back(std::move(done.group));
    }
    // Tested after the closing loop, so groups that end with the last record are already in their
    // parents.
    if (i == token_count) break;
    const glossmark_token& record = tokens[i++];
    if (record.kind != GLOSSMARK_TOKEN_GROUP) {
      stack.back().children.push_back(leaf_of(record, text, text_len));
      continue;
    }
    std::size_t end = i + record.group_len;
    // `i` is already past the group's own record. Keeping each end within the parent's means the
    // position meets every end exactly, which the `==` in the closing loop relies on.
    GLOSSMARK_CHECK(
        record.group_len <= token_count - i && end <= stack.back().end,
        "glossmark: malformed token stream: group overruns its parent");
    // The bottom frame counts too, so the 256th nested group sees a size of 256 and passes, and
    // the 257th is refused.
    if (stack.size() > kMaxGroupDepth) {
      return Error::at(record.span, "delimiters nested too deeply");
    }
    stack.push_back(
        Frame{TokenTree::group(delimiter_of(record.detail), {}, record.span),
              TokenStream{}, end});
  }
  return std::move(stack.front().children);
}

WireStream encode(const TokenStream& stream) {
  WireStream wire;
  encode_into(stream, wire);
  return wire;
}

}  // namespace glossmark::tree
