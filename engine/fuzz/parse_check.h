// What the parser fuzzers check on every input, however it was made.
#ifndef GLOSSMARK_FUZZ_PARSE_CHECK_H_
#define GLOSSMARK_FUZZ_PARSE_CHECK_H_

#include "syntax/token.h"

namespace glossmark::fuzz {

// Parses `tokens` as one definition. A parsed definition must print back
// to exactly the tokens it was parsed from, spans and spacing included; an
// error must point at a span of the input or the call site.
void check_parse(const syntax::TokenStream& tokens);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_PARSE_CHECK_H_
