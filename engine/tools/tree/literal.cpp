#include "tree/literal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tree/utf8.h"

namespace glossmark::tree {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;

bool is_skipped_after_line_continuation(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// After `\` and a line break, the line break and the white space that
// starts the next line are not part of the value.
void skip_line_continuation(std::string_view body, std::size_t& i) {
  while (i < body.size() && is_skipped_after_line_continuation(body[i])) ++i;
}

// `\xHH` with `i` just after the `x`: two hex digits, at most 7F.
bool read_hex_escape(std::string_view body, std::size_t& i, std::string& out) {
  if (i + 2 > body.size()) return false;
  auto high = hex_digit_value(body[i]);
  auto low = hex_digit_value(body[i + 1]);
  if (!high || !low) return false;
  std::uint32_t value = *high * 16 + *low;
  if (value > 0x7F) return false;
  out += static_cast<char>(value);
  i += 2;
  return true;
}

// `\u{...}` with `i` just after the `u`: one to six hex digits, underscores
// after the first, naming a Unicode scalar value.
bool read_unicode_escape(std::string_view body, std::size_t& i,
                         std::string& out) {
  if (i >= body.size() || body[i] != '{') return false;
  ++i;
  if (i >= body.size() || !hex_digit_value(body[i])) return false;
  std::uint32_t value = 0;
  int digits = 0;
  while (i < body.size() && body[i] != '}') {
    char c = body[i++];
    if (c == '_') continue;
    auto digit = hex_digit_value(c);
    if (!digit || ++digits > 6) return false;
    value = value * 16 + *digit;
  }
  if (i >= body.size()) return false;
  ++i;  // the closing brace
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  append_utf8(out, value);
  return true;
}

// One escape with `i` on the character after the backslash.
bool read_escape(std::string_view body, std::size_t& i, std::string& out) {
  if (i >= body.size()) return false;
  char c = body[i++];
  switch (c) {
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case '\\':
      out += '\\';
      return true;
    case '0':
      out += '\0';
      return true;
    case '\'':
      out += '\'';
      return true;
    case '"':
      out += '"';
      return true;
    case 'x':
      return read_hex_escape(body, i, out);
    case 'u':
      return read_unicode_escape(body, i, out);
    case '\n':
      skip_line_continuation(body, i);
      return true;
    case '\r':
      if (i >= body.size() || body[i] != '\n') return false;
      skip_line_continuation(body, i);
      return true;
    default:
      return false;
  }
}

// Copies one character of the literal's text, reading "\r\n" as "\n" and
// refusing a carriage return on its own.
bool read_plain(std::string_view body, std::size_t& i, std::string& out) {
  char c = body[i++];
  if (c != '\r') {
    out += c;
    return true;
  }
  if (i >= body.size() || body[i] != '\n') return false;
  out += '\n';
  ++i;
  return true;
}

std::optional<std::string> cooked_string_value(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    if (body[i] == '"') return std::nullopt;
    bool ok = body[i] == '\\' ? read_escape(body, ++i, out)
                              : read_plain(body, i, out);
    if (!ok) return std::nullopt;
  }
  return out;
}

std::optional<std::string> raw_string_value(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  std::size_t i = 0;
  while (i < body.size()) {
    if (!read_plain(body, i, out)) return std::nullopt;
  }
  return out;
}

// The text between the delimiters of `r#"..."#` and whether anything (a
// suffix) follows the closing delimiter; nullopt when not of that shape.
struct RawParts {
  std::string_view body;
  bool has_suffix = false;
};

std::optional<RawParts> split_raw_string(std::string_view written) {
  if (written.size() < 3 || written[0] != 'r') return std::nullopt;
  std::size_t hashes = 0;
  while (1 + hashes < written.size() && written[1 + hashes] == '#') ++hashes;
  std::size_t open = 1 + hashes;
  if (open >= written.size() || written[open] != '"') return std::nullopt;
  std::string closing = "\"" + std::string(hashes, '#');
  std::size_t close = written.find(closing, open + 1);
  if (close == kNotFound) return std::nullopt;
  RawParts parts;
  parts.body = written.substr(open + 1, close - open - 1);
  parts.has_suffix = close + closing.size() != written.size();
  return parts;
}

// The text between the quotes of `"..."`; nullopt when the literal does
// not end at its closing quote.
std::optional<std::string_view> split_cooked_string(std::string_view written) {
  if (written.size() < 2 || written[0] != '"') return std::nullopt;
  std::size_t i = 1;
  while (i < written.size() && written[i] != '"') {
    i += written[i] == '\\' ? 2 : 1;
  }
  if (i + 1 != written.size()) return std::nullopt;
  return written.substr(1, i - 1);
}

// Control characters: C0, DEL and the C1 block (U+0080..U+009F, encoded as
// C2 80..C2 9F), written as escapes so the literal shows no raw control.
void append_escaped_code_point(std::string& out, std::uint32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u{";
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    std::uint32_t digit = (cp >> shift) & 0xF;
    if (digit == 0 && !started && shift != 0) continue;
    started = true;
    out += kHex[digit];
  }
  out += '}';
}

}  // namespace

