/*
 * Encodes into four bytes, UTF-8's longest form, then appends those used.
 */
#include "tree/utf8.h"

namespace glossmark::tree {

void append_utf8(std::string& out, std::uint32_t cp) {
  char bytes[4];
  out.append(bytes, syntax::encode_utf8(cp, bytes));
}

}  // namespace glossmark::tree
