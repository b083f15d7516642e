// What the parser fuzzers check on every input, however it was made.
#ifndef GLOSSMARK_FUZZ_PARSE_CHECK_H_
#define GLOSSMARK_FUZZ_PARSE_CHECK_H_

#include <cstddef>

#include "glossmark/engine.h"

namespace glossmark::fuzz {

// What a successful parse found, for callers that know what it must be.
struct ParseSummary {
  bool ok = false;
  std::size_t variants = 0;
  std::size_t fields = 0;  // of the struct or union, or of all variants
  std::size_t generic_params = 0;
  std::size_t where_predicates = 0;
};

// Validates the records (they must pass: they come from the wire encoder)
// and parses them as one definition. A parsed definition must be a view of
// whole tokens: every range inside the buffer, made of whole tokens at one
// level, every name an identifier, every slice inside its array. An error
// must carry a message and point at a span of the input or the call site.
ParseSummary check_parse(const glossmark_token* records, std::size_t count,
                         const char* text, std::size_t text_len);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_PARSE_CHECK_H_
