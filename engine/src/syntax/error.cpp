// Spanned errors, the compile-error tokens they become, and the derive's
// abort.
#include "syntax/error.h"

#include "syntax/literal.h"

namespace glossmark::syntax {

void abort_derive(Str message) { throw DeriveAbort{Text(message)}; }

Error Error::at(SpanId span, Str message, Str detail) {
  Error error;
  error.message = message;
  error.detail = detail;
  error.start = span;
  error.end = span;
  return error;
}

Text Error::text() const {
  Text whole(message);
  whole.append(detail);
  return whole;
}

Error Error::over(const TokenBuffer& input, uint32_t begin, uint32_t end,
                  Str message) {
  if (begin >= end) return at(kCallSite, message);
  Error error = at(input.span(begin), message);
  error.end = input.span(input.last_token(begin, end));
  return error;
}

void emit_compile_error(const Error& error, TokenStream& out) {
  // The user's tokens give the location; their name resolution would be
  // that of the user's edition, where `::core` is not the core crate in
  // 2015. Both ends resolve alike, so that rustc can join them into one
  // range.
  SpanId path = resolved_at_call_site(error.start);
  SpanId end = resolved_at_call_site(error.end);
  // Every token of the path at the start, both colons of each `::` too.
  static constexpr Str kPath[] = {"core", "compile_error"};
  join_paths(GLOSSMARK_STR_LIST(kPath), false, out, path, path);
  out.emit_punct('!', Spacing::kAlone, path);
  uint32_t group = out.open_group(Delimiter::kBrace, end);
  Text literal;
  append_string_literal(error.text().view(), literal);
  out.emit_literal(literal.view(), end);
  out.close_group(group);
}

Status Status::success() { return Status(); }
Status::Status(Error error) : error_(moved(error)), ok_(false) {}
Status::Status() = default;
bool Status::ok() const { return ok_; }
Error& Status::error() { return error_; }
const Error& Status::error() const { return error_; }

}  // namespace glossmark::syntax
