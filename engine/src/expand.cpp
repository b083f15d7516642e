// The derive: the output wrapper, the implementation's frame and split
// generics, and the bodies of `fmt` for structs and enums.
#include "expand.h"

#include "attr.h"
#include "field_arguments.h"
#include "fmt.h"
#include "where_clause.h"

namespace glossmark {

using syntax::Delimiter;
using syntax::DeriveInput;
using syntax::Error;
using syntax::GenericParam;
using syntax::kNoToken;
using syntax::Maybe;
using syntax::Spacing;
using syntax::Status;
using syntax::Str;
using syntax::TokenBuffer;
using syntax::TokenStream;

namespace {

// A fixed text of the derive, word for word, as are the error messages of
// `derive` and `impl_enum` below.
constexpr Str kEmptyEnumSentence =
    "\"empty enums cannot be instantiated and thus cannot be printed\"";

// In a unit struct's impl, `Self` is also the value, so `{Self}` would print
// it with the Display being derived.
constexpr Str kUnitSelfRecursion =
    "`{Self}` in a unit struct's message formats the value with the Display "
    "being derived, which calls itself forever; write the text itself, or "
    "use a formatting trait such as `{Self:?}`";

// `->` or `=>`.
void emit_arrow(TokenStream& out, char first) {
  out.emit_punct(first, Spacing::kJoint);
  out.emit_punct('>');
}

// `::core::fmt::<item>`, every token at the call site, both colons of each
// `::` too (the added Display bound has its second colons at the mixed site).
void emit_core_fmt_path(TokenStream& out, Str item) {
  const Str names[] = {"core", "fmt", item};
  syntax::join_paths(GLOSSMARK_STR_LIST(names), false, out, syntax::kCallSite,
                     syntax::kCallSite);
}

// `#[allow(<lints>)]`, the lints separated by commas.
void emit_allow_attribute(TokenStream& out, syntax::StrList lints) {
  out.emit_punct('#');
  uint32_t bracket = out.open_group(Delimiter::kBracket);
  out.emit_ident("allow");
  uint32_t list = out.open_group(Delimiter::kParenthesis);
  for (uint32_t i = 0; i < lints.size; ++i) {
    if (i > 0) out.emit_punct(',');
    out.emit_ident(lints.items[i]);
  }
  out.close_group(list);
  out.close_group(bracket);
}

void emit_allow_unused_variables(TokenStream& out) {
  static constexpr Str kLints[] = {"unused_variables"};
  emit_allow_attribute(out, GLOSSMARK_STR_LIST(kLints));
}

// `#[allow(..)] const _: () = {`, the head of the output wrapper; `deprecated`
// is allowed because the implementation names the type, which may be
// deprecated, and `single_use_lifetimes` because the header names a
// lifetime once wherever the type's parameters do. Returns the brace group
// to close after the contents.
uint32_t open_output_wrapper(TokenStream& out) {
  static constexpr Str kLints[] = {"non_upper_case_globals",
                                   "unused_attributes", "unused_qualifications",
                                   "deprecated", "single_use_lifetimes"};
  emit_allow_attribute(out, GLOSSMARK_STR_LIST(kLints));
  out.emit_ident("const");
  out.emit_ident("_");
  out.emit_punct(':');
  out.close_group(out.open_group(Delimiter::kParenthesis));
  out.emit_punct('=');
  return out.open_group(Delimiter::kBrace);
}

void close_output_wrapper(uint32_t body, TokenStream& out) {
  out.close_group(body);
  out.emit_punct(';');
}

// `fn fmt(&self, formatter: &mut ::core::fmt::Formatter)
// -> ::core::fmt::Result`. The parameter sits at the mixed site so that a
// field binding named `formatter` cannot shadow it.
void emit_fmt_signature(TokenStream& out) {
  out.emit_ident("fn");
  out.emit_ident("fmt");
  uint32_t param_group = out.open_group(Delimiter::kParenthesis);
  out.emit_punct('&');
  out.emit_ident("self");
  out.emit_punct(',');
  out.emit_ident("formatter", syntax::kMixedSite);
  out.emit_punct(':');
  out.emit_punct('&');
  out.emit_ident("mut");
  emit_core_fmt_path(out, "Formatter");
  out.close_group(param_group);
  emit_arrow(out, '-');
  emit_core_fmt_path(out, "Result");
}

// A copy of `<` or `>` of the parameter list, standing alone.
void emit_angle(const TokenBuffer& input, uint32_t index, TokenStream& out) {
  out.copy_token(input, index);
  out.record(out.size() - 1).detail = GLOSSMARK_SPACING_ALONE;
}

// A parameter's argument on the type side: its name, and for a const
// parameter its name in braces, since a lone name among generic arguments
// is taken for a type whenever a type of that name is in scope.
void emit_type_side_argument(const DeriveInput& input,
                             const GenericParam& param, TokenStream& out) {
  if (param.kind != GenericParam::Kind::kConst) {
    out.copy(*input.buffer, param.name.begin, param.name.end);
    return;
  }
  uint32_t block = out.open_group(Delimiter::kBrace);
  out.copy(*input.buffer, param.name.begin, param.name.end);
  out.close_group(block);
}

// A parameter on the impl side: with its attributes and bounds, but
// without a default (`impl_form`).
void emit_impl_side_param(const DeriveInput& input, const GenericParam& param,
                          TokenStream& out) {
  out.copy(*input.buffer, param.impl_form.begin, param.impl_form.end);
}

using EmitParam = void (*)(const DeriveInput&, const GenericParam&,
                           TokenStream&);

// `<`, the parameters written by `emit_param`, lifetimes first, with a new
// `,` between two of them, and `>`; nothing without parameters.
void emit_generics_lifetimes_first(const DeriveInput& input,
                                   EmitParam emit_param, TokenStream& out) {
  syntax::Slice params = input.generics.params;
  if (params.empty()) return;
  emit_angle(*input.buffer, input.generics.lt, out);
  bool first = true;
  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t p = params.begin; p < params.end; ++p) {
      const GenericParam& param = input.param_list[p];
      bool lifetime = param.kind == GenericParam::Kind::kLifetime;
      if (lifetime != (pass == 0)) continue;
      if (!first) out.emit_punct(',');
      first = false;
      emit_param(input, param, out);
    }
  }
  emit_angle(*input.buffer, input.generics.gt, out);
}

