// Helpers shared by the engine's unit tests: Rust source in, through the
// tools' lexer and record encoder, to the engine's flat input buffer; the
// engine's output records back to canonical source text and span numbers.
//
// Every helper that can fail takes a `Site`, which defaults to the place of
// the call, so that a failure inside the helper is reported at the line of
// the test that called it.
#ifndef GLOSSMARK_TESTS_TEST_UTIL_H_
#define GLOSSMARK_TESTS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "syntax/base.h"
#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"
#include "tree/error.h"
#include "tree/lexer.h"
#include "tree/token.h"
#include "tree/wire.h"

namespace glossmark::testing {

// `N`, or `N@call` for span N's location resolved at the call site.
inline std::string span_text(syntax::SpanId span) {
  std::string out = std::to_string(span & ~syntax::kResolvedAtCallSite);
  if ((span & syntax::kResolvedAtCallSite) != 0) out += "@call";
  return out;
}

namespace internal {

inline void make_invisible_groups(tree::TokenStream& tokens) {
  tree::TokenStream out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].is_ident("__none__") && i + 1 < tokens.size() &&
        tokens[i + 1].is_group(tree::Delimiter::kParenthesis)) {
      ++i;
      tokens[i].delimiter = tree::Delimiter::kNone;
    }
    if (tokens[i].is_group()) make_invisible_groups(tokens[i].children);
    out.push_back(std::move(tokens[i]));
  }
  tokens = std::move(out);
}

inline void number_spans(tree::TokenStream& tokens, syntax::SpanId& next) {
  for (tree::TokenTree& token : tokens) {
    token.span = next++;
    number_spans(token.children, next);
  }
}

inline void write_spanned(const tree::TokenStream& tokens, std::string& out);

inline void write_spanned(const tree::TokenTree& token, std::string& out) {
  const std::string at =
      token.span == syntax::kCallSite ? "" : "@" + span_text(token.span);
  if (!token.is_group()) {
    out += (token.raw ? "r#" : "") + token.text + at;
    return;
  }
  static constexpr const char* kOpen[] = {"(", "{", "[", "<<"};
  static constexpr const char* kClose[] = {")", "}", "]", ">>"};
  const auto d = static_cast<std::size_t>(token.delimiter);
  out += kOpen[d] + at;
  if (!token.children.empty()) {
    out += ' ';
    write_spanned(token.children, out);
  }
  out += ' ';
  out += kClose[d];
}

inline void write_spanned(const tree::TokenStream& tokens, std::string& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i > 0) out += ' ';
    write_spanned(tokens[i], out);
  }
}

}  // namespace internal

// A source location; `Site::here()` as a default argument is the caller's.
struct Site {
  const char* file;
  int line;

  static constexpr Site here(const char* file = __builtin_FILE(),
                             int line = __builtin_LINE()) {
    return Site{file, line};
  }
};

inline std::string str(syntax::Str s) { return std::string(s.data, s.size); }
inline syntax::Str as_str(std::string_view s) {
  return syntax::Str(s.data(), static_cast<uint32_t>(s.size()));
}

// The engine's input: the records and text of a token tree, owned here, and
// the buffer that views them. It stays where it was made (the buffer points
// into it, and parsed definitions point at the buffer).
class Input {
 public:
  explicit Input(const tree::TokenStream& tokens)
      : wire_(tree::encode(tokens)) {
    buffer_.records = wire_.tokens.data();
    buffer_.size = static_cast<uint32_t>(wire_.tokens.size());
    buffer_.text = wire_.text.data();
    buffer_.text_size = static_cast<uint32_t>(wire_.text.size());
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  const syntax::TokenBuffer& buffer() const { return buffer_; }
  const std::vector<glossmark_token>& records() const { return wire_.tokens; }
  const std::string& text() const { return wire_.text; }

 private:
  tree::WireStream wire_;
  syntax::TokenBuffer buffer_;
};

// Lexes `source`, spans numbered from kFirstInputSpan in pre-order (a doc
// comment's tokens share one); a lexer error fails the calling test and
// gives an empty stream.
inline tree::TokenStream lex_ok(std::string_view source,
                                Site site = Site::here()) {
  tree::Result<tree::TokenStream> result = tree::lex(source);
  if (!result.ok()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "lex failed: " << result.error().message << "\n"
        << source;
    return {};
  }
  return std::move(result).value();
}

// Turns every `__none__(...)` into an invisible group around the
// parenthesized tokens, the way macro_rules! fragments arrive, and numbers
// all spans in pre-order from kFirstInputSpan, as the bridge does.
inline tree::TokenStream lex_with_invisible(std::string_view source,
                                            Site site = Site::here()) {
  tree::TokenStream tokens = lex_ok(source, site);
  internal::make_invisible_groups(tokens);
  syntax::SpanId next = syntax::kFirstInputSpan;
  internal::number_spans(tokens, next);
  return tokens;
}

// Rust source in the canonical spacing of printed tokens.
inline std::string canonical(std::string_view rust, Site site = Site::here()) {
  return tree::to_source(lex_ok(rust, site));
}

// One definition parsed from its tokens. `ok` is false after a failure,
// which is reported at the caller; `value` is then empty.
class Parsed {
 public:
  Parsed(const tree::TokenStream& tokens, Site site) : input_(tokens) {
    syntax::Result<syntax::DeriveInput> result =
        syntax::parse_derive_input(input_.buffer());
    ok_ = result.ok();
    if (ok_) {
      value_ = syntax::moved(result.value());
    } else {
      ADD_FAILURE_AT(site.file, site.line)
          << "parse failed: " << str(result.error().text().view())
          << " at span " << result.error().start << "\n"
          << tree::to_source(tokens);
      value_.buffer = &input_.buffer();
    }
  }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  bool ok() const { return ok_; }
  const Input& input() const { return input_; }
  const syntax::TokenBuffer& buffer() const { return input_.buffer(); }
  const syntax::DeriveInput& value() const { return value_; }
  // The text of input record `index`.
  std::string text_of(uint32_t index) const {
    return str(input_.buffer().text_of(index));
  }

