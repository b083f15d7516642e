#include "tree/lexer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "syntax/keywords.h"
#include "syntax/literal.h"
#include "syntax/unicode.h"
#include "tree/literal.h"
#include "tree/utf8.h"

namespace glossmark::tree {
namespace {

bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// Identifiers as rustc reads them, with the engine's own Unicode classes.
bool is_ident_start(char32_t c) {
  return c == '_' || syntax::is_xid_start(static_cast<uint32_t>(c));
}

bool is_ident_continue(char32_t c) {
  return syntax::is_xid_continue(static_cast<uint32_t>(c));
}

// The compiler's white space: Pattern_White_Space.
bool is_whitespace(char32_t c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x85:
    case 0x200E:
    case 0x200F:
    case 0x2028:
    case 0x2029:
      return true;
    default:
      return false;
  }
}

// Characters that are punctuation tokens on their own (the quote is not one
// of them: it always starts a character literal or a lifetime).
bool is_punct_char(char32_t c) {
  switch (c) {
    case '=':
    case '<':
    case '>':
    case '!':
    case '~':
    case '+':
    case '-':
    case '*':
    case '/':
    case '%':
    case '^':
    case '&':
    case '|':
    case '@':
    case '.':
    case ',':
    case ';':
    case ':':
    case '#':
    case '$':
    case '?':
      return true;
    default:
      return false;
  }
}

// `c` as the compiler prints it in messages: printable ASCII as itself,
// anything else as a `\u{...}` escape.
std::string escaped_char(char32_t c) {
  if (c >= 0x20 && c <= 0x7E) return std::string(1, static_cast<char>(c));
  switch (c) {
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[c & 0xF]);
    c >>= 4;
  } while (c != 0);
  return "\\u{" + digits + "}";
}

// The text the lexer reads: the compiler reads `\r\n` as `\n` everywhere in
// a source file, literals and comments included, and ignores a leading byte
// order mark. `folded_returns` keeps, for each `\r` left out, the offset in
// `text` of the `\n` that followed it, so that an offset into `text` can be
// taken back to the source as given.
struct NormalizedSource {
  std::string text;
  std::size_t byte_order_mark = 0;
  std::vector<std::size_t> folded_returns;

  explicit NormalizedSource(std::string_view source) {
    if (source.substr(0, 3) == "\xEF\xBB\xBF") {
      source.remove_prefix(3);
      byte_order_mark = 3;
    }
    text.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
      if (source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n') {
        folded_returns.push_back(text.size());
        continue;
      }
      text += source[i];
    }
  }

  std::size_t source_offset(std::size_t offset) const {
    auto folded_before =
        std::upper_bound(folded_returns.begin(), folded_returns.end(), offset) -
        folded_returns.begin();
    return offset + byte_order_mark + static_cast<std::size_t>(folded_before);
  }
};

// Reads the digits of an escape at `i` of `body` with the engine's reader
// `read`, which takes 32-bit positions: it is handed the rest of the body.
template <class Read>
auto read_escape_digits(std::string_view body, std::size_t& i,
                        std::uint32_t& value, Read read) {
  std::size_t rest = body.size() - i;
  syntax::Str tail(body.data() + i,
                   static_cast<std::uint32_t>(std::min<std::size_t>(
                       rest, std::numeric_limits<std::uint32_t>::max())));
  std::uint32_t used = 0;
  auto result = read(tail, used, value);
  i += used;
  return result;
}

