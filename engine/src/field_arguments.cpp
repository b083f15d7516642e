#include "field_arguments.h"

namespace glossmark {

using syntax::Cursor;
using syntax::Fields;
using syntax::Range;
using syntax::Spacing;
using syntax::Str;
using syntax::TokenBuffer;
using syntax::TokenStream;

namespace {

// `'a` at the cursor, skipped.
void skip_lifetime(Cursor& c) {
  if (!c.at_lifetime()) return;
  c.bump();
  c.bump();
}

// The written type of the field that the binding `name` stands for, or null
// when it stands for none (`self`, `Self`, a name or position of no field).
const Range* field_type(const syntax::DeriveInput& input, const Fields& fields,
                        Str name) {
  const TokenBuffer& tokens = *input.buffer;
  if (fields.kind == Fields::Kind::kNamed) {
    for (uint32_t i = 0; i < fields.count; ++i) {
      if (tokens.text_of(input.field_names[fields.named.begin + i]) == name) {
        return &input.field_types[fields.types.begin + i];
      }
    }
    return nullptr;
  }
  // `_0`, `_12`: the position in decimal, without leading zeros.
  if (name.size < 2 || name[0] != '_' || (name[1] == '0' && name.size > 2)) {
    return nullptr;
  }
  uint32_t index = 0;
  for (uint32_t i = 1; i < name.size; ++i) {
    if (name[i] < '0' || name[i] > '9') return nullptr;
    index = index * 10 + static_cast<uint32_t>(name[i] - '0');
    if (index >= fields.count) return nullptr;
  }
  return &input.field_types[fields.types.begin + index];
}

// Appends the tokens that `words` spell: `{`, `(` and their closing
// brackets delimit groups, a word that starts with a letter is an
// identifier, and any other is punctuation joined within the word (`->`).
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
    } else if ((first >= 'a' && first <= 'z') ||
               (first >= 'A' && first <= 'Z')) {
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

bool prints_as_path(const TokenBuffer& input, Range type) {
  Cursor c(input, type.begin, type.end);
  uint32_t wrappers = 0;
  for (;;) {
    while (c.at_punct('&')) {
      c.bump();
      skip_lifetime(c);
      if (c.at_word("mut")) c.bump();
    }
    if (c.at_path_sep()) {
      c.bump();
      c.bump();
    }
    uint32_t segment = syntax::kNoToken;
    while (!c.at_end() && input.is_ident(c.peek())) {
      segment = c.peek();
      c.bump();
      if (!c.at_path_sep()) break;
      c.bump();
      c.bump();
    }
    if (segment == syntax::kNoToken) return false;
    Str name = input.text_of(segment);
    if (name == Str("Path") || name == Str("PathBuf")) break;
    if (!(name == Str("Box") || name == Str("Rc") || name == Str("Arc") ||
          name == Str("Cow")) ||
        !c.at_punct('<')) {
      return false;
    }
    c.bump();
    if (c.at_lifetime()) {  // `Cow<'a, ..>`
      skip_lifetime(c);
      if (!c.at_punct(',')) return false;
      c.bump();
    }
    ++wrappers;
  }
  for (; wrappers > 0; --wrappers) {
    if (!c.at_punct('>')) return false;
    c.bump();
  }
  return c.at_end();
}

bool pass_field_arguments(const syntax::DeriveInput& input,
                          const Fields& fields, bool copied, Display& display) {
  const TokenBuffer args = display.args.view();
  const Str traits = display.argument_traits.view();
  TokenStream passed;
  bool changed = false;
  bool calls_display = false;
  for (uint32_t k = 0; k < traits.size; ++k) {
    const uint32_t ident = 2 * k + 1;  // after its `,`
    const Range* type = field_type(input, fields, args.text_of(ident));
    const bool path = type != nullptr && traits[k] == kDisplayTrait &&
                      prints_as_path(*input.buffer, *type);
    const bool value = type != nullptr && traits[k] == 'p' && !copied;
    const syntax::SpanId span = args.span(ident);
    passed.copy(args, ident - 1, ident);
    if (value) passed.push_punct('*', Spacing::kAlone, span);
    passed.copy(args, ident, ident + 1);
    if (path) {
      passed.push_punct('.', Spacing::kAlone, span);
      passed.push_ident("display", span);
      passed.close_group(
          passed.open_group(syntax::Delimiter::kParenthesis, span));
    }
    changed |= path || value;
    calls_display |= path;
  }
  if (!changed) return false;
  passed.copy(args, 2 * traits.size, args.size);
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