// `<'a, T: Bound, const N: usize>`: the parameters that `impl` declares.
void emit_impl_generics(const DeriveInput& input, TokenStream& out) {
  emit_generics_lifetimes_first(input, emit_impl_side_param, out);
}

// `<'a, T, { N }>`: the arguments that name the type being implemented.
void emit_type_generics(const DeriveInput& input, TokenStream& out) {
  emit_generics_lifetimes_first(input, emit_type_side_argument, out);
}

// The groups that an implementation frame leaves open for the body of
// `fmt`: its own and the impl's.
struct Frame {
  uint32_t impl_body;
  uint32_t fn_body;
};

// The implementation header and `fmt`, up to the open brace of the
// function's body; close_implementation_frame closes both groups once the
// body is appended.
Frame open_implementation_frame(const DeriveInput& input,
                                const ImplWhereClause& where_clause,
                                TokenStream& out) {
  out.emit_ident("impl");
  emit_impl_generics(input, out);
  emit_core_fmt_path(out, "Display");
  out.emit_ident("for");
  out.copy_token(*input.buffer, input.ident);
  emit_type_generics(input, out);
  where_clause.emit_tokens(out);
  Frame frame;
  frame.impl_body = out.open_group(Delimiter::kBrace);
  emit_fmt_signature(out);
  frame.fn_body = out.open_group(Delimiter::kBrace);
  return frame;
}

void close_implementation_frame(Frame frame, TokenStream& out) {
  out.close_group(frame.fn_body);
  out.close_group(frame.impl_body);
}

// The binding for a named field: the field's identifier, keeping its
// location but binding as at the call site, where the message's arguments
// resolve too. That is also the derive's edition, where `dyn` or `async`
// from a 2015 definition are keywords: such names are bound raw.
void emit_named_binding(const TokenBuffer& input, uint32_t ident,
                        TokenStream& out) {
  out.copy_token(input, ident);
  glossmark_token& binding = out.record(out.size() - 1);
  binding.span = syntax::resolved_at_call_site(binding.span);
  if (needs_raw_identifier(input.text_of(ident))) {
    binding.detail = GLOSSMARK_DETAIL_RAW;
  }
}

