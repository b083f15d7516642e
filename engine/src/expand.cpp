#include "expand.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "attr.h"
#include "syntax/lexer.h"
#include "syntax/printer.h"
#include "where_clause.h"

namespace glossmark {

using syntax::Delimiter;
using syntax::Error;
using syntax::Result;
using syntax::Spacing;
using syntax::TokenStream;
using syntax::TokenTree;

namespace {

constexpr std::string_view kEmptyEnumSentence =
    "\"empty enums cannot be instantiated and thus cannot be printed\"";

void push_ident(TokenStream& out, std::string_view text) {
  out.push_back(TokenTree::ident(text));
}

void push_punct(TokenStream& out, char ch, Spacing spacing = Spacing::kAlone) {
  out.push_back(TokenTree::punct(ch, spacing));
}

void push_group(TokenStream& out, Delimiter delimiter, TokenStream contents) {
  out.push_back(TokenTree::group(delimiter, std::move(contents)));
}

// `->` or `=>`.
void push_arrow(TokenStream& out, char first) {
  push_punct(out, first, Spacing::kJoint);
  push_punct(out, '>');
}

// `::core::fmt::<item>`
void push_core_fmt_path(TokenStream& out, std::string_view item) {
  syntax::append_path_sep(out);
  push_ident(out, "core");
  syntax::append_path_sep(out);
  push_ident(out, "fmt");
  syntax::append_path_sep(out);
  push_ident(out, item);
}

// `#[allow(<lints>)]`, the lints separated by commas.
void push_allow_attribute(TokenStream& out,
                          const std::vector<std::string_view>& lints) {
  TokenStream list;
  for (std::size_t i = 0; i < lints.size(); ++i) {
    if (i > 0) push_punct(list, ',');
    push_ident(list, lints[i]);
  }
  TokenStream attribute;
  push_ident(attribute, "allow");
  push_group(attribute, Delimiter::kParenthesis, std::move(list));
  push_punct(out, '#');
  push_group(out, Delimiter::kBracket, std::move(attribute));
}

// `#[allow(..)] const _: () = { <contents> };`
TokenStream output_wrapper(TokenStream contents) {
  TokenStream out;
  push_allow_attribute(out, {"non_upper_case_globals", "unused_attributes",
                             "unused_qualifications"});
  push_ident(out, "const");
  push_ident(out, "_");
  push_punct(out, ':');
  push_group(out, Delimiter::kParenthesis, {});
  push_punct(out, '=');
  push_group(out, Delimiter::kBrace, std::move(contents));
  push_punct(out, ';');
  return out;
}

// `fn fmt(&self, formatter: &mut ::core::fmt::Formatter)
// -> ::core::fmt::Result`. The parameter sits at the mixed site so that a
// field binding named `formatter` cannot shadow it.
void push_fmt_signature(TokenStream& out) {
  TokenStream params;
  push_punct(params, '&');
  push_ident(params, "self");
  push_punct(params, ',');
  params.push_back(TokenTree::ident("formatter", syntax::kMixedSite));
  push_punct(params, ':');
  push_punct(params, '&');
  push_ident(params, "mut");
  push_core_fmt_path(params, "Formatter");
  push_ident(out, "fn");
  push_ident(out, "fmt");
  push_group(out, Delimiter::kParenthesis, std::move(params));
  push_arrow(out, '-');
  push_core_fmt_path(out, "Result");
}

// The binding for the positional field at `index`: `_0`, `_1`, ...
TokenTree positional_binding(std::size_t index) {
  return TokenTree::ident("_" + std::to_string(index));
}

// `{ a, b }` for named fields, `(_0, _1)` for positional ones, nothing for
// a unit shape. Every field is bound. A named field keeps its location but
// binds as at the call site, where the message's arguments resolve too.
std::optional<TokenTree> fields_pattern(const syntax::Fields& fields) {
  if (fields.kind == syntax::Fields::Kind::kUnit) return std::nullopt;
  const bool named = fields.kind == syntax::Fields::Kind::kNamed;
  TokenStream bindings;
  for (std::size_t i = 0; i < fields.fields.size(); ++i) {
    if (i > 0) push_punct(bindings, ',');
    const syntax::Field& field = fields.fields.pairs[i].value;
    if (named) {
      GLOSSMARK_CHECK(field.ident.has_value(), "named field without a name");
      TokenTree binding = *field.ident;
      binding.span = syntax::resolved_at_call_site(binding.span);
      bindings.push_back(std::move(binding));
    } else {
      bindings.push_back(positional_binding(i));
    }
  }
  return TokenTree::group(named ? Delimiter::kBrace : Delimiter::kParenthesis,
                          std::move(bindings));
}

// `#[allow(unused_variables)] let <pattern> = self; write!(..)`
TokenStream struct_body(const syntax::Fields& fields, const Display& display) {
  TokenStream body;
  push_allow_attribute(body, {"unused_variables"});
  push_ident(body, "let");
  if (std::optional<TokenTree> pattern = fields_pattern(fields)) {
    push_ident(body, "Self");
    body.push_back(std::move(*pattern));
  } else {
    push_ident(body, "_");
  }
  push_punct(body, '=');
  push_ident(body, "self");
  push_punct(body, ';');
  display.emit_tokens(body);
  return body;
}

// `Self::V <pattern> => { <write calls> }`
void push_variant_arm(TokenStream& out, const syntax::Variant& variant,
                      const VariantDisplay& display) {
  push_ident(out, "Self");
  syntax::append_path_sep(out);
  out.push_back(variant.ident);
  if (std::optional<TokenTree> pattern = fields_pattern(variant.fields)) {
    out.push_back(std::move(*pattern));
  }
  push_arrow(out, '=');
  TokenStream calls;
  display.emit_tokens(calls);
  push_group(out, Delimiter::kBrace, std::move(calls));
}

// `#[allow(unused_variables)] match self { <arms> }`
TokenStream match_body(TokenStream arms) {
  TokenStream body;
  push_allow_attribute(body, {"unused_variables"});
  push_ident(body, "match");
  push_ident(body, "self");
  push_group(body, Delimiter::kBrace, std::move(arms));
  return body;
}

// `unreachable!("...")`: a value of an enum without variants cannot exist.
TokenStream unreachable_body() {
  Result<TokenTree> sentence =
      syntax::lex_literal(kEmptyEnumSentence, syntax::kCallSite);
  GLOSSMARK_CHECK(sentence.ok(), "the empty-enum sentence must lex");
  TokenStream args;
  args.push_back(std::move(sentence).value());
  TokenStream body;
  push_ident(body, "unreachable");
  push_punct(body, '!');
  push_group(body, Delimiter::kParenthesis, std::move(args));
  return body;
}

syntax::WhereClause implementation_where_clause(
    const syntax::DeriveInput& input) {
  return generate_where_clause(input.generics, input.generics.where_clause);
}

}  // namespace

TokenStream specialization() { return {}; }

Result<TokenStream> derive(const syntax::DeriveInput& input) {
  Result<TokenStream> implementation = std::visit(
      [&](const auto& data) -> Result<TokenStream> {
        using Data = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<Data, syntax::DataStruct>) {
          return impl_struct(input, data);
        } else if constexpr (std::is_same_v<Data, syntax::DataEnum>) {
          return impl_enum(input, data);
        } else {
          return Error::over(syntax::to_tokens(input),
                             "Unions are not supported");
        }
      },
      input.data);
  if (!implementation.ok()) return implementation.error();
  TokenStream contents = specialization();
  syntax::append_stream(contents, implementation.value());
  return output_wrapper(std::move(contents));
}

