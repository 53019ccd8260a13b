// benchclock.hpp - wall and CPU time of a stretch of work, and the one line
// every benchmark prints for a figure: the system's time, the floor's time
// (a plain program doing the same input and output) and their ratio.
#ifndef BENCH_BENCHCLOCK_HPP
#define BENCH_BENCHCLOCK_HPP

#include <chrono>
#include <cstdio>
#include <ctime>

namespace bench {

struct Times {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds of this process
  Times& operator+=(const Times& other) {
    wall += other.wall;
    cpu += other.cpu;
    return *this;
  }
};

inline double cpuNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Stopwatch {
public:
  Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(cpuNow()) {}
  Times elapsed() const {
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count(), cpuNow() - cpu_};
  }

private:
  std::chrono::steady_clock::time_point wall_;
  double cpu_;
};

// Runs work several times and keeps the fastest run by wall time: the
// least disturbed by the rest of the machine.
template <class Work> Times best(int runs, Work work) {
  Times fastest;
  for (int i = 0; i < runs; ++i) {
    Stopwatch watch;
    work();
    Times t = watch.elapsed();
    if (i == 0 || t.wall < fastest.wall) fastest = t;
  }
  return fastest;
}

inline void report(const char* figure, const Times& system, const Times& floor) {
  std::printf("%-44s system %9.3f s (cpu %8.3f)  floor %9.3f s (cpu %8.3f)  ratio %6.2f wall %6.2f cpu\n", figure,
              system.wall, system.cpu, floor.wall, floor.cpu, floor.wall > 0 ? system.wall / floor.wall : 0.0,
              floor.cpu > 0 ? system.cpu / floor.cpu : 0.0);
  std::fflush(stdout);
}

}  // namespace bench

#endif
