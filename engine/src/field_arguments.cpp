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
  uint32_t index = 0;
  if (fields.kind == Fields::Kind::kNamed) {
    while (index < fields.count &&
           input.buffer->text_of(
               input.field_names[fields.named.begin + index]) != name) {
      ++index;
    }
  } else if (name.size < 2 || name[0] != '_' ||
             (name[1] == '0' && name.size > 2)) {
    return kNoToken;  // no positional binding: `a`, `_x`, `_00`
  } else {
    // `_0`, `_12`: a position in decimal.
    for (uint32_t i = 1; i < name.size; ++i) {
      if (name[i] < '0' || name[i] > '9' || index >= fields.count) {
        return kNoToken;
      }
      index = index * 10 + static_cast<uint32_t>(name[i] - '0');
    }
  }
  return index < fields.count ? input.field_types[fields.types.begin + index]
                              : kNoToken;
}

}  // namespace

ArgumentForm argument_form(const FieldBindings* bindings, Str name, Str rest) {
  if (bindings == nullptr) return ArgumentForm::kBinding;
  uint32_t type = field_type(*bindings, name);
  if (type == kNoToken) return ArgumentForm::kBinding;
  uint32_t close = placeholder_close(rest);
  if (!bindings->copied && close != Str::kNotFound && close > 0 &&
      rest[close - 1] == 'p') {
    return ArgumentForm::kValue;
  }
  const syntax::TokenBuffer& tokens = *bindings->input->buffer;
  return formats_with_display(rest) &&
                 prints_as_path(tokens, type,
                                tokens.after(bindings->fields->group))
             ? ArgumentForm::kDisplay
             : ArgumentForm::kBinding;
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
    if (!segment && (c.at_word("Path") || c.at_word("PathBuf"))) break;
    if (!segment && c.at_punct('<', 1) &&
        (c.at_word("Box") || c.at_word("Rc") || c.at_word("Arc") ||
         c.at_word("Cow"))) {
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

void push_display_call(syntax::SpanId span, TokenStream& out) {
  out.push_punct('.', Spacing::kAlone, span);
  out.push_ident("display", span);
  out.close_group(out.open_group(syntax::Delimiter::kParenthesis, span));
}

void push_display_itself_trait(TokenStream& out) {
  // Each word is a token: `{`, `(` and their closing brackets delimit
  // groups, a word from a letter on is an identifier (the marks used all
  // sort before `A`), and the marks of any other are joined (`->`).
  // clang-format off
  static constexpr Str kWords[] = {
      "trait", "DisplayItself", "{",
          "fn", "display", "(", "&", "self", ")", "->", "&", "Self",
              "{", "self", "}",
      "}",
      "impl", "<", "T", ":", "::", "core", "::", "fmt", "::", "Display", "+",
          "?", "::", "core", "::", "marker", "::", "Sized", ">",
          "DisplayItself", "for", "T", "{", "}"};
  // clang-format on
  uint32_t open[3];
  uint32_t depth = 0;
  for (Str word : kWords) {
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

}  // namespace glossmark
