#include "source_positions.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "syntax/lexer.h"

namespace glossmark::tool {
namespace {

using syntax::SpanId;
using syntax::TokenStream;
using syntax::TokenTree;

char char_at(std::string_view text, std::size_t pos) {
  return pos < text.size() ? text[pos] : '\0';
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_ascii_ident_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_ascii_ident_continue(char c) {
  return is_ascii_ident_start(c) || is_ascii_digit(c);
}

// Length in bytes of the UTF-8 sequence that starts at `pos`, judged by its
// lead byte only (the input was validated before lexing); at least 1.
std::size_t utf8_length_at(std::string_view text, std::size_t pos) {
  auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = lead < 0x80    ? 1
                       : lead >= 0xF0 ? 4
                       : lead >= 0xE0 ? 3
                                      : 2;
  return std::min(length, text.size() - pos);
}

// Non-ASCII characters are judged by the lexer itself, so that the scan
// agrees with it on every identifier and white-space character without a
// second copy of the Unicode tables.
bool lexes_as_one_ident(const std::string& text) {
  auto tokens = syntax::lex(text);
  return tokens.ok() && tokens.value().size() == 1 &&
         tokens.value()[0].is_ident() && tokens.value()[0].text == text;
}

bool is_ident_start_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  char c = text[pos];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_ident_start(c);
  return lexes_as_one_ident(
      std::string(text.substr(pos, utf8_length_at(text, pos))));
}

bool is_ident_continue_at(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return false;
  char c = text[pos];
  if (static_cast<unsigned char>(c) < 0x80) return is_ascii_ident_continue(c);
  return lexes_as_one_ident(
      "a" + std::string(text.substr(pos, utf8_length_at(text, pos))));
}

// Length of the white-space character at `pos`, or 0.
std::size_t whitespace_length_at(std::string_view text, std::size_t pos) {
  char c = text[pos];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (static_cast<unsigned char>(c) < 0x80) return 0;
  std::size_t length = utf8_length_at(text, pos);
  auto tokens = syntax::lex(text.substr(pos, length));
  return tokens.ok() && tokens.value().empty() ? length : 0;
}

std::size_t identifier_end(std::string_view text, std::size_t pos) {
  while (is_ident_continue_at(text, pos)) pos += utf8_length_at(text, pos);
  return pos;
}

// A comment at some position: where it ends, and whether the lexer turns
// it into a doc attribute.
struct Comment {
  std::size_t end = 0;
  bool doc = false;
  bool terminated = true;
};

std::optional<Comment> comment_at(std::string_view text, std::size_t pos) {
  if (char_at(text, pos) != '/') return std::nullopt;
  char second = char_at(text, pos + 1);
  char third = char_at(text, pos + 2);
  char fourth = char_at(text, pos + 3);
  Comment comment;
  if (second == '/') {
    std::size_t end = text.find('\n', pos);
    comment.end = end == std::string_view::npos ? text.size() : end;
    comment.doc = (third == '/' && fourth != '/') || third == '!';
    return comment;
  }
  if (second != '*') return std::nullopt;
  comment.doc =
      (third == '*' && fourth != '*' && fourth != '/') || third == '!';
  std::size_t depth = 1;
  std::size_t i = pos + 2;
  while (depth > 0) {
    if (i + 1 >= text.size()) {
      comment.end = text.size();
      comment.terminated = false;
      return comment;
    }
    if (text[i] == '/' && text[i + 1] == '*') {
      ++depth;
      i += 2;
    } else if (text[i] == '*' && text[i + 1] == '/') {
      --depth;
      i += 2;
    } else {
      ++i;
    }
  }
  comment.end = i;
  return comment;
}

// Walks the text keeping line and column in step with the byte offset.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  std::size_t offset() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }
  Position position() const { return Position{line_, column_}; }

  void advance_to(std::size_t target) {
    if (target > text_.size()) target = text_.size();
    for (; pos_ < target; ++pos_) {
      auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '\n') {
        ++line_;
        column_ = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column_;
      }
    }
  }

