// Generic parameters, their bounds and where clauses, and the skipping of
// the token runs (types, expressions) that the derive never needs to
// understand.
#include "syntax/parser.h"

namespace glossmark::syntax {

bool Parser::is_arrow_tail(const Cursor& c, uint32_t prev) const {
  return c.at_punct('>') && prev != kNoToken && in_.is_joint(prev) &&
         (in_.is_punct(prev, '-') || in_.is_punct(prev, '='));
}

// Whether the `<` at record `lt` is the second of a shift `<<`. rustc's
// lexer joins a `<` to a lone `<` before it and to no other mark, so in a
// run of joint `<`s the first, the third and so on each start a token
// (`1<<<T` is `1 << <T`). A mark is joint only to a mark right after it, so
// the run's records stand side by side.
bool Parser::is_second_of_shift(uint32_t lt) const {
  bool second = false;
  for (uint32_t i = lt;
       i > 0 && in_.is_joint(i - 1) && in_.is_punct(i - 1, '<'); --i) {
    second = !second;
  }
  return second;
}

// Whether an operand or a type starts after identifier `ident`: after a
// keyword such as `if`, `match` or `as` one does, and a `<` there opens a
// qualified path; a name, or a keyword that is a value, ends an operand.
bool Parser::keyword_before_operand(uint32_t ident) const {
  if (in_.is_raw(ident)) return false;
  unsigned sets = keyword_sets(in_.text_of(ident));
  return (sets & kReservedWord) != 0 && (sets & kValueKeyword) == 0;
}

bool Parser::at_stop(const Cursor& c, unsigned stops, uint32_t prev) const {
  if ((stops & kStopComma) && c.at_punct(',')) return true;
  if ((stops & kStopPlus) && c.at_punct('+')) return true;
  if ((stops & kStopGt) && c.at_punct('>') && !is_arrow_tail(c, prev)) {
    return true;
  }
  // Only types stop at `=`, and a type has no operators: at its own level a
  // lone `=` starts a default, also right after a `>` (rustc hands `>=` and
  // `>>=` over as joint `>`s and an `=`).
  if ((stops & kStopEq) && c.at_single_eq()) return true;
  if ((stops & kStopColon) && c.at_single_colon()) return true;
  if ((stops & kStopBody) &&
      (c.at_group(Delimiter::kBrace) || c.at_punct(';'))) {
    return true;
  }
  return false;
}

bool Parser::opens_angle(const Cursor& c, RunKind kind, int depth,
                         uint32_t prev, bool in_cast_type) const {
  if (kind == RunKind::kType || depth > 0) return true;
  uint32_t lt = c.peek();
  // `<=` and `<-` are operators wherever they stand.
  if (in_.is_joint(lt) && (c.at_punct('=', 1) || c.at_punct('-', 1))) {
    return false;
  }
  // Where an operand starts, `<` opens a qualified path, and `<<` opens two:
  // `<<T as Tr>::X as Tr>::C`. After an operand, `<<` shifts, except in the
  // type of a cast, which rustc reads as generic arguments:
  // `x as Id<<T as Tr>::X, u8>`.
  if (prev == kNoToken || in_.is_punct(prev, ':')) return true;
  // An operand starts after a keyword such as `if` or `as`, not after a
  // name: `if <T as Tr>::C > 0`, but `a < b`. A name in the type of a cast
  // takes generic arguments: `x as Id<u8, u16>`.
  if (in_.is_ident(prev)) return in_cast_type || keyword_before_operand(prev);
  // After an operator an operand starts, whatever marks the `<` is joined
  // to (`-<T as Tr>::C`, `==<T as Tr>::C`, `1<<<T as Tr>::C`), unless the
  // `<` is the second of a shift; a postfix `?` ends an operand.
  return in_.kind(prev) == TokenKind::kPunct && !in_.is_punct(prev, '?') &&
         !is_second_of_shift(lt);
}

namespace {

// Where a run stands in the type after `as`, which rustc reads as a type
// up to the first token that cannot go on with it: `x as Id<u8, u16>` has
// generic arguments (and `x as u8 < y` is an error for that reason), while
// `x as u8 > y`, `x as u8 & a < b` and `x as Id<u8> < y` compare.
enum class CastType : uint8_t {
  kNone,
  kStart,  // after `as`, and after `&`, `*` or a lifetime's `'` there
  kName,   // after a name or `::`: `x as &'a mut dyn a::Tr`
  kEnd,    // after a name's generic arguments: only `::` goes on
};

}  // namespace

// Skips tokens up to a stop at depth 0, tracking generic angle brackets;
// groups are skipped whole, so nesting costs nothing.
void Parser::skip_run(Cursor& c, unsigned stops, RunKind kind) {
  int depth = 0;
  uint32_t prev = kNoToken;
  CastType cast = CastType::kNone;
  while (!c.at_end()) {
    // A macro fragment (`$t:ty`, `$e:expr`) is one whole piece of the run:
    // nothing inside it ends the run, so every range stays whole tokens.
    if (c.at_invisible_group()) {
      if (depth == 0) cast = CastType::kNone;
      prev = c.boundary();
      c.bump_invisible_group();
      continue;
    }
    if (depth == 0 && at_stop(c, stops, prev)) return;
    if (c.at_path_sep()) {
      if (depth == 0 && cast != CastType::kNone) cast = CastType::kName;
      c.bump();
      prev = c.peek();
      c.bump();
      continue;
    }
    if (c.at_punct('<') && (depth > 0 || cast != CastType::kEnd) &&
        opens_angle(c, kind, depth, prev, cast != CastType::kNone)) {
      if (cast == CastType::kName) cast = CastType::kEnd;
      ++depth;
    } else if (c.at_punct('>') && depth > 0 && !is_arrow_tail(c, prev)) {
      --depth;
    } else if (depth == 0) {
      if (c.at_word("as")) {
        cast = CastType::kStart;
      } else if (cast != CastType::kNone) {
        // Where a type starts, punctuation (`&`, `*`, a lifetime's `'`)
        // goes on with it; after a name, only another name does (`mut T`,
        // `dyn Tr`).
        TokenKind token = in_.kind(c.peek());
        if (token == TokenKind::kIdent && cast != CastType::kEnd) {
          cast = CastType::kName;
        } else if (token != TokenKind::kPunct || cast != CastType::kStart) {
          cast = CastType::kNone;
        }
      }
    }
    prev = c.peek();
    c.bump();
  }
}

Status Parser::generics(Cursor& c) {
  Generics& generics = out_.generics;
  generics.params = Slice{out_.param_list.size(), out_.param_list.size()};
  if (c.at_punct('<')) {
    generics.lt = c.peek();
    c.bump();
    while (!c.at_punct('>')) {
      if (c.at_end()) return expected(c, "`>`");
      GLOSSMARK_TRY_STATUS(generic_param(c));
      if (c.at_punct(',')) {
        c.bump();
      } else if (!c.at_punct('>')) {
        return expected(c, "`,` or `>`");
      }
    }
    generics.gt = c.peek();
    c.bump();
  }
  generics.params.end = out_.param_list.size();
  return Status::success();
}

Status Parser::generic_param(Cursor& c) {
  GenericParam param;
  param.tokens.begin = c.boundary();
  GLOSSMARK_TRY_STATUS(outer_attributes(c));
  param.name.begin = c.boundary();
  param.bounds = Slice{out_.bounds.size(), out_.bounds.size()};
  if (c.at_lifetime()) {
    param.kind = GenericParam::Kind::kLifetime;
    c.bump();
    param.ident = c.peek();
    c.bump();
    param.name.end = c.boundary();
    if (c.at_single_colon()) {
      c.bump();
      bounds(c, kStopComma | kStopGt);
    }
  } else if (c.at_word("const")) {
    param.kind = GenericParam::Kind::kConst;
    c.bump();
    param.name.begin = c.boundary();
    GLOSSMARK_TRY(param.ident, name(c));
    param.name.end = c.boundary();
    if (!c.at_single_colon()) return expected(c, "`:`");
    c.bump();
    skip_run(c, kStopComma | kStopGt | kStopEq, RunKind::kType);
  } else {
    param.kind = GenericParam::Kind::kType;
    if (c.peek() == kNoToken || !in_.is_ident(c.peek())) {
      return expected(c, "generic parameter");
    }
    GLOSSMARK_TRY(param.ident, name(c));
    param.name = Range{param.ident, param.ident + 1};
    if (c.at_single_colon()) {
      c.bump();
      param.bounds = bounds(c, kStopComma | kStopGt | kStopEq).bounds;
    }
  }
  param.impl_form = Range{param.tokens.begin, c.boundary()};
  if (c.at_single_eq()) {
    c.bump();
    // A type default, or a const default (a literal, block or path).
    skip_run(c, kStopComma | kStopGt, RunKind::kType);
  }
  param.tokens.end = c.boundary();
  out_.param_list.push_back(param);
  return Status::success();
}

// Bounds separated by `+` up to one of `stops`.
BoundList Parser::bounds(Cursor& c, unsigned stops) {
  BoundList list;
  list.bounds = Slice{out_.bounds.size(), out_.bounds.size()};
  while (!c.at_end() && !at_stop(c, stops, kNoToken)) {
    if (c.at_punct('+')) {
      list.trailing_plus = c.peek();
      c.bump();
      continue;
    }
    Bound bound;
    bound.tokens.begin = c.boundary();
    bound.is_trait =
        !c.at_lifetime() && !(c.at_word("use") && c.at_punct('<', 1));
    skip_run(c, stops | kStopPlus, RunKind::kType);
    bound.tokens.end = c.boundary();
    out_.bounds.push_back(bound);
    list.trailing_plus = kNoToken;
  }
  list.bounds.end = out_.bounds.size();
  return list;
}

Status Parser::optional_where_clause(Cursor& c) {
  WhereClause& clause = out_.generics.where_clause;
  clause.predicates = Slice{out_.predicates.size(), out_.predicates.size()};
  if (!c.at_word("where")) return Status::success();
  clause.where_token = c.peek();
  c.bump();
  clause.tokens.begin = c.boundary();
  while (!c.at_end() && !at_stop(c, kStopBody, kNoToken)) {
    GLOSSMARK_TRY_STATUS(where_predicate(c));
    clause.trailing_comma = false;
    if (c.at_punct(',')) {
      c.bump();
      clause.trailing_comma = true;
    } else if (!c.at_end() && !at_stop(c, kStopBody, kNoToken)) {
      return expected(c, "`,`");
    }
  }
  clause.tokens.end = c.boundary();
  clause.predicates.end = out_.predicates.size();
  return Status::success();
}

Status Parser::where_predicate(Cursor& c) {
  WherePredicate predicate;
  predicate.tokens.begin = c.boundary();
  if (c.at_word("for") && c.at_punct('<', 1)) {
    // `for<'a, 'b>`: lifetimes only, so the first `>` closes it.
    c.bump();
    while (!c.at_end() && !c.at_punct('>')) c.bump();
    if (c.at_end()) return expected(c, "`>`");
    c.bump();
  }
  if (c.at_lifetime()) {
    skip_run(c, kStopComma | kStopBody, RunKind::kType);
    predicate.tokens.end = c.boundary();
    out_.predicates.push_back(predicate);
    return Status::success();
  }
  predicate.is_type = true;
  Range bounded{c.boundary(), 0};
  if (c.at_end() || at_stop(c, kStopColon | kStopComma | kStopBody, kNoToken)) {
    return expected(c, "type");
  }
  skip_run(c, kStopColon | kStopComma | kStopBody, RunKind::kType);
  bounded.end = c.boundary();
  if (!c.at_single_colon()) return expected(c, "`:`");
  predicate.colon = c.peek();
  predicate.bounded_ident = bare_ident(bounded);
  c.bump();
  BoundList bounds_list = bounds(c, kStopComma | kStopBody);
  predicate.bounds = bounds_list.bounds;
  predicate.trailing_plus = bounds_list.trailing_plus;
  predicate.tokens.end = c.boundary();
  out_.predicates.push_back(predicate);
  return Status::success();
}

}  // namespace glossmark::syntax
