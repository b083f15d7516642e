/*
 * Builds errors from one span or a token range and turns them into `compile_error!` tokens, while
 * `abort_with` throws instead of returning a value.
 */
#include "tree/error.h"

#include "tree/literal.h"

namespace glossmark::tree {

Error Error::at(SpanId span, std::string message) {
  return Error{std::move(message), span, span};
}

namespace {

// The stream must not be empty, as `back()` is undefined then; `over` checks first. For a group
// made by the lexer this is the opening delimiter's span, not the closing one's.
SpanId last_span(const TokenStream& tokens) { return tokens.back().span; }

}  // namespace

Error Error::over(const TokenStream& tokens, std::string message) {
  if (tokens.empty()) return at(kCallSite, std::move(message));
  return Error{std::move(message), tokens.front().span, last_span(tokens)};
}

TokenStream to_compile_error(const Error& error) {
  TokenStream out;
  append_path_sep(out, error.start, error.start);
  out.push_back(TokenTree::ident("core", error.start));
  append_path_sep(out, error.start, error.start);
  out.push_back(TokenTree::ident("compile_error", error.start));
  out.push_back(TokenTree::punct('!', Spacing::kAlone, error.start));
  TokenStream message;
  message.push_back(
      TokenTree::literal(make_string_literal(error.message), error.end));
  out.push_back(
      TokenTree::group(Delimiter::kBrace, std::move(message), error.end));
  return out;
}

void abort_with(std::string message) { throw Abort(std::move(message)); }

}  // namespace glossmark::tree
