/*
 * Writes the Rust source of one struct, enum or union, with the input bytes choosing among the
 * forms, and counts parameters, predicates, variants and fields on the way. The helpers append to
 * one source string and read from one position, so the order of reads decides what a given input
 * produces. Reads past the end give 0, which selects short, non-recursive forms, so the walk ends
 * soon after the input does. Empty input gives `struct S { }`.
 */
#include "valid_definition.h"

#include <string_view>

namespace glossmark::fuzz {
namespace {

// At this depth type() and expression() write a leaf instead of recursing. Some types hold two
// others, so 5 levels already allow 32 leaves.
constexpr int kMaxDepth = 5;

class Writer {
 public:
  Writer(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}

  ValidDefinition definition() {
    attributes();
    out_.source +=
        pick({"", "pub ", "pub(crate) ", "pub(in self::m) ", "pub(super) "});
    switch (next() % 3) {
      case 0:
        structure();
        break;
      case 1:
        enumeration();
        break;
      default:
        out_.source += "union ";
        name();
        generics();
        where_clause();
        // Passing false also skips the byte that would decide on a default value.
        named_fields(false);
        break;
    }
    return std::move(out_);
  }

 private:
  std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Uses one byte per call. The list must not be empty; its first entry is what exhausted input
  // selects, and adding an entry changes the modulus and so what saved inputs produce.
  std::string_view pick(std::initializer_list<std::string_view> choices) {
    return choices.begin()[next() % choices.size()];
  }
  void put(std::string_view text) { out_.source += text; }

  void attributes() {
    for (int n = next() % 3; n > 0; --n) {
      // The line comment needs its newline, or the text after it would become part of the comment.
      put(pick({"/// a message {0}\n", "#[doc = \"x\"] ", "#[derive(Debug)] ",
                "#[cfg_attr(all(), allow(dead_code))] ", "#[a::b = 1 + 2] ",
                "/** block */ ", "#[repr(C)] "}));
    }
  }

  void name() {
    put(pick({"S", "Error", "r#Type", "Zo\xc3\xab", "_Private"}));
    put(" ");
  }

  void generics() {
    int lifetimes = next() % 3;
    int others = next() % 3;
    // The extra byte is read only when there are no parameters, and chooses between no list and an
    // empty `<>`.
    if (lifetimes + others == 0 && next() % 2 == 0) return;
    put("<");
    // Lifetimes come first, as Rust requires. Each one is followed by a comma even when nothing
    // comes after it, which is valid: a single lifetime gives `<'l0, >`.
    for (int k = 0; k < lifetimes; ++k) {
      put("'l");
      put(std::to_string(k));
      if (next() % 2) put(": 'static");
      put(", ");
      ++out_.generic_params;
    }
    for (int k = 0; k < others; ++k) {
      if (next() % 3 == 0) {
        put("const N" + std::to_string(k) + ": usize");
        put(pick({"", " = 3", " = { 1 + 2 }"}));
      } else {
        put("T" + std::to_string(k));
        put(pick({"", ": Clone", ": ?Sized + 'static",
                  ": for<'x> Fn(&'x u8) -> u8 + Send",
                  ": Iterator<Item = u8>"}));
        if (next() % 3 == 0) {
          put(" = ");
          type(0);
        }
      }
      ++out_.generic_params;
      // The comma is required between parameters and optional after the last, and a byte is read
      // only for the last. The predicate, variant and field loops use the same test.
      if (k + 1 < others || next() % 2) put(", ");
    }
    put("> ");
  }

  void where_clause() {
    int predicates = next() % 4;
    if (predicates == 0) return;
    put("where ");
    for (int k = 0; k < predicates; ++k) {
      switch (next() % 4) {
        case 0:
          type(0);
          put(": ::core::fmt::Display + Clone");
          break;
        case 1:
          put("for<'x> &'x u8: Debug");
          break;
        case 2:
          put("'static: 'static");
          break;
        default:
          put("<u8 as Tr>::Out: Copy +");
          break;
      }
      ++out_.where_predicates;
      if (k + 1 < predicates || next() % 2) put(", ");
    }
    put(" ");
  }

  void structure() {
    put("struct ");
    name();
    generics();
    // The where clause stands before a braced body but after a tuple body, and the tuple and unit
    // forms end in a semicolon.
    switch (next() % 3) {
      case 0:
        where_clause();
        named_fields(true);
        break;
      case 1:
        tuple_fields();
        where_clause();
        put(";");
        break;
      default:
        where_clause();
        put(";");
        break;
    }
  }

  void enumeration() {
    put("enum ");
    name();
    generics();
    where_clause();
    put("{ ");
    // Fields of all variants add to one out_.fields total: two variants with 2 fields and 1 field
    // give 3.
    int variants = next() % 5;
    for (int k = 0; k < variants; ++k) {
      attributes();
      put("V" + std::to_string(k) + " ");
      switch (next() % 3) {
        case 0:
          named_fields(true);
          break;
        case 1:
          tuple_fields();
          break;
        default:
          break;
      }
      if (next() % 2) {
        put(" = ");
        expression(0);
      }
      ++out_.variants;
      if (k + 1 < variants || next() % 2) put(", ");
    }
    put("}");
  }

