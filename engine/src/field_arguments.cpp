#include "field_arguments.h"

#include "fmt.h"
#include "syntax/literal.h"
#include "syntax/parser.h"

namespace glossmark {

using syntax::Cursor;
using syntax::Fields;
using syntax::kNoToken;
using syntax::Spacing;
using syntax::Str;
using syntax::TokenBuffer;
using syntax::TokenStream;

namespace {

// Where the type of the field that the binding `name` stands for starts, or
// kNoToken when it stands for none (`self`, `Self`, no field's name or
// position).
uint32_t field_type(const syntax::DeriveInput& input, const Fields& fields,
                    Str name) {
  if (fields.kind == Fields::Kind::kNamed) {
    for (uint32_t i = 0; i < fields.count; ++i) {
      uint32_t ident = input.field_names[fields.named.begin + i];
      if (input.buffer->text_of(ident) == name) {
        return input.field_types[fields.types.begin + i];
      }
    }
    return kNoToken;
  }
  // `_0`, `_12`: the position in decimal, without leading zeros.
  if (name.size < 2 || (name[1] == '0' && name.size > 2)) return kNoToken;
  uint32_t index = 0;
  for (uint32_t i = 1; i < name.size; ++i) {
    if (name[i] < '0' || name[i] > '9') return kNoToken;
    index = index * 10 + static_cast<uint32_t>(name[i] - '0');
    if (index >= fields.count) return kNoToken;
  }
  return input.field_types[fields.types.begin + index];
}

// Moves past `&`, `&'a`, `&mut` and the leading segments of a path, and
// returns the identifier that names the type, or kNoToken.
uint32_t skip_to_type_name(Cursor& c) {
  for (;;) {
    if (c.at_lifetime()) {
      c.bump(), c.bump();
    } else if (c.at_punct('&') || c.at_word("mut")) {
      c.bump();
    } else {
      if (c.at_path_sep()) c.bump(), c.bump();
      uint32_t name = c.peek();
      if (name == kNoToken || !c.buffer().is_ident(name)) return kNoToken;
      c.bump();
      if (!c.at_path_sep()) return name;
      c.bump(), c.bump();
    }
  }
}

// Appends `, *x` or `, x.display()` for the argument `x` at `ident`, the
// tokens from `next` up to it copied ahead.
void pass_argument(const TokenBuffer& args, uint32_t next, uint32_t ident,
                   bool path, TokenStream& out) {
  const syntax::SpanId span = args.span(ident);
  out.copy(args, next, ident);
  if (!path) out.push_punct('*', Spacing::kAlone, span);
  out.copy(args, ident, ident + 1);
  if (!path) return;
  out.push_punct('.', Spacing::kAlone, span);
  out.push_ident("display", span);
  out.close_group(out.open_group(syntax::Delimiter::kParenthesis, span));
}

// Appends the tokens that `words` spell: `{`, `(` and their closing
// brackets delimit groups, a word that starts with a letter is an
// identifier, and any other is punctuation (every mark used sorts before
// `A`), joined within the word (`->`).
void push_words(const Str* words, uint32_t count, TokenStream& out) {
  uint32_t open[4];
  uint32_t depth = 0;
  for (uint32_t w = 0; w < count; ++w) {
    Str word = words[w];
    char first = word.front();
    if (first == '{' || first == '(') {
      open[depth++] =
          out.open_group(first == '{' ? syntax::Delimiter::kBrace
                                      : syntax::Delimiter::kParenthesis);
    } else if (first == '}' || first == ')') {
      out.close_group(open[--depth]);
    } else if (first >= 'A') {
      out.push_ident(word);
    } else {
      for (uint32_t i = 0; i < word.size; ++i) {
        out.push_punct(word[i],
                       i + 1 < word.size ? Spacing::kJoint : Spacing::kAlone);
      }
    }
  }
}

}  // namespace

bool prints_as_path(const TokenBuffer& input, uint32_t type, uint32_t end) {
  Cursor c(input, type, end);
  uint32_t wrappers = 0;
  for (;;) {
    uint32_t name = skip_to_type_name(c);
    if (name == kNoToken) return false;
    Str word = input.text_of(name);
    if (syntax::in_word_list(word, "Path PathBuf")) break;
    if (!syntax::in_word_list(word, "Box Rc Arc Cow") || !c.at_punct('<')) {
      return false;
    }
    c.bump();
    if (c.at_lifetime()) {  // `Cow<'a, ..>`
      c.bump(), c.bump();
      if (!c.at_punct(',')) return false;
      c.bump();
    }
    ++wrappers;
  }
  for (; wrappers > 0; --wrappers, c.bump()) {
    if (!c.at_punct('>')) return false;
  }
  return c.at_end() || c.at_punct(',') || c.at_single_eq();
}

bool pass_field_arguments(const syntax::DeriveInput& input,
                          const Fields& fields, bool copied, Display& display) {
  syntax::Text value;
  if (display.args.empty() ||
      !syntax::string_literal_value(display.fmt.view(), value)) {
    return false;
  }
  const TokenBuffer args = display.args.view();
  TokenStream passed;
  uint32_t next = 0;
  bool calls_display = false;
  // The placeholders of the rewritten message take the field arguments in
  // order: `, x` pairs, the `k`th at record 2k + 1.
  Str rest = value.view();
  for (uint32_t ident = 1; ident < args.size;) {
    uint32_t brace = rest.find('{');
    if (brace == Str::kNotFound) break;
    rest.remove_prefix(brace + 1);
    if (!rest.empty() && rest.front() == '{') {  // an escaped brace
      rest.remove_prefix(1);
      continue;
    }
    uint32_t close = placeholder_close(rest);
    if (close == Str::kNotFound) break;
    uint32_t type = field_type(input, fields, args.text_of(ident));
    bool path =
        type != kNoToken && formats_with_display(rest) &&
        prints_as_path(*input.buffer, type, input.buffer->after(fields.group));
    if (path ||
        (type != kNoToken && !copied && close > 0 && rest[close - 1] == 'p')) {
      pass_argument(args, next, ident, path, passed);
      next = ident + 1;
      calls_display |= path;
    }
    rest.remove_prefix(close + 1);
    ident += 2;
  }
  if (next == 0) return false;
  passed.copy(args, next, args.size);
  display.args = syntax::moved(passed);
  return calls_display;
}

void push_display_itself_trait(TokenStream& out) {
  static constexpr Str kWords[] = {"trait",
                                   "DisplayItself",
                                   "{",
                                   "fn",
                                   "display",
                                   "(",
                                   "&",
                                   "self",
                                   ")",
                                   "->",
                                   "&",
                                   "Self",
                                   ";",
                                   "}",
                                   "impl",
                                   "<",
                                   "T",
                                   ":",
                                   "::",
                                   "core",
                                   "::",
                                   "fmt",
                                   "::",
                                   "Display",
                                   "+",
                                   "?",
                                   "Sized",
                                   ">",
                                   "DisplayItself",
                                   "for",
                                   "T",
                                   "{",
                                   "fn",
                                   "display",
                                   "(",
                                   "&",
                                   "self",
                                   ")",
                                   "->",
                                   "&",
                                   "Self",
                                   "{",
                                   "self",
                                   "}",
                                   "}"};
  push_words(kWords, sizeof(kWords) / sizeof(kWords[0]), out);
}

}  // namespace glossmark
