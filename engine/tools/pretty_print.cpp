#include "pretty_print.h"

#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace glossmark::tool {
namespace {

using tree::Delimiter;
using tree::Spacing;
using tree::TokenKind;
using tree::TokenStream;
using tree::TokenTree;

constexpr std::size_t kIndentWidth = 4;

bool is_one_of(std::string_view word,
               std::initializer_list<std::string_view> words) {
  for (std::string_view candidate : words) {
    if (word == candidate) return true;
  }
  return false;
}

// Keywords that are followed by a space even before `(` or `::`.
bool is_spaced_keyword(const TokenTree& token) {
  return token.is_ident() && !token.raw &&
         is_one_of(
             token.text,
             {"as",     "async",  "box",   "const", "dyn",   "else",   "enum",
              "extern", "fn",     "for",   "if",    "impl",  "in",     "let",
              "loop",   "match",  "mod",   "move",  "mut",   "ref",    "return",
              "static", "struct", "trait", "type",  "union", "unsafe", "use",
              "where",  "while",  "yield"});
}

// Keywords that make a following brace group a block of statements or
// items.
bool opens_block(const TokenTree& token) {
  return token.is_ident() && !token.raw &&
         is_one_of(token.text, {"const", "else", "enum", "extern", "fn", "for",
                                "if", "impl", "loop", "match", "mod", "static",
                                "struct", "trait", "union", "unsafe", "while"});
}

bool is_joint_punct(const TokenTree& token, char ch) {
  return token.is_punct(ch) && token.spacing == Spacing::kJoint;
}

bool is_attribute_at(const TokenStream& tokens, std::size_t i) {
  if (!tokens[i].is_punct('#')) return false;
  std::size_t next = i + 1;
  if (next < tokens.size() && tokens[next].is_punct('!')) ++next;
  return next < tokens.size() && tokens[next].is_group(Delimiter::kBracket);
}

bool has_fat_arrow(const TokenStream& tokens) {
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    if (is_joint_punct(tokens[i], '=') && tokens[i + 1].is_punct('>')) {
      return true;
    }
  }
  return false;
}

// Whether a brace group's contents are statements or items, judged by what
// they hold at their own level.
bool holds_statements(const TokenStream& contents) {
  for (std::size_t i = 0; i < contents.size(); ++i) {
    const TokenTree& token = contents[i];
    if (token.is_punct(';') || is_attribute_at(contents, i)) return true;
    if (token.is_ident("let") || opens_block(token)) return true;
    if (token.is_group(Delimiter::kBrace) && holds_statements(token.children)) {
      return true;
    }
  }
  return has_fat_arrow(contents);
}

// Splices the contents of every invisible group into its parent.
void emit_flattened(const TokenStream& tokens, TokenStream& out) {
  for (const TokenTree& token : tokens) {
    if (token.is_group(Delimiter::kNone)) {
      emit_flattened(token.children, out);
    } else if (token.is_group()) {
      TokenTree group = TokenTree::group(token.delimiter, {}, token.span);
      emit_flattened(token.children, group.children);
      out.push_back(std::move(group));
    } else {
      out.push_back(token);
    }
  }
}

// What was written last on the current line, as far as spacing cares.
struct Last {
  enum class Kind { kStart, kIdent, kKeyword, kLiteral, kPunct, kGroup };
  Kind kind = Kind::kStart;
  bool joint = false;         // a joint punctuation mark: glue the next one
  bool path_sep = false;      // the second colon of `::`
  bool prefix = false;        // `&`, `*`, `-`, `!`, `?` before an operand
  bool bang = false;          // the `!` of a macro call or an inner attribute
  bool pound = false;         // `#`
  bool generic_open = false;  // `<` of generics
  bool generic_close = false;
  bool keyword_generics = false;  // the `>` of `impl<..>` or `for<..>`
  bool takes_generics = false;    // the keyword `impl` or `for`
  bool fn_keyword = false;        // `fn`, glued to the `(` of a fn pointer
  char punct = 0;

  bool is_operand_end() const {
    return kind == Kind::kIdent || kind == Kind::kLiteral ||
           kind == Kind::kGroup || generic_close;
  }
};

// The state of one token stream being printed: where its generics are.
struct StreamState {
  Last last;
  std::vector<bool> angles;  // open generics; true when opened after a keyword
};

