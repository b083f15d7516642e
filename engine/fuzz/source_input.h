// The entry of the fuzz targets that read their input as source text.
#ifndef GLOSSMARK_FUZZ_SOURCE_INPUT_H_
#define GLOSSMARK_FUZZ_SOURCE_INPUT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "token_tree_codec.h"

namespace glossmark::fuzz {

// Runs `check` on the input as text; an input longer than every target
// takes is skipped. What the entry returns.
inline int check_source_input(const std::uint8_t* data, std::size_t size,
                              void (*check)(std::string_view source)) {
  if (size > kMaxInputLength) return 0;
  check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

}  // namespace glossmark::fuzz

// Defines the target's libFuzzer entry, which runs `check` (a function of
// the input as text) on every input.
#define GLOSSMARK_FUZZ_SOURCE_TARGET(check)                          \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,    \
                                        std::size_t size) {          \
    return ::glossmark::fuzz::check_source_input(data, size, check); \
  }

#endif  // GLOSSMARK_FUZZ_SOURCE_INPUT_H_
