// Valid Rust definitions written from fuzz bytes, for checking that the
// parser accepts every definition the language allows: deep generic
// nesting, qualified paths and comparisons in discriminants, array lengths,
// nightly field default values, where clauses of every predicate form.
#ifndef GLOSSMARK_FUZZ_VALID_DEFINITION_H_
#define GLOSSMARK_FUZZ_VALID_DEFINITION_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace glossmark::fuzz {

// A definition's source text and what a parse of it must find.
struct ValidDefinition {
  std::string source;
  std::size_t variants = 0;
  std::size_t fields = 0;  // of the struct or union, or of all variants
  std::size_t generic_params = 0;
  std::size_t where_predicates = 0;
};

// Every byte string gives a definition; the bytes choose its shape.
ValidDefinition write_valid_definition(const std::uint8_t* data,
                                       std::size_t size);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_VALID_DEFINITION_H_