// Checks one escape in a character or byte literal, `i` on the character
// after the backslash; moves `i` past it. Returns a message on failure.
std::optional<std::string> check_escape(std::string_view body, std::size_t& i,
                                        bool is_byte) {
  if (i >= body.size()) return "unterminated character escape";
  char c = body[i++];
  switch (c) {
    case 'n':
    case 'r':
    case 't':
    case '\\':
    case '0':
    case '\'':
    case '"':
      return std::nullopt;
    case 'x': {
      std::uint32_t value = 0;
      if (!read_escape_digits(body, i, value, syntax::read_hex_escape_digits)) {
        return "invalid hex escape";
      }
      if (!is_byte && value > 0x7F) return "out of range hex escape";
      return std::nullopt;
    }
    case 'u': {
      if (is_byte) return "unicode escape in byte literal";
      std::uint32_t value = 0;
      switch (read_escape_digits(body, i, value,
                                 syntax::read_unicode_escape_value)) {
        case syntax::EscapeRead::kOk:
          return std::nullopt;
        case syntax::EscapeRead::kUnterminated:
          return "unterminated unicode escape";
        case syntax::EscapeRead::kMalformed:
          break;
      }
      return "invalid unicode character escape";
    }
    default:
      return "unknown character escape: `" +
             escaped_char(static_cast<unsigned char>(c)) + "`";
  }
}

// Checks the text between the quotes of a character or byte literal: one
// character or one escape.
std::optional<std::string> check_char_body(std::string_view body,
                                           bool is_byte) {
  const char* what = is_byte ? "byte" : "character";
  if (body.empty()) return std::string("empty ") + what + " literal";
  std::size_t i = 0;
  if (body[0] == '\\') {
    ++i;
    if (auto problem = check_escape(body, i, is_byte)) return problem;
  } else {
    Decoded d = decode_utf8(body, 0);
    if (d.length == 0) return std::string("invalid UTF-8 in source text");
    if (d.code_point == '\'' || d.code_point == '\n' || d.code_point == '\r' ||
        d.code_point == '\t') {
      return std::string(what) + " constant must be escaped: `" +
             escaped_char(d.code_point) + "`";
    }
    if (is_byte && d.code_point >= 0x80) {
      return std::string("non-ASCII character in byte literal");
    }
    i = d.length;
  }
  if (i != body.size()) {
    return is_byte ? std::string("byte literal may only contain one byte")
                   : std::string(
                         "character literal may only contain one codepoint");
  }
  return std::nullopt;
}

std::optional<std::string> check_identifier(std::string_view name, bool raw) {
  if (!raw) return std::nullopt;
  syntax::Str word(name.data(), static_cast<uint32_t>(name.size()));
  if ((syntax::keyword_sets(word) & syntax::kNeverRaw) != 0) {
    return "`" + std::string(name) + "` cannot be a raw identifier";
  }
  return std::nullopt;
}

// A group whose closing delimiter has not been seen yet. The bottom frame
// of the lexer's stack is the top level itself.
struct OpenGroup {
  Delimiter delimiter = Delimiter::kNone;
  char open = 0;
  SpanId span = kCallSite;
  TokenStream children;
};

char closing_for(char open) {
  return open == '(' ? ')' : open == '[' ? ']' : '}';
}

Delimiter delimiter_for(char open) {
  return open == '('   ? Delimiter::kParenthesis
         : open == '[' ? Delimiter::kBracket
                       : Delimiter::kBrace;
}

using Problem = std::optional<Error>;

// Reads the normalized source text left to right, one token at a time, and
// builds the tree on an explicit stack of open groups.
class Lexer {
 public:
  // Records where each token starts into `offsets` when it is given.
  Lexer(std::string_view source, SpanId first_span, SourceOffsets* offsets)
      : source_(source),
        text_(source_.text),
        next_span_(first_span),
        offsets_(offsets) {
    if (offsets_ != nullptr) *offsets_ = SourceOffsets{first_span, {}};
    stack_.emplace_back();
  }

  Result<TokenStream> run() {
    while (pos_ < text_.size()) {
      token_start_ = pos_;
      if (Problem problem = lex_next()) {
        // The error's span is the one the offending token would have had.
        if (problem->start == next_span_) record_offset(token_start_);
        return std::move(*problem);
      }
    }
    if (stack_.size() > 1) {
      const OpenGroup& open = stack_.back();
      return Error::at(open.span,
                       std::string("unclosed delimiter `") + open.open + "`");
    }
    return std::move(stack_.back().children);
  }