  // Skips white space and plain comments; stops at a doc comment, at the
  // start of a token, or at the end of the text.
  void skip_trivia() {
    while (!at_end()) {
      if (std::size_t ws = whitespace_length_at(text_, pos_)) {
        advance_to(pos_ + ws);
        continue;
      }
      std::optional<Comment> comment = comment_at(text_, pos_);
      if (!comment || comment->doc || !comment->terminated) return;
      advance_to(comment->end);
    }
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 1;
};

// --- the token-driven walk ----------------------------------------------

// One thing the lexer produced, in source order, with its extent.
struct Event {
  enum class Kind { kText, kDocComment, kOpen, kClose };
  Kind kind = Kind::kText;
  std::string text;  // kText: the token as written
  bool has_span = true;
  SpanId span = 0;
};

// A `#` followed, at the same span, by `[...]` (or `!` then `[...]`) is a
// desugared doc comment: every token of one comment shares its span, while
// a written attribute gives each token its own.
std::size_t doc_comment_tokens(const TokenStream& tokens, std::size_t i) {
  const TokenTree& pound = tokens[i];
  if (!pound.is_punct('#')) return 0;
  std::size_t next = i + 1;
  if (next < tokens.size() && tokens[next].is_punct('!') &&
      tokens[next].span == pound.span) {
    ++next;
  }
  if (next < tokens.size() &&
      tokens[next].is_group(syntax::Delimiter::kBracket) &&
      tokens[next].span == pound.span) {
    return next - i + 1;
  }
  return 0;
}

void collect_events(const TokenStream& tokens, std::vector<Event>& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (std::size_t doc = doc_comment_tokens(tokens, i)) {
      out.push_back(Event{Event::Kind::kDocComment, {}, true, tokens[i].span});
      i += doc - 1;
      continue;
    }
    const TokenTree& token = tokens[i];
    switch (token.kind) {
      case syntax::TokenKind::kIdent:
        out.push_back(Event{Event::Kind::kText,
                            (token.raw ? "r#" : "") + token.text, true,
                            token.span});
        break;
      case syntax::TokenKind::kPunct:
      case syntax::TokenKind::kLiteral:
        out.push_back(Event{Event::Kind::kText, token.text, true, token.span});
        break;
      case syntax::TokenKind::kGroup:
        out.push_back(Event{Event::Kind::kOpen, {}, true, token.span});
        collect_events(token.children, out);
        out.push_back(Event{Event::Kind::kClose, {}, false, 0});
        break;
    }
  }
}

// Moves the cursor over one event; false when the text does not hold it
// (which would mean the walk lost step with the lexer).
bool pass_event(std::string_view source, Cursor& cursor, const Event& event) {
  std::size_t at = cursor.offset();
  switch (event.kind) {
    case Event::Kind::kDocComment: {
      std::optional<Comment> comment = comment_at(source, at);
      if (!comment || !comment->doc) return false;
      cursor.advance_to(comment->end);
      return true;
    }
    case Event::Kind::kText:
      if (source.substr(at, event.text.size()) != event.text) return false;
      cursor.advance_to(at + event.text.size());
      return true;
    case Event::Kind::kOpen:
    case Event::Kind::kClose:
      if (at >= source.size()) return false;
      cursor.advance_to(at + 1);
      return true;
  }
  return false;
}

// --- the scan after a failed lex ----------------------------------------

