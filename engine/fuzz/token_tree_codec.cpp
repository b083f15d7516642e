/*
 * Turns fuzz bytes into a token tree and a token tree back into bytes. Decoding walks the input
 * once: each step reads an opcode byte, then opens or closes a group or appends tokens to the
 * innermost open one, with spans drawn from a running counter. Encoding walks the tree recursively
 * and writes the same operations, with operands in the range that the decoder maps back unchanged.
 * Both directions share the word, literal, punctuation and alphabet tables, so reordering a table
 * changes what saved inputs decode to.
 */
#include "token_tree_codec.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "tree/lexer.h"
#include "tree/literal.h"
#include "tree/utf8.h"

namespace glossmark::fuzz {
namespace {

using tree::Delimiter;
using tree::Spacing;
using tree::SpanId;
using tree::TokenStream;
using tree::TokenTree;

// The numbers are part of the byte format. Decoding takes the opcode byte modulo 8, so 0x0A (10)
// is also kPunct.
enum Opcode : std::uint8_t {
  kOpen = 0,
  kClose = 1,
  kPunct = 2,
  kWord = 3,
  kLiteral = 4,
  kInlineIdent = 5,
  kInlineLiteral = 6,
  kDocComment = 7,
};
constexpr std::uint8_t kOpcodeCount = 8;
// Bit 7 of an operand carries joint spacing or rawness, which leaves 7 bits for a table index. A
// table indexed beside it must stay at 128 entries or fewer, or the encoder's `index | flag` would
// run into the flag.
constexpr std::uint8_t kFlag = 0x80;
constexpr std::size_t kMaxInlineIdent = 32;
constexpr std::size_t kMaxInlineText = 256;

// The position is the operand: `+` is 0, `-` is 1. Adding a mark also changes the modulus, so
// operands past the end then select other marks.
constexpr std::string_view kPunctuation = "+-*/%^!&|=<>@.,;:#$?~'";

// Words of the definitions the derive reads, and of the types in them.
constexpr std::string_view kWords[] = {"struct",
                                       "enum",
                                       "union",
                                       "pub",
                                       "crate",
                                       "in",
                                       "super",
                                       "self",
                                       "Self",
                                       "where",
                                       "for",
                                       "dyn",
                                       "impl",
                                       "fn",
                                       "unsafe",
                                       "extern",
                                       "const",
                                       "static",
                                       "mut",
                                       "_",
                                       "doc",
                                       "glossmark",
                                       "ignore_extra_doc_attributes",
                                       "prefix_enum_doc_attributes",
                                       "derive",
                                       "Display",
                                       "T",
                                       "U",
                                       "V",
                                       "a",
                                       "b",
                                       "Option",
                                       "Vec",
                                       "Box",
                                       "str",
                                       "u8",
                                       "i32",
                                       "usize",
                                       "String",
                                       "core",
                                       "fmt",
                                       "Fn",
                                       "FnMut",
                                       "Sized",
                                       "Debug",
                                       "Clone",
                                       "Copy",
                                       "as",
                                       "async",
                                       "type",
                                       "trait",
                                       "match",
                                       "Send",
                                       "Sync",
                                       "x",
                                       "y",
                                       "E",
                                       "A",
                                       "B",
                                       "N",
                                       "cfg",
                                       "repr",
                                       "allow",
                                       "macro_rules"};

// Literals the compiler might hand over, many of them messages.
constexpr std::string_view kLiterals[] = {"\"x\"",
                                          "\"{}\"",
                                          "\"{0}\"",
                                          "\"{a}\"",
                                          "\"{a:?}\"",
                                          "\"{{\"",
                                          "\"}}\"",
                                          "\"{\"",
                                          "\"}\"",
                                          "\"{0:>8}\"",
                                          "r\"raw {a}\"",
                                          "r#\"h\"#",
                                          "\"\\n\"",
                                          "\"\\u{1F600}\"",
                                          "1",
                                          "0",
                                          "3usize",
                                          "1u8",
                                          "'c'",
                                          "b\"x\"",
                                          "b'x'",
                                          "1.5",
                                          "\"a\\\"b\"",
                                          "c\"x\"",
                                          "\"{:x}\"",
                                          "\"{_0}\"",
                                          "\"{1}\"",
                                          "\"{self}\"",
                                          "\"{r#type}\"",
                                          "\"{ a }\"",
                                          "\"{a:>w$}\"",
                                          "\"{:1$}\"",
                                          "\"{x:#?}\"",
                                          "\" {b} \"",
                                          "r\"\"",
                                          "\"\"",
                                          "\"{0}{1}{0}\"",
                                          "\"{T}\"",
                                          "\"{a.b}\"",
                                          "\"{}}\""};

// These are 63 characters, so an index from 0 to 62 maps to itself under the decoder's modulo.
// encode_ident relies on that when it writes positions as bytes.
constexpr std::string_view kIdentAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Words that cannot be written as raw identifiers.
bool may_be_raw(std::string_view word) {
  // Callers drop the raw flag when this is false but keep the word: operand 0x87 (word 7 with the
  // flag) gives plain `self`.
  return word != "_" && word != "self" && word != "Self" && word != "super" &&
         word != "crate";
}

// The case order must agree with the numeric values of Delimiter, because encode_into writes the
// enum value itself as the operand.
Delimiter delimiter_from(std::uint8_t byte) {
  switch (byte % 4) {
    case 0:
      return Delimiter::kParenthesis;
    case 1:
      return Delimiter::kBrace;
    case 2:
      return Delimiter::kBracket;
    default:
      return Delimiter::kNone;
  }
}

// `bytes` with every byte outside well-formed UTF-8 and every carriage
// return replaced by `?`, as no compiler would hand them over.
std::string as_doc_text(std::string bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t length = tree::decode_utf8(bytes, i).length;
    // A zero length has to be caught here, since adding it to i would loop forever.
    if (length == 0 || bytes[i] == '\r') {
      bytes[i] = '?';
      ++i;
      continue;
    }
    i += length;
  }
  return bytes;
}

// Builds the tree on an explicit stack, without recursion. Between operations stack_ holds one
// entry more than open_groups_, because its first entry is the top-level stream. An object serves
// for one run(), which moves the result out.
class Decoder {
 public:
  Decoder(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {
    stack_.emplace_back();
  }

  // Each step consumes at least its opcode byte, so the first loop ends. The second closes what
  // the input left open, innermost first, until only the top-level stream remains.
  TokenStream run() {
    while (pos_ < size_) step();
    while (stack_.size() > 1) close();
    return std::move(stack_.front());
  }

 private:
  // Gives 0 past the end, so a cut-off operation still completes: a lone final kOpen byte opens a
  // parenthesis, which run() then closes.
  std::uint8_t next_byte() { return pos_ < size_ ? data_[pos_++] : 0; }

  // Returns fewer bytes than asked when the input ends first. pos_ never exceeds size_, so the
  // subtraction cannot wrap.
  std::string next_bytes(std::size_t count) {
    count = std::min(count, size_ - pos_);
    std::string out(reinterpret_cast<const char*>(data_ + pos_), count);
    pos_ += count;
    return out;
  }

  void push(TokenTree token) { stack_.back().push_back(std::move(token)); }

  void step() {
    switch (next_byte() % kOpcodeCount) {
      case kOpen:
        open(delimiter_from(next_byte()));
        break;
      case kClose:
        // close() does not check for an open group, so the test has to be made here.
        if (stack_.size() > 1) close();
        break;
      case kPunct:
        punct(next_byte());
        break;
      case kWord:
        word(next_byte());
        break;
      case kLiteral:
        push(TokenTree::literal(kLiterals[next_byte() % std::size(kLiterals)],
                                next_span_++));
        break;
      case kInlineIdent:
        inline_ident(next_byte());
        break;
      case kInlineLiteral:
        inline_literal(static_cast<std::size_t>(next_byte()) + 1);
        break;
      case kDocComment:
        doc_comment(next_byte());
        break;
    }
  }

  void open(Delimiter delimiter) {
    // The stack size is the number of open groups plus one, so the 300th nested group is the last
    // that opens. A refused open takes no span: what follows lands in the current group, and the
    // close meant for it closes an enclosing one.
    if (stack_.size() > kMaxDecodedDepth) return;
    // The span is taken before the children take theirs, which makes the numbering pre-order. The
    // children stay empty until close().
    open_groups_.push_back(TokenTree::group(delimiter, {}, next_span_++));
    stack_.emplace_back();
  }

  void close() {
    TokenTree group = std::move(open_groups_.back());
    open_groups_.pop_back();
    group.children = std::move(stack_.back());
    stack_.pop_back();
    // Comes after both pops, so that stack_.back() is the parent's contents and not the group's
    // own.
    push(std::move(group));
  }

  void punct(std::uint8_t operand) {
    // The flag is masked off before the modulo: operand 0x97 gives 23 % 22 = 1, a joint `-`.
    char ch = kPunctuation[(operand & 0x7F) % kPunctuation.size()];
    Spacing spacing =
        (operand & kFlag) != 0 ? Spacing::kJoint : Spacing::kAlone;
    push(TokenTree::punct(ch, spacing, next_span_++));
  }

  void word(std::uint8_t operand) {
    std::string_view text = kWords[(operand & 0x7F) % std::size(kWords)];
    bool raw = (operand & kFlag) != 0 && may_be_raw(text);
    push(raw ? TokenTree::raw_ident(text, next_span_)
             : TokenTree::ident(text, next_span_));
    ++next_span_;
  }

  // The low five bits of flags give a length of 1 to 32, and bits 5 and 6 are ignored. The text is
  // shorter, or empty, when the input ends early.
  void inline_ident(std::uint8_t flags) {
    std::string text = next_bytes((flags & 0x1F) + 1u);
    for (char& c : text) {
      // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
      // change the index. Byte 65 gives 65 % 63 = 2, a `C`.
      c = kIdentAlphabet[static_cast<unsigned char>(c) % kIdentAlphabet.size()];
    }
    // The prefix can bring the text to 33 characters, or leave a lone `_`, which may_be_raw then
    // refuses.
    if (text.empty() || (text[0] >= '0' && text[0] <= '9')) text.insert(0, "_");
    bool raw = (flags & kFlag) != 0 && may_be_raw(text);
    push(raw ? TokenTree::raw_ident(text, next_span_)
             : TokenTree::ident(text, next_span_));
    ++next_span_;
  }

  void inline_literal(std::size_t length) {
    std::string text = next_bytes(length);
    // Taken once, before lexing, so the operation uses one span number whether or not the bytes
    // lex.
    SpanId span = next_span_++;
    tree::Result<TokenTree> literal = tree::lex_literal(text, span);
    if (literal.ok()) {
      push(std::move(literal).value());
    } else {
      push(TokenTree::literal(kLiterals[length % std::size(kLiterals)], span));
    }
  }

  // Pushes `#` and a bracket group of three tokens, all five on one span number. The encoder never
  // writes this operation: it spells such an attribute token by token, so decoding that again
  // gives separate spans.
  void doc_comment(std::uint8_t length) {
    std::string text = as_doc_text(next_bytes(length));
    SpanId span = next_span_++;
    TokenStream inside;
    inside.push_back(TokenTree::ident("doc", span));
    inside.push_back(TokenTree::punct('=', Spacing::kAlone, span));
    inside.push_back(
        TokenTree::literal(tree::make_raw_string_literal(text), span));
    push(TokenTree::punct('#', Spacing::kAlone, span));
    push(TokenTree::group(Delimiter::kBracket, std::move(inside), span));
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
  SpanId next_span_ = tree::kFirstInputSpan;
  // stack_[k + 1] holds the contents of open_groups_[k], and close() shrinks both together.
  std::vector<TokenStream> stack_;      // contents of each open group
  std::vector<TokenTree> open_groups_;  // the open groups themselves
};

template <std::size_t N>
std::optional<std::size_t> index_in(const std::string_view (&table)[N],
                                    std::string_view text) {
  auto found = std::find(std::begin(table), std::end(table), text);
  if (found == std::end(table)) return std::nullopt;
  return static_cast<std::size_t>(found - std::begin(table));
}

// Accepts just the texts that inline_ident gives back unchanged: a leading digit would gain a `_`,
// and a length over 32 does not fit in five bits. Non-ASCII letters fail too.
bool spellable_ident(std::string_view text) {
  return !text.empty() && text.size() <= kMaxInlineIdent &&
         !(text[0] >= '0' && text[0] <= '9') &&
         text.find_first_not_of(kIdentAlphabet) == std::string_view::npos;
}

void emit(std::vector<std::uint8_t>& out, std::uint8_t op,
          std::uint8_t operand) {
  out.push_back(op);
  out.push_back(operand);
}

// Tries the dictionary first, then spells the text out: `r#type` becomes 3 0xB1 (index 49 with bit
// 7), and `ab` becomes 5 1 26 27.
void encode_ident(const TokenTree& token, std::vector<std::uint8_t>& out) {
  std::uint8_t raw = token.raw ? kFlag : 0;
  if (auto index = index_in(kWords, token.text)) {
    emit(out, kWord, static_cast<std::uint8_t>(*index | raw));
  } else if (spellable_ident(token.text)) {
    emit(out, kInlineIdent,
         static_cast<std::uint8_t>((token.text.size() - 1) | raw));
    for (char c : token.text) {
      out.push_back(static_cast<std::uint8_t>(kIdentAlphabet.find(c)));
    }
  } else {
    // Word 0 is `struct`. The raw flag is dropped, but the token count stays the same.
    emit(out, kWord, 0);
  }
}

// The table match is on the exact spelling, with prefix and quotes. Text written inline comes back
// only if lex_literal accepts it; an empty text, or one over 256 bytes, becomes literal 0.
void encode_literal(const TokenTree& token, std::vector<std::uint8_t>& out) {
  if (auto index = index_in(kLiterals, token.text)) {
    emit(out, kLiteral, static_cast<std::uint8_t>(*index));
  } else if (!token.text.empty() && token.text.size() <= kMaxInlineText) {
    emit(out, kInlineLiteral, static_cast<std::uint8_t>(token.text.size() - 1));
    out.insert(out.end(), token.text.begin(), token.text.end());
  } else {
    emit(out, kLiteral, 0);
  }
}

// Recurses once per nesting level without a depth check. Groups nested deeper than
// kMaxDecodedDepth are written, but the decoder does not reopen them.
void encode_into(const TokenStream& tokens, std::vector<std::uint8_t>& out) {
  for (const TokenTree& token : tokens) {
    switch (token.kind) {
      case tree::TokenKind::kIdent:
        encode_ident(token, out);
        break;
      case tree::TokenKind::kPunct: {
        std::size_t index = kPunctuation.find(token.text[0]);
        if (index == std::string_view::npos) index = 0;
        std::uint8_t joint = token.spacing == Spacing::kJoint ? kFlag : 0;
        emit(out, kPunct, static_cast<std::uint8_t>(index | joint));
        break;
      }
      case tree::TokenKind::kLiteral:
        encode_literal(token, out);
        break;
      case tree::TokenKind::kGroup:
        emit(out, kOpen, static_cast<std::uint8_t>(token.delimiter));
        encode_into(token.children, out);
        // kClose has no operand, so emit() does not fit: its second byte would be read as the next
        // opcode. The bytes 0 1 1 decode to an empty brace group.
        out.push_back(kClose);
        break;
    }
  }
}

}  // namespace

TokenStream decode_token_tree(const std::uint8_t* data, std::size_t size) {
  return Decoder(data, size).run();
}

std::vector<std::uint8_t> encode_token_tree(const TokenStream& tokens) {
  std::vector<std::uint8_t> out;
  encode_into(tokens, out);
  return out;
}

}  // namespace glossmark::fuzz
