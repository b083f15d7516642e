#include "derive_sites.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glossmark::tool {
namespace {

using tree::Delimiter;
using tree::Spacing;
using tree::TokenStream;
using tree::TokenTree;

// An outer attribute `#[...]` at tokens[begin, begin + 2).
struct OuterAttribute {
  std::size_t begin = 0;
  const TokenTree* bracket = nullptr;
};

bool is_bracket_at(const TokenStream& tokens, std::size_t i) {
  return i < tokens.size() && tokens[i].is_group(Delimiter::kBracket);
}

bool is_inner_attribute_at(const TokenStream& tokens, std::size_t i) {
  return tokens[i].is_punct('#') && i + 1 < tokens.size() &&
         tokens[i + 1].is_punct('!') && is_bracket_at(tokens, i + 2);
}

bool is_outer_attribute_at(const TokenStream& tokens, std::size_t i) {
  return tokens[i].is_punct('#') && is_bracket_at(tokens, i + 1);
}

bool is_any_ident(const TokenTree& token,
                  std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    if (token.is_ident(word)) return true;
  }
  return false;
}

// Skips the modifiers in front of an item's keyword: a visibility and the
// qualifiers of functions and blocks.
std::size_t skip_item_prefix(const TokenStream& tokens, std::size_t i) {
  while (i < tokens.size()) {
    const TokenTree& token = tokens[i];
    if (token.is_ident("pub")) {
      ++i;
      if (i < tokens.size() && tokens[i].is_group(Delimiter::kParenthesis)) ++i;
    } else if (is_any_ident(token, {"unsafe", "async", "default"})) {
      ++i;
    } else if (token.is_ident("extern") && i + 1 < tokens.size() &&
               tokens[i + 1].is_literal()) {
      i += 2;
    } else {
      return i;
    }
  }
  return i;
}

// Items whose body may hold brace groups before the `;` that ends them
// (`use a::{b, c};`, `const X: S = S { a: 1 };`).
bool ends_only_at_semicolon(const TokenStream& tokens, std::size_t keyword) {
  if (keyword >= tokens.size()) return false;
  const TokenTree& token = tokens[keyword];
  if (is_any_ident(token, {"use", "static", "type", "let"})) return true;
  if (token.is_ident("extern")) {
    return keyword + 1 < tokens.size() && tokens[keyword + 1].is_ident("crate");
  }
  if (token.is_ident("const")) {
    // `const fn` and `const unsafe fn` end at their body.
    return keyword + 1 < tokens.size() &&
           !is_any_ident(tokens[keyword + 1],
                         {"fn", "unsafe", "async", "extern"}) &&
           !tokens[keyword + 1].is_group(Delimiter::kBrace);
  }
  return false;
}

// One past the last token of the item whose tokens start at `begin` (after
// its attributes) and whose keyword is at `keyword`: the first `;` at the
// item's own level, or the first brace group outside angle brackets.
std::size_t item_end(const TokenStream& tokens, std::size_t begin,
                     std::size_t keyword) {
  bool semicolon_only = ends_only_at_semicolon(tokens, keyword);
  int angle_depth = 0;
  for (std::size_t i = begin; i < tokens.size(); ++i) {
    const TokenTree& token = tokens[i];
    if (token.is_punct(';')) return i + 1;
    if (token.is_punct('<')) {
      ++angle_depth;
    } else if (token.is_punct('>') && angle_depth > 0) {
      // The `>` of `->` closes nothing.
      bool arrow = i > 0 && tokens[i - 1].is_punct('-') &&
                   tokens[i - 1].spacing == Spacing::kJoint;
      if (!arrow) --angle_depth;
    } else if (!semicolon_only && angle_depth == 0 &&
               token.is_group(Delimiter::kBrace)) {
      return i + 1;
    }
  }
  return tokens.size();
}

// The paths of a derive list, split at the commas of its top level.
std::vector<TokenStream> derive_paths(const TokenTree& list) {
  std::vector<TokenStream> paths(1);
  for (const TokenTree& token : list.children) {
    if (token.is_punct(',')) {
      paths.emplace_back();
    } else {
      paths.back().push_back(token);
    }
  }
  if (paths.back().empty()) paths.pop_back();
  return paths;
}

// `Display`, `glossmark::Display`, `::glossmark::Display`: a path whose
// last segment is `Display`.
bool names_display(const TokenStream& path) {
  return !path.empty() && path.back().is_ident("Display");
}

// The spans of the `Display` paths of `#[derive(...)]`; none for any other
// attribute.
std::vector<tree::SpanId> display_derives_in(const TokenTree& bracket) {
  const TokenStream& inside = bracket.children;
  if (inside.size() != 2 || !inside[0].is_ident("derive") ||
      !inside[1].is_group(Delimiter::kParenthesis)) {
    return {};
  }
  std::vector<tree::SpanId> spans;
  for (const TokenStream& path : derive_paths(inside[1])) {
    if (names_display(path)) spans.push_back(path.front().span);
  }
  return spans;
}

// The item's tokens without the attribute at tokens[skip, skip + 2).
TokenStream item_without(const TokenStream& tokens, std::size_t begin,
                         std::size_t end, std::size_t skip) {
  TokenStream item;
  for (std::size_t i = begin; i < end; ++i) {
    if (i == skip || i == skip + 1) continue;
    item.push_back(tokens[i]);
  }
  return item;
}

class SiteFinder {
 public:
  std::vector<DeriveSite> take() { return std::move(sites_); }

  void scan_items(const TokenStream& tokens) {
    std::size_t i = 0;
    while (i < tokens.size()) {
      if (is_inner_attribute_at(tokens, i)) {
        i += 3;
        continue;
      }
      std::size_t begin = i;
      std::vector<OuterAttribute> attributes;
      while (i < tokens.size() && is_outer_attribute_at(tokens, i)) {
        attributes.push_back(OuterAttribute{i, &tokens[i + 1]});
        i += 2;
      }
      std::size_t keyword = skip_item_prefix(tokens, i);
      std::size_t end = std::max(item_end(tokens, i, keyword), i + 1);
      end = std::min(end, tokens.size());
      if (keyword < tokens.size()) {
        visit_item(tokens, begin, keyword, end, attributes);
      }
      i = end;
    }
  }

 private:
  void visit_item(const TokenStream& tokens, std::size_t begin,
                  std::size_t keyword, std::size_t end,
                  const std::vector<OuterAttribute>& attributes) {
    const TokenTree& word = tokens[keyword];
    if (word.is_ident("mod") && end > begin &&
        tokens[end - 1].is_group(Delimiter::kBrace)) {
      scan_items(tokens[end - 1].children);
      return;
    }
    if (!is_any_ident(word, {"struct", "enum", "union"})) return;
    std::string name = "<unnamed>";
    if (keyword + 1 < end && tokens[keyword + 1].is_ident()) {
      const TokenTree& ident = tokens[keyword + 1];
      name = (ident.raw ? "r#" : "") + ident.text;
    }
    for (const OuterAttribute& attribute : attributes) {
      for (tree::SpanId span : display_derives_in(*attribute.bracket)) {
        sites_.push_back(DeriveSite{
            name, item_without(tokens, begin, end, attribute.begin), span});
      }
    }
  }

  std::vector<DeriveSite> sites_;
};

}  // namespace

std::vector<DeriveSite> find_display_derives(const TokenStream& file) {
  SiteFinder finder;
  finder.scan_items(file);
  return finder.take();
}

}  // namespace glossmark::tool
