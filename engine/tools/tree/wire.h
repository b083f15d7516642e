// The flat record format that carries token streams across the C ABI.
#ifndef GLOSSMARK_TREE_WIRE_H_
#define GLOSSMARK_TREE_WIRE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "glossmark/engine.h"
#include "tree/error.h"
#include "tree/token.h"

namespace glossmark::tree {

// A token stream in wire form: records in pre-order and their text blob.
struct WireStream {
  std::vector<glossmark_token> tokens;
  std::string text;
};

// Rebuilds the stream the bridge sent. Records that contradict each other
// (a group longer than what follows, text out of the blob) abort: the bridge
// never sends them. Too deep a nesting is a spanned error at that group.
Result<TokenStream> decode(const glossmark_token* tokens,
                           std::size_t token_count, const char* text,
                           std::size_t text_len);

WireStream encode(const TokenStream& stream);

}  // namespace glossmark::tree

#endif  // GLOSSMARK_TREE_WIRE_H_
