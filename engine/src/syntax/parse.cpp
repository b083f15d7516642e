// The definition parser's first half: the definition, its attributes,
// visibility, fields and variants, the check that every range is whole
// tokens, and the string-literal readers of attribute values.
#include "syntax/parse.h"

#include "syntax/literal.h"
#include "syntax/parser.h"

namespace glossmark::syntax {

uint32_t Slice::size() const { return end - begin; }

bool Attribute::matches(const TokenBuffer& input, Str word) const {
  return name != kNoToken && input.text_of(name) == word;
}

Error expected(const Cursor& c, Str what) {
  return Error::at(
      c.span(),
      c.at_end() ? Str("unexpected end of input, expected ") : Str("expected "),
      what);
}

// The identifier of [begin, end) when that is exactly one identifier. A
// type in an invisible group (a `$t:ty` fragment) is a group type, not a
// path, even when the group holds one identifier.
uint32_t Parser::bare_ident(Range range) const {
  if (range.end != range.begin + 1 || !in_.is_ident(range.begin)) {
    return kNoToken;
  }
  return range.begin;
}

Status Parser::definition(Cursor& c) {
  out_.tokens = Range{c.boundary(), c.end()};
  GLOSSMARK_TRY(out_.attrs, outer_attributes(c));
  visibility(c);
  if (c.at_word("struct")) {
    out_.data = DeriveInput::Data::kStruct;
  } else if (c.at_word("enum")) {
    out_.data = DeriveInput::Data::kEnum;
  } else if (c.at_word("union")) {
    out_.data = DeriveInput::Data::kUnion;
  } else {
    return expected(c, "`struct`, `enum` or `union`");
  }
  c.bump();
  GLOSSMARK_TRY(out_.ident, name(c));
  GLOSSMARK_TRY_STATUS(generics(c));
  if (out_.data == DeriveInput::Data::kStruct) {
    GLOSSMARK_TRY_STATUS(struct_body(c));
  } else {
    GLOSSMARK_TRY_STATUS(braced_body(c, out_.data == DeriveInput::Data::kEnum));
  }
  if (!c.at_end()) {
    return Error::at(c.span(), "unexpected token after the definition");
  }
  return Status::success();
}

Result<Slice> Parser::outer_attributes(Cursor& c) {
  Slice attrs{out_.attributes.size(), out_.attributes.size()};
  while (c.at_punct('#')) {
    GLOSSMARK_TRY_STATUS(attribute(c));
  }
  attrs.end = out_.attributes.size();
  return attrs;
}

Status Parser::attribute(Cursor& c) {
  Attribute attr;
  attr.tokens.begin = c.boundary();
  c.bump();  // `#`
  if (!c.at_group(Delimiter::kBracket)) return expected(c, "`[`");
  Cursor inner = c.enter();
  c.bump();
  attr.tokens.end = c.boundary();

  // The path: `a::b::c`, any words (reserved ones included).
  bool leading_colon = inner.at_path_sep();
  if (leading_colon) {
    inner.bump();
    inner.bump();
  }
  uint32_t segments = 0;
  uint32_t first = kNoToken;
  while (true) {
    uint32_t ident = inner.peek();
    if (ident == kNoToken || !in_.is_ident(ident)) {
      return expected(inner, "identifier");
    }
    if (segments++ == 0) first = ident;
    inner.bump();
    if (!inner.at_path_sep()) break;
    inner.bump();
    inner.bump();
  }
  if (!leading_colon && segments == 1) attr.name = first;

  if (inner.at_end()) {
    attr.kind = Attribute::Kind::kPath;
  } else if (in_.is_group(inner.peek())) {
    attr.kind = Attribute::Kind::kList;
    attr.list = inner.peek();
    inner.bump();
    if (!inner.at_end()) {
      return Error::at(inner.span(),
                       "unexpected token after attribute arguments");
    }
  } else if (inner.at_single_eq()) {
    attr.kind = Attribute::Kind::kNameValue;
    inner.bump();
    if (inner.at_end()) return expected(inner, "attribute value");
    attr.value = Range{inner.boundary(), inner.end()};
  } else {
    return expected(inner, "`(`, `[`, `{`, `=` or `]`");
  }
  out_.attributes.push_back(attr);
  return Status::success();
}

// `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in path)`; anything
// else in parentheses after `pub` is a tuple field's type. `$v:vis` arrives
// as an invisible group, which the cursor sees through.
void Parser::visibility(Cursor& c) {
  if (!c.at_word("pub")) return;
  c.bump();
  if (!c.at_group(Delimiter::kParenthesis)) return;
  Cursor inner = c.enter();
  bool restriction = false;
  if (inner.at_word("crate") || inner.at_word("self") ||
      inner.at_word("super")) {
    restriction = inner.peek(1) == kNoToken;
  } else if (inner.at_word("in")) {
    restriction = inner.peek(1) != kNoToken;
  }
  if (restriction) c.bump();
}

// A name: an identifier that is not reserved (raw identifiers always are
// names).
Result<uint32_t> Parser::name(Cursor& c) {
  uint32_t ident = c.peek();
  if (ident == kNoToken || !in_.is_ident(ident) ||
      (!in_.is_raw(ident) && is_reserved_word(in_.text_of(ident)))) {
    return expected(c, "identifier");
  }
  c.bump();
  return ident;
}

// `{ a: A, pub b: B = 1 }` or `(A, pub B)`: attributes, visibility, the
// name and `:` of a named field, its type and an optional default value.
Result<Fields> Parser::fields(Cursor& outer, Fields::Kind kind) {
  Fields fields;
  fields.kind = kind;
  fields.group = outer.peek();
  fields.named = Slice{out_.field_names.size(), out_.field_names.size()};
  fields.types = Slice{out_.field_types.size(), out_.field_types.size()};
  Cursor c = outer.enter();
  outer.bump();
  while (!c.at_end()) {
    GLOSSMARK_TRY_STATUS(outer_attributes(c));
    visibility(c);
    if (kind == Fields::Kind::kNamed) {
      GLOSSMARK_TRY(uint32_t ident, name(c));
      if (!c.at_single_colon()) return expected(c, "`:`");
      c.bump();
      out_.field_names.push_back(ident);
    }
    if (c.at_end() || c.at_punct(',')) return expected(c, "type");
    out_.field_types.push_back(c.boundary());
    skip_run(c, kStopComma | kStopEq, RunKind::kType);
    if (c.at_single_eq()) {  // a default value
      c.bump();
      skip_run(c, kStopComma, RunKind::kExpression);
    }
    if (c.at_punct(',')) {
      c.bump();
    } else if (!c.at_end()) {
      return expected(c, "`,`");
    }
  }
  fields.named.end = out_.field_names.size();
  fields.types.end = out_.field_types.size();
  return fields;
}

// After the generics of a struct: `;`, `where ..;`, `{..}`, `where .. {..}`,
// `(..);` or `(..) where ..;`.
Status Parser::struct_body(Cursor& c) {
  if (c.at_group(Delimiter::kParenthesis)) {
    GLOSSMARK_TRY(out_.fields, fields(c, Fields::Kind::kUnnamed));
    GLOSSMARK_TRY_STATUS(optional_where_clause(c));
    if (!c.at_punct(';')) return expected(c, "`;`");
    c.bump();
    return Status::success();
  }
  GLOSSMARK_TRY_STATUS(optional_where_clause(c));
  if (c.at_punct(';')) {
    c.bump();
    return Status::success();
  }
  if (!c.at_group(Delimiter::kBrace)) return expected(c, "`{`, `(` or `;`");
  GLOSSMARK_TRY(out_.fields, fields(c, Fields::Kind::kNamed));
  return Status::success();
}

// After the generics of an enum or union: `where ..` and a brace group.
Status Parser::braced_body(Cursor& c, bool is_enum) {
  GLOSSMARK_TRY_STATUS(optional_where_clause(c));
  if (!c.at_group(Delimiter::kBrace)) return expected(c, "`{`");
  if (!is_enum) {
    GLOSSMARK_TRY(out_.fields, fields(c, Fields::Kind::kNamed));
    return Status::success();
  }
  return variants(c);
}

Status Parser::variants(Cursor& outer) {
  out_.variants = Slice{out_.variant_list.size(), out_.variant_list.size()};
  Cursor c = outer.enter();
  outer.bump();
  while (!c.at_end()) {
    Variant variant;
    variant.tokens.begin = c.boundary();
    GLOSSMARK_TRY(variant.attrs, outer_attributes(c));
    visibility(c);
    GLOSSMARK_TRY(variant.ident, name(c));
    if (c.at_group(Delimiter::kBrace)) {
      GLOSSMARK_TRY(variant.fields, fields(c, Fields::Kind::kNamed));
    } else if (c.at_group(Delimiter::kParenthesis)) {
      GLOSSMARK_TRY(variant.fields, fields(c, Fields::Kind::kUnnamed));
    }
    if (c.at_single_eq()) {  // a discriminant
      c.bump();
      if (c.at_end() || c.at_punct(',')) return expected(c, "expression");
      skip_run(c, kStopComma, RunKind::kExpression);
    }
    variant.tokens.end = c.boundary();
    out_.variant_list.push_back(variant);
    if (c.at_punct(',')) {
      c.bump();
    } else if (!c.at_end()) {
      return expected(c, "`,`");
    }
  }
  out_.variants.end = out_.variant_list.size();
  return Status::success();
}

namespace {

// For each record, the invisible group that most closely encloses it (its
// record index), or kNoToken.
Vec<uint32_t> enclosing_invisible_groups(const TokenBuffer& in) {
  Vec<uint32_t> enclosing;
  Vec<uint32_t> open;  // invisible groups around the current record
  for (uint32_t i = 0; i < in.size; ++i) {
    while (!open.empty() && in.after(open.back()) <= i) open.pop_back();
    enclosing.push_back(open.empty() ? kNoToken : open.back());
    if (in.is_group(i, Delimiter::kNone)) open.push_back(i);
  }
  return enclosing;
}

// The view's ranges are copied to the output as they stand, so each must be
// whole tokens of one level. The cursor sees through invisible groups, and
// one that holds the start of an item but not its end (`«<'a, T» >`) would
// leave a range that begins inside the group and ends outside it, or the
// other way round. No macro fragment does that; such a definition is
// refused at the group.
class RangeCheck {
 public:
  explicit RangeCheck(const TokenBuffer& in)
      : in_(in), enclosing_(enclosing_invisible_groups(in)) {}