std::size_t eat_digits(std::string_view text, std::size_t i, bool hex) {
  while (i < text.size()) {
    char c = text[i];
    bool digit = is_ascii_digit(c) ||
                 (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    if (!digit && c != '_') break;
    ++i;
  }
  return i;
}

std::size_t with_suffix(std::string_view text, std::size_t end) {
  return is_ident_start_at(text, end) ? identifier_end(text, end) : end;
}

std::size_t number_end(std::string_view text, std::size_t start) {
  std::size_t i = start + 1;
  bool prefixed = false;
  bool hex = false;
  if (text[start] == '0') {
    char prefix = char_at(text, i);
    prefixed = prefix == 'b' || prefix == 'o' || prefix == 'x';
    hex = prefix == 'x';
  }
  if (prefixed) ++i;
  i = eat_digits(text, i, hex);
  char next = char_at(text, i);
  auto exponent = [&] {
    ++i;
    if (char_at(text, i) == '+' || char_at(text, i) == '-') ++i;
    i = eat_digits(text, i, false);
  };
  if (next == '.' && char_at(text, i + 1) != '.' &&
      !is_ident_start_at(text, i + 1)) {
    ++i;
    if (is_ascii_digit(char_at(text, i))) {
      i = eat_digits(text, i, false);
      if (char_at(text, i) == 'e' || char_at(text, i) == 'E') exponent();
    }
  } else if (!hex && (next == 'e' || next == 'E')) {
    exponent();
  }
  return with_suffix(text, i);
}

std::optional<std::size_t> quoted_end(std::string_view text, std::size_t body) {
  std::size_t i = body;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  if (i >= text.size()) return std::nullopt;
  return with_suffix(text, i + 1);
}

std::optional<std::size_t> raw_string_end(std::string_view text,
                                          std::size_t hashes) {
  std::size_t quote = hashes;
  while (char_at(text, quote) == '#') ++quote;
  if (char_at(text, quote) != '"') return std::nullopt;
  std::string closing = "\"" + std::string(quote - hashes, '#');
  std::size_t close = text.find(closing, quote + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return with_suffix(text, close + closing.size());
}

std::optional<std::size_t> single_quoted_end(std::string_view text,
                                             std::size_t body) {
  if (body < text.size() && text[body] != '\\') {
    std::size_t first = utf8_length_at(text, body);
    if (char_at(text, body + first) == '\'') {
      return with_suffix(text, body + first + 1);
    }
  }
  std::size_t i = body;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\'') return with_suffix(text, i + 1);
    if (c == '/') break;
    if (c == '\n' && char_at(text, i + 1) != '\'') break;
    if (c == '\\') ++i;
    i += i < text.size() ? utf8_length_at(text, i) : 1;
  }
  return std::nullopt;
}

// The offsets where the tokens starting at `pos` begin (two for a
// lifetime), and where the last of them ends; nothing when the token does
// not end (the lexer stops there too).
struct Scanned {
  std::vector<std::size_t> starts;
  std::size_t end = 0;
};

std::optional<Scanned> scan_quote(std::string_view text, std::size_t pos) {
  std::size_t body = pos + 1;
  if (body < text.size()) {
    std::size_t first = utf8_length_at(text, body);
    bool can_be_lifetime =
        char_at(text, body + first) != '\'' &&
        (is_ident_start_at(text, body) || is_ascii_digit(text[body]));
    bool raw = text[body] == 'r' && char_at(text, body + 1) == '#' &&
               is_ident_start_at(text, body + 2);
    if (can_be_lifetime) {
      std::size_t name = raw ? body + 2 : body;
      std::size_t end = identifier_end(text, name + utf8_length_at(text, name));
      if (raw || char_at(text, end) != '\'') {
        return Scanned{{pos, body}, end};
      }
    }
  }
  std::optional<std::size_t> end = single_quoted_end(text, body);
  if (!end) return std::nullopt;
  return Scanned{{pos}, *end};
}

std::optional<Scanned> scan_word(std::string_view text, std::size_t pos) {
  char c = text[pos];
  char next = char_at(text, pos + 1);
  std::optional<std::size_t> end;
  if (c == 'r' && next == '#' && is_ident_start_at(text, pos + 2)) {
    end = identifier_end(text, pos + 2);
  } else if (c == 'r' && (next == '#' || next == '"')) {
    end = raw_string_end(text, pos + 1);
  } else if ((c == 'b' || c == 'c') && next == '"') {
    end = quoted_end(text, pos + 2);
  } else if ((c == 'b' || c == 'c') && next == 'r' &&
             (char_at(text, pos + 2) == '#' || char_at(text, pos + 2) == '"')) {
    end = raw_string_end(text, pos + 2);
  } else if (c == 'b' && next == '\'') {
    end = single_quoted_end(text, pos + 2);
  } else {
    end = identifier_end(text, pos);
  }
  if (!end) return std::nullopt;
  return Scanned{{pos}, *end};
}

