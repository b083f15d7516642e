// Arbitrary bytes decoded as a token tree, sent through the whole C entry
// the way the bridge sends a definition, and the answer read back.
#include <cstddef>
#include <cstdint>

#include "glossmark/engine.h"
#include "result_check.h"
#include "syntax/wire.h"
#include "token_tree_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  syntax::TokenStream input = fuzz::decode_token_tree(data, size);
  syntax::WireStream wire = syntax::encode(input);
  glossmark_result result =
      glossmark_v1_derive(wire.tokens.data(), wire.tokens.size(),
                          wire.text.data(), wire.text.size());
  fuzz::check_and_free_result(result, fuzz::sorted_spans(input));
  return 0;
}