  // Notes the first group that a range leaves, or enters without leaving.
  void visit(Range range) {
    if (cut_ != kNoToken || range.begin >= range.end) return;
    uint32_t group = enclosing_[range.begin];
    if (group != kNoToken && in_.after(group) < range.end) {
      cut_ = group;
      return;
    }
    uint32_t i = range.begin;
    uint32_t last = i;
    while (i < range.end) {
      last = i;
      i = in_.after(i);
    }
    if (i != range.end) cut_ = last;
  }
  uint32_t cut() const { return cut_; }

 private:
  const TokenBuffer& in_;
  Vec<uint32_t> enclosing_;
  uint32_t cut_ = kNoToken;
};

bool has_invisible_group(const TokenBuffer& in) {
  for (uint32_t i = 0; i < in.size; ++i) {
    if (in.is_group(i, Delimiter::kNone)) return true;
  }
  return false;
}

Status check_whole_ranges(const TokenBuffer& in, const DeriveInput& d) {
  // Most definitions hold no invisible group at all.
  if (!has_invisible_group(in)) return Status::success();
  RangeCheck check(in);
  check.visit(d.generics.where_clause.tokens);
  for (const Attribute& attr : d.attributes) {
    check.visit(attr.tokens);
    check.visit(attr.value);
  }
  for (const GenericParam& param : d.param_list) {
    check.visit(param.tokens);
    check.visit(param.impl_form);
    check.visit(param.name);
  }
  for (const Bound& bound : d.bounds) check.visit(bound.tokens);
  for (const WherePredicate& predicate : d.predicates) {
    check.visit(predicate.tokens);
  }
  for (const Variant& variant : d.variant_list) check.visit(variant.tokens);
  if (check.cut() == kNoToken) return Status::success();
  return Error::at(in.span(check.cut()),
                   "unexpected invisible group: it holds only part of an "
                   "item of the definition");
}

}  // namespace

Result<DeriveInput> parse_derive_input(const TokenBuffer& input) {
  DeriveInput out;
  out.buffer = &input;
  Cursor c(input, 0, input.size);
  Parser parser(input, out);
  Status parsed = parser.definition(c);
  if (!parsed.ok()) return moved(parsed.error());
  Status whole = check_whole_ranges(input, out);
  if (!whole.ok()) return moved(whole.error());
  return out;
}

Result<uint32_t> parse_single_string_literal(const TokenBuffer& input,
                                             Range range, SpanId end_span) {
  Cursor c(input, range.begin, range.end, end_span);
  uint32_t literal = c.peek();
  Text value;
  if (literal == kNoToken || !input.is_literal(literal) ||
      !string_literal_value(input.text_of(literal), value)) {
    return Error::at(c.span(), "expected string literal");
  }
  c.bump();
  if (!c.at_end()) {
    return Error::at(c.span(), "unexpected token after string literal");
  }
  return literal;
}

uint32_t name_value_string_literal(const TokenBuffer& input,
                                   const Attribute& attr) {
  if (attr.kind != Attribute::Kind::kNameValue) return kNoToken;
  Result<uint32_t> literal =
      parse_single_string_literal(input, attr.value, kCallSite);
  return literal.ok() ? literal.value() : kNoToken;
}

}  // namespace glossmark::syntax