Result<TokenStream> impl_struct(const syntax::DeriveInput& input,
                                const syntax::DataStruct& data) {
  syntax::WhereClause where_clause = implementation_where_clause(input);
  AttrsHelper helper = AttrsHelper::new_(input.attrs);
  GLOSSMARK_TRY(std::optional<Display> display, helper.display(input.attrs));
  if (!display) return TokenStream{};
  return implementation_frame(input, where_clause,
                              struct_body(data.fields, *display));
}

Result<TokenStream> impl_enum(const syntax::DeriveInput& input,
                              const syntax::DataEnum& data) {
  syntax::WhereClause where_clause = implementation_where_clause(input);
  AttrsHelper helper = AttrsHelper::new_(input.attrs);

  // Every message is read before any is required, so that a faulty message
  // anywhere aborts ahead of the missing-message errors.
  std::vector<std::optional<VariantDisplay>> messages;
  for (const auto& pair : data.variants.pairs) {
    GLOSSMARK_TRY(std::optional<VariantDisplay> message,
                  helper.display_with_input(input.attrs, pair.value.attrs));
    messages.push_back(std::move(message));
  }

  if (data.variants.empty()) {
    return implementation_frame(input, where_clause, unreachable_body());
  }
  const bool any_message =
      std::any_of(messages.begin(), messages.end(),
                  [](const auto& message) { return message.has_value(); });
  if (!any_message) {
    return Error::over(syntax::to_tokens(input), "Missing doc comments");
  }

  TokenStream arms;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const syntax::Variant& variant = data.variants.pairs[i].value;
    if (!messages[i]) {
      return Error::over(syntax::to_tokens(variant), "missing doc comment");
    }
    push_variant_arm(arms, variant, *messages[i]);
    push_punct(arms, ',');
  }
  return implementation_frame(input, where_clause, match_body(std::move(arms)));
}

TokenStream implementation_frame(const syntax::DeriveInput& input,
                                 const syntax::WhereClause& where_clause,
                                 TokenStream body) {
  TokenStream out;
  push_ident(out, "impl");
  syntax::print_impl_generics(input.generics, out);
  push_core_fmt_path(out, "Display");
  push_ident(out, "for");
  out.push_back(input.ident);
  syntax::print_type_generics(input.generics, out);
  syntax::print_where_clause_for_impl(where_clause, out);

  TokenStream function;
  push_fmt_signature(function);
  push_group(function, Delimiter::kBrace, std::move(body));
  push_group(out, Delimiter::kBrace, std::move(function));
  return out;
}

}  // namespace glossmark
