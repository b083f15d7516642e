// Running one derive site through the engine's C entry, exactly as the
// compiler's bridge does, and reading its answer back.
#ifndef GLOSSMARK_TOOLS_EXPANSION_H_
#define GLOSSMARK_TOOLS_EXPANSION_H_

#include <string>
#include <vector>

#include "derive_sites.h"
#include "tree/token.h"

namespace glossmark::tool {

// A message and the span where the compiler would show it: the start of a
// spanned error, or the derive's call site for an abort and for errors at
// the call-site or mixed-site location.
struct Diagnostic {
  tree::SpanId span = tree::kCallSite;
  std::string message;
};

// The generated code, or the diagnostics that replace it.
struct Expansion {
  tree::TokenStream code;  // empty when there are diagnostics
  std::vector<Diagnostic> diagnostics;
};

Expansion expand_site(const DeriveSite& site);

}  // namespace glossmark::tool

#endif  // GLOSSMARK_TOOLS_EXPANSION_H_