 private:
  char char_at(std::size_t pos) const {
    return pos < text_.size() ? text_[pos] : '\0';
  }
  Decoded code_point_at(std::size_t pos) const {
    return decode_utf8(text_, pos);
  }
  std::string_view slice(std::size_t from, std::size_t to) const {
    return std::string_view(text_).substr(from, to - from);
  }
  Error error_here(std::string message) const {
    return Error::at(next_span_, std::move(message));
  }
  // Records that span `next_span_` starts at `offset` of the lexed text.
  void record_offset(std::size_t offset) {
    if (offsets_ == nullptr) return;
    offsets_->offsets.push_back(source_.source_offset(offset));
  }
  // The next span number, for a token that starts at `offset`.
  SpanId take_span(std::size_t offset) {
    record_offset(offset);
    return next_span_++;
  }
  void push(TokenTree token) {
    stack_.back().children.push_back(std::move(token));
  }

  Problem lex_next() {
    char c = text_[pos_];
    if (c == '/' && char_at(pos_ + 1) == '/') return line_comment();
    if (c == '/' && char_at(pos_ + 1) == '*') return block_comment();
    if (c == '(' || c == '[' || c == '{') return open_group(c);
    if (c == ')' || c == ']' || c == '}') return close_group(c);
    if (c == '\'') return quote();
    if (c == '"') return quoted_string(pos_, pos_ + 1, "string literal");
    if (is_ascii_digit(static_cast<unsigned char>(c))) return number();
    Decoded d = code_point_at(pos_);
    if (d.length == 0) return error_here("invalid UTF-8 in source text");
    if (is_whitespace(d.code_point)) {
      pos_ += d.length;
      return std::nullopt;
    }
    if (is_ident_start(d.code_point)) return word();
    if (is_punct_char(d.code_point)) return punct(c);
    return error_here("unknown start of token: " + escaped_char(d.code_point));
  }

  // --- comments -----------------------------------------------------------

  Problem line_comment() {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    char third = char_at(pos_ + 2);
    bool outer = third == '/' && char_at(pos_ + 3) != '/';
    bool inner = third == '!';
    std::size_t start = pos_;
    pos_ = end;
    if (!outer && !inner) return std::nullopt;
    return doc_comment(slice(start + 3, end), inner);
  }

  Problem block_comment() {
    char third = char_at(pos_ + 2);
    char fourth = char_at(pos_ + 3);
    bool outer = third == '*' && fourth != '*' && fourth != '/';
    bool inner = third == '!';
    std::size_t depth = 1;
    std::size_t i = pos_ + 2;
    while (depth > 0) {
      if (i + 1 >= text_.size())
        return error_here("unterminated block comment");
      if (text_[i] == '/' && text_[i + 1] == '*') {
        ++depth;
        i += 2;
      } else if (text_[i] == '*' && text_[i + 1] == '/') {
        --depth;
        i += 2;
      } else {
        ++i;
      }
    }
    std::size_t start = pos_;
    pos_ = i;
    if (!outer && !inner) return std::nullopt;
    return doc_comment(slice(start + 3, i - 2), inner);
  }

  // `#[doc = r"text"]`, or `#![doc = r"text"]` for an inner doc comment,
  // every token at the comment's one span.
  Problem doc_comment(std::string_view text, bool inner) {
    if (text.find('\r') != std::string_view::npos) {
      return error_here("bare CR not allowed in doc-comment");
    }
    SpanId span = take_span(token_start_);
    push(TokenTree::punct('#', Spacing::kAlone, span));
    if (inner) push(TokenTree::punct('!', Spacing::kAlone, span));
    TokenStream inside;
    inside.push_back(TokenTree::ident("doc", span));
    inside.push_back(TokenTree::punct('=', Spacing::kAlone, span));
    inside.push_back(TokenTree::literal(make_doc_literal(text), span));
    push(TokenTree::group(Delimiter::kBracket, std::move(inside), span));
    return std::nullopt;
  }

  // --- groups -------------------------------------------------------------

