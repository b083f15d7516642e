// What the derive entry must answer, whatever it was sent.
#ifndef GLOSSMARK_FUZZ_RESULT_CHECK_H_
#define GLOSSMARK_FUZZ_RESULT_CHECK_H_

#include <vector>

#include "glossmark/engine.h"
#include "syntax/token.h"

namespace glossmark::fuzz {

// Checks one answer of glossmark_v1_derive and frees it. Tokens must read
// back through the wire decoder, every literal must be one the lexer
// accepts as written, and every span's location must be the call site, the
// mixed site or one of `input_spans` (sorted); an abort carries a message
// and no tokens.
void check_and_free_result(glossmark_result& result,
                           const std::vector<syntax::SpanId>& input_spans);

// The spans of `tokens`, sorted, each once.
std::vector<syntax::SpanId> sorted_spans(const syntax::TokenStream& tokens);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_RESULT_CHECK_H_