// The binding for the positional field at `index`: `_0`, `_1`, ...
void emit_positional_binding(uint32_t index, TokenStream& out) {
  syntax::Text name;
  name.push('_');
  name.append_decimal(index);
  out.emit_ident(name.view());
}

// `{ a, b }` for named fields, `(_0, _1)` for positional ones, nothing for
// a unit shape. Every field is bound.
void emit_fields_pattern(const DeriveInput& input, const syntax::Fields& fields,
                         TokenStream& out) {
  if (fields.kind == syntax::Fields::Kind::kUnit) return;
  const bool named = fields.kind == syntax::Fields::Kind::kNamed;
  uint32_t group =
      out.open_group(named ? Delimiter::kBrace : Delimiter::kParenthesis);
  for (uint32_t i = 0; i < fields.types.size(); ++i) {
    if (i > 0) out.emit_punct(',');
    if (named) {
      emit_named_binding(*input.buffer,
                         input.field_names[fields.named.begin + i], out);
    } else {
      emit_positional_binding(i, out);
    }
  }
  out.close_group(group);
}

Attributes definition_attrs(const DeriveInput& input) {
  return Attributes::of(input, input.attrs);
}

// Whether a `repr` attribute of the definition asks for `packed` or
// `packed(N)`, alone or beside other representations (`repr(C, packed)`).
bool is_packed(const DeriveInput& input) {
  const TokenBuffer& tokens = *input.buffer;
  for (const syntax::Attribute& attr : definition_attrs(input)) {
    if (!attr.matches(tokens, "repr") ||
        attr.kind != syntax::Attribute::Kind::kList) {
      continue;
    }
    for (syntax::Cursor c(tokens, attr.list + 1, tokens.after(attr.list));
         !c.at_end(); c.bump()) {
      if (c.at_word("packed")) return true;
    }
  }
  return false;
}

// `#[allow(unused_variables)] let <pattern> = self; write!(..)`, behind
// the trait that paths print through when the message prints one. A packed
// struct's fields may sit unaligned, where no reference to them may exist:
// its pattern matches `*self` and copies them, so they must be `Copy`, as
// the standard derives require of a packed struct's fields too.
void emit_struct_body(const DeriveInput& input, const Display& display,
                      bool packed, TokenStream& out) {
  if (display.prints_path) emit_display_itself_trait(out);
  emit_allow_unused_variables(out);
  out.emit_ident("let");
  if (input.fields.kind == syntax::Fields::Kind::kUnit) {
    out.emit_ident("_");
  } else {
    out.emit_ident("Self");
    emit_fields_pattern(input, input.fields, out);
  }
  out.emit_punct('=');
  if (packed) out.emit_punct('*');
  out.emit_ident("self");
  out.emit_punct(';');
  display.emit_tokens(out);
}

// `Self::V <pattern> => { <write calls> }`, the calls behind the trait
// that paths print through when they print one.
void emit_variant_arm(const DeriveInput& input, const syntax::Variant& variant,
                      const VariantDisplay& display, TokenStream& out) {
  out.emit_ident("Self");
  out.emit_path_sep();
  out.copy_token(*input.buffer, variant.ident);
  emit_fields_pattern(input, variant.fields, out);
  emit_arrow(out, '=');
  uint32_t calls = out.open_group(Delimiter::kBrace);
  if (display.variant.prints_path ||
      (display.prefix && display.prefix.value.prints_path)) {
    emit_display_itself_trait(out);
  }
  display.emit_tokens(out);
  out.close_group(calls);
}

// `unreachable!("...")`: a value of an enum without variants cannot exist.
void emit_unreachable_body(TokenStream& out) {
  out.emit_ident("unreachable");
  out.emit_punct('!');
  uint32_t args = out.open_group(Delimiter::kParenthesis);
  out.emit_literal(kEmptyEnumSentence);
  out.close_group(args);
}

}  // namespace

