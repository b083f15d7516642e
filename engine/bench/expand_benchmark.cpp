// The cost of one derive as the compiler pays it (the whole C entry, from
// wire records in to wire records out) on realistic definitions, and the
// parser's throughput on a very large one.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "bench_input.h"
#include "glossmark/engine.h"
#include "syntax/parse.h"
#include "syntax/tokens.h"

namespace glossmark {
namespace {

using bench::Records;

constexpr const char* kStructWithShorthand = R"(
/// Failed to open {path:?} for {mode}: error {code:#x}
#[allow(dead_code)]
pub struct OpenError {
    path: std::path::PathBuf,
    mode: &'static str,
    pub(crate) code: i32,
}
)";

// The parser's seed of an enum of every shape, with the prefix marker, a
// representation and a discriminant.
constexpr const char* kEnumOfEveryShape = "parser/enum_all_shapes.rs";

constexpr const char* kGenericStruct = R"(
/// {value} after {retries} retries ({context:?})
pub struct Retried<'a, T, C: core::fmt::Debug = (), const N: usize = 3>
where
    T: 'a,
{
    value: &'a T,
    retries: [u8; N],
    context: Option<C>,
}
)";

// A struct of `fields` named fields whose types cycle through the shapes
// that real definitions use.
std::string large_struct_source(std::size_t fields) {
  const char* const kTypes[] = {
      "u8",
      "String",
      "Vec<Option<&'a str>>",
      "[u64; 4]",
      "std::collections::HashMap<String, Vec<u8>>",
      "Box<dyn Fn(i32) -> i32 + Send + 'static>",
      "(u8, i16, f32)",
      "fn(&str) -> bool",
      "<T as Iterator>::Item",
      "core::marker::PhantomData<T>",
      "&'a mut [T]",
      "Option<Box<Result<T, std::io::Error>>>",
  };
  std::string source =
      "/// Big {f0} and {f1}\npub struct Big<'a, T: Iterator> where T: Clone "
      "{\n";
  for (std::size_t i = 0; i < fields; ++i) {
    source += "    /// field number " + std::to_string(i) + "\n";
    source += "    pub f" + std::to_string(i) + ": " +
              kTypes[i % (sizeof(kTypes) / sizeof(kTypes[0]))] + ",\n";
  }
  source += "}\n";
  return source;
}

syntax::TokenBuffer buffer_of(const Records& records) {
  syntax::TokenBuffer buffer;
  buffer.records = records.tokens.data();
  buffer.size = static_cast<std::uint32_t>(records.tokens.size());
  buffer.text = records.text.data();
  buffer.text_size = static_cast<std::uint32_t>(records.text.size());
  return buffer;
}

// Whether the entry expands `records` to an implementation (not an abort or
// a compile error), so that no benchmark measures a failure path.
bool expands(const Records& records) {
  glossmark_result result =
      glossmark_v1_derive(records.tokens.data(), records.tokens.size(),
                          records.text.data(), records.text.size());
  bool ok = bench::printed_answer(result).find("impl") != std::string::npos;
  glossmark_v1_free(&result);
  return ok;
}

void run_expansion(benchmark::State& state, const std::string& source) {
  Records records = bench::records_of(source);
  if (records.tokens.empty() || !expands(records)) {
    state.SkipWithError("the definition does not expand");
    return;
  }
  for (auto _ : state) {
    glossmark_result result =
        glossmark_v1_derive(records.tokens.data(), records.tokens.size(),
                            records.text.data(), records.text.size());
    benchmark::DoNotOptimize(result.token_count);
    glossmark_v1_free(&result);
  }
  state.counters["input_tokens"] = static_cast<double>(records.tokens.size());
}

void BM_ExpandStructWithShorthand(benchmark::State& state) {
  run_expansion(state, kStructWithShorthand);
}

void BM_ExpandEnumOfEveryShapeWithPrefix(benchmark::State& state) {
  run_expansion(state, bench::corpus_file(kEnumOfEveryShape));
}

void BM_ExpandGenericStruct(benchmark::State& state) {
  run_expansion(state, kGenericStruct);
}

void BM_ExpandLargeStruct(benchmark::State& state) {
  run_expansion(state,
                large_struct_source(static_cast<std::size_t>(state.range(0))));
}

// The large-struct benchmarks take the number of fields as their argument,
// so that the two sizes show how the cost grows. Throughput is in bytes of
// the definition's source text.
void BM_LexLargeStruct(benchmark::State& state) {
  std::string source =
      large_struct_source(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench::lexes(source));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_ParseLargeStruct(benchmark::State& state) {
  std::string source =
      large_struct_source(static_cast<std::size_t>(state.range(0)));
  Records records = bench::records_of(source);
  syntax::TokenBuffer buffer = buffer_of(records);
  if (records.tokens.empty() || !syntax::parse_derive_input(buffer).ok()) {
    state.SkipWithError("the definition does not parse");
    return;
  }
  for (auto _ : state) {
    auto parsed = syntax::parse_derive_input(buffer);
    benchmark::DoNotOptimize(parsed.ok());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
  state.counters["input_tokens"] = static_cast<double>(records.tokens.size());
}

// Registered by call, not with the BENCHMARK macro: the macro makes its
// names with __COUNTER__, which clang 22 and newer report as an extension
// under -Wpedantic.
void register_benchmarks() {
  const struct {
    const char* name;
    void (*run)(benchmark::State&);
    bool by_field_count;
  } benchmarks[] = {
      {"BM_ExpandStructWithShorthand", BM_ExpandStructWithShorthand, false},
      {"BM_ExpandEnumOfEveryShapeWithPrefix",
       BM_ExpandEnumOfEveryShapeWithPrefix, false},
      {"BM_ExpandGenericStruct", BM_ExpandGenericStruct, false},
      {"BM_ExpandLargeStruct", BM_ExpandLargeStruct, true},
      {"BM_LexLargeStruct", BM_LexLargeStruct, true},
      {"BM_ParseLargeStruct", BM_ParseLargeStruct, true},
  };
  for (const auto& b : benchmarks) {
    benchmark::internal::Benchmark* registered =
        benchmark::RegisterBenchmark(b.name, b.run);
    if (b.by_field_count) {
      registered->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace
}  // namespace glossmark

int main(int argc, char** argv) {
  glossmark::register_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
