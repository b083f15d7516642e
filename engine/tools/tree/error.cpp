/*
 * Builds a one-token error by using its span for both ends.
 */
#include "tree/error.h"

namespace glossmark::tree {

Error Error::at(SpanId span, std::string message) {
  return Error{std::move(message), span, span};
}

}  // namespace glossmark::tree
