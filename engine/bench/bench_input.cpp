/*
 * Turns source into the engine's input by lexing and then encoding it, and an engine answer back
 * into source by decoding and then printing it; a step that fails yields an empty value or false.
 */
#include "bench_input.h"

#include <fstream>
#include <sstream>

#include "tree/lexer.h"
#include "tree/wire.h"

namespace glossmark::bench {

Records records_of(const std::string& source) {
  tree::Result<tree::TokenStream> tokens = tree::lex(source);
  if (!tokens.ok()) return Records{};
  tree::WireStream wire = tree::encode(tokens.value());
  return Records{std::move(wire.tokens), std::move(wire.text)};
}

std::string printed_answer(const glossmark_result& result) {
  if (result.status != GLOSSMARK_STATUS_TOKENS) return std::string();
  // The answer's arrays are read here, so the caller frees the result only after this returns.
  tree::Result<tree::TokenStream> output = tree::decode(
      result.tokens, result.token_count, result.text, result.text_len);
  return output.ok() ? tree::to_source(output.value()) : std::string();
}

std::string corpus_file(const std::string& name) {
  std::ifstream file(std::string(GLOSSMARK_CORPUS_DIR) + "/" + name,
                     std::ios::binary);
  std::stringstream text;
  // A file that did not open inserts nothing, so the string stays empty.
  text << file.rdbuf();
  return text.str();
}

bool lexes(const std::string& source) { return tree::lex(source).ok(); }

}  // namespace glossmark::bench
