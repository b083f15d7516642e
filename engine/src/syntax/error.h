// Spanned errors and results: a user's mistake in the definition is a
// value, an Error that holds one message and the span range it underlines.
// Result<T> carries a T or one Error; the first error ends the expansion and
// nobody wraps or recovers it. (The other failure channel, the derive's abort,
// is in base.h.)
#ifndef GLOSSMARK_SYNTAX_ERROR_H_
#define GLOSSMARK_SYNTAX_ERROR_H_

#include "syntax/base.h"
#include "syntax/tokens.h"

namespace glossmark::syntax {

// A message over the tokens from `start` to `end` (equal for one token):
// the compiler underlines from the start span to the end span. The message
// is fixed text in two pieces (`expected ` and what was expected, say), so
// an Error owns nothing and a Result of a plain value needs no cleanup.
struct Error {
  Str message;
  Str detail;  // follows `message`; often empty
  SpanId start = kCallSite;
  SpanId end = kCallSite;

  static Error at(SpanId span, Str message, Str detail = Str());
  // From the first to the last whole token of [begin, end) of the input;
  // at the call site when the range is empty.
  static Error over(const TokenBuffer& input, uint32_t begin, uint32_t end,
                    Str message);
  // The whole message.
  Text text() const;
};

// Appends `::core::compile_error! { "message" }`: the path and `!` at the
// start span, the brace group and its literal at the end span, so that rustc
// underlines the whole range. The path resolves as at the call site, where
// `::core` names the core crate in every edition.
void emit_compile_error(const Error& error, TokenStream& out);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(moved(value)), ok_(true) {}       // NOLINT: implicit
  Result(Error error) : error_(moved(error)), ok_(false) {}  // NOLINT

  GLOSSMARK_INLINE bool ok() const { return ok_; }
  GLOSSMARK_INLINE T& value() { return value_; }
  GLOSSMARK_INLINE const T& value() const { return value_; }
  GLOSSMARK_INLINE Error& error() { return error_; }
  GLOSSMARK_INLINE const Error& error() const { return error_; }

 private:
  T value_{};
  Error error_;
  bool ok_;
};

// The result of a step that produces nothing but may fail: success, or
// one Error.
class [[nodiscard]] Status {
 public:
  static Status success();
  Status(Error error);  // NOLINT: implicit

  bool ok() const;
  Error& error();
  const Error& error() const;

 private:
  Status();

  Error error_;
  bool ok_ = true;
};

}  // namespace glossmark::syntax

// Evaluates a Result expression; on error returns the error from the
// enclosing function, otherwise moves the value into `var`, which may be a
// declaration (`GLOSSMARK_TRY(Fields fields, ...)`) and so cannot be put in
// parentheses.
#define GLOSSMARK_TRY_CONCAT_INNER(a, b) a##b
#define GLOSSMARK_TRY_CONCAT(a, b) GLOSSMARK_TRY_CONCAT_INNER(a, b)
#define GLOSSMARK_TRY(var, expr)                                             \
  auto GLOSSMARK_TRY_CONCAT(try_result_, __LINE__) = (expr);                 \
  if (!GLOSSMARK_TRY_CONCAT(try_result_, __LINE__).ok())                     \
    return ::glossmark::syntax::moved(                                       \
        GLOSSMARK_TRY_CONCAT(try_result_, __LINE__).error());                \
  var = /* NOLINT(bugprone-macro-parentheses) */ ::glossmark::syntax::moved( \
      GLOSSMARK_TRY_CONCAT(try_result_, __LINE__).value())

// Evaluates a Result expression for its status alone: on error returns the
// error from the enclosing function, otherwise drops the value.
#define GLOSSMARK_TRY_STATUS(expr)                            \
  do {                                                        \
    auto try_status_ = (expr);                                \
    if (!try_status_.ok()) {                                  \
      return ::glossmark::syntax::moved(try_status_.error()); \
    }                                                         \
  } while (false)

#endif  // GLOSSMARK_SYNTAX_ERROR_H_
