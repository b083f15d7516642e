#include "syntax/ast.h"

#include <utility>

// The special members that ast.h declares for every node: the implicit ones,
// except that copy assignment goes through a copy and a move, which compiles
// to much less than assigning member by member.
#define GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Node)                   \
  Node::Node() = default;                                                \
  Node::Node(const Node&) = default;                                     \
  Node::Node(Node&&) noexcept = default;                                 \
  Node& Node::operator=(const Node& from) { return *this = Node(from); } \
  Node& Node::operator=(Node&&) noexcept = default;                      \
  Node::~Node() = default

namespace glossmark::syntax {

GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Lifetime);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(BoundLifetimes);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(PathArguments);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(PathSegment);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Path);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(QSelf);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(BareFnArg);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Type);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(TraitBound);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(TypeParamBound);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(GenericArgument);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Attribute);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Visibility);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(LifetimeParam);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(TypeParam);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(ConstParam);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(GenericParam);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(LifetimePredicate);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(TypePredicate);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(WherePredicate);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(WhereClause);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Generics);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Field);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Fields);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(Variant);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(DataStruct);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(DataEnum);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(DataUnion);
GLOSSMARK_SYNTAX_DEFAULT_SPECIAL_MEMBERS(DeriveInput);

GenericParam::GenericParam(LifetimeParam lifetime_param)
    : param(std::move(lifetime_param)) {}
GenericParam::GenericParam(TypeParam type_param)
    : param(std::move(type_param)) {}
GenericParam::GenericParam(ConstParam const_param)
    : param(std::move(const_param)) {}

WherePredicate::WherePredicate(LifetimePredicate lifetime_predicate)
    : predicate(std::move(lifetime_predicate)) {}
WherePredicate::WherePredicate(TypePredicate type_predicate)
    : predicate(std::move(type_predicate)) {}

template struct Punctuated<Lifetime>;
template struct Punctuated<GenericParam>;
template struct Punctuated<GenericArgument>;
template struct Punctuated<Type>;
template struct Punctuated<BareFnArg>;
template struct Punctuated<TypeParamBound>;
template struct Punctuated<WherePredicate>;
template struct Punctuated<Field>;
template struct Punctuated<Variant>;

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
