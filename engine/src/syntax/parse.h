// The light parse of one Rust type definition: a view of index ranges into
// the input buffer. It reads the structure that the derive needs (the
// attributes, the name, which generic parameters exist and which bounds they
// carry, the where clause's predicates, field names, variants) and only
// finds where everything else ends: types, discriminants, default values and
// attribute arguments are runs of tokens, never trees, so no definition is
// too deeply nested for it. Invisible groups from macro_rules! fragments are
// seen through by the cursor.
//
// Every index is a record index of the input (kNoToken when absent); a
// `Range` of records holds whole tokens and can be copied to the output as
// it is. Lists live in the DeriveInput's arrays, and a node names its part of
// an array by a `Slice` of element indices. Nothing here owns input tokens.
#ifndef GLOSSMARK_SYNTAX_PARSE_H_
#define GLOSSMARK_SYNTAX_PARSE_H_

#include "syntax/error.h"
#include "syntax/keywords.h"
#include "syntax/tokens.h"

namespace glossmark::syntax {

// Records [begin, end) of the input.
struct Range {
  uint32_t begin = 0;
  uint32_t end = 0;
};

// Elements [begin, end) of one of the DeriveInput's arrays.
struct Slice {
  uint32_t begin = 0;
  uint32_t end = 0;
  uint32_t size() const;
  bool empty() const { return begin == end; }
};

// `#[path]`, `#[path(...)]` (any delimiter) or `#[path = value]`.
struct Attribute {
  enum class Kind : uint8_t { kPath, kList, kNameValue };

  Range tokens;  // `#` and the bracket group
  // The path's identifier when the path is one identifier without `::`
  // (`r#doc` is `doc`, as rustc reads it), else kNoToken.
  uint32_t name = kNoToken;
  Kind kind = Kind::kPath;
  uint32_t list = kNoToken;  // kList: the delimited group
  Range value;               // kNameValue: what follows `=`

  bool matches(const TokenBuffer& input, Str word) const;
};

// One bound of a parameter or predicate. Only whether it is a trait bound
// matters: lifetimes (also in an invisible group) and `use<..>` are not.
struct Bound {
  Range tokens;
  bool is_trait = false;
};

struct GenericParam {
  enum class Kind : uint8_t { kLifetime, kType, kConst };

  Kind kind = Kind::kType;
  Range tokens;     // attributes, name, bounds and default
  Range impl_form;  // the same without ` = default`
  Range name;       // `'a` (with its invisible group, if any), `T` or `N`
  uint32_t ident = kNoToken;  // the identifier: `T`, `N`, or the `a` of `'a`
  Slice bounds;               // type parameters: the bounds after `:`
};

struct WherePredicate {
  bool is_type = false;       // else a lifetime predicate `'a: 'b`
  Range tokens;               // without the separating comma
  uint32_t colon = kNoToken;  // the `:` after the bounded type
  // The bounded type's identifier when that type is a bare identifier
  // (one path segment, no `::`, no generic arguments, not in an invisible
  // group), else kNoToken.
  uint32_t bounded_ident = kNoToken;
  Slice bounds;
  uint32_t trailing_plus = kNoToken;  // a `+` that ends the bounds
};

struct WhereClause {
  uint32_t where_token = kNoToken;  // kNoToken: the definition has none
  Slice predicates;
  Range tokens;  // the predicates and their commas, after `where`
  bool trailing_comma = false;
};

struct Generics {
  uint32_t lt = kNoToken;  // `<` and `>`, kNoToken without a list
  uint32_t gt = kNoToken;
  Slice params;
  WhereClause where_clause;
};

struct Fields {
  enum class Kind : uint8_t { kNamed, kUnnamed, kUnit };

  Kind kind = Kind::kUnit;
  uint32_t group = kNoToken;  // the `{..}` or `(..)` group
  Slice named;                // kNamed: indices into `field_names`
  Slice types;                // every field's type, into `field_types`
};

struct Variant {
  Range tokens;  // attributes to discriminant, without the comma
  Slice attrs;
  uint32_t ident = kNoToken;
  Fields fields;
};

struct DeriveInput {
  enum class Data : uint8_t { kStruct, kEnum, kUnion };

  const TokenBuffer* buffer = nullptr;  // the tokens every index points into
  Range tokens;                         // the whole definition
  Slice attrs;                          // the definition's own outer attributes
  uint32_t ident = kNoToken;
  Generics generics;
  Data data = Data::kStruct;
  Fields fields;   // struct and union
  Slice variants;  // enum

  // The arrays that the slices index.
  Vec<Attribute> attributes;
  Vec<GenericParam> param_list;
  Vec<Bound> bounds;
  Vec<WherePredicate> predicates;
  Vec<uint32_t> field_names;  // identifiers of named fields
  // Where the written type of every field starts; it ends at the field's
  // `,`, its default value's `=` or the end of the fields' group.
  Vec<uint32_t> field_types;
  Vec<Variant> variant_list;
};

// Parses all of `input` as one definition. Anything else, or tokens left
// over after it, is a spanned error in plain words at the offending token.
// The buffer must have passed validate_token_buffer and outlive the result.
Result<DeriveInput> parse_derive_input(const TokenBuffer& input);

// The tokens of `range` as exactly one string literal (ordinary or raw),
// looking through invisible groups: its record index, or an error that says
// what was found instead ("expected string literal", "unexpected token
// after string literal"), at `end_span` when the range is empty.
Result<uint32_t> parse_single_string_literal(const TokenBuffer& input,
                                             Range range, SpanId end_span);

// A name-value attribute's value when it is exactly one plain string
// literal, looking through invisible groups; kNoToken otherwise.
uint32_t name_value_string_literal(const TokenBuffer& input,
                                   const Attribute& attr);

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_PARSE_H_
