// The language's keywords, in one table, and the sets of them that the
// engine asks about: which words can never be a plain name, which ones a
// field must be written raw to be named by, and which ones are values.
#ifndef GLOSSMARK_SYNTAX_KEYWORDS_H_
#define GLOSSMARK_SYNTAX_KEYWORDS_H_

#include "syntax/base.h"

namespace glossmark::syntax {

// The sets a keyword belongs to, as bits.
enum KeywordSet : uint8_t {
  // Reserved in every edition, the future reservations (`abstract`,
  // `become`...) included: never a type, field or parameter name.
  kReservedWord = 1u << 0,
  // Reserved only from some edition on (`async`, `dyn`, `gen`...): a name in
  // older code, which still parses.
  kEditionKeyword = 1u << 1,
  // Cannot be written raw: `r#self` is no identifier.
  kNeverRaw = 1u << 2,
  // A keyword that is a value, which ends an operand as a name does.
  kValueKeyword = 1u << 3,
};

// The sets `word` belongs to; 0 for a word that is no keyword. This runs
// for every name the derive reads or writes.
unsigned keyword_sets(Str word);

// Reserved words that can never name a type, field or parameter.
inline bool is_reserved_word(Str word) {
  return (keyword_sets(word) & kReservedWord) != 0;
}

}  // namespace glossmark::syntax

#endif  // GLOSSMARK_SYNTAX_KEYWORDS_H_
