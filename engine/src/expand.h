// The derive driver: dispatch on the kind of definition, struct and enum
// expansion, and the wrapper around the generated implementation.
#ifndef GLOSSMARK_EXPAND_H_
#define GLOSSMARK_EXPAND_H_

#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {

// Appends the wrapper with the implementation inside, or gives back the
// spanned error that ends the expansion (and appends nothing).
syntax::Status derive(const syntax::DeriveInput& input,
                      syntax::TokenStream& out);

// What goes ahead of the implementation inside the wrapper: nothing.
syntax::TokenStream specialization();

// Append the implementation of `::core::fmt::Display` (or, for a struct
// without a message, nothing), or give back a spanned error.
syntax::Status impl_struct(const syntax::DeriveInput& input,
                           syntax::TokenStream& out);
syntax::Status impl_enum(const syntax::DeriveInput& input,
                         syntax::TokenStream& out);

}  // namespace glossmark

#endif  // GLOSSMARK_EXPAND_H_
