// Arbitrary bytes as source text, lexed, then parsed as one definition.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parse_check.h"
#include "syntax/lexer.h"
#include "token_tree_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  std::string_view source(reinterpret_cast<const char*>(data), size);
  syntax::Result<syntax::TokenStream> tokens = syntax::lex(source);
  if (tokens.ok()) fuzz::check_parse(tokens.value());
  return 0;
}
