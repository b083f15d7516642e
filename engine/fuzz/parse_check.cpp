/*
 * Parses wire records as one definition and tests the result, a set of indices into those records,
 * against the records themselves; a broken property ends the process. Validation runs first
 * because ViewCheck relies on the group ends it reads from the buffer. ViewCheck notes where the
 * group around each record ends, and its methods then descend from attributes, generics and fields
 * to shared tests of ranges, slices and single tokens. A parse error has its message and spans
 * checked instead, and leaves the summary's `ok` false.
 */
#include "parse_check.h"

#include <cstdint>
#include <vector>

#include "finding.h"
#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark::fuzz {
namespace {

using syntax::kNoToken;
using syntax::TokenBuffer;

// Checks the view of one parse against the buffer it indexes.
class ViewCheck {
 public:
  // Makes one pass in record order with a stack of open group ends. If record 1 is a group and
  // `after(1)` is 4 in a buffer of 6, records 2 and 3 get 4, and the others, the group's own
  // record included, get 6.
  explicit ViewCheck(const TokenBuffer& buffer)
      : buffer_(buffer), parent_end_(buffer.size, buffer.size) {
    // The end of the innermost group around each record.
    std::vector<std::uint32_t> open_ends;
    for (std::uint32_t i = 0; i < buffer.size; ++i) {
      while (!open_ends.empty() && open_ends.back() == i) open_ends.pop_back();
      // Stored before the push below, so that a group's record belongs to the level it stands in,
      // not to its own contents.
      parent_end_[i] = open_ends.empty() ? buffer.size : open_ends.back();
      if (buffer.is_group(i)) open_ends.push_back(buffer.after(i));
    }
  }

  // Inside the buffer, and whole tokens of one level: stepping over tokens
  // from `begin` lands on `end` without leaving `begin`'s group.
  void range(syntax::Range r, const char* what) const {
    check_property(r.begin <= r.end && r.end <= buffer_.size, what);
    // An empty range may sit at the buffer's end, where there is no record to look up.
    if (r.begin == r.end) return;
    // The walk below would miss a range that leaves its group: with a group's contents at 2 and 3,
    // the range 2 to 5 could still land on 5.
    check_property(r.end <= parent_end_[r.begin], what);
    // `after` jumps a whole group, so an end inside one is overshot: with a group at 1 ending at
    // 4, the range 0 to 3 steps 0, 1, 4 and fails.
    std::uint32_t i = r.begin;
    while (i < r.end) i = buffer_.after(i);
    check_property(i == r.end, what);
  }
  void ident(std::uint32_t i, const char* what) const {
    check_property(i < buffer_.size && buffer_.is_ident(i), what);
  }
  void optional_punct(std::uint32_t i, char ch, const char* what) const {
    if (i == kNoToken) return;
    check_property(i < buffer_.size && buffer_.is_punct(i, ch), what);
  }
  template <class T>
  void slice(syntax::Slice s, const syntax::Vec<T>& array,
             const char* what) const {
    // Tests the bounds alone, and callers do so before they index the array; an empty slice at the
    // array's end passes.
    check_property(s.begin <= s.end && s.end <= array.size(), what);
  }

  void attributes(const syntax::DeriveInput& d, syntax::Slice s) const {
    slice(s, d.attributes, "attribute slice outside its array");
    for (std::uint32_t k = s.begin; k < s.end; ++k) {
      const syntax::Attribute& a = d.attributes[k];
      range(a.tokens, "attribute not whole tokens");
      // The range may open with invisible groups: one that holds the whole
      // attribute, or an empty one before it.
      check_property(
          syntax::Cursor(buffer_, a.tokens.begin, a.tokens.end).at_punct('#'),
          "attribute that does not start with `#`");
      if (a.name != kNoToken) ident(a.name, "attribute name not an identifier");
      if (a.kind == syntax::Attribute::Kind::kList) {
        check_property(a.list < buffer_.size && buffer_.is_group(a.list),
                       "list attribute without a group");
      }
      if (a.kind == syntax::Attribute::Kind::kNameValue) {
        range(a.value, "attribute value not whole tokens");
      }
    }
  }

