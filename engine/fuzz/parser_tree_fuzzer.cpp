// Arbitrary bytes decoded as a token tree, then parsed as one definition:
// the parser sees invisible groups and spacing that no source text gives.
#include <cstddef>
#include <cstdint>

#include "parse_check.h"
#include "token_tree_codec.h"
#include "tree/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  tree::WireStream wire = tree::encode(fuzz::decode_token_tree(data, size));
  fuzz::check_parse(wire.tokens.data(), wire.tokens.size(), wire.text.data(),
                    wire.text.size());
  return 0;
}