  Problem open_group(char open) {
    if (stack_.size() > kMaxGroupDepth) {
      return error_here("delimiters nested more than 256 deep");
    }
    OpenGroup group;
    group.delimiter = delimiter_for(open);
    group.open = open;
    group.span = take_span(pos_);
    stack_.push_back(std::move(group));
    ++pos_;
    return std::nullopt;
  }

  Problem close_group(char close) {
    if (stack_.size() == 1) {
      return error_here(std::string("unexpected closing delimiter `") + close +
                        "`");
    }
    if (closing_for(stack_.back().open) != close) {
      return error_here(std::string("mismatched closing delimiter `") + close +
                        "`");
    }
    OpenGroup group = std::move(stack_.back());
    stack_.pop_back();
    push(TokenTree::group(group.delimiter, std::move(group.children),
                          group.span));
    ++pos_;
    return std::nullopt;
  }

  // --- punctuation --------------------------------------------------------

  // Joint when the next character is itself a punctuation token, so that
  // `::`, `->` or `..=` can be glued back together; a comment between them
  // counts as white space.
  Problem punct(char c) {
    SpanId span = take_span(pos_);
    ++pos_;
    char next = char_at(pos_);
    bool next_is_comment =
        next == '/' && (char_at(pos_ + 1) == '/' || char_at(pos_ + 1) == '*');
    bool joint =
        is_punct_char(static_cast<unsigned char>(next)) && !next_is_comment;
    push(TokenTree::punct(c, joint ? Spacing::kJoint : Spacing::kAlone, span));
    return std::nullopt;
  }

  // --- identifiers and prefixed literals ----------------------------------

  std::size_t identifier_end(std::size_t from) const {
    std::size_t i = from;
    while (true) {
      Decoded d = code_point_at(i);
      if (d.length == 0 || !is_ident_continue(d.code_point)) return i;
      i += d.length;
    }
  }

  bool ident_starts_at(std::size_t pos) const {
    Decoded d = code_point_at(pos);
    return d.length != 0 && is_ident_start(d.code_point);
  }

  Problem word() {
    char c = text_[pos_];
    char next = char_at(pos_ + 1);
    if (c == 'r' && next == '#' && ident_starts_at(pos_ + 2)) {
      return identifier(pos_ + 2, true);
    }
    if (c == 'r' && (next == '#' || next == '"')) {
      return raw_string(pos_ + 1, "raw string literal");
    }
    if ((c == 'b' || c == 'c') && next == '"') {
      return quoted_string(
          pos_, pos_ + 2,
          c == 'b' ? "byte string literal" : "C string literal");
    }
    if ((c == 'b' || c == 'c') && next == 'r' &&
        (char_at(pos_ + 2) == '#' || char_at(pos_ + 2) == '"')) {
      return raw_string(pos_ + 2, c == 'b' ? "raw byte string literal"
                                           : "raw C string literal");
    }
    if (c == 'b' && next == '\'') return character(pos_, pos_ + 2, true);
    return identifier(pos_, false);
  }

  Problem identifier(std::size_t start, bool raw) {
    std::size_t end = identifier_end(start + code_point_at(start).length);
    std::string_view name = slice(start, end);
    if (auto problem = check_identifier(name, raw)) return error_here(*problem);
    SpanId span = take_span(pos_);
    push(raw ? TokenTree::raw_ident(name, span) : TokenTree::ident(name, span));
    pos_ = end;
    return std::nullopt;
  }

  // --- literals -----------------------------------------------------------

  // Ends a literal at `end` plus its suffix, if an identifier follows.
  void push_literal(std::size_t start, std::size_t end) {
    if (ident_starts_at(end)) end = identifier_end(end);
    push(TokenTree::literal(slice(start, end), take_span(start)));
    pos_ = end;
  }

