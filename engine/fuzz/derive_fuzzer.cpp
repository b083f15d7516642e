// Arbitrary bytes decoded as a token tree, sent through the whole C entry
// the way the bridge sends a definition, and the answer checked.
#include <cstddef>
#include <cstdint>

#include "glossmark/engine.h"
#include "result_check.h"
#include "token_tree_codec.h"
#include "tree/wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  tree::WireStream wire = tree::encode(fuzz::decode_token_tree(data, size));
  glossmark_result result =
      glossmark_v1_derive(wire.tokens.data(), wire.tokens.size(),
                          wire.text.data(), wire.text.size());
  fuzz::check_and_free_result(result, wire.tokens.data(), wire.tokens.size(),
                              wire.text.data(), wire.text.size());
  return 0;
}
