// How a message's field arguments reach the write call, by the field's
// written type and the trait that its placeholder formats with: a path
// printed with Display goes through `.display()`, and a pointer printed
// with `p` is passed as the value that the field holds, not as the binding
// that refers to the field.
#ifndef GLOSSMARK_FIELD_ARGUMENTS_H_
#define GLOSSMARK_FIELD_ARGUMENTS_H_

#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// The fields that a message's arguments name, a struct's or a variant's,
// and whether their bindings hold copies of them (a packed struct's) rather
// than references to them. A view into the parsed definition.
struct FieldBindings {
  const syntax::DeriveInput* input = nullptr;
  const syntax::Fields* fields = nullptr;
  bool copied = false;
};

// Appends the argument for the binding `name` (an identifier, written raw
// when `raw`), whose placeholder's options (after the name) start `rest`:
// `, name`, or, when it names one of `bindings` (none when null), `, *name`
// for a `p` placeholder unless the bindings are copies, and
// `, name.display()` for a Display one on a path (prints_as_path). The
// comma is at `comma_span`, the rest at `span`. Returns whether it calls
// `.display()`, which the trait of emit_display_itself_trait must be in
// scope for.
bool emit_field_argument(const FieldBindings* bindings, syntax::Str name,
                         bool raw, syntax::Str rest, syntax::SpanId comma_span,
                         syntax::SpanId span, syntax::TokenStream& out);

// Whether the field type that starts at record `type` reads as a path of
// the standard library: `Path` or `PathBuf` by any path that ends in that
// name, behind `&`, `&'a` or `&mut`, or inside `Box`, `Rc`, `Arc` or
// `Cow<'a, ..>`, in any nesting, followed by the field's `,` or `=` or by
// `end`. Each name may be written raw (`r#Path`). The name alone cannot tell
// std's `Path` from one of the user's own: such a field prints through the
// trait of emit_display_itself_trait.
bool prints_as_path(const syntax::TokenBuffer& input, uint32_t type,
                    uint32_t end);

// Appends a trait local to the generated code whose `display()` gives back
// any Display value itself. Method lookup prefers an inherent method to a
// trait's at the same step, so `x.display()` calls std's `Path::display`
// for std's paths (through `&`, `Box`, `Rc`...) and this one for a type of
// the user's own that implements Display, whatever it is named. It needs no
// `std` path, so it works in `#![no_std]` crates too.
void emit_display_itself_trait(syntax::TokenStream& out);

}  // namespace glossmark

#endif  // GLOSSMARK_FIELD_ARGUMENTS_H_
