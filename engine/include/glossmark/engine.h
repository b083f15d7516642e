/* The C ABI between the Rust bridge and the C++ engine.
 *
 * A token stream crosses as a flat array of records in pre-order (a group's
 * record comes first and says how many records its contents take) plus one
 * blob holding every text. Both directions use the same records, and the
 * engine works on them directly: nothing is ever re-parsed from source text,
 * so every token keeps its span number.
 *
 * Every constant of the format is defined here once; the bridge repeats each
 * of them, and its tests read this file to check that they agree. Both sides
 * check the layout of the record and of the result at compile time (the
 * engine below and in lib.cpp). Symbols carry a version in their prefix;
 * only the two functions are exported. */
#ifndef GLOSSMARK_ENGINE_H_
#define GLOSSMARK_ENGINE_H_

#include <stddef.h>
#include <stdint.h>

/* The entry points' visibility: default, so that they stay visible when the
 * engine is compiled with hidden visibility. Compilers without GNU
 * attributes (cl.exe) have no such setting: nothing leaves a Windows DLL
 * unless it is exported, and the bridge links the engine statically. */
#if defined(__GNUC__) || defined(__clang__)
#define GLOSSMARK_EXPORT __attribute__((visibility("default")))
#else
#define GLOSSMARK_EXPORT
#endif

#ifdef __cplusplus
#define GLOSSMARK_NOEXCEPT noexcept
extern "C" {
#else
#define GLOSSMARK_NOEXCEPT
#endif

/* `kind` of a record. */
enum {
  GLOSSMARK_TOKEN_IDENT = 0,
  GLOSSMARK_TOKEN_PUNCT = 1,
  GLOSSMARK_TOKEN_LITERAL = 2,
  GLOSSMARK_TOKEN_GROUP = 3
};

/* `detail` of a group record: its delimiter. Any other value is malformed. */
enum {
  GLOSSMARK_DELIMITER_PARENTHESIS = 0,
  GLOSSMARK_DELIMITER_BRACE = 1,
  GLOSSMARK_DELIMITER_BRACKET = 2,
  GLOSSMARK_DELIMITER_NONE = 3 /* the invisible group of macro fragments */
};

/* `detail` of an identifier: 1 = raw (`r#x`, text without `r#`), 0 = plain.
 * `detail` of punctuation: 1 = joint with the next token, 0 = alone.
 * Any other value is malformed. */
enum { GLOSSMARK_DETAIL_PLAIN = 0, GLOSSMARK_DETAIL_RAW = 1 };
enum { GLOSSMARK_SPACING_ALONE = 0, GLOSSMARK_SPACING_JOINT = 1 };

/* Span numbers: the call site, the mixed site, then input record k (0-based,
 * pre-order, groups included) as GLOSSMARK_SPAN_FIRST_INPUT + k. */
enum {
  GLOSSMARK_SPAN_CALL_SITE = 0,
  GLOSSMARK_SPAN_MIXED_SITE = 1,
  GLOSSMARK_SPAN_FIRST_INPUT = 2
};
/* Set on a span number: that span's location, with names resolved as at the
 * call site (`Span::resolved_at`). Input spans stay below it. */
#define GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE 0x80000000u

typedef struct glossmark_token {
  uint8_t kind;
  uint8_t detail;
  uint16_t reserved; /* zero */
  uint32_t span;
  uint32_t text_offset; /* into the text blob; groups have no text */
  uint32_t text_len;
  uint32_t group_len; /* groups: number of records of the contents */
} glossmark_token;

enum { GLOSSMARK_STATUS_TOKENS = 0, GLOSSMARK_STATUS_ABORT = 1 };

/* The engine's answer, owned by the engine until glossmark_v1_free. On
 * GLOSSMARK_STATUS_ABORT, `tokens` is empty and `text` is the message. */
typedef struct glossmark_result {
  uint32_t status;
  const glossmark_token* tokens;
  size_t token_count;
  const char* text;
  size_t text_len;
  void* owner;
} glossmark_result;

/* Expands one `#[derive(Display)]` input. Never throws and never ends the
 * process: every failure comes back as compile-error tokens, or as the
 * derive's abort, a GLOSSMARK_STATUS_ABORT message that the bridge panics
 * with. */
GLOSSMARK_EXPORT glossmark_result
glossmark_v1_derive(const glossmark_token* tokens, size_t token_count,
                    const char* text, size_t text_len) GLOSSMARK_NOEXCEPT;

/* Releases an answer; safe on a zeroed result, and leaves it zeroed. */
GLOSSMARK_EXPORT void glossmark_v1_free(glossmark_result* result)
    GLOSSMARK_NOEXCEPT;

#ifdef __cplusplus
}
static_assert(sizeof(glossmark_token) == 20, "the bridge expects 20 bytes");
#endif

#endif /* GLOSSMARK_ENGINE_H_ */
