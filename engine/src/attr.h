// Reading a definition's message attributes into message records, and
// emitting the formatter calls for a record.
#ifndef GLOSSMARK_ATTR_H_
#define GLOSSMARK_ATTR_H_

#include "field_arguments.h"
#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// The outer attributes of one definition or variant, in source order: a
// view into a parsed definition.
struct Attributes {
  const syntax::TokenBuffer* buffer = nullptr;  // the definition's tokens
  const syntax::Attribute* items = nullptr;
  uint32_t size = 0;
  // The fields that the arguments of their message name, when the message
  // is for printing a value of the definition (emit_field_argument).
  const FieldBindings* bindings = nullptr;

  static Attributes of(const syntax::DeriveInput& input, syntax::Slice attrs) {
    return Attributes{input.buffer, input.attributes.data() + attrs.begin,
                      attrs.size(), nullptr};
  }
  const syntax::Attribute* begin() const;
  const syntax::Attribute* end() const;
};

// A message to write: the format-string literal (its written form and
// span) and the extra format arguments placed right after it, a run of
// `, ident` pairs followed by a `, _1 = _1` for each field that a width or
// precision takes by position (empty when there are none). Owned by
// whoever emits it.
struct Display {
  syntax::Text fmt;
  syntax::SpanId fmt_span = syntax::kCallSite;
  syntax::TokenStream args;
  // Whether the shorthand turned `{Self}` printed with Display into an
  // argument: for a unit struct, `Self` is the value itself.
  bool displays_self_type = false;
  // Whether an argument calls `.display()`, which the trait of
  // emit_display_itself_trait must be in scope for.
  bool prints_path = false;
  // Whether the literal is passed through `::core::concat!`, as a doc
  // comment's message that `write!` refuses is: its text is not the doc
  // comment's source, so rustc must report the error over the whole comment
  // rather than at a byte offset into the text, which older releases take
  // for one into the source and crash on when it falls inside a character.
  bool reported_over_whole_message = false;

  // Rewrites the `{name}` / `{0}` shorthand of `value`, the message's text,
  // into anonymous placeholders plus arguments: `fmt` becomes the literal of
  // the rewritten text (fmt.cpp). Arguments that name `bindings` are passed
  // as emit_field_argument passes them. False, with the record untouched, when
  // the shorthand cannot read the text; false, with `fmt` untouched and
  // `args` the positional fields of `bindings` and `, name = name` for the
  // names in the text, when `write!` would refuse the text. Either way,
  // `reported_over_whole_message` is set when `write!` would refuse it.
  // `{self}` printed with Display is an error: it would recurse.
  syntax::Result<bool> expand_shorthand(
      syntax::Str value, const FieldBindings* bindings = nullptr);

  // Appends `write!(formatter, <fmt> <args>)`.
  void emit_tokens(syntax::TokenStream& out) const;
};

// One enum variant's messages: the enum's own message when the enum asks
// for it, and the variant's.
struct VariantDisplay {
  syntax::Maybe<Display> prefix;
  Display variant;

  // Appends `write!(formatter, E)?; write!(formatter, ": ")?;
  // write!(formatter, V)`, or only the last call without a prefix.
  void emit_tokens(syntax::TokenStream& out) const;
};

// The two marker settings of one definition.
struct AttrsHelper {
  bool ignore_extra_doc_attributes = false;
  bool prefix_enum_doc_attributes = false;

  // Scans a definition's outer attributes for the markers (`new` in Rust).
  static AttrsHelper new_(Attributes attrs);

  // The message of a definition or variant: the first `glossmark(...)`
  // override, else the first doc attribute, cleaned; shorthand expanded.
  // Nothing when neither is present. Malformed attributes abort.
  syntax::Result<syntax::Maybe<Display>> display(Attributes attrs) const;

  // A variant's message, behind the enum's message (read from `enum_attrs`)
  // when the prefix marker is on.
  syntax::Result<syntax::Maybe<VariantDisplay>> display_with_input(
      Attributes enum_attrs, Attributes variant_attrs) const;
};

// Appends the cleaned text of a doc attribute to `out`: per line, trims
// Unicode white space, drops one leading run of `*`, trims again; joins
// lines with "\n" and trims the whole.
void clean_doc_text(syntax::Str text, syntax::Text& out);

}  // namespace glossmark

#endif  // GLOSSMARK_ATTR_H_
