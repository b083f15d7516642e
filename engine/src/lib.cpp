// The C entry: decode the bridge's tokens, parse one definition, derive,
// turn a spanned error into compile-error tokens, encode the answer.
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "expand.h"
#include "glossmark/engine.h"
#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/wire.h"

namespace glossmark {
namespace {

using syntax::Result;
using syntax::TokenStream;

// Owns what a glossmark_result points into until the bridge frees it.
struct Answer {
  syntax::WireStream wire;
};

TokenStream expand_or_error(const TokenStream& input) {
  Result<syntax::DeriveInput> parsed = syntax::parse_derive_input(input);
  if (!parsed.ok()) return syntax::to_compile_error(parsed.error());
  Result<TokenStream> expanded = derive(parsed.value());
  if (!expanded.ok()) return syntax::to_compile_error(expanded.error());
  return std::move(expanded).value();
}

glossmark_result package(std::unique_ptr<Answer> answer, std::uint32_t status) {
  glossmark_result result{};
  result.status = status;
  result.tokens = answer->wire.tokens.data();
  result.token_count = answer->wire.tokens.size();
  result.text = answer->wire.text.data();
  result.text_len = answer->wire.text.size();
  result.owner = answer.release();
  return result;
}

glossmark_result tokens_result(const TokenStream& output) {
  auto answer = std::make_unique<Answer>();
  answer->wire = syntax::encode(output);
  return package(std::move(answer), GLOSSMARK_STATUS_TOKENS);
}

glossmark_result abort_result(std::string message) {
  auto answer = std::make_unique<Answer>();
  answer->wire.text = std::move(message);
  return package(std::move(answer), GLOSSMARK_STATUS_ABORT);
}

glossmark_result derive_error(const glossmark_token* tokens,
                              std::size_t token_count, const char* text,
                              std::size_t text_len) {
  Result<TokenStream> input =
      syntax::decode(tokens, token_count, text, text_len);
  if (!input.ok())
    return tokens_result(syntax::to_compile_error(input.error()));
  return tokens_result(expand_or_error(input.value()));
}

// A result that needs no allocation, for when even the abort message could
// not be allocated.
glossmark_result out_of_memory_result() {
  static constexpr char kMessage[] = "glossmark: out of memory";
  glossmark_result result{};
  result.status = GLOSSMARK_STATUS_ABORT;
  result.text = kMessage;
  result.text_len = sizeof(kMessage) - 1;
  return result;
}

}  // namespace
}  // namespace glossmark

extern "C" glossmark_result glossmark_v1_derive(const glossmark_token* tokens,
                                                size_t token_count,
                                                const char* text,
                                                size_t text_len) {
  using glossmark::abort_result;
  try {
    try {
      return glossmark::derive_error(tokens, token_count, text, text_len);
    } catch (const glossmark::syntax::Abort& abort) {
      return abort_result(abort.message());
    } catch (const std::bad_alloc&) {
      return glossmark::out_of_memory_result();
    } catch (const std::exception& e) {
      return abort_result(std::string("glossmark: internal error: ") +
                          e.what());
    } catch (...) {
      return abort_result("glossmark: internal error");
    }
  } catch (...) {
    return glossmark::out_of_memory_result();
  }
}

extern "C" void glossmark_v1_free(glossmark_result* result) {
  if (result == nullptr) return;
  delete static_cast<glossmark::Answer*>(result->owner);
  *result = glossmark_result{};
}
