/*
 * Finds a line and column by walking the source from its start to the offset.
 */
#include "line_column.h"

namespace glossmark::tool {

Position line_column_at(std::string_view source, std::size_t offset) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (offset > source.size()) offset = source.size();
  std::size_t i = 0;
  if (source.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    i = kByteOrderMark.size();
  }
  Position position;
  for (; i < offset; ++i) {
    // For the b in "aéb", at offset 3, a and the lead byte of é each add one, giving column 3.
    auto byte = static_cast<unsigned char>(source[i]);
    if (byte == '\n') {
      ++position.line;
      position.column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      // Continuation bytes belong to the character their lead byte counted.
      ++position.column;
    }
  }
  return position;
}

}  // namespace glossmark::tool
