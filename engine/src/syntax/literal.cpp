// String literal values: the escape grammar, reading a written literal's
// value, and writing a literal for a value.
#include "syntax/literal.h"

#include "syntax/unicode.h"

namespace glossmark::syntax {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool read_hex_escape_digits(Str body, uint32_t& i, uint32_t& value) {
  if (i + 2 > body.size) return false;
  int high = hex_digit_value(body[i]);
  int low = hex_digit_value(body[i + 1]);
  if (high < 0 || low < 0) return false;
  value = static_cast<uint32_t>(high * 16 + low);
  i += 2;
  return true;
}

EscapeRead read_unicode_escape_value(Str body, uint32_t& i, uint32_t& value) {
  if (i >= body.size || body[i] != '{') return EscapeRead::kMalformed;
  ++i;
  if (i >= body.size || hex_digit_value(body[i]) < 0) {
    return EscapeRead::kMalformed;
  }
  value = 0;
  int digits = 0;
  while (i < body.size && body[i] != '}') {
    char c = body[i++];
    if (c == '_') continue;
    int digit = hex_digit_value(c);
    if (digit < 0 || ++digits > 6) return EscapeRead::kMalformed;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  if (i >= body.size) return EscapeRead::kUnterminated;
  ++i;  // the closing brace
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return EscapeRead::kMalformed;
  }
  return EscapeRead::kOk;
}

namespace {

// After `\` and a line break, the line break and the white space that
// starts the next line are not part of the value.
void skip_line_continuation(Str body, uint32_t& i) {
  while (i < body.size && (body[i] == ' ' || body[i] == '\t' ||
                           body[i] == '\n' || body[i] == '\r')) {
    ++i;
  }
}

// One escape with `i` on the character after the backslash.
bool read_escape(Str body, uint32_t& i, Text& out) {
  if (i >= body.size) return false;
  char c = body[i++];
  switch (c) {
    case 'n':
      out.push('\n');
      return true;
    case 'r':
      out.push('\r');
      return true;
    case 't':
      out.push('\t');
      return true;
    case '\\':
    case '\'':
    case '"':
      out.push(c);
      return true;
    case '0':
      out.push('\0');
      return true;
    case 'x': {  // at most 7F
      uint32_t value = 0;
      if (!read_hex_escape_digits(body, i, value) || value > 0x7F) return false;
      out.push(static_cast<char>(value));
      return true;
    }
    case 'u': {
      uint32_t value = 0;
      if (read_unicode_escape_value(body, i, value) != EscapeRead::kOk) {
        return false;
      }
      append_utf8(out, value);
      return true;
    }
    case '\n':
      skip_line_continuation(body, i);
      return true;
    case '\r':
      if (i >= body.size || body[i] != '\n') return false;
      skip_line_continuation(body, i);
      return true;
    default:
      return false;
  }
}

// Copies one character of the literal's text, reading "\r\n" as "\n" and
// refusing a carriage return on its own.
bool read_plain(Str body, uint32_t& i, Text& out) {
  char c = body[i++];
  if (c != '\r') {
    out.push(c);
    return true;
  }
  if (i >= body.size || body[i] != '\n') return false;
  out.push('\n');
  ++i;
  return true;
}

bool cooked_string_value(Str body, Text& out) {
  uint32_t i = 0;
  while (i < body.size) {
    // Runs of ordinary characters are copied at once.
    uint32_t run = i;
    while (run < body.size && body[run] != '"' && body[run] != '\\' &&
           body[run] != '\r') {
      ++run;
    }
    out.append(body.substr(i, run - i));
    i = run;
    if (i >= body.size) break;
    if (body[i] == '"') return false;
    bool ok = body[i] == '\\' ? read_escape(body, ++i, out)
                              : read_plain(body, i, out);
    if (!ok) return false;
  }
  return true;
}

// A string literal taken apart: the text between its delimiters, and
// whether anything (a suffix) follows the closing one.
struct StringBody {
  bool found = false;  // false when the literal is not of the shape
  Str body;
  bool has_suffix = false;
};

// The parts of `r#"..."#`.
StringBody split_raw_string(Str written) {
  StringBody split;
  if (written.size < 3 || written[0] != 'r') return split;
  uint32_t hashes = 0;
  while (1 + hashes < written.size && written[1 + hashes] == '#') ++hashes;
  uint32_t open = 1 + hashes;
  if (open >= written.size || written[open] != '"') return split;
  for (uint32_t close = open + 1; close < written.size; ++close) {
    if (written[close] != '"') continue;
    uint32_t run = 0;
    while (run < hashes && close + 1 + run < written.size &&
           written[close + 1 + run] == '#') {
      ++run;
    }
    if (run != hashes) continue;
    split.found = true;
    split.body = written.substr(open + 1, close - open - 1);
    split.has_suffix = close + 1 + hashes != written.size;
    return split;
  }
  return split;
}

// The parts of `"..."`, which is not found when the literal does not end at
// its closing quote.
StringBody split_cooked_string(Str written) {
  StringBody split;
  if (written.size < 2 || written[0] != '"') return split;
  uint32_t i = 1;
  while (i < written.size && written[i] != '"') {
    i += written[i] == '\\' ? 2 : 1;
  }
  if (i + 1 != written.size) return split;
  split.found = true;
  split.body = written.substr(1, i - 1);
  return split;
}

void append_escaped_code_point(Text& out, uint32_t cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.append("\\u{");
  bool started = false;
  for (int shift = 20; shift >= 0; shift -= 4) {
    uint32_t digit = (cp >> shift) & 0xF;
    if (digit == 0 && !started && shift != 0) continue;
    started = true;
    out.push(kHex[digit]);
  }
  out.push('}');
}

// Control characters (C0, DEL, C1) and the text-direction controls
// (U+202A..U+202E, U+2066..U+2069) are written as escapes: the literal then
// shows no raw control, and the compiler's lint against text-direction
// characters in literals never fires on generated code.
bool is_escaped_code_point(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

bool string_literal_value(Str written, Text& out) {
  if (!written.empty() && written[0] == 'r') {
    StringBody raw = split_raw_string(written);
    if (!raw.found || raw.has_suffix) return false;
    uint32_t i = 0;
    while (i < raw.body.size) {
      if (!read_plain(raw.body, i, out)) return false;
    }
    return true;
  }
  StringBody cooked = split_cooked_string(written);
  return cooked.found && cooked_string_value(cooked.body, out);
}

bool is_raw_string_literal(Str written) {
  return split_raw_string(written).found;
}

namespace {

// Printable ASCII other than the quote and the backslash is written as it
// is.
bool is_plain_ascii(char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

}  // namespace

void append_string_literal(Str value, Text& out) {
  out.push('"');
  for (uint32_t i = 0; i < value.size;) {
    uint32_t run = i;
    while (run < value.size && is_plain_ascii(value[run])) ++run;
    if (run > i) {
      out.append(value.substr(i, run - i));
      i = run;
      continue;
    }
    char c = value[i];
    switch (c) {
      case '"':
        out.append("\\\"");
        ++i;
        continue;
      case '\\':
        out.append("\\\\");
        ++i;
        continue;
      case '\n':
        out.append("\\n");
        ++i;
        continue;
      case '\r':
        out.append("\\r");
        ++i;
        continue;
      case '\t':
        out.append("\\t");
        ++i;
        continue;
      case '\0':
        out.append("\\0");
        ++i;
        continue;
      default:
        break;
    }
    Decoded cp = decode_utf8(value, i);
    if (cp.length == 0) {
      // Not UTF-8: copied as it is (values always come from UTF-8 text).
      out.push(c);
      ++i;
      continue;
    }
    if (is_escaped_code_point(cp.code_point)) {
      append_escaped_code_point(out, cp.code_point);
    } else {
      out.append(value.substr(i, cp.length));
    }
    i += cp.length;
  }
  out.push('"');
}

}  // namespace glossmark::syntax
