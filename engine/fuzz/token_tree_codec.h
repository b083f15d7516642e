// A byte code for token trees, so that a fuzzer can hand the parser and the
// derive entry shapes that no source text lexes to: invisible groups,
// punctuation glued to anything, and whatever nesting the bytes ask for.
//
// Every byte string decodes to some well-formed stream (valid identifiers,
// literals that the lexer accepts, balanced groups), as the compiler's
// bridge would send it. A stream built from a real definition encodes to
// bytes that decode back to it, which is how the seed corpus is made.
//
// The code is a sequence of operations, each an opcode byte (taken modulo
// 8) and its operands:
//   0 d        open a group, delimiter d % 4 (parenthesis, brace, bracket,
//              invisible)
//   1          close the innermost group (ignored at the top level)
//   2 p        punctuation kPunctuation[p % n], joint when p has bit 7
//   3 w        identifier kWords[w % n], raw when w has bit 7 and the word
//              may be raw
//   4 l        literal kLiterals[l % n]
//   5 f bytes  identifier of (f & 31) + 1 characters, one per byte from
//              [A-Za-z0-9_]; raw when f has bit 7
//   6 n bytes  literal written as the n + 1 bytes, when they lex as one
//              literal; kLiterals[n % count] otherwise
//   7 n bytes  `#[doc = r"..."]` whose text is the n bytes (invalid UTF-8
//              and carriage returns replaced), one span for all
// Groups still open at the end are closed. Spans are numbered in pre-order
// from kFirstInputSpan, as the bridge numbers them.
#ifndef GLOSSMARK_FUZZ_TOKEN_TREE_CODEC_H_
#define GLOSSMARK_FUZZ_TOKEN_TREE_CODEC_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tree/token.h"

namespace glossmark::fuzz {

// Inputs longer than this are skipped by every fuzzer.
inline constexpr std::size_t kMaxInputLength = 4096;

// Groups may nest a little deeper than the wire decoder and the parser
// accept, so that their limits get exercised too.
inline constexpr std::size_t kMaxDecodedDepth = 300;

tree::TokenStream decode_token_tree(const std::uint8_t* data, std::size_t size);

// The bytes that decode to `tokens` (spans aside). Identifiers and literals
// that the code cannot spell are replaced by dictionary entries.
std::vector<std::uint8_t> encode_token_tree(const tree::TokenStream& tokens);

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_TOKEN_TREE_CODEC_H_
