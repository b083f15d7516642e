// The two failure channels of an expansion.
//
// A user mistake in the definition is a value: `Error` holds one message and
// the span range it underlines, and `Result<T>` carries either a T or one
// Error. The first error ends the expansion; nobody wraps or recovers it.
//
// An abort ends the whole call at once with a fixed message, which the
// compiler reports as the derive's failure. It is the `Abort` exception, and
// only the C entry catches it.
#ifndef GLOSSMARK_TREE_ERROR_H_
#define GLOSSMARK_TREE_ERROR_H_

#include <string>
#include <utility>
#include <variant>

#include "tree/token.h"

namespace glossmark::tree {

// A message over the half-open token range [start, end]: the compiler
// underlines from the start span to the end span (equal for one token).
struct Error {
  std::string message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;

  static Error at(SpanId span, std::string message);
  // From the first token of `tokens` to the last; call site when empty.
  static Error over(const TokenStream& tokens, std::string message);
};

// `::core::compile_error! { "message" }`: the path and `!` at the start span,
// the brace group and its literal at the end span, so that rustc underlines
// the whole range.
TokenStream to_compile_error(const Error& error);

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

// The abort channel. Thrown by `abort_with` and GLOSSMARK_TREE_CHECK only.
class Abort {
 public:
  explicit Abort(std::string message) : message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

[[noreturn]] void abort_with(std::string message);

}  // namespace glossmark::tree

// Checks an internal contract that no input can break; raises the abort
// channel with `why` if it fails, never a crash.
#define GLOSSMARK_TREE_CHECK(cond, why)              \
  do {                                               \
    if (!(cond)) ::glossmark::tree::abort_with(why); \
  } while (false)

// Evaluates a Result expression; on error returns the error from the
// enclosing function, otherwise binds the value to `var`.
#define GLOSSMARK_TREE_TRY_CONCAT_INNER(a, b) a##b
#define GLOSSMARK_TREE_TRY_CONCAT(a, b) GLOSSMARK_TREE_TRY_CONCAT_INNER(a, b)
#define GLOSSMARK_TREE_TRY(var, expr)                                \
  auto GLOSSMARK_TREE_TRY_CONCAT(try_result_, __LINE__) = (expr);    \
  if (!GLOSSMARK_TREE_TRY_CONCAT(try_result_, __LINE__).ok())        \
    return GLOSSMARK_TREE_TRY_CONCAT(try_result_, __LINE__).error(); \
  var = std::move(GLOSSMARK_TREE_TRY_CONCAT(try_result_, __LINE__)).value()

#endif  // GLOSSMARK_TREE_ERROR_H_