  void fields(const syntax::DeriveInput& d, const syntax::Fields& f) const {
    using Kind = syntax::Fields::Kind;
    slice(f.types, d.field_types, "field types outside their array");
    for (std::uint32_t k = f.types.begin; k < f.types.end; ++k) {
      check_property(d.field_types[k] > f.group &&
                         d.field_types[k] < buffer_.after(f.group),
                     "field type outside its group");
    }
    switch (f.kind) {
      case Kind::kNamed:
        check_property(f.group < buffer_.size &&
                           buffer_.is_group(f.group, syntax::Delimiter::kBrace),
                       "named fields without a brace group");
        slice(f.named, d.field_names, "field slice outside its array");
        // Names and types sit in two arrays, so their counts must agree, one name for each type.
        check_property(f.named.size() == f.types.size(), "named field count");
        for (std::uint32_t k = f.named.begin; k < f.named.end; ++k) {
          ident(d.field_names[k], "field name not an identifier");
          // Strictly inside the group: one at 4 with `after` 9 allows names at 5 to 8.
          check_property(d.field_names[k] > f.group &&
                             d.field_names[k] < buffer_.after(f.group),
                         "field name outside its group");
        }
        return;
      case Kind::kUnnamed:
        check_property(
            f.group < buffer_.size &&
                buffer_.is_group(f.group, syntax::Delimiter::kParenthesis),
            "tuple fields without a parenthesis group");
        check_property(f.named.empty(), "tuple fields with names");
        return;
      case Kind::kUnit:
        check_property(f.group == kNoToken && f.types.empty(),
                       "unit fields with a group");
        return;
    }
  }

  void generics(const syntax::DeriveInput& d) const {
    const syntax::Generics& g = d.generics;
    // Both brackets or neither, so the test of `lt` alone further down tells whether there is a
    // list.
    check_property((g.lt == kNoToken) == (g.gt == kNoToken),
                   "generics with one angle bracket");
    optional_punct(g.lt, '<', "generics not opened by `<`");
    optional_punct(g.gt, '>', "generics not closed by `>`");
    if (g.lt == kNoToken) {
      check_property(g.params.empty(), "parameters without `<`");
    }
    slice(g.params, d.param_list, "parameter slice outside its array");
    for (std::uint32_t k = g.params.begin; k < g.params.end; ++k) {
      const syntax::GenericParam& p = d.param_list[k];
      range(p.tokens, "parameter not whole tokens");
      range(p.impl_form, "parameter impl form not whole tokens");
      range(p.name, "parameter name not whole tokens");
      // Same start and no later end: tokens 5 to 12 allow an impl form of 5 to 9, but not one of 6
      // to 12.
      check_property(p.impl_form.begin == p.tokens.begin &&
                         p.impl_form.end <= p.tokens.end,
                     "impl form not a prefix of the parameter");
      ident(p.ident, "parameter without an identifier");
      // The name may hold more than the identifier, hence containment and not equality.
      check_property(p.name.begin <= p.ident && p.ident < p.name.end,
                     "parameter identifier outside its name");
      bounds(d, p.bounds);
    }
    const syntax::WhereClause& w = g.where_clause;
    if (w.where_token == kNoToken) {
      check_property(w.predicates.empty(), "predicates without `where`");
      return;
    }
    check_property(
        w.where_token < buffer_.size && buffer_.is_word(w.where_token, "where"),
        "where clause without `where`");
    range(w.tokens, "where clause not whole tokens");
    slice(w.predicates, d.predicates, "predicate slice outside its array");
    for (std::uint32_t k = w.predicates.begin; k < w.predicates.end; ++k) {
      const syntax::WherePredicate& p = d.predicates[k];
      range(p.tokens, "predicate not whole tokens");
      check_property(
          w.tokens.begin <= p.tokens.begin && p.tokens.end <= w.tokens.end,
          "predicate outside its where clause");
      optional_punct(p.colon, ':', "predicate colon not `:`");
      if (p.bounded_ident != kNoToken) {
        ident(p.bounded_ident, "bounded type not an identifier");
      }
      optional_punct(p.trailing_plus, '+', "trailing plus not `+`");
      bounds(d, p.bounds);
    }
  }

