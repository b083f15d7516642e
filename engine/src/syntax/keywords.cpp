// The keyword table and its lookup.
#include "syntax/keywords.h"

namespace glossmark::syntax {
namespace {

// Tells which keyword sets a word belongs to, using a binary search over a constant table and no
// state that changes. Each entry pairs a spelling and its length with a mask of KeywordSet bits.
// keyword_sets narrows a range of entries by the sign that compare returns, so the table must stay
// in the order compare defines: a misplaced entry can make lookups miss it or its neighbours.
struct Keyword {
  const char* word;
  uint8_t size;
  uint8_t sets;
};

constexpr uint8_t kReserved = kReservedWord;
constexpr uint8_t kEdition = kEditionKeyword;
// For words that are reserved in every edition and have no raw form either, such as `crate` and
// `super`.
constexpr uint8_t kSelfLike = kReservedWord | kNeverRaw;

// `word` must be a string literal: sizeof counts its closing NUL, so "as" gives 3 - 1 = 2.
#define GLOSSMARK_KEYWORD(word, sets) \
  { word, sizeof(word) - 1, sets }

// Every keyword, sorted by bytes for the binary search.
constexpr Keyword kKeywords[] = {
    GLOSSMARK_KEYWORD("Self", kSelfLike | kValueKeyword),
    GLOSSMARK_KEYWORD("_", kSelfLike),
    GLOSSMARK_KEYWORD("abstract", kReserved),
    GLOSSMARK_KEYWORD("as", kReserved),
    GLOSSMARK_KEYWORD("async", kEdition),
    GLOSSMARK_KEYWORD("await", kEdition),
    GLOSSMARK_KEYWORD("become", kReserved),
    GLOSSMARK_KEYWORD("box", kReserved),
    GLOSSMARK_KEYWORD("break", kReserved),
    GLOSSMARK_KEYWORD("const", kReserved),
    GLOSSMARK_KEYWORD("continue", kReserved),
    GLOSSMARK_KEYWORD("crate", kSelfLike),
    GLOSSMARK_KEYWORD("do", kReserved),
    GLOSSMARK_KEYWORD("dyn", kEdition),
    GLOSSMARK_KEYWORD("else", kReserved),
    GLOSSMARK_KEYWORD("enum", kReserved),
    GLOSSMARK_KEYWORD("extern", kReserved),
    GLOSSMARK_KEYWORD("false", kReserved | kValueKeyword),
    GLOSSMARK_KEYWORD("final", kReserved),
    GLOSSMARK_KEYWORD("fn", kReserved),
    GLOSSMARK_KEYWORD("for", kReserved),
    GLOSSMARK_KEYWORD("gen", kEdition),
    GLOSSMARK_KEYWORD("if", kReserved),
    GLOSSMARK_KEYWORD("impl", kReserved),
    GLOSSMARK_KEYWORD("in", kReserved),
    GLOSSMARK_KEYWORD("let", kReserved),
    GLOSSMARK_KEYWORD("loop", kReserved),
    GLOSSMARK_KEYWORD("macro", kReserved),
    GLOSSMARK_KEYWORD("match", kReserved),
    GLOSSMARK_KEYWORD("mod", kReserved),
    GLOSSMARK_KEYWORD("move", kReserved),
    GLOSSMARK_KEYWORD("mut", kReserved),
    GLOSSMARK_KEYWORD("override", kReserved),
    GLOSSMARK_KEYWORD("priv", kReserved),
    GLOSSMARK_KEYWORD("pub", kReserved),
    GLOSSMARK_KEYWORD("ref", kReserved),
    GLOSSMARK_KEYWORD("return", kReserved),
    GLOSSMARK_KEYWORD("self", kSelfLike | kValueKeyword),
    GLOSSMARK_KEYWORD("static", kReserved),
    GLOSSMARK_KEYWORD("struct", kReserved),
    GLOSSMARK_KEYWORD("super", kSelfLike),
    GLOSSMARK_KEYWORD("trait", kReserved),
    GLOSSMARK_KEYWORD("true", kReserved | kValueKeyword),
    GLOSSMARK_KEYWORD("try", kEdition),
    GLOSSMARK_KEYWORD("type", kReserved),
    GLOSSMARK_KEYWORD("typeof", kReserved),
    GLOSSMARK_KEYWORD("unsafe", kReserved),
    GLOSSMARK_KEYWORD("unsized", kReserved),
    GLOSSMARK_KEYWORD("use", kReserved),
    GLOSSMARK_KEYWORD("virtual", kReserved),
    GLOSSMARK_KEYWORD("where", kReserved),
    GLOSSMARK_KEYWORD("while", kReserved),
    GLOSSMARK_KEYWORD("yield", kReserved),
};

#undef GLOSSMARK_KEYWORD

// Orders `word` against a keyword as bytes: below zero when it sorts
// before it.
int compare(Str word, const Keyword& keyword) {
  // A Str carries no terminator, so only the length both share may be read.
  uint32_t common = word.size < keyword.size ? word.size : keyword.size;
  int bytes = GLOSSMARK_MEMCMP(word.data, keyword.word, common);
  if (bytes != 0) return bytes;
  // With equal shared bytes the shorter sorts first: `as` against `async` gives 2 - 5 = -3.
  return static_cast<int>(word.size) - static_cast<int>(keyword.size);
}

}  // namespace

unsigned keyword_sets(Str word) {
  uint32_t lo = 0;
  uint32_t hi = sizeof(kKeywords) / sizeof(kKeywords[0]);
  // The word, if present, lies in [lo, hi). With 53 entries the first probe is index 26, `loop`;
  // `dyn` sorts before it, so hi becomes 26.
  while (lo < hi) {
    uint32_t mid = lo + (hi - lo) / 2;
    int order = compare(word, kKeywords[mid]);
    if (order == 0) return kKeywords[mid].sets;
    if (order < 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  // The range is empty, so the word is no keyword; an empty word also ends here, since it sorts
  // before every entry.
  return 0;
}

}  // namespace glossmark::syntax
