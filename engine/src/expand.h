// The derive driver: dispatch on the kind of definition, the output wrapper,
// and the struct and enum implementations of `::core::fmt::Display`.
#ifndef GLOSSMARK_EXPAND_H_
#define GLOSSMARK_EXPAND_H_

#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace glossmark {

// The whole output for one definition: the output wrapper around the
// implementation, or the one spanned error.
syntax::Result<syntax::TokenStream> derive(const syntax::DeriveInput& input);

// Tokens placed ahead of the implementation inside the wrapper (none).
syntax::TokenStream specialization();

// The implementation for a struct; empty when it has no message.
syntax::Result<syntax::TokenStream> impl_struct(
    const syntax::DeriveInput& input, const syntax::DataStruct& data);

// The implementation for an enum.
syntax::Result<syntax::TokenStream> impl_enum(const syntax::DeriveInput& input,
                                              const syntax::DataEnum& data);

// `impl<..> ::core::fmt::Display for Name<..> where .. { fn fmt(&self,
// formatter: &mut ::core::fmt::Formatter) -> ::core::fmt::Result { body } }`,
// shared by structs and enums.
syntax::TokenStream implementation_frame(
    const syntax::DeriveInput& input, const syntax::WhereClause& where_clause,
    syntax::TokenStream body);

}  // namespace glossmark

#endif  // GLOSSMARK_EXPAND_H_
