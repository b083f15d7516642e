/*
 * Makes single token trees, and walks whole ones to print them as source text or to list their
 * spans. Each factory sets just the fields that matter for its kind and leaves the others at their
 * defaults. Both walks recurse through a group's children and append to one string or vector held
 * by the public function that started them.
 */
#include "tree/token.h"

#include <utility>

namespace glossmark::tree {
namespace {

// A token other than a group: its kind, text and span.
TokenTree leaf(TokenKind kind, std::string text, SpanId span) {
  TokenTree t;
  t.kind = kind;
  t.text = std::move(text);
  t.span = span;
  return t;
}

}  // namespace

TokenTree TokenTree::ident(std::string_view text, SpanId span) {
  return leaf(TokenKind::kIdent, std::string(text), span);
}

// `text` comes without `r#`: write_source adds the prefix from the flag, so a text that held it
// would print it twice.
TokenTree TokenTree::raw_ident(std::string_view text, SpanId span) {
  TokenTree t = ident(text, span);
  t.raw = true;
  return t;
}

TokenTree TokenTree::punct(char ch, Spacing spacing, SpanId span) {
  TokenTree t = leaf(TokenKind::kPunct, std::string(1, ch), span);
  t.spacing = spacing;
  return t;
}

TokenTree TokenTree::literal(std::string_view written, SpanId span) {
  return leaf(TokenKind::kLiteral, std::string(written), span);
}

TokenTree TokenTree::group(Delimiter delimiter, TokenStream children,
                           SpanId span) {
  TokenTree t;
  t.kind = TokenKind::kGroup;
  t.delimiter = delimiter;
  t.children = std::move(children);
  t.span = span;
  return t;
}

// `r#type` does not match "type", so a raw identifier is not taken for the keyword.
bool TokenTree::is_ident(std::string_view word) const {
  return kind == TokenKind::kIdent && !raw && text == word;
}

bool TokenTree::is_punct(char ch) const {
  return kind == TokenKind::kPunct && text.size() == 1 && text[0] == ch;
}

namespace {

// Declared ahead because the two overloads call each other.
void write_source(const TokenStream& tokens, std::string& out);

void write_source(const TokenTree& token, std::string& out) {
  switch (token.kind) {
    case TokenKind::kIdent:
      if (token.raw) out += "r#";
      out += token.text;
      return;
    case TokenKind::kPunct:
    case TokenKind::kLiteral:
      out += token.text;
      return;
    case TokenKind::kGroup:
      break;
  }
  switch (token.delimiter) {
    case Delimiter::kParenthesis:
      out += '(';
      write_source(token.children, out);
      out += ')';
      return;
    case Delimiter::kBracket:
      out += '[';
      write_source(token.children, out);
      out += ']';
      return;
    case Delimiter::kBrace:
      // Without this case the padding on both sides would print two spaces between the braces.
      if (token.children.empty()) {
        out += "{}";
        return;
      }
      out += "{ ";
      write_source(token.children, out);
      out += " }";
      return;
    case Delimiter::kNone:
      write_source(token.children, out);
      return;
  }
}

void write_source(const TokenStream& tokens, std::string& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) {
      const TokenTree& prev = tokens[i - 1];
      // Joint `+`, alone `=`, then `b` prints `+= b`. Joint spacing on a stream's last token
      // changes nothing, since only a following sibling looks at it.
      bool glued = prev.is_punct() && prev.spacing == Spacing::kJoint;
      if (!glued) out += ' ';
    }
    write_source(tokens[i], out);
  }
}

void collect_spans(const TokenStream& tokens, std::vector<SpanId>& out) {
  for (const TokenTree& t : tokens) {
    // Pushed before the recursion, which is what makes the order pre-order.
    out.push_back(t.span);
    if (t.is_group()) collect_spans(t.children, out);
  }
}

}  // namespace

std::string to_source(const TokenStream& tokens) {
  std::string out;
  write_source(tokens, out);
  return out;
}

std::string to_source(const TokenTree& token) {
  std::string out;
  write_source(token, out);
  return out;
}

std::vector<SpanId> spans_of(const TokenStream& tokens) {
  std::vector<SpanId> out;
  collect_spans(tokens, out);
  return out;
}

}  // namespace glossmark::tree
