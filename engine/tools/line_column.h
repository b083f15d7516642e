// Lines and columns of byte offsets into source text, as rustc shows them.
#ifndef GLOSSMARK_TOOLS_LINE_COLUMN_H_
#define GLOSSMARK_TOOLS_LINE_COLUMN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace glossmark::tool {

// A place in source text. `line` is 1-based; `column` is 1-based and counts
// Unicode scalar values, as rustc reports it.
struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

// The position of byte `offset` of `source` (clamped to its end). A leading
// byte order mark takes no column, since the compiler drops it before
// reading the text.
Position line_column_at(std::string_view source, std::size_t offset);

}  // namespace glossmark::tool

#endif  // GLOSSMARK_TOOLS_LINE_COLUMN_H_
