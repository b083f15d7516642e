// How a fuzz target reports a broken property of the code under test.
#ifndef GLOSSMARK_FUZZ_FINDING_H_
#define GLOSSMARK_FUZZ_FINDING_H_

#include <cstdio>
#include <cstdlib>

namespace glossmark::fuzz {

// Stops the process so that the fuzzer keeps the input as a crash and the
// replay test fails on it.
[[noreturn]] inline void report_finding(const char* what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what);
  std::abort();
}

inline void check_property(bool holds, const char* what) {
  if (!holds) report_finding(what);
}

}  // namespace glossmark::fuzz

#endif  // GLOSSMARK_FUZZ_FINDING_H_
