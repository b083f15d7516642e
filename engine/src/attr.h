// Reading a definition's message attributes into message records, and
// emitting the formatter calls for a record.
#ifndef GLOSSMARK_ATTR_H_
#define GLOSSMARK_ATTR_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/ast.h"
#include "syntax/error.h"
#include "syntax/token.h"

namespace glossmark {

// A message to write: the format-string literal (its written form and span)
// and the extra format arguments placed right after it, a run of `, ident`
// pairs (empty when there are none). Owned by whoever emits it.
struct Display {
  syntax::TokenTree fmt;
  syntax::TokenStream args;

  // Rewrites `{name}` / `{0}` shorthand into anonymous placeholders plus
  // arguments, or leaves the record untouched when the text cannot be read
  // (fmt.cpp).
  void expand_shorthand();

  // Appends `write!(formatter, <fmt> <args>)`.
  void emit_tokens(syntax::TokenStream& out) const;
};

// One enum variant's messages: the enum's own message when the enum asks
// for it, and the variant's.
struct VariantDisplay {
  std::optional<Display> prefix;
  Display variant;

  // Appends `write!(formatter, E)?; write!(formatter, ": ")?;
  // write!(formatter, V)`, or only the last call without a prefix.
  void emit_tokens(syntax::TokenStream& out) const;
};

// The two marker settings of one definition.
struct AttrsHelper {
  bool ignore_extra_doc_attributes = false;
  bool prefix_enum_doc_attributes = false;

  // Scans a definition's outer attributes for the markers (`new` in Rust).
  static AttrsHelper new_(const std::vector<syntax::Attribute>& attrs);

  // The message of a definition or variant: the first `glossmark(...)`
  // override, else the first doc attribute, cleaned; shorthand expanded.
  // No message when neither is present. Malformed attributes abort.
  syntax::Result<std::optional<Display>> display(
      const std::vector<syntax::Attribute>& attrs) const;

  // A variant's message, behind the enum's when the prefix marker is on.
  syntax::Result<std::optional<VariantDisplay>> display_with_input(
      const std::vector<syntax::Attribute>& enum_attrs,
      const std::vector<syntax::Attribute>& variant_attrs) const;
};

// Cleans the text of a doc attribute: per line, trims Unicode white space,
// drops one leading run of `*`, trims again; joins lines with "\n" and trims
// the whole.
std::string clean_doc_text(std::string_view text);

}  // namespace glossmark

#endif  // GLOSSMARK_ATTR_H_
