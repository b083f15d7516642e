// UTF-8 for the tools' strings, through the engine's decoder and encoder.
#ifndef GLOSSMARK_TREE_UTF8_H_
#define GLOSSMARK_TREE_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "syntax/unicode.h"

namespace glossmark::tree {

using syntax::Decoded;

// The code point at `pos`, read by the engine's decoder (so the tools accept
// exactly the UTF-8 that the engine does). Only the at most four bytes that
// one code point takes are handed over, so texts of any size fit its 32-bit
// positions.
inline Decoded decode_utf8(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return {};
  std::size_t rest = text.size() - pos;
  return syntax::decode_utf8(
      syntax::Str(text.data() + pos,
                  static_cast<uint32_t>(rest < 4 ? rest : 4)),
      0);
}

// Appends `cp` (a Unicode scalar value) encoded as UTF-8, by the engine's
// encoder.
void append_utf8(std::string& out, std::uint32_t cp);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_UTF8_H_