std::optional<Scanned> scan_token(std::string_view text, std::size_t pos) {
  char c = text[pos];
  if (c == '\'') return scan_quote(text, pos);
  if (c == '"') {
    std::optional<std::size_t> end = quoted_end(text, pos + 1);
    if (!end) return std::nullopt;
    return Scanned{{pos}, *end};
  }
  if (is_ascii_digit(c)) return Scanned{{pos}, number_end(text, pos)};
  if (is_ident_start_at(text, pos)) return scan_word(text, pos);
  return Scanned{{pos}, pos + utf8_length_at(text, pos)};
}

bool is_opening_delimiter(char c) { return c == '(' || c == '[' || c == '{'; }
// The text as the lexer reads it: without a leading byte order mark and
// with `\r\n` read as `\n`. Neither changes the line or column of any
// character that follows.
std::string as_lexed(std::string_view source) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    source.remove_prefix(kByteOrderMark.size());
  }
  std::string text;
  text.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\r' && char_at(source, i + 1) == '\n') continue;
    text += source[i];
  }
  return text;
}

bool is_closing_delimiter(char c) { return c == ')' || c == ']' || c == '}'; }
char closing_for(char open) {
  return open == '(' ? ')' : open == '[' ? ']' : '}';
}

}  // namespace

SourcePositions SourcePositions::from_tokens(std::string_view original,
                                             const TokenStream& tokens,
                                             SpanId first_span) {
  std::string source = as_lexed(original);
  SourcePositions table(first_span);
  std::vector<Event> events;
  collect_events(tokens, events);
  Cursor cursor(source);
  for (const Event& event : events) {
    cursor.skip_trivia();
    if (event.has_span && event.span >= first_span) {
      std::size_t index = event.span - first_span;
      if (index >= table.positions_.size()) {
        table.positions_.resize(index + 1);
      }
      if (!table.positions_[index].known()) {
        table.positions_[index] = cursor.position();
      }
    }
    if (!pass_event(source, cursor, event)) break;
  }
  return table;
}

SourcePositions SourcePositions::scan(std::string_view original,
                                      SpanId first_span, SpanId last_span) {
  std::string source = as_lexed(original);
  SourcePositions table(first_span);
  Cursor cursor(source);
  std::string open_delimiters;
  while (table.positions_.size() + first_span <= last_span) {
    cursor.skip_trivia();
    if (cursor.at_end()) {
      // The lexer's error lies past the last token: an unterminated
      // construct or a missing delimiter at the end of the text.
      table.positions_.push_back(cursor.position());
      break;
    }
    std::size_t at = cursor.offset();
    if (std::optional<Comment> comment = comment_at(source, at)) {
      table.positions_.push_back(cursor.position());
      if (!comment->terminated) break;
      cursor.advance_to(comment->end);
      continue;
    }
    if (is_opening_delimiter(source[at])) {
      open_delimiters += source[at];
    } else if (is_closing_delimiter(source[at])) {
      // A closing delimiter takes no span number; one that closes nothing
      // open is the lexer's error, reported at the span that comes next.
      if (open_delimiters.empty() ||
          closing_for(open_delimiters.back()) != source[at]) {
        table.positions_.push_back(cursor.position());
        break;
      }
      open_delimiters.pop_back();
      cursor.advance_to(at + 1);
      continue;
    }
    std::optional<Scanned> token = scan_token(source, at);
    if (!token) {
      table.positions_.push_back(cursor.position());
      break;
    }
    for (std::size_t start : token->starts) {
      cursor.advance_to(start);
      table.positions_.push_back(cursor.position());
    }
    cursor.advance_to(token->end);
  }
  return table;
}

Position SourcePositions::of(SpanId span) const {
  if (span < first_span_) return Position{};
  std::size_t index = span - first_span_;
  return index < positions_.size() ? positions_[index] : Position{};
}

Position SourcePositions::at_offset(std::string_view source,
                                    std::size_t offset) {
  // Counted on the text as given: the offset is into it.
  Cursor cursor(source);
  cursor.advance_to(offset);
  return cursor.position();
}

}  // namespace glossmark::tool
