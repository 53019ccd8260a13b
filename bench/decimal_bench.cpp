// Packed decimal speed: reading text into the storage form, converting to
// the working form, the four operators and printing. Run by hand; the
// figures say whether decimal columns can be converted per row without
// dominating a fetch. First, as a user meets it: fresh processes timed from
// start to exit (the program started again with --fresh-print FILE, which
// reads 200,000 numbers of a column each into the storage form and prints
// it), the median of seven, taking turns with a plain program that parses
// and prints the same numbers with the C library (benchfloor). Then each
// operation within this process, warm, through Google Benchmark.
#include "benchclock.hpp"
#include "benchwarm.hpp"

#include "decimal/idecimal.hpp"
#include "trellis/iheap.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const char* const shortText = "12345.67";
const char* const longText = "123456789012345.6789012345678901";

void BM_ParseShort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IBinaryCodedDecimal(shortText));
}
BENCHMARK(BM_ParseShort);

void BM_ParseLong(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(IBinaryCodedDecimal(longText));
}
BENCHMARK(BM_ParseLong);

void BM_ToWorkingForm(benchmark::State& state) {
  const IBinaryCodedDecimal packed(longText);
  for (auto _ : state) benchmark::DoNotOptimize(IDecimalUtil(packed));
}
BENCHMARK(BM_ToWorkingForm);

void BM_AsString(benchmark::State& state) {
  const IDecimalUtil value{IBinaryCodedDecimal(longText)};
  for (auto _ : state) benchmark::DoNotOptimize(value.asString());
}
BENCHMARK(BM_AsString);

template <char Op>
void BM_Operator(benchmark::State& state) {
  const IDecimalUtil a{IBinaryCodedDecimal(state.range(0) ? longText : shortText)};
  const IDecimalUtil b{IBinaryCodedDecimal(state.range(0) ? "98765.4321" : "3")};
  for (auto _ : state) {
    switch (Op) {
      case '+': benchmark::DoNotOptimize(a + b); break;
      case '-': benchmark::DoNotOptimize(a - b); break;
      case '*': benchmark::DoNotOptimize(a * b); break;
      default: benchmark::DoNotOptimize(a / b); break;
    }
  }
}
BENCHMARK_TEMPLATE(BM_Operator, '+')->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Operator, '-')->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Operator, '*')->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_Operator, '/')->Arg(0)->Arg(1);

void BM_SumColumn(benchmark::State& state) {
  // A running total over a column of packed values, stored back at the
  // column's precision, as a report over fetched rows would do.
  const IBinaryCodedDecimal row("1234.56");
  for (auto _ : state) {
    IBinaryCodedDecimal total(15, 2);
    for (int i = 0; i < 100; ++i) total = IDecimalUtil(total) + IDecimalUtil(row);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_SumColumn);

constexpr int kFreshNumbers = 200000;

// Short amounts and long values of a DECIMAL(31,16) column, some negative,
// one a line.
std::string numbersFile() {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("decimal_bench." + std::to_string(::getpid()))).string();
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (!out) return {};
  for (int i = 0; i < kFreshNumbers; ++i) {
    const char* sign = i % 7 == 0 ? "-" : "";
    if (i % 2)
      std::fprintf(out, "%s%d.%02d\n", sign, (i * 7919) % 1000000, i % 100);
    else
      std::fprintf(out, "%s%015lld.%016lld\n", sign, 123456789012345LL - i, 6789012345678901LL + i);
  }
  return std::fclose(out) == 0 ? path : std::string();
}

// The fresh process's whole job: each number read into the storage form
// and printed from it.
int printFresh(const char* path) {
  std::FILE* in = std::fopen(path, "r");
  if (!in) return 1;
  char line[128];
  while (std::fgets(line, sizeof line, in)) {
    line[std::strcspn(line, "\n")] = 0;
    const IString text = IBinaryCodedDecimal(line).asString();
    std::fwrite(text.c_str(), 1, text.length(), stdout);
    std::fputc('\n', stdout);
  }
  std::fclose(in);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  IHeap::useLargePages();
  if (argc == 3 && std::string(argv[1]) == "--fresh-print") return printFresh(argv[2]);
  const std::string path = numbersFile();
  std::printf("%d numbers, a line each\n", kFreshNumbers);
  bench::reportFresh("read + print", bench::freshProcesses({bench::selfPath(), "--fresh-print", path},
                                                           {KIV_BENCH_FLOOR, "numbers", path}));
  std::filesystem::remove(path);
  return bench::runWarm(argc, argv);
}