  // `"..."`, `b"..."`, `c"..."`: `body` is just after the opening quote.
  Problem quoted_string(std::size_t start, std::size_t body, const char* what) {
    std::size_t i = body;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    if (i >= text_.size()) {
      return error_here(std::string("unterminated ") + what);
    }
    if (slice(body, i).find('\r') != std::string_view::npos) {
      return error_here("bare CR not allowed in string, use \\r instead");
    }
    push_literal(start, i + 1);
    return std::nullopt;
  }

  // `r#"..."#` and its byte and C forms: `hashes` is on the first `#` (or
  // the quote).
  Problem raw_string(std::size_t hashes, const char* what) {
    std::size_t quote = hashes;
    while (char_at(quote) == '#') ++quote;
    std::size_t count = quote - hashes;
    if (count > kMaxRawStringHashes) {
      return error_here(
          "too many `#` symbols: raw strings may be delimited by up to 255 "
          "`#` symbols");
    }
    if (char_at(quote) != '"') {
      return error_here(
          "found invalid character; only `#` is allowed in raw string "
          "delimitation");
    }
    std::string closing = "\"" + std::string(count, '#');
    std::size_t close = text_.find(closing, quote + 1);
    if (close == std::string::npos) {
      return error_here(std::string("unterminated ") + what);
    }
    if (slice(quote, close).find('\r') != std::string_view::npos) {
      return error_here("bare CR not allowed in raw string");
    }
    push_literal(pos_, close + closing.size());
    return std::nullopt;
  }

  // Where the quoted text of a character literal ends (just past the
  // closing quote), found the compiler's way: a lone character, or up to a
  // quote, stopping at a `/` or a line end that cannot be part of it.
  std::optional<std::size_t> single_quoted_end(std::size_t body) const {
    Decoded first = code_point_at(body);
    if (first.length != 0 && first.code_point != '\\' &&
        char_at(body + first.length) == '\'') {
      return body + first.length + 1;
    }
    std::size_t i = body;
    while (i < text_.size()) {
      char c = text_[i];
      if (c == '\'') return i + 1;
      if (c == '/') break;
      if (c == '\n' && char_at(i + 1) != '\'') break;
      if (c == '\\') ++i;
      Decoded d = code_point_at(i);
      i += d.length == 0 ? 1 : d.length;
    }
    return std::nullopt;
  }

  // `'x'` or `b'x'`: `body` is just after the opening quote.
  Problem character(std::size_t start, std::size_t body, bool is_byte) {
    std::optional<std::size_t> end = single_quoted_end(body);
    if (!end) {
      return error_here(is_byte ? "unterminated byte constant"
                                : "unterminated character literal");
    }
    if (auto problem = check_char_body(slice(body, *end - 1), is_byte)) {
      return error_here(*problem);
    }
    push_literal(start, *end);
    return std::nullopt;
  }

  // A quote starts either a character literal or a lifetime (`'a`, `'_`,
  // `'static`, `'r#a`), told apart the compiler's way.
  Problem quote() {
    std::size_t body = pos_ + 1;
    Decoded first = code_point_at(body);
    bool can_be_lifetime =
        first.length != 0 && char_at(body + first.length) != '\'' &&
        (is_ident_start(first.code_point) || is_ascii_digit(first.code_point));
    if (!can_be_lifetime) return character(pos_, body, false);
    if (first.code_point == 'r' && char_at(body + 1) == '#' &&
        ident_starts_at(body + 2)) {
      return lifetime(body + 2, true);
    }
    std::size_t end = identifier_end(body + first.length);
    if (char_at(end) == '\'') return character(pos_, body, false);
    if (is_ascii_digit(first.code_point)) {
      return error_here("lifetimes cannot start with a number");
    }
    return lifetime(body, false);
  }

  Problem lifetime(std::size_t name_start, bool raw) {
    std::size_t end =
        identifier_end(name_start + code_point_at(name_start).length);
    std::string_view name = slice(name_start, end);
    if (raw) {
      if (auto problem = check_identifier(name, raw)) {
        return error_here(*problem);
      }
    }
    push(TokenTree::punct('\'', Spacing::kJoint, take_span(pos_)));
    // The name's own span starts after the quote, at `r#` for a raw one.
    SpanId name_span = take_span(pos_ + 1);
    push(raw ? TokenTree::raw_ident(name, name_span)
             : TokenTree::ident(name, name_span));
    pos_ = end;
    return std::nullopt;
  }

