// The C entry: check the bridge's records, parse one definition, derive,
// turn a spanned error into compile-error tokens, hand the answer over.
#include <new>

#include "expand.h"
#include "glossmark/engine.h"
#include "syntax/error.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

// The bridge reads a record's fields at these offsets; it checks the same.
static_assert(offsetof(glossmark_token, kind) == 0 &&
                  offsetof(glossmark_token, detail) == 1 &&
                  offsetof(glossmark_token, reserved) == 2 &&
                  offsetof(glossmark_token, span) == 4 &&
                  offsetof(glossmark_token, text_offset) == 8 &&
                  offsetof(glossmark_token, text_len) == 12 &&
                  offsetof(glossmark_token, group_len) == 16,
              "the bridge expects a record's fields at these offsets");

// The bridge expects each field of the result one word (a pointer's size,
// which size_t shares) after the one before; it checks the same.
static_assert(offsetof(glossmark_result, status) == 0 &&
                  offsetof(glossmark_result, tokens) == sizeof(void*) &&
                  offsetof(glossmark_result, token_count) ==
                      2 * sizeof(void*) &&
                  offsetof(glossmark_result, text) == 3 * sizeof(void*) &&
                  offsetof(glossmark_result, text_len) == 4 * sizeof(void*) &&
                  offsetof(glossmark_result, owner) == 5 * sizeof(void*) &&
                  sizeof(glossmark_result) == 6 * sizeof(void*),
              "the bridge expects a word per field of the result");

namespace glossmark {
namespace {

using syntax::TokenBuffer;
using syntax::TokenStream;

// Owns what a glossmark_result points into until the bridge frees it.
struct Answer {
  TokenStream tokens;
  syntax::Text message;
};

// The whole expansion of one input: a spanned error becomes compile-error
// tokens.
TokenStream derive_error(const TokenBuffer& input) {
  syntax::validate_token_buffer(input);
  TokenStream out;
  syntax::Result<syntax::DeriveInput> parsed =
      syntax::parse_derive_input(input);
  if (!parsed.ok()) {
    syntax::emit_compile_error(parsed.error(), out);
    return out;
  }
  syntax::Status expanded = derive(parsed.value(), out);
  if (!expanded.ok()) {
    // Nothing was appended: the error is the whole output.
    syntax::emit_compile_error(expanded.error(), out);
  }
  return out;
}

// A result with `status` and `text`, and nothing that it owns.
glossmark_result result_of(uint32_t status, syntax::Str text) {
  glossmark_result result{};
  result.status = status;
  result.text = text.data;
  result.text_len = text.size;
  return result;
}

glossmark_result tokens_result(TokenStream output) {
  auto* answer = new Answer{syntax::moved(output), syntax::Text()};
  glossmark_result result =
      result_of(GLOSSMARK_STATUS_TOKENS, answer->tokens.text());
  result.tokens = answer->tokens.records();
  result.token_count = answer->tokens.size();
  result.owner = answer;
  return result;
}

glossmark_result abort_result(syntax::Text message) {
  auto* answer = new Answer{TokenStream(), syntax::moved(message)};
  glossmark_result result =
      result_of(GLOSSMARK_STATUS_ABORT, answer->message.view());
  result.owner = answer;
  return result;
}

// A result that needs no allocation, for when even the abort message could
// not be allocated.
glossmark_result static_abort_result(syntax::Str message) {
  return result_of(GLOSSMARK_STATUS_ABORT, message);
}

constexpr syntax::Str kOutOfMemory = "glossmark: out of memory";

}  // namespace
}  // namespace glossmark

extern "C" glossmark_result glossmark_v1_derive(const glossmark_token* tokens,
                                                size_t token_count,
                                                const char* text,
                                                size_t text_len) noexcept {
  using glossmark::abort_result;
  try {
    try {
      // Span numbers and text offsets are 32-bit, below the span flag.
      if (token_count >= GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE ||
          text_len > UINT32_MAX) {
        return abort_result(glossmark::syntax::Text(
            glossmark::syntax::Str("glossmark: derive input too large")));
      }
      glossmark::syntax::TokenBuffer input;
      input.records = tokens;
      input.size = static_cast<uint32_t>(token_count);
      input.text = text;
      input.text_size = static_cast<uint32_t>(text_len);
      return glossmark::tokens_result(glossmark::derive_error(input));
    } catch (glossmark::syntax::DeriveAbort& failure) {
      return abort_result(glossmark::syntax::moved(failure.message));
    } catch (const glossmark::syntax::OutOfMemory&) {
      return glossmark::static_abort_result(glossmark::kOutOfMemory);
    } catch (const std::bad_alloc&) {
      return glossmark::static_abort_result(glossmark::kOutOfMemory);
    } catch (...) {
      return abort_result(glossmark::syntax::Text(
          glossmark::syntax::Str("glossmark: internal error")));
    }
  } catch (...) {
    return glossmark::static_abort_result(glossmark::kOutOfMemory);
  }
}

extern "C" void glossmark_v1_free(glossmark_result* result) noexcept {
  if (result == nullptr) return;
  delete static_cast<glossmark::Answer*>(result->owner);
  *result = glossmark_result{};
}
