#include "fmt.h"

#include <optional>
#include <utility>

#include "attr.h"
#include "syntax/literal.h"
#include "syntax/token.h"

namespace glossmark {

namespace {

bool is_ascii_digit(char ch) { return ch >= '0' && ch <= '9'; }

bool is_ascii_letter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool is_ident_char(char ch) {
  return is_ascii_letter(ch) || is_ascii_digit(ch) || ch == '_';
}

// Moves the longest head of `rest` whose characters satisfy `keep` out of
// `rest` and returns it.
template <class Pred>
std::string_view take_while(std::string_view& rest, Pred keep) {
  std::size_t len = 0;
  while (len < rest.size() && keep(rest[len])) ++len;
  std::string_view head = rest.substr(0, len);
  rest.remove_prefix(len);
  return head;
}

// The rewritten format string and its arguments.
struct Rewritten {
  std::string format;
  syntax::TokenStream args;
};

// Reads the name that follows an opening brace, or nothing when the text
// there cannot start a field name (the pass then gives up).
std::optional<std::string> take_field_name(std::string_view& rest) {
  if (rest.empty()) return std::nullopt;
  char first = rest.front();
  if (is_ascii_digit(first)) return take_int(rest);
  if (is_ascii_letter(first) || first == '_') return take_ident(rest);
  return std::nullopt;
}

// Turns every `{name` into `{` plus an argument `, name` at `span` (the name
// resolving as the derive's field bindings do). Gives
// nothing when some placeholder is not field shorthand, so that the message
// is emitted exactly as written.
std::optional<Rewritten> rewrite_shorthand(std::string_view text,
                                           syntax::SpanId span) {
  Rewritten result;
  std::string_view rest = text;
  for (;;) {
    std::size_t brace = rest.find('{');
    if (brace == std::string_view::npos) {
      result.format.append(rest);
      return result;
    }
    result.format.append(rest.substr(0, brace + 1));
    rest.remove_prefix(brace + 1);
    if (!rest.empty() && rest.front() == '{') {
      // `{{` is an escaped brace, not a placeholder.
      result.format.push_back('{');
      rest.remove_prefix(1);
      continue;
    }
    std::optional<std::string> name = take_field_name(rest);
    // A name that runs to the end of the text has no closing brace.
    if (!name || rest.empty()) return std::nullopt;
    result.args.push_back(
        syntax::TokenTree::punct(',', syntax::Spacing::kAlone, span));
    result.args.push_back(
        syntax::TokenTree::ident(*name, syntax::resolved_at_call_site(span)));
  }
}

}  // namespace

std::string take_ident(std::string_view& rest) {
  return std::string(take_while(rest, is_ident_char));
}

std::string take_int(std::string_view& rest) {
  return "_" + std::string(take_while(rest, is_ascii_digit));
}

void Display::expand_shorthand() {
  // A literal whose value cannot be read is left for the compiler to report.
  std::optional<std::string> text = syntax::string_literal_value(fmt.text);
  if (!text) return;
  std::optional<Rewritten> rewritten = rewrite_shorthand(*text, fmt.span);
  if (!rewritten) return;
  fmt = syntax::TokenTree::literal(
      syntax::make_string_literal(rewritten->format), fmt.span);
  args = std::move(rewritten->args);
}

}  // namespace glossmark
