// glossmark-expand: prints what `#[derive(Display)]` writes for every item
// of a Rust source file that asks for it, or the diagnostics the compiler
// would show instead.
//
//   glossmark-expand [FILE | -]
//
// Reads standard input when FILE is `-` or missing. Exit status: 0 when
// every derive expanded, 1 when any diagnostic was printed, 2 when the
// input could not be read or lexed, or on a usage error.
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "derive_sites.h"
#include "expansion.h"
#include "line_column.h"
#include "pretty_print.h"
#include "syntax/base.h"
#include "tree/error.h"
#include "tree/lexer.h"
#include "tree/utf8.h"

namespace glossmark::tool {
namespace {

constexpr std::string_view kProgram = "glossmark-expand";
constexpr int kExitDiagnostics = 1;
constexpr int kExitUnreadable = 2;

constexpr std::string_view kUsage =
    "usage: glossmark-expand [FILE | -]\n"
    "Prints the code that #[derive(Display)] generates for every item of a\n"
    "Rust source file (standard input when FILE is - or missing), or the\n"
    "diagnostics the compiler would show, as file:line:column: message.\n";

struct Input {
  std::string name;  // as diagnostics show it
  std::string text;
};

// The input, or nothing after saying on stderr why it cannot be read.
std::optional<Input> read_input(const std::optional<std::string>& path) {
  if (!path) {
    std::string text((std::istreambuf_iterator<char>(std::cin)),
                     std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      std::cerr << kProgram << ": cannot read standard input\n";
      return std::nullopt;
    }
    return Input{"<stdin>", std::move(text)};
  }
  std::error_code code;
  if (std::filesystem::is_directory(*path, code)) {
    std::cerr << kProgram << ": cannot read '" << *path
              << "': Is a directory\n";
    return std::nullopt;
  }
  std::ifstream file(*path, std::ios::binary);
  if (!file) {
    std::cerr << kProgram << ": cannot read '" << *path
              << "': " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) {
    std::cerr << kProgram << ": cannot read '" << *path << "'\n";
    return std::nullopt;
  }
  return Input{*path, text.str()};
}

// Byte offset of the first byte that is not part of well-formed UTF-8, if
// any. The lexer reads only what it lexes as UTF-8; string literals and
// comments it takes as bytes, so the whole text is checked first.
std::optional<std::size_t> invalid_utf8_offset(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    tree::Decoded decoded = tree::decode_utf8(text, i);
    if (decoded.length == 0) return i;
    i += decoded.length;
  }
  return std::nullopt;
}

// A `#!` line that does not start an inner attribute, which the compiler
// skips before lexing (after a byte-order mark, which the lexer skips
// itself). It is blanked rather than cut so that later lines keep their
// numbers.
void blank_shebang_line(std::string& text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::size_t start =
      text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0
          ? kByteOrderMark.size()
          : 0;
  if (text.compare(start, 2, "#!") != 0) return;
  std::size_t after = text.find_first_not_of(" \t\r\n", start + 2);
  if (after != std::string::npos && text[after] == '[') return;
  std::size_t end = text.find('\n', start);
  if (end == std::string::npos) end = text.size();
  for (std::size_t i = start; i < end; ++i) text[i] = ' ';
}

// `name:line:column` for byte `offset` of `text`, or `name` alone when the
// place is unknown.
std::string located(const Input& input, std::optional<std::size_t> offset) {
  if (!offset) return input.name;
  Position position = line_column_at(input.text, *offset);
  return input.name + ":" + std::to_string(position.line) + ":" +
         std::to_string(position.column);
}

int expand_file(const Input& input) {
  if (std::optional<std::size_t> bad = invalid_utf8_offset(input.text)) {
    std::cerr << kProgram << ": " << located(input, *bad)
              << ": stream did not contain valid UTF-8\n";
    return kExitUnreadable;
  }
  tree::SourceOffsets offsets;
  tree::Result<tree::TokenStream> tokens =
      tree::lex(input.text, tree::kFirstInputSpan, offsets);
  if (!tokens.ok()) {
    const tree::Error& error = tokens.error();
    std::cerr << kProgram << ": " << located(input, offsets.of(error.start))
              << ": " << error.message << "\n";
    return kExitUnreadable;
  }
  std::vector<DeriveSite> sites = find_display_derives(tokens.value());
  if (sites.empty()) {
    std::cerr << kProgram << ": " << input.name
              << ": no item derives Display\n";
    return 0;
  }
  bool any_diagnostic = false;
  bool any_code = false;
  for (const DeriveSite& site : sites) {
    Expansion expansion = expand_site(site);
    if (expansion.diagnostics.empty()) {
      if (any_code) std::cout << "\n";
      std::cout << "// Display for " << site.name << "\n"
                << pretty_print(expansion.code);
      any_code = true;
      continue;
    }
    // Keep the two streams in source order when they share a terminal.
    std::cout.flush();
    for (const Diagnostic& diagnostic : expansion.diagnostics) {
      std::cerr << located(input, offsets.of(diagnostic.span)) << ": "
                << diagnostic.message << "\n";
    }
    any_diagnostic = true;
  }
  std::cout.flush();
  return any_diagnostic ? kExitDiagnostics : 0;
}

int run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  bool option = args.size() == 1 && args[0].size() > 1 && args[0][0] == '-';
  if (args.size() > 1 || option) {
    std::cerr << kUsage;
    return kExitUnreadable;
  }
  std::optional<std::string> path;
  if (args.size() == 1 && args[0] != "-") path = args[0];
  std::optional<Input> input = read_input(path);
  if (!input) return kExitUnreadable;
  blank_shebang_line(input->text);
  return expand_file(*input);
}

}  // namespace
}  // namespace glossmark::tool

int main(int argc, char** argv) {
  try {
    return glossmark::tool::run(argc, argv);
  } catch (const glossmark::syntax::DeriveAbort& abort) {
    glossmark::syntax::Str message = abort.message.view();
    std::cerr << "glossmark-expand: internal error: "
              << std::string_view(message.data, message.size) << "\n";
  } catch (const std::exception& e) {
    std::cerr << "glossmark-expand: internal error: " << e.what() << "\n";
  }
  return glossmark::tool::kExitUnreadable;
}
