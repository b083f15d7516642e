// UTF-8 and hex digits, shared by the lexer, literal values and doc-text
// cleaning.
#ifndef GLOSSMARK_TREE_UTF8_H_
#define GLOSSMARK_TREE_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace glossmark::tree {

// One code point decoded from UTF-8; `length` is 0 for an invalid sequence
// (overlong forms, surrogates and values past U+10FFFF included) or the end
// of the text.
struct Decoded {
  char32_t code_point = 0;
  std::size_t length = 0;
};

Decoded decode_utf8(std::string_view text, std::size_t pos);

// Appends `cp` (a Unicode scalar value) encoded as UTF-8.
void append_utf8(std::string& out, std::uint32_t cp);

// The value of an ASCII hex digit, or nothing.
std::optional<std::uint32_t> hex_digit_value(char32_t c);
std::optional<std::uint32_t> hex_digit_value(char c);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_UTF8_H_
