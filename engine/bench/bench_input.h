// Definitions as the bridge hands them to the engine: Rust source lexed by
// the tools' lexer into wire records and their text. Kept apart from the
// benchmarks so that they see only the engine's own headers.
#ifndef GLOSSMARK_BENCH_BENCH_INPUT_H_
#define GLOSSMARK_BENCH_BENCH_INPUT_H_

#include <string>
#include <vector>

#include "glossmark/engine.h"

namespace glossmark::bench {

struct Records {
  std::vector<glossmark_token> tokens;  // empty when the source does not lex
  std::string text;
};

Records records_of(const std::string& source);

// The answer's tokens printed as source, or nothing for an abort.
std::string printed_answer(const glossmark_result& result);

// The text of a file of the fuzzers' corpora (`parser/NAME.rs`), or nothing
// when it cannot be read.
std::string corpus_file(const std::string& name);

// Lexes `source` and tells whether it lexed, for timing the lexer.
bool lexes(const std::string& source);

}  // namespace glossmark::bench

#endif  // GLOSSMARK_BENCH_BENCH_INPUT_H_