 private:
  Input input_;
  syntax::DeriveInput value_;
  bool ok_ = false;
};

inline Parsed parse_ok(std::string_view source, Site site = Site::here()) {
  return Parsed(lex_ok(source, site), site);
}

// Parses `source` with `__none__(...)` made invisible (lex_with_invisible).
inline Parsed parse_invisible_ok(std::string_view source,
                                 Site site = Site::here()) {
  return Parsed(lex_with_invisible(source, site), site);
}

// The records of `buffer` rebuilt as a token tree.
inline tree::TokenStream tree_of(const syntax::TokenBuffer& buffer,
                                 Site site = Site::here()) {
  tree::Result<tree::TokenStream> decoded =
      tree::decode(buffer.records, buffer.size, buffer.text, buffer.text_size);
  if (!decoded.ok()) {
    ADD_FAILURE_AT(site.file, site.line)
        << "output does not decode: " << decoded.error().message;
    return {};
  }
  return std::move(decoded).value();
}

inline tree::TokenStream tree_of(const syntax::TokenStream& tokens,
                                 Site site = Site::here()) {
  return tree_of(tokens.view(), site);
}

// Records in canonical source text.
inline std::string source_of(const syntax::TokenStream& tokens,
                             Site site = Site::here()) {
  return tree::to_source(tree_of(tokens, site));
}

// Records [begin, end) of `buffer` (whole tokens) in canonical source text.
inline std::string source_of(const syntax::TokenBuffer& buffer,
                             syntax::Range range, Site site = Site::here()) {
  if (range.begin > range.end || range.end > buffer.size) {
    ADD_FAILURE_AT(site.file, site.line)
        << "range [" << range.begin << ", " << range.end << ") outside "
        << buffer.size << " records";
    return "<bad range>";
  }
  syntax::TokenStream copy;
  copy.copy(buffer, range.begin, range.end);
  return source_of(copy, site);
}

// Span numbers of every record, in pre-order.
inline std::vector<syntax::SpanId> spans_of(const syntax::TokenStream& tokens) {
  std::vector<syntax::SpanId> spans;
  for (uint32_t i = 0; i < tokens.size(); ++i) {
    spans.push_back(tokens.record(i).span);
  }
  return spans;
}

// Span numbers one space apart, as span_text writes them.
inline std::string spans_text(const std::vector<syntax::SpanId>& spans) {
  std::string out;
  for (syntax::SpanId span : spans) {
    if (!out.empty()) out += ' ';
    out += span_text(span);
  }
  return out;
}

// Every token separated by one space, each followed by `@` and its span
// (span_text) unless it carries the call site; a group's span follows its
// opening delimiter, and invisible groups print as `<<` .. `>>`.
inline std::string spanned(const syntax::TokenStream& tokens,
                           Site site = Site::here()) {
  std::string out;
  internal::write_spanned(tree_of(tokens, site), out);
  return out;
}

// The abort message that `run` raises, or "<no abort>" when it returns.
template <class Run>
std::string abort_message_of(Run&& run) {
  try {
    run();
  } catch (const syntax::DeriveAbort& abort) {
    return str(abort.message.view());
  }
  return "<no abort>";
}

}  // namespace glossmark::testing

#endif  // GLOSSMARK_TESTS_TEST_UTIL_H_
