// Arbitrary bytes decoded as a token tree, then parsed as one definition:
// the parser sees invisible groups and spacing that no source text gives.
#include <cstddef>
#include <cstdint>

#include "parse_check.h"
#include "token_tree_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size > fuzz::kMaxInputLength) return 0;
  fuzz::check_parse(fuzz::decode_token_tree(data, size));
  return 0;
}
