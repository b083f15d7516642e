// The errors of the tools' lexer and wire decoder: `Error` holds a message
// and the span range it concerns, and `Result<T>` carries either a T or one
// Error. A broken contract in the tools (records no bridge would send)
// aborts as the engine does, with GLOSSMARK_CHECK (syntax/base.h).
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
};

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

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_ERROR_H_