class Printer {
 public:
  std::string finish() {
    end_line();
    return std::move(out_);
  }

  // A stream whose statements go one per line (`block`), or one that
  // stays on the current line apart from the blocks inside it.
  void print_stream(const TokenStream& tokens, bool block) {
    StreamState state;
    bool arms = block && has_fat_arrow(tokens);
    bool block_keyword = false;  // seen in the current statement
    bool in_where = false;       // predicates go one per line
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const TokenTree& token = tokens[i];
      if (block && line_start_ && is_attribute_at(tokens, i)) {
        i = print_attribute(tokens, i, state);
        end_line();
        state = StreamState{};
        continue;
      }
      // `'where` is a lifetime: its quote is joint to the word.
      bool lifetime_name = state.last.joint && state.last.punct == '\'';
      if (block && token.is_ident("where") && state.angles.empty() &&
          !lifetime_name) {
        end_line();
        write("where", false);
        end_line();
        ++depth_;
        in_where = true;
        state = StreamState{};
        continue;
      }
      if (in_where &&
          (token.is_group(Delimiter::kBrace) || token.is_punct(';'))) {
        end_line();
        --depth_;
        in_where = false;
        state = StreamState{};
      }
      if (token.is_group(Delimiter::kBrace)) {
        // A brace group inside generic arguments (`S<{ N }>`) is a const
        // argument, even after `impl`.
        bool statements = !token.children.empty() &&
                          ((block_keyword && state.angles.empty()) ||
                           holds_statements(token.children));
        print_brace_group(token, statements, state);
        if (statements && block && !continues_after_block(tokens, i + 1)) {
          end_line();
          state = StreamState{};
          block_keyword = false;
        }
        continue;
      }
      print_token(token, state);
      block_keyword = block_keyword || opens_block(token);
      bool ends_predicate =
          in_where && token.is_punct(',') && state.angles.empty();
      bool ends_statement =
          block && (token.is_punct(';') || (arms && token.is_punct(',')));
      if (ends_predicate || ends_statement) {
        end_line();
        state = StreamState{};
        block_keyword = block_keyword && !ends_statement;
      }
    }
    if (in_where) --depth_;
  }

 private:
  static bool continues_after_block(const TokenStream& tokens,
                                    std::size_t next) {
    if (next >= tokens.size()) return false;
    const TokenTree& token = tokens[next];
    return token.is_punct(';') || token.is_punct(',') || token.is_punct('.') ||
           token.is_punct('?') || token.is_ident("else");
  }

  // Prints `#[...]` or `#![...]` starting at `i`; returns the index of its
  // last token.
  std::size_t print_attribute(const TokenStream& tokens, std::size_t i,
                              StreamState& state) {
    print_token(tokens[i], state);
    if (tokens[i + 1].is_punct('!')) {
      ++i;
      print_token(tokens[i], state);
    }
    ++i;
    print_token(tokens[i], state);
    return i;
  }

  void print_brace_group(const TokenTree& group, bool statements,
                         StreamState& state) {
    write("{", space_before(state, group));
    if (group.children.empty()) {
      write("}", false);
    } else if (statements) {
      end_line();
      ++depth_;
      print_stream(group.children, true);
      --depth_;
      end_line();
      write("}", false);
    } else {
      write(" ", false);
      print_stream(group.children, false);
      write(" }", false);
    }
    state.last = Last{};
    state.last.kind = Last::Kind::kGroup;
  }

  void print_token(const TokenTree& token, StreamState& state) {
    bool space = space_before(state, token);
    Last last;
    switch (token.kind) {
      case TokenKind::kIdent:
        write(token.raw ? "r#" + token.text : token.text, space);
        last.kind = is_spaced_keyword(token) ? Last::Kind::kKeyword
                                             : Last::Kind::kIdent;
        last.takes_generics = token.is_ident("impl") || token.is_ident("for");
        last.fn_keyword = token.is_ident("fn");
        break;
      case TokenKind::kLiteral:
        write(token.text, space);
        last.kind = Last::Kind::kLiteral;
        break;
      case TokenKind::kPunct:
        write(token.text, space);
        last = punct_last(token, state);
        break;
      case TokenKind::kGroup:
        write(token.delimiter == Delimiter::kBracket ? "[" : "(", space);
        print_stream(token.children, false);
        write(token.delimiter == Delimiter::kBracket ? "]" : ")", false);
        last.kind = Last::Kind::kGroup;
        break;
    }
    state.last = last;
  }

  // What a punctuation mark leaves behind, updating the open generics.
  static Last punct_last(const TokenTree& token, StreamState& state) {
    const Last& before = state.last;
    Last last;
    last.kind = Last::Kind::kPunct;
    last.joint = token.spacing == Spacing::kJoint;
    char ch = token.text[0];
    last.punct = ch;
    bool arrow_head =
        before.joint && (before.punct == '-' || before.punct == '=');
    if (ch == ':' && before.joint && before.punct == ':' && !before.path_sep) {
      last.path_sep = true;
    } else if (ch == '<' && !before.is_operand_end()) {
      // Generics, or the start of a qualified path `<T as Trait>::Item`.
      last.generic_open = true;
      state.angles.push_back(before.takes_generics);
    } else if (ch == '<' && before.kind == Last::Kind::kIdent) {
      last.generic_open = true;
      state.angles.push_back(false);
    } else if (ch == '>' && !arrow_head && !state.angles.empty()) {
      last.generic_close = true;
      last.keyword_generics = state.angles.back();
      state.angles.pop_back();
    } else if (ch == '!' &&
               (before.kind == Last::Kind::kIdent || before.pound)) {
      last.bang = true;
    } else if (ch == '#') {
      last.pound = true;
    } else if (is_one_of(token.text, {"&", "*", "-", "!", "?"}) &&
               !before.is_operand_end()) {
      last.prefix = true;
    }
    return last;
  }

  // `Vec<`, `impl<`, `for<`, `::<` glue their `<`.
  static bool glues_generics(const Last& before) {
    return before.kind == Last::Kind::kIdent || before.takes_generics ||
           before.path_sep;
  }

  static bool space_before(const StreamState& state, const TokenTree& token) {
    const Last& last = state.last;
    if (last.kind == Last::Kind::kStart || last.joint) return false;
    if (would_change_tokens(last, token)) return true;
    if (last.path_sep || last.prefix || last.pound || last.generic_open ||
        last.punct == '.') {
      return false;
    }
    if (token.is_punct()) return space_before_punct(state, token);
    if (token.is_group(Delimiter::kParenthesis)) {
      return !(last.kind == Last::Kind::kIdent || last.bang ||
               last.fn_keyword ||
               (last.generic_close && !last.keyword_generics));
    }
    if (token.is_group(Delimiter::kBracket)) {
      return !(last.kind == Last::Kind::kIdent || last.bang);
    }
    return true;
  }

  // `1` `.` `0` glued would read as the float `1.0`.
  static bool would_change_tokens(const Last& last, const TokenTree& token) {
    return last.kind == Last::Kind::kLiteral && token.is_punct('.');
  }

  static bool space_before_punct(const StreamState& state,
                                 const TokenTree& token) {
    const Last& last = state.last;
    char ch = token.text[0];
    switch (ch) {
      case ',':
      case ';':
      case '.':
        return false;
      case ':':
        // A path goes on (`Self::A`, `<T as X>::Y`); a new one starts
        // after a keyword or an operator (`impl ::core`, `-> ::core`).
        if (token.spacing == Spacing::kJoint) {
          return !(last.kind == Last::Kind::kIdent ||
                   (last.generic_close && !last.keyword_generics));
        }
        return false;
      case '?':
        return !last.is_operand_end();
      case '!':
        return !(last.kind == Last::Kind::kIdent);
      case '<':
        return !glues_generics(last);
      case '>':
        return state.angles.empty() ||
               (last.joint && (last.punct == '-' || last.punct == '='));
      default:
        break;
    }
    return true;
  }

  void write(std::string_view text, bool space) {
    if (line_start_) {
      out_.append(depth_ * kIndentWidth, ' ');
      line_start_ = false;
    } else if (space) {
      out_ += ' ';
    }
    out_ += text;
  }

  void end_line() {
    if (line_start_) return;
    out_ += '\n';
    line_start_ = true;
  }

  std::string out_;
  std::size_t depth_ = 0;
  bool line_start_ = true;
};

}  // namespace

std::string pretty_print(const TokenStream& tokens) {
  TokenStream flat;
  emit_flattened(tokens, flat);
  Printer printer;
  printer.print_stream(flat, true);
  return printer.finish();
}

}  // namespace glossmark::tool