TokenStream specialization() { return {}; }

Status derive(const DeriveInput& input, TokenStream& out) {
  if (input.data == DeriveInput::Data::kUnion) {
    return Error::over(*input.buffer, input.tokens.begin, input.tokens.end,
                       "Unions are not supported");
  }
  // The implementation is written in place; on an error everything written
  // since `mark` is dropped, so the error alone is the output.
  const uint32_t mark = out.size();
  const uint32_t text_mark = out.text_size();
  uint32_t body = open_output_wrapper(out);
  out.emit_stream(specialization());
  Status status = input.data == DeriveInput::Data::kStruct
                      ? impl_struct(input, out)
                      : impl_enum(input, out);
  if (!status.ok()) {
    out.truncate(mark, text_mark);
    return status;
  }
  close_output_wrapper(body, out);
  return Status::success();
}

Status impl_struct(const DeriveInput& input, TokenStream& out) {
  ImplWhereClause where_clause = generate_where_clause(input);
  Attributes attrs = definition_attrs(input);
  AttrsHelper helper = AttrsHelper::new_(attrs);
  const FieldBindings bindings{&input, &input.fields, is_packed(input)};
  attrs.bindings = &bindings;
  GLOSSMARK_TRY(Maybe<Display> display, helper.display(attrs));
  if (!display) return Status::success();
  if (input.fields.kind == syntax::Fields::Kind::kUnit &&
      display.value.displays_self_type) {
    return Error::at(display.value.fmt_span, kUnitSelfRecursion);
  }
  Frame frame = open_implementation_frame(input, where_clause, out);
  emit_struct_body(input, display.value, bindings.copied, out);
  close_implementation_frame(frame, out);
  return Status::success();
}

Status impl_enum(const DeriveInput& input, TokenStream& out) {
  ImplWhereClause where_clause = generate_where_clause(input);
  Attributes enum_attrs = definition_attrs(input);
  AttrsHelper helper = AttrsHelper::new_(enum_attrs);
  const syntax::Slice variants = input.variants;

  // Every message is read before any is required, so that a faulty message
  // anywhere aborts ahead of the missing-message errors.
  syntax::Vec<Maybe<VariantDisplay>> messages;
  bool any_message = false;
  uint32_t first_missing = kNoToken;
  for (uint32_t v = variants.begin; v < variants.end; ++v) {
    // The enum's own message, too, names the variant's fields.
    const FieldBindings bindings{&input, &input.variant_list[v].fields, false};
    Attributes variant_attrs =
        Attributes::of(input, input.variant_list[v].attrs);
    variant_attrs.bindings = &bindings;
    Attributes prefix_attrs = enum_attrs;
    prefix_attrs.bindings = &bindings;
    GLOSSMARK_TRY(Maybe<VariantDisplay> message,
                  helper.display_with_input(prefix_attrs, variant_attrs));
    any_message = any_message || message.has;
    if (!message && first_missing == kNoToken) first_missing = v;
    messages.push_back(syntax::moved(message));
  }

  if (variants.empty()) {
    Frame frame = open_implementation_frame(input, where_clause, out);
    emit_unreachable_body(out);
    close_implementation_frame(frame, out);
    return Status::success();
  }
  if (!any_message) {
    return Error::over(*input.buffer, input.tokens.begin, input.tokens.end,
                       "Missing doc comments");
  }
  if (first_missing != kNoToken) {
    const syntax::Variant& variant = input.variant_list[first_missing];
    return Error::over(*input.buffer, variant.tokens.begin, variant.tokens.end,
                       "missing doc comment");
  }
  Frame frame = open_implementation_frame(input, where_clause, out);
  emit_allow_unused_variables(out);
  out.emit_ident("match");
  out.emit_ident("self");
  uint32_t arms = out.open_group(Delimiter::kBrace);
  for (uint32_t i = 0; i < messages.size(); ++i) {
    emit_variant_arm(input, input.variant_list[variants.begin + i],
                     messages[i].value, out);
    out.emit_punct(',');
  }
  out.close_group(arms);
  close_implementation_frame(frame, out);
  return Status::success();
}

}  // namespace glossmark
