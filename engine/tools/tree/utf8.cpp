/*
 * Encodes code points through a four-byte buffer and reads hex digits by range.
 */
#include "tree/utf8.h"

namespace glossmark::tree {

void append_utf8(std::string& out, std::uint32_t cp) {
  char bytes[4];
  out.append(bytes, syntax::encode_utf8(cp, bytes));
}

std::optional<std::uint32_t> hex_digit_value(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return std::nullopt;
}

// Goes through unsigned char so that byte 0xE9 widens to 233, not to a huge value where char is
// signed.
std::optional<std::uint32_t> hex_digit_value(char c) {
  return hex_digit_value(static_cast<char32_t>(static_cast<unsigned char>(c)));
}

}  // namespace glossmark::tree