std::optional<std::string> string_literal_value(std::string_view written) {
  if (!written.empty() && written[0] == 'r') {
    auto parts = split_raw_string(written);
    if (!parts || parts->has_suffix) return std::nullopt;
    return raw_string_value(parts->body);
  }
  auto body = split_cooked_string(written);
  if (!body) return std::nullopt;
  return cooked_string_value(*body);
}

bool is_raw_string_literal(std::string_view written) {
  return split_raw_string(written).has_value();
}

namespace {

// The text-direction control at `value[i]` (U+202A..U+202E,
// U+2066..U+2069, three bytes in UTF-8), or 0.
std::uint32_t bidi_control_at(std::string_view value, std::size_t i) {
  if (i + 2 >= value.size() || static_cast<unsigned char>(value[i]) != 0xE2) {
    return 0;
  }
  auto b1 = static_cast<unsigned char>(value[i + 1]);
  auto b2 = static_cast<unsigned char>(value[i + 2]);
  bool embedding = b1 == 0x80 && b2 >= 0xAA && b2 <= 0xAE;
  bool isolate = b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9;
  if (!embedding && !isolate) return 0;
  return 0x2000u + ((b1 & 0x3Fu) << 6) + (b2 & 0x3Fu);
}

}  // namespace

std::string make_string_literal(std::string_view value) {
  std::string out = "\"";
  out.reserve(value.size() + 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto byte = static_cast<unsigned char>(value[i]);
    switch (byte) {
      case '"':
        out += "\\\"";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    if (byte < 0x20 || byte == 0x7F) {
      append_escaped_code_point(out, byte);
    } else if (byte == 0xC2 && i + 1 < value.size() &&
               static_cast<unsigned char>(value[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(value[i + 1]) <= 0x9F) {
      append_escaped_code_point(out, static_cast<unsigned char>(value[++i]));
    } else if (std::uint32_t bidi = bidi_control_at(value, i)) {
      // Written as escapes, the generated literal never trips the
      // compiler's lint against text-direction characters in literals.
      append_escaped_code_point(out, bidi);
      i += 2;
    } else {
      out += value[i];
    }
  }
  out += '"';
  return out;
}

std::string make_raw_string_literal(std::string_view value) {
  std::size_t hashes = 0;
  std::size_t run = 0;
  for (char c : value) {
    run = c == '"' ? 1 : (c == '#' && run > 0) ? run + 1 : 0;
    hashes = std::max(hashes, run);
  }
  std::string fence(hashes, '#');
  std::string out = "r" + fence + "\"";
  out += value;
  out += "\"" + fence;
  return out;
}

}  // namespace glossmark::tree
