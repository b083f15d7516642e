// Helpers shared by the engine's unit tests.
#ifndef GLOSSMARK_TESTS_TEST_UTIL_H_
#define GLOSSMARK_TESTS_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "syntax/ast.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/token.h"

namespace glossmark::testing {

// Lexes `source` (spans numbered from kFirstInputSpan); a lexer error fails
// the calling test and yields an empty stream.
inline syntax::TokenStream lex_ok(std::string_view source) {
  auto result = syntax::lex(source);
  if (!result.ok()) {
    ADD_FAILURE() << "lex failed: " << result.error().message << "\n" << source;
    return {};
  }
  return std::move(result).value();
}

// Lexes and parses one definition; failures fail the calling test.
inline syntax::DeriveInput parse_ok(std::string_view source) {
  auto result = syntax::parse_derive_input(lex_ok(source));
  if (!result.ok()) {
    ADD_FAILURE() << "parse failed: " << result.error().message << "\n"
                  << source;
    return {};
  }
  return std::move(result).value();
}

}  // namespace glossmark::testing

#endif  // GLOSSMARK_TESTS_TEST_UTIL_H_
