// The definition parser's internals, shared by parse.cpp and
// parse_generics.cpp; the engine's interface to it is parse.h.
#ifndef GLOSSMARK_SYNTAX_PARSER_H_
#define GLOSSMARK_SYNTAX_PARSER_H_

#include "syntax/parse.h"

namespace glossmark::syntax {

// Where a run of tokens that the derive does not need to understand may
// end, at its own nesting level.
enum Stop : unsigned {
  kStopComma = 1u << 0,
  kStopGt = 1u << 1,     // the `>` closing a generic parameter list
  kStopEq = 1u << 2,     // a lone `=`: a default value follows
  kStopPlus = 1u << 3,   // between bounds
  kStopColon = 1u << 4,  // a lone `:`: after a bounded type
  kStopBody = 1u << 5,   // a `{..}` group or `;`: the end of a where clause
};

// How `<` reads in a run: in a type it always opens generic arguments; in an
// expression it does only where an operand starts (`<T as Tr>::C`), after
// `::` (`f::<T>`) or in the type of a cast (`x as Id<u8, u16>`), and is a
// comparison elsewhere.
enum class RunKind : uint8_t { kType, kExpression };

// Bounds separated by `+`, and a `+` that ends them (kNoToken when none
// does).
struct BoundList {
  Slice bounds;
  uint32_t trailing_plus = kNoToken;
};

// "expected <what>" at the cursor, or "unexpected end of input, expected
// <what>" at its end.
Error expected(const Cursor& c, Str what);

// Reads one definition into a DeriveInput view. Its methods live in
// parse.cpp (the definition, attributes, fields and variants) and
// parse_generics.cpp (generics, bounds, where clauses, and the skipping of
// token runs that types and expressions are).
class Parser {
 public:
  Parser(const TokenBuffer& in, DeriveInput& out) : in_(in), out_(out) {}

  Status definition(Cursor& c);

 private:
  Result<Slice> outer_attributes(Cursor& c);
  Status attribute(Cursor& c);
  static void visibility(Cursor& c);
  Result<uint32_t> name(Cursor& c);
  Status generics(Cursor& c);
  Status generic_param(Cursor& c);
  BoundList bounds(Cursor& c, unsigned stops);
  Status optional_where_clause(Cursor& c);
  Status where_predicate(Cursor& c);
  Result<Fields> fields(Cursor& outer, Fields::Kind kind);
  Status variants(Cursor& outer);
  Status struct_body(Cursor& c);
  Status braced_body(Cursor& c, bool is_enum);

  bool at_stop(const Cursor& c, unsigned stops, uint32_t prev) const;
  bool opens_angle(const Cursor& c, RunKind kind, int depth, uint32_t prev,
                   bool in_cast_type) const;
  void skip_run(Cursor& c, unsigned stops, RunKind kind);
  bool is_arrow_tail(const Cursor& c, uint32_t prev) const;
  bool is_second_of_shift(uint32_t lt) const;
  uint32_t bare_ident(Range range) const;
  bool keyword_before_operand(uint32_t ident) const;

  const TokenBuffer& in_;
  DeriveInput& out_;
};

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_PARSER_H_
