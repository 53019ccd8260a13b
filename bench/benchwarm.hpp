// benchwarm.hpp - the in-process figures a bench prints after its fresh
// processes: the Google Benchmark runs registered in the program, under a
// heading that says they are warm (the program, its libraries and its heap
// already started), so they are never read as what a user meets.
#ifndef BENCH_BENCHWARM_HPP
#define BENCH_BENCHWARM_HPP

#include <benchmark/benchmark.h>

#include <cstdio>

namespace bench {

// Runs the registered benchmarks; argc and argv are the program's, for
// Google Benchmark's own options. 1 on an option it does not know.
inline int runWarm(int& argc, char** argv) {
  std::printf("warm, within this process:\n");
  std::fflush(stdout);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

#endif  // BENCH_BENCHWARM_HPP
