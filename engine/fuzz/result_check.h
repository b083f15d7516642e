// What the derive entry must answer, whatever it was sent.
#ifndef GLOSSMARK_FUZZ_RESULT_CHECK_H_
#define GLOSSMARK_FUZZ_RESULT_CHECK_H_

#include <cstddef>

#include "glossmark/engine.h"

namespace glossmark::fuzz {

// Checks one answer of glossmark_v1_derive and frees it. The records must
// form well-formed groups (each group's contents inside its parent, known
// kinds and delimiters, texts inside the blob), and every span's location
// must be the call site, the mixed site or that of an input record; an
// abort carries a message and no tokens. When each input record's text is
// UTF-8, so must the answer's text be (tokens or message). When every input
// record is one the bridge makes (known details, a zero reserved field,
// identifiers that lex as identifiers, one punctuation mark, literals that
// lex as written), so must every output record be; otherwise copied
// records may keep what came in.
void check_and_free_result(glossmark_result& result,
                           const glossmark_token* input, std::size_t count,
                           const char* text, std::size_t text_len);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_RESULT_CHECK_H_
