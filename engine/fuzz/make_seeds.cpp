// Turns the seed definitions (Rust source, one per file) into seeds for the
// fuzzers that read other encodings: the token-tree code and raw wire
// records.
//
//   make_fuzz_seeds SOURCE_DIR TREE_DIR... --wire WIRE_DIR
//
// Each NAME.rs in SOURCE_DIR becomes NAME.bin in every TREE_DIR and in
// WIRE_DIR. Run it again after changing the token-tree code.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "glossmark/engine.h"
#include "token_tree_codec.h"
#include "tree/lexer.h"
#include "tree/wire.h"

namespace {

namespace fs = std::filesystem;

bool write_file(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// The wire fuzzer's input: a record count byte, the records, the text.
std::vector<std::uint8_t> wire_seed(
    const glossmark::tree::TokenStream& tokens) {
  glossmark::tree::WireStream wire = glossmark::tree::encode(tokens);
  std::size_t count = std::min<std::size_t>(wire.tokens.size(), 255);
  std::vector<std::uint8_t> bytes(1 + count * sizeof(glossmark_token));
  bytes[0] = static_cast<std::uint8_t>(count);
  std::memcpy(bytes.data() + 1, wire.tokens.data(),
              count * sizeof(glossmark_token));
  bytes.insert(bytes.end(), wire.text.begin(), wire.text.end());
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr
        << "usage: make_fuzz_seeds SOURCE_DIR TREE_DIR... --wire WIRE_DIR\n";
    return 2;
  }
  std::vector<fs::path> tree_dirs;
  fs::path wire_dir;
  for (int i = 2; i < argc; ++i) {
    if (std::string(argv[i]) == "--wire" && i + 1 < argc) {
      wire_dir = argv[++i];
    } else {
      tree_dirs.emplace_back(argv[i]);
    }
  }
  int written = 0;
  for (const auto& entry : fs::directory_iterator(argv[1])) {
    if (entry.path().extension() != ".rs") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
    auto tokens = glossmark::tree::lex(source);
    if (!tokens.ok()) {
      std::cerr << entry.path() << ": " << tokens.error().message << "\n";
      return 1;
    }
    fs::path name = entry.path().stem().string() + ".bin";
    std::vector<std::uint8_t> tree =
        glossmark::fuzz::encode_token_tree(tokens.value());
    for (const fs::path& dir : tree_dirs) {
      fs::create_directories(dir);
      if (!write_file(dir / name, tree)) return 1;
    }
    if (!wire_dir.empty()) {
      fs::create_directories(wire_dir);
      if (!write_file(wire_dir / name, wire_seed(tokens.value()))) return 1;
    }
    ++written;
  }
  std::cout << "wrote seeds for " << written << " definitions\n";
  return 0;
}