  // --- numbers ------------------------------------------------------------

  // Digits and underscores from `i`; tells whether any digit was seen.
  bool eat_digits(std::size_t& i, bool hex) const {
    bool any = false;
    while (i < text_.size()) {
      auto c = static_cast<unsigned char>(text_[i]);
      bool digit = hex ? syntax::hex_digit_value(static_cast<char>(c)) >= 0
                       : is_ascii_digit(c);
      if (!digit && c != '_') break;
      any = any || digit;
      ++i;
    }
    return any;
  }

  Problem number() {
    std::size_t start = pos_;
    std::size_t i = pos_ + 1;
    int base = 10;
    if (text_[start] == '0') {
      char prefix = char_at(i);
      base = prefix == 'b' ? 2 : prefix == 'o' ? 8 : prefix == 'x' ? 16 : 10;
    }
    if (base != 10) {
      ++i;
      std::size_t digits_start = i;
      if (!eat_digits(i, base == 16)) {
        return error_here("no valid digits found for number");
      }
      for (std::size_t k = digits_start; k < i; ++k) {
        char c = text_[k];
        if (c != '_' && base < 10 && c - '0' >= base) {
          return error_here("invalid digit for a base " + std::to_string(base) +
                            " literal");
        }
      }
    } else {
      eat_digits(i, false);
    }
    bool is_float = false;
    char next = char_at(i);
    if (next == '.' && char_at(i + 1) != '.' && !ident_starts_at(i + 1)) {
      is_float = true;
      ++i;
      if (is_ascii_digit(static_cast<unsigned char>(char_at(i)))) {
        eat_digits(i, false);
        if (char_at(i) == 'e' || char_at(i) == 'E') {
          if (Problem problem = exponent(i)) return problem;
        }
      }
    } else if (next == 'e' || next == 'E') {
      is_float = true;
      if (Problem problem = exponent(i)) return problem;
    }
    if (is_float && base != 10) {
      const char* name = base == 2   ? "binary"
                         : base == 8 ? "octal"
                                     : "hexadecimal";
      return error_here(std::string(name) + " float literal is not supported");
    }
    push_literal(start, i);
    return std::nullopt;
  }

  // `e`, an optional sign, then digits; `i` is on the `e`.
  Problem exponent(std::size_t& i) {
    ++i;
    if (char_at(i) == '+' || char_at(i) == '-') ++i;
    if (!eat_digits(i, false)) {
      return error_here("expected at least one digit in exponent");
    }
    return std::nullopt;
  }

  NormalizedSource source_;
  const std::string& text_;
  std::size_t pos_ = 0;
  std::size_t token_start_ = 0;  // where the token being lexed starts
  SpanId next_span_;
  SourceOffsets* offsets_;
  std::vector<OpenGroup> stack_;
};

}  // namespace

Result<TokenStream> lex(std::string_view source, SpanId first_span) {
  return Lexer(source, first_span, nullptr).run();
}

Result<TokenStream> lex(std::string_view source, SpanId first_span,
                        SourceOffsets& offsets) {
  return Lexer(source, first_span, &offsets).run();
}

std::optional<std::size_t> SourceOffsets::of(SpanId span) const {
  if (span < first_span || span - first_span >= offsets.size()) {
    return std::nullopt;
  }
  return offsets[span - first_span];
}

Result<TokenTree> lex_literal(std::string_view source, SpanId span) {
  Result<TokenStream> lexed = lex(source, span);
  if (!lexed.ok()) return lexed.error();
  TokenStream& tokens = lexed.value();
  if (tokens.size() != 1 || !tokens[0].is_literal()) {
    return Error::at(
        span, "expected a single literal, found `" + std::string(source) + "`");
  }
  return std::move(tokens[0]);
}

}  // namespace glossmark::tree
