// Arbitrary bytes as source text, lexed, then parsed as one definition; and
// the same bytes as the choices of a valid definition, which must parse to
// the fields, variants, parameters and predicates that were written.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "finding.h"
#include "parse_check.h"
#include "source_input.h"
#include "token_tree_codec.h"
#include "tree/lexer.h"
#include "tree/wire.h"
#include "valid_definition.h"

namespace glossmark::fuzz {
namespace {

ParseSummary parse_source(std::string_view source, bool must_lex) {
  tree::Result<tree::TokenStream> tokens = tree::lex(source);
  if (!tokens.ok()) {
    check_property(!must_lex, "a valid definition that does not lex");
    return ParseSummary{};
  }
  tree::WireStream wire = tree::encode(tokens.value());
  return check_parse(wire.tokens.data(), wire.tokens.size(), wire.text.data(),
                     wire.text.size());
}

// The bytes of `source` as the choices of a valid definition, which must
// parse to the shape that was written.
void check_valid_definition(std::string_view source) {
  ValidDefinition valid = write_valid_definition(
      reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
  ParseSummary parsed = parse_source(valid.source, true);
  if (!parsed.ok) std::fprintf(stderr, "%s\n", valid.source.c_str());
  check_property(parsed.ok, "a valid definition that does not parse");
  check_property(parsed.variants == valid.variants &&
                     parsed.fields == valid.fields &&
                     parsed.generic_params == valid.generic_params &&
                     parsed.where_predicates == valid.where_predicates,
                 "a valid definition parsed to another shape");
}

// The input as source text, then as a valid definition's choices.
void check_parsed(std::string_view source) {
  parse_source(source, false);
  check_valid_definition(source);
}

}  // namespace
}  // namespace glossmark::fuzz

GLOSSMARK_FUZZ_SOURCE_TARGET(glossmark::fuzz::check_parsed)
