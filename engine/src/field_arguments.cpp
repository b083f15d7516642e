#include "field_arguments.h"

#include "fmt.h"

namespace glossmark {

using syntax::Cursor;
using syntax::Fields;
using syntax::kNoToken;
using syntax::Spacing;
using syntax::Str;
using syntax::TokenStream;

namespace {

// Where the type of the field that the binding `name` stands for starts, or
// kNoToken when it stands for none (`self`, `Self`, no field's name or
// position).
uint32_t field_type(const FieldBindings& bindings, Str name) {
  const syntax::DeriveInput& input = *bindings.input;
  const Fields& fields = *bindings.fields;
  const uint32_t count = fields.types.size();
  uint32_t index = 0;
  if (fields.kind == Fields::Kind::kNamed) {
    while (index < count &&
           input.buffer->text_of(
               input.field_names[fields.named.begin + index]) != name) {
      ++index;
    }
  } else if (name.size > 1 && name[0] == '_' &&
             (name[1] != '0' || name.size == 2)) {
    // `_0`, `_12`: a position in decimal; any other character names none.
    for (uint32_t i = 1; i < name.size && index < count; ++i) {
      index = name[i] >= '0' && name[i] <= '9'
                  ? index * 10 + static_cast<uint32_t>(name[i] - '0')
                  : count;
    }
  } else {
    return kNoToken;
  }
  return index < count ? input.field_types[fields.types.begin + index]
                       : kNoToken;
}

// 1 when token `token` is the name `Path` or `PathBuf`, 2 when it is `Box`,
// `Rc`, `Arc` or `Cow`, written raw or not (`r#Path` is `Path`), else 0.
unsigned path_name_kind(const syntax::TokenBuffer& input, uint32_t token) {
  if (token == kNoToken || !input.is_ident(token)) return 0;
  const Str name = input.text_of(token);
  // Each name between spaces; the wrappers after the `|`.
  static const char kNames[] = " Path PathBuf | Box Rc Arc Cow ";
  unsigned kind = 1;
  for (uint32_t at = 0; at + name.size + 1 < sizeof kNames; ++at) {
    if (kNames[at] == '|') kind = 2;
    if (kNames[at] == ' ' && kNames[at + 1 + name.size] == ' ' &&
        GLOSSMARK_MEMCMP(kNames + at + 1, name.data, name.size) == 0) {
      return name.size == 0 ? 0 : kind;
    }
  }
  return 0;
}

}  // namespace

bool emit_field_argument(const FieldBindings* bindings, Str name, bool raw,
                         Str rest, syntax::SpanId comma_span,
                         syntax::SpanId span, TokenStream& out) {
  const uint32_t type =
      bindings == nullptr ? kNoToken : field_type(*bindings, name);
  const uint32_t close = placeholder_close(rest);
  out.emit_punct(',', Spacing::kAlone, comma_span);
  if (type != kNoToken && !bindings->copied && close != Str::kNotFound &&
      close > 0 && rest[close - 1] == 'p') {
    out.emit_punct('*', Spacing::kAlone, span);
  }
  if (raw) {
    out.emit_raw_ident(name, span);
  } else {
    out.emit_ident(name, span);
  }
  if (type == kNoToken || !formats_with_display(rest)) return false;
  // The type runs to the end of the fields' group at most.
  const syntax::TokenBuffer& tokens = *bindings->input->buffer;
  if (!prints_as_path(tokens, type, tokens.after(bindings->fields->group))) {
    return false;
  }
  out.emit_punct('.', Spacing::kAlone, span);
  out.emit_ident("display", span);
  out.close_group(out.open_group(syntax::Delimiter::kParenthesis, span));
  return true;
}

bool prints_as_path(const syntax::TokenBuffer& input, uint32_t type,
                    uint32_t end) {
  Cursor c(input, type, end);
  uint32_t wrappers = 0;
  // Up to the name `Path` or `PathBuf`: references, lifetimes, leading
  // segments and `::`, and the wrappers with their `<` (and Cow's `'a,`).
  for (;; c.bump()) {
    if (c.at_lifetime()) {
      c.bump();  // and then its name
      continue;
    }
    bool segment = c.at_punct(':', 1);
    const unsigned kind = segment ? 0 : path_name_kind(input, c.peek());
    if (kind == 1) break;
    if (kind == 2 && c.at_punct('<', 1)) {
      c.bump();
      ++wrappers;
    } else if (!segment && !c.at_punct('&') && !c.at_punct(':') &&
               !c.at_punct(',') && !c.at_word("mut")) {
      return false;
    }
  }
  c.bump();
  for (; wrappers > 0; --wrappers, c.bump()) {
    if (!c.at_punct('>')) return false;
  }
  return c.at_end() || c.at_punct(',') || c.at_punct('=');
}

void emit_display_itself_trait(TokenStream& out) {
  // Each word, up to a space, is a token: `{`, `(` and their closing
  // brackets delimit groups, a word from a letter on is an identifier (the
  // marks used all sort before `A`), and the marks of any other are joined
  // (`->`).
  static const char kWords[] =
      "trait DisplayItself { fn display ( & self ) -> & Self { self } } "
      "impl < T : :: core :: fmt :: Display + ? :: core :: marker :: Sized > "
      "DisplayItself for T { } ";
  // A group takes two bytes of the text at least, its bracket and a space,
  // so the open groups always fit.
  uint32_t open[sizeof(kWords) / 2];
  uint32_t depth = 0;
  for (const char* word = kWords; *word != '\0';) {
    const char* stop = GLOSSMARK_STRCHR(word, ' ');
    const uint32_t size = static_cast<uint32_t>(stop - word);
    const char first = word[0];
    if (first == '{' || first == '(') {
      open[depth++] =
          out.open_group(first == '{' ? syntax::Delimiter::kBrace
                                      : syntax::Delimiter::kParenthesis);
    } else if (first == '}' || first == ')') {
      GLOSSMARK_CHECK(depth > 0, "the trait closes a group it did not open");
      out.close_group(open[--depth]);
    } else if (first >= 'A') {
      out.emit_ident(Str(word, size));
    } else {
      for (uint32_t i = 0; i < size; ++i) {
        out.emit_punct(word[i],
                       i + 1 < size ? Spacing::kJoint : Spacing::kAlone);
      }
    }
    word = stop + 1;
  }
}

}  // namespace glossmark