  void named_fields(bool defaults) {
    put("{ ");
    int fields = next() % 4;
    for (int k = 0; k < fields; ++k) {
      attributes();
      put(pick({"", "pub ", "pub(crate) "}));
      put(pick({"f", "r#type", "\xc3\xa9t\xc3\xa9", "_x"}));
      // The index keeps the names within one list distinct, and turns `r#type` into `r#type0`.
      put(std::to_string(k) + ": ");
      type(0);
      if (defaults && next() % 4 == 0) {
        put(" = ");
        expression(0);
      }
      ++out_.fields;
      if (k + 1 < fields || next() % 2) put(", ");
    }
    put("}");
  }

  void tuple_fields() {
    put("(");
    int fields = next() % 4;
    for (int k = 0; k < fields; ++k) {
      attributes();
      put(pick({"", "pub "}));
      type(0);
      ++out_.fields;
      if (k + 1 < fields || next() % 2) put(", ");
    }
    put(")");
  }

  // Case 0 has to stay free of recursion, because exhausted input selects it.
  void type(int depth) {
    if (depth >= kMaxDepth) {
      put(pick({"u8", "String", "T", "Self"}));
      return;
    }
    switch (next() % 11) {
      case 0:
        put(pick({"u8", "::std::string::String", "T", "Self", "r#dyn"}));
        break;
      case 1:
        put("a::b::C<");
        type(depth + 1);
        put(", ");
        type(depth + 1);
        put(">");
        break;
      case 2:
        put(pick({"&'a mut ", "&", "*const ", "&'static "}));
        type(depth + 1);
        break;
      case 3:
        put("[");
        type(depth + 1);
        put("; ");
        expression(depth + 1);
        put("]");
        break;
      case 4:
        put("(");
        type(depth + 1);
        put(pick({",)", ", u8)", ")"}));
        break;
      case 5:
        put("fn(");
        type(depth + 1);
        put(") -> ");
        type(depth + 1);
        break;
      case 6:
        put("<");
        type(depth + 1);
        put(" as Tr<");
        type(depth + 1);
        put(">>::Out");
        break;
      case 7:
        put("Box<dyn Fn(");
        type(depth + 1);
        put(") -> u8 + Send + 'static>");
        break;
      case 8: {
        // Type-level lists nest far deeper than any other type.
        int levels = next();
        // The count is a whole byte, up to 255, and does not depend on depth, so kMaxDepth does
        // not limit this nesting. The second loop closes as many brackets as the first opened.
        for (int k = 0; k < levels; ++k) put("HCons<u8, ");
        put("HNil");
        for (int k = 0; k < levels; ++k) put(">");
        break;
      }
      case 9:
        put("Option<Vec<");
        type(depth + 1);
        put(">>");
        break;
      default:
        put("impl_trait::Alias<'a, N, { 1 + 2 }>");
        break;
    }
  }

  // An array length continues at its type's depth, so one limit covers both, while discriminants
  // and field defaults start again at 0.
  void expression(int depth) {
    if (depth >= kMaxDepth) {
      put("1");
      return;
    }
    switch (next() % 11) {
      case 0:
        put(pick({"1", "0x1F_u8", "-1", "!0", "b'a' as isize"}));
        break;
      case 1:
        put("<Pair<u8, u16> as Tr>::C");
        break;
      case 2:
        // Comparisons, not generic arguments: `a < b, c > d`.
        put(pick({"a < b", "a > b", "a << 2", "x >= y", "a < b && c > d"}));
        break;
      case 3:
        put("{ let a = 1; a + 2 }");
        break;
      case 4:
        put("f::<u8, u16>(1, 2)");
        break;
      case 5:
        put("(1, 2).0");
        break;
      case 6:
        put("[1, 2][0] + ");
        expression(depth + 1);
        break;
      case 7:
        put("if c { 1 } else { 2 }");
        break;
      case 8: {
        // Deep, within what the tools' lexer nests (256 groups).
        int levels = next() % 240;
        // The modulo allows at most 239 levels, which leaves room for the braces and brackets
        // already open around the expression.
        for (int k = 0; k < levels; ++k) put("(");
        put("1");
        for (int k = 0; k < levels; ++k) put(")");
        break;
      }
      case 9:
        put("|x: u8| -> u8 { x }");
        break;
      default:
        put("Self::A as isize");
        break;
    }
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  ValidDefinition out_;
};

}  // namespace

ValidDefinition write_valid_definition(const std::uint8_t* data,
                                       std::size_t size) {
  return Writer(data, size).definition();
}

}  // namespace glossmark::fuzz
