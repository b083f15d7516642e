// Finding the items of a source file that derive `Display`, and cutting
// each one out the way the compiler hands it to the derive.
#ifndef GLOSSMARK_TOOLS_DERIVE_SITES_H_
#define GLOSSMARK_TOOLS_DERIVE_SITES_H_

#include <string>
#include <vector>

#include "tree/token.h"

namespace glossmark::tool {

// One `Display` in one `#[derive(...)]` list of a struct, enum or union.
// `input` is the item's tokens without that derive attribute (every other
// attribute stays, as the compiler leaves them), each token with its span
// from the file. `call_site` is the span of the first token of the
// `Display` path, where the compiler reports the derive's own failures.
struct DeriveSite {
  std::string name;
  tree::TokenStream input;
  tree::SpanId call_site = tree::kCallSite;
};

// Every derive site among the items of `file`, in source order: items at
// the top level and inside inline `mod name { ... }` blocks, at any depth.
// A derive list naming `Display` twice gives two sites.
std::vector<DeriveSite> find_display_derives(const tree::TokenStream& file);

}  // namespace glossmark::tool

#endif  // GLOSSMARK_TOOLS_DERIVE_SITES_H_
