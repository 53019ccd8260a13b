// Packed decimal speed: reading text into the storage form, converting to
// the working form, the four operators and printing. Run by hand; the
// figures say whether decimal columns can be converted per row without
// dominating a fetch.
#include "decimal/idecimal.hpp"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
