#include "result_check.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finding.h"
#include "tree/lexer.h"
#include "tree/token.h"
#include "tree/utf8.h"

namespace glossmark::fuzz {
namespace {

std::uint32_t location(std::uint32_t span) {
  // A span may be marked to resolve at the call site; its location is
  // still the input span's.
  return span & ~GLOSSMARK_SPAN_RESOLVED_AT_CALL_SITE;
}

// An identifier's text must lex back to that one identifier (raw ones
// after `r#`); keywords and `_` are identifiers too.
bool is_identifier_text(std::string_view text, bool raw) {
  std::string written = raw ? "r#" + std::string(text) : std::string(text);
  tree::Result<tree::TokenStream> tokens = tree::lex(written);
  return tokens.ok() && tokens.value().size() == 1 &&
         tokens.value()[0].is_ident() && tokens.value()[0].raw == raw &&
         tokens.value()[0].text == text;
}

// A record's fields as the bridge makes them: known details, a zero
// reserved field, and a text that is what its kind says (for groups, no
// text). Inputs made of such records must give answers made of them.
bool is_bridge_record(const glossmark_token& record, std::string_view blob) {
  if (record.reserved != 0) return false;
  if (record.kind == GLOSSMARK_TOKEN_GROUP) {
    return record.detail <= GLOSSMARK_DELIMITER_NONE;
  }
  if (record.text_offset > blob.size() ||
      record.text_len > blob.size() - record.text_offset) {
    return false;
  }
  std::string_view text = blob.substr(record.text_offset, record.text_len);
  switch (record.kind) {
    case GLOSSMARK_TOKEN_IDENT:
      return record.detail <= GLOSSMARK_DETAIL_RAW &&
             is_identifier_text(text, record.detail == GLOSSMARK_DETAIL_RAW);
    case GLOSSMARK_TOKEN_PUNCT:
      return record.detail <= GLOSSMARK_SPACING_JOINT && text.size() == 1 &&
             std::string_view("=<>!~+-*/%^&|@.,;:#$?'").find(text[0]) !=
                 std::string_view::npos;
    case GLOSSMARK_TOKEN_LITERAL: {
      tree::Result<tree::TokenTree> relexed =
          tree::lex_literal(text, tree::kCallSite);
      return record.detail == 0 && relexed.ok() && relexed.value().text == text;
    }
    default:
      return false;
  }
}

std::string_view blob_of(const char* text, std::size_t text_len) {
  return std::string_view(text == nullptr ? "" : text,
                          text == nullptr ? 0 : text_len);
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = tree::decode_utf8(text, i).length;
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// Whether the text of every record that has one is UTF-8 on its own (a
// record whose text is outside the blob makes the engine abort).
bool texts_are_utf8(const glossmark_token* input, std::size_t count,
                    const char* text, std::size_t text_len) {
  std::string_view blob = blob_of(text, text_len);
  for (std::size_t i = 0; i < count; ++i) {
    const glossmark_token& record = input[i];
    if (record.kind == GLOSSMARK_TOKEN_GROUP ||
        record.text_offset > blob.size() ||
        record.text_len > blob.size() - record.text_offset) {
      continue;
    }
    if (!is_utf8(blob.substr(record.text_offset, record.text_len))) {
      return false;
    }
  }
  return true;
}

// What the input was, as far as the checks of the answer care.
struct InputFacts {
  std::vector<std::uint32_t> spans;  // locations, sorted
  bool bridge_records = true;        // every record is one the bridge makes
};

InputFacts facts_of(const glossmark_token* input, std::size_t count,
                    const char* text, std::size_t text_len) {
  InputFacts facts;
  std::string_view blob = blob_of(text, text_len);
  for (std::size_t i = 0; i < count; ++i) {
    facts.spans.push_back(location(input[i].span));
    facts.bridge_records =
        facts.bridge_records && is_bridge_record(input[i], blob);
  }
  std::sort(facts.spans.begin(), facts.spans.end());
  return facts;
}

void check_records(const glossmark_result& result, const InputFacts& input) {
  check_property(result.token_count == 0 || result.tokens != nullptr,
                 "tokens without records");
  std::string_view text = blob_of(result.text, result.text_len);
  check_property(result.text_len == text.size(), "text without a blob");
  // Ends of the groups around the current record, innermost last.
  std::vector<std::size_t> open_ends;
  for (std::size_t i = 0; i < result.token_count; ++i) {
    while (!open_ends.empty() && open_ends.back() == i) open_ends.pop_back();
    const glossmark_token& record = result.tokens[i];
    std::uint32_t at = location(record.span);
    bool known = at == GLOSSMARK_SPAN_CALL_SITE ||
                 at == GLOSSMARK_SPAN_MIXED_SITE ||
                 std::binary_search(input.spans.begin(), input.spans.end(), at);
    check_property(known, "output token at a span the input does not have");
    if (record.kind == GLOSSMARK_TOKEN_GROUP) {
      check_property(record.detail <= GLOSSMARK_DELIMITER_NONE,
                     "group with an unknown delimiter");
      std::size_t parent_end =
          open_ends.empty() ? result.token_count : open_ends.back();
      check_property(record.group_len <= parent_end - (i + 1),
                     "group that overruns its parent");
      open_ends.push_back(i + 1 + record.group_len);
    } else {
      check_property(record.kind <= GLOSSMARK_TOKEN_LITERAL,
                     "output token of an unknown kind");
      check_property(record.text_offset <= text.size() &&
                         record.text_len <= text.size() - record.text_offset,
                     "token text outside the blob");
    }
    // Copied records keep their fields, so what the bridge never sends
    // may come back as it came in.
    if (input.bridge_records) {
      check_property(is_bridge_record(record, text),
                     "output record that the bridge could not make");
    }
  }
}

}  // namespace

void check_and_free_result(glossmark_result& result,
                           const glossmark_token* input, std::size_t count,
                           const char* text, std::size_t text_len) {
  // The bridge sends every token's text as UTF-8 and refuses an answer whose
  // text is not.
  if (texts_are_utf8(input, count, text, text_len)) {
    check_property(is_utf8(blob_of(result.text, result.text_len)),
                   "answer text that is not UTF-8, from UTF-8 input");
  }
  if (result.status == GLOSSMARK_STATUS_ABORT) {
    check_property(result.token_count == 0, "abort with tokens");
    check_property(result.text != nullptr && result.text_len > 0,
                   "abort without a message");
  } else {
    check_property(result.status == GLOSSMARK_STATUS_TOKENS,
                   "unknown result status");
    check_records(result, facts_of(input, count, text, text_len));
  }
  glossmark_v1_free(&result);
  check_property(result.owner == nullptr && result.tokens == nullptr &&
                     result.text == nullptr,
                 "result not cleared by glossmark_v1_free");
}

}  // namespace glossmark::fuzz