  void bounds(const syntax::DeriveInput& d, syntax::Slice s) const {
    slice(s, d.bounds, "bound slice outside its array");
    for (std::uint32_t k = s.begin; k < s.end; ++k) {
      range(d.bounds[k].tokens, "bound not whole tokens");
    }
  }

 private:
  // Held by reference, so the buffer must outlive the check.
  const TokenBuffer& buffer_;
  std::vector<std::uint32_t> parent_end_;
};

// The call site passes even when no record carries it, so an error on an empty input can still be
// placed. The scan is linear, but runs only after a parse error.
bool is_input_span(const TokenBuffer& buffer, syntax::SpanId span) {
  if (span == syntax::kCallSite) return true;
  for (std::uint32_t i = 0; i < buffer.size; ++i) {
    if (buffer.span(i) == span) return true;
  }
  return false;
}

}  // namespace

// The buffer borrows both arrays and keeps their sizes in 32 bits, so `count` and `text_len` must
// fit. The parsed view refers to this local buffer, so only counts leave the function.
ParseSummary check_parse(const glossmark_token* records, std::size_t count,
                         const char* text, std::size_t text_len) {
  TokenBuffer buffer;
  buffer.records = records;
  buffer.size = static_cast<std::uint32_t>(count);
  buffer.text = text;
  buffer.text_size = static_cast<std::uint32_t>(text_len);
  ParseSummary summary;
  try {
    // Inside the `try`, so that a DeriveAbort thrown by validation is reported as a finding too.
    syntax::validate_token_buffer(buffer);
    syntax::Result<syntax::DeriveInput> parsed =
        syntax::parse_derive_input(buffer);
    if (!parsed.ok()) {
      const syntax::Error& error = parsed.error();
      check_property(!error.message.empty(), "parse error without a message");
      check_property(is_input_span(buffer, error.start) &&
                         is_input_span(buffer, error.end),
                     "parse error at a span the input does not have");
      return summary;
    }
    const syntax::DeriveInput& d = parsed.value();
    ViewCheck view(buffer);
    // Compared by address, since the view's indices mean something only in the buffer that
    // ViewCheck holds.
    check_property(d.buffer == &buffer, "parse of another buffer");
    view.range(d.tokens, "definition not whole tokens");
    view.attributes(d, d.attrs);
    view.ident(d.ident, "definition name not an identifier");
    view.generics(d);
    // Set before the fields are checked, which misleads no caller: a failed check ends the process
    // and does not return.
    summary.ok = true;
    summary.generic_params = d.generics.params.size();
    summary.where_predicates = d.generics.where_clause.predicates.size();
    if (d.data == syntax::DeriveInput::Data::kEnum) {
      view.slice(d.variants, d.variant_list, "variant slice outside its array");
      summary.variants = d.variants.size();
      for (std::uint32_t k = d.variants.begin; k < d.variants.end; ++k) {
        const syntax::Variant& v = d.variant_list[k];
        view.range(v.tokens, "variant not whole tokens");
        view.attributes(d, v.attrs);
        view.ident(v.ident, "variant name not an identifier");
        view.fields(d, v.fields);
        // Summed over the variants: `A(u8, u8), B, C { x: u8 }` adds 2, 0 and 1, giving 3 fields
        // in 3 variants.
        summary.fields += v.fields.types.size();
      }
    } else {
      view.fields(d, d.fields);
      summary.fields = d.fields.types.size();
    }
  } catch (const syntax::DeriveAbort&) {
    // Records from the encoder are well formed, and the parse reports
    // every mistake in the definition as an error value.
    report_finding("abort while parsing well-formed records");
  }
  return summary;
}

}  // namespace glossmark::fuzz
