// Arbitrary bytes as raw wire records and text for the C entry: records
// that contradict each other must come back as an abort, never a crash.
//
// Input: one byte N, then up to N records of sizeof(glossmark_token) bytes
// each, then the text blob.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "glossmark/engine.h"
#include "result_check.h"
#include "token_tree_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace glossmark;
  if (size == 0 || size > fuzz::kMaxInputLength) return 0;
  std::size_t count =
      std::min<std::size_t>(data[0], (size - 1) / sizeof(glossmark_token));
  std::vector<glossmark_token> records(count);
  if (count > 0) {
    std::memcpy(records.data(), data + 1, count * sizeof(glossmark_token));
  }
  std::size_t text_start = 1 + count * sizeof(glossmark_token);
  std::vector<char> text(data + text_start, data + size);
  glossmark_result result = glossmark_v1_derive(records.data(), records.size(),
                                                text.data(), text.size());
  fuzz::check_and_free_result(result, records.data(), records.size(),
                              text.data(), text.size());
  return 0;
}
