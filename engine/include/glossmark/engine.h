/* The C ABI between the Rust bridge and the C++ engine.
 *
 * A token stream crosses as a flat array of records in pre-order (a group's
 * record comes first and says how many records its contents take) plus one
 * blob holding every text. Both directions use the same records. Nothing is
 * ever re-parsed from source text, so every token keeps its span number.
 *
 * Symbols carry a version in their prefix; only these two are exported. */
#ifndef GLOSSMARK_ENGINE_H_
#define GLOSSMARK_ENGINE_H_

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  GLOSSMARK_TOKEN_IDENT = 0,
  GLOSSMARK_TOKEN_PUNCT = 1,
  GLOSSMARK_TOKEN_LITERAL = 2,
  GLOSSMARK_TOKEN_GROUP = 3
};

/* `detail` by kind: identifier 1 = raw (`r#x`), 0 = plain; punctuation
 * 1 = joint, 0 = alone; group 0 = (), 1 = {}, 2 = [], 3 = invisible. */
typedef struct glossmark_token {
  uint8_t kind;
  uint8_t detail;
  uint16_t reserved; /* zero */
  uint32_t span;     /* 0 call site, 1 mixed site, 2.. input token k-2 */
  uint32_t text_offset;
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

/* Expands one `#[derive(Display)]` input. Never throws, never aborts the
 * process: every failure comes back as compile-error tokens or an abort. */
__attribute__((visibility("default"))) glossmark_result glossmark_v1_derive(
    const glossmark_token* tokens, size_t token_count, const char* text,
    size_t text_len);

__attribute__((visibility("default"))) void glossmark_v1_free(
    glossmark_result* result);

#ifdef __cplusplus
}
#endif

#endif /* GLOSSMARK_ENGINE_H_ */
