// How a message's field arguments reach the write call, by what the field's
// written type is and which trait its placeholder formats with: a path
// printed with Display goes through `.display()`, and a pointer printed with
// `p` is passed as the value the field holds, not as the binding that refers
// to the field.
#ifndef GLOSSMARK_FIELD_ARGUMENTS_H_
#define GLOSSMARK_FIELD_ARGUMENTS_H_

#include "attr.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// Whether the field type that starts at `type` (and ends at a `,`, a `=`
// or `end`) reads as a path of the standard library: `Path` or `PathBuf` by
// any path that ends in that name, behind `&`, `&'a` or `&mut`, or inside
// `Box`, `Rc`, `Arc` or `Cow<'a, ..>`, in any nesting. The name alone cannot
// tell std's `Path` from one of the user's own, so such a field is printed
// through the trait of push_display_itself_trait.
bool prints_as_path(const syntax::TokenBuffer& input, uint32_t type,
                    uint32_t end);

// Rewrites how `display`'s field arguments name the bindings of `fields`:
// `x.display()` for a Display placeholder on a path (prints_as_path), `*x`
// for a `p` placeholder unless the fields were `copied` out of a packed
// struct, whose bindings hold the values already. `args` is left exactly as
// it was when no argument changes. Returns whether some argument calls
// `.display()`, which needs the trait of push_display_itself_trait.
bool pass_field_arguments(const syntax::DeriveInput& input,
                          const syntax::Fields& fields, bool copied,
                          Display& display);

// Appends a trait local to the generated `fmt` whose `display()` gives back
// any Display value itself. Method lookup prefers an inherent method to a
// trait's at the same step, so `x.display()` calls std's `Path::display`
// for std's paths (through `&`, `Box`, `Rc`...) and this one for a type of
// the user's own that implements Display, whatever it is named; it needs no
// `std` path, so it works in `#![no_std]` crates too.
void push_display_itself_trait(syntax::TokenStream& out);

}  // namespace glossmark

#endif  // GLOSSMARK_FIELD_ARGUMENTS_H_
