#include "syntax/ast.h"

#include <utility>

namespace glossmark::syntax {

namespace {

// The identifier of a path of one plain segment: no leading `::`, no
// generic arguments. Identifiers compare by text, so `r#T` names `T`.
const TokenTree* single_plain_segment(const Path& path) {
  if (path.segments.size() != 1) return nullptr;
  const PathSegment& segment = path.segments.front();
  if (!segment.colons_before.empty() ||
      segment.arguments.kind != PathArguments::Kind::kNone) {
    return nullptr;
  }
  return &segment.ident;
}

}  // namespace

Type Type::from_ident(TokenTree ident) {
  Type type;
  type.kind = Kind::kPath;
  PathSegment segment;
  segment.ident = std::move(ident);
  type.path.segments.push_back(std::move(segment));
  return type;
}

// A type from a `$t:ty` fragment is looked through: `$t` holding `T`
// names the parameter `T` just as a written `T` does.
const TokenTree* Type::bare_ident() const {
  const Type* type = this;
  while (type->kind == Kind::kGroup && type->elems.size() == 1) {
    type = &type->elems.front();
  }
  if (type->kind != Kind::kPath || type->qself) return nullptr;
  return single_plain_segment(type->path);
}

bool Attribute::matches(std::string_view name) const {
  const TokenTree* ident = single_plain_segment(path);
  return ident != nullptr && ident->is_ident() && ident->text == name;
}

}  // namespace glossmark::syntax
