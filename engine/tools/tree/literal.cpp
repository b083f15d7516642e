#include "tree/literal.h"

#include <algorithm>
#include <cstddef>

#include "syntax/literal.h"

// Reading and writing ordinary literals is the engine's own code, so that
// tools and tests see literals exactly as the derive does.
namespace glossmark::tree {
namespace {

syntax::Str str_of(std::string_view text) {
  return {text.data(), static_cast<uint32_t>(text.size())};
}

// The fewest `#` around a raw string holding `value`: one more than the
// longest run of `#` that follows a `"` inside it, none when it holds no `"`.
std::size_t raw_string_fence(std::string_view value) {
  std::size_t hashes = 0;
  std::size_t run = 0;
  for (char c : value) {
    run = c == '"' ? 1 : (c == '#' && run > 0) ? run + 1 : 0;
    hashes = std::max(hashes, run);
  }
  return hashes;
}

std::string string_of(const syntax::Text& text) {
  syntax::Str view = text.view();
  return std::string(view.data, view.size);
}

}  // namespace

std::optional<std::string> string_literal_value(std::string_view written) {
  syntax::Text value;
  if (!syntax::string_literal_value(str_of(written), value)) {
    return std::nullopt;
  }
  return string_of(value);
}

bool is_raw_string_literal(std::string_view written) {
  return syntax::is_raw_string_literal(str_of(written));
}

std::string make_string_literal(std::string_view value) {
  syntax::Text written;
  syntax::append_string_literal(str_of(value), written);
  return string_of(written);
}

std::string make_raw_string_literal(std::string_view value) {
  std::string fence(raw_string_fence(value), '#');
  std::string out = "r" + fence + "\"";
  out += value;
  out += "\"" + fence;
  return out;
}

std::string make_doc_literal(std::string_view value) {
  return raw_string_fence(value) <= kMaxRawStringHashes
             ? make_raw_string_literal(value)
             : make_string_literal(value);
}

}  // namespace glossmark::tree
