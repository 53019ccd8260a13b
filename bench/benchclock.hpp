// benchclock.hpp - wall and CPU time of a stretch of work, the one line
// every benchmark prints for a figure: the system's time, the floor's time
// (a plain program doing the same input and output) and their ratio, and a
// way to time programs as a user first meets them: fresh processes timed
// from their start to their exit, taking turns with their floor's.
#ifndef BENCH_BENCHCLOCK_HPP
#define BENCH_BENCHCLOCK_HPP

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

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
  std::printf("%-60s system %9.3f s (cpu %8.3f)  floor %9.3f s (cpu %8.3f)  ratio %6.2f wall %6.2f cpu\n", figure,
              system.wall, system.cpu, floor.wall, floor.cpu, floor.wall > 0 ? system.wall / floor.wall : 0.0,
              floor.cpu > 0 ? system.cpu / floor.cpu : 0.0);
  std::fflush(stdout);
}

// Runs a program with the arguments (the first is its path) in a fresh
// process and gives what it printed; empty when it could not run or failed.
inline std::string runFresh(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  pid_t child = 0;
  int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  std::string output;
  if (failed == 0) {
    char chunk[4096];
    for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;)
      output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(pipeEnds[0]);
  int status = 0;
  if (failed != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  return output;
}

// Runs a program with the arguments (the first is its path) in a fresh
// process, its output thrown away, and gives its time from the start to
// the exit: wall by the clock, CPU from the system's accounting of the
// process (all its threads). False when it could not run or failed.
inline bool timeProcess(const std::vector<std::string>& arguments, Times& spent) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child) return false;
  spent.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  spent.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The medians of a program's and its floor's fresh processes.
struct Fresh {
  Times system;
  Times floor;
  int runs = 0;
  bool ran = false;
};

inline Times median(std::vector<Times> runs) {
  auto middle = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
  };
  std::vector<double> walls, cpus;
  for (const Times& t : runs) {
    walls.push_back(t.wall);
    cpus.push_back(t.cpu);
  }
  return {middle(walls), middle(cpus)};
}

// Starts the program and its floor in turn, runs times each, after one
// start of each that is not counted (it fills the file cache), so that a
// change in the machine's load falls on both; gives their medians. When
// given, prepare runs before every start, untimed: it sets up what each
// run must find (an empty output folder, say).
inline Fresh freshProcesses(const std::vector<std::string>& system, const std::vector<std::string>& floor,
                            int runs = 7, const std::function<void()>& prepare = {}) {
  Fresh fresh;
  fresh.runs = runs;
  Times spent;
  auto timed = [&](const std::vector<std::string>& arguments) {
    if (prepare) prepare();
    return timeProcess(arguments, spent);
  };
  if (!timed(system) || !timed(floor)) return fresh;
  std::vector<Times> systemRuns, floorRuns;
  for (int run = 0; run < runs; ++run) {
    if (!timed(system)) return fresh;
    systemRuns.push_back(spent);
    if (!timed(floor)) return fresh;
    floorRuns.push_back(spent);
  }
  fresh.system = median(systemRuns);
  fresh.floor = median(floorRuns);
  fresh.ran = true;
  return fresh;
}

// The line of a fresh-process figure: labelled with the number of
// processes whose medians it shows.
inline void reportFresh(const char* figure, const Fresh& fresh) {
  if (!fresh.ran) {
    std::printf("%-60s the fresh process failed\n", figure);
    return;
  }
  const std::string label = std::string(figure) + ", fresh, median of " + std::to_string(fresh.runs);
  report(label.c_str(), fresh.system, fresh.floor);
}

// The peak resident memory of a program run once (the first argument is
// its path), in MB; 0 when it failed. A small program (benchfloor, whose
// path is floorProgram) starts it: a process started straight from a
// large one, as a bench is, counts the large one's memory as its own peak.
inline double peakOf(const std::vector<std::string>& arguments, const std::string& floorProgram) {
  std::vector<std::string> run = {floorProgram, "peak"};
  run.insert(run.end(), arguments.begin(), arguments.end());
  const std::string printed = runFresh(run);
  return printed.empty() ? 0.0 : std::strtod(printed.c_str(), nullptr) / 1024.0;
}

// The line of two programs' peak memory: the medians of runs fresh
// processes of each, started in turn, and their ratio.
inline void reportPeak(const char* figure, const std::vector<std::string>& system,
                       const std::vector<std::string>& beside, const std::string& floorProgram, int runs = 3) {
  std::vector<double> systemPeaks, besidePeaks;
  for (int run = 0; run < runs; ++run) {
    systemPeaks.push_back(peakOf(system, floorProgram));
    besidePeaks.push_back(peakOf(beside, floorProgram));
  }
  std::sort(systemPeaks.begin(), systemPeaks.end());
  std::sort(besidePeaks.begin(), besidePeaks.end());
  const double peak = systemPeaks[systemPeaks.size() / 2], other = besidePeaks[besidePeaks.size() / 2];
  if (peak == 0 || other == 0) {
    std::printf("%-60s the fresh process failed\n", figure);
    return;
  }
  std::printf("%-60s peak %8.1f MB  beside %8.1f MB  ratio %6.2f\n", figure, peak, other, peak / other);
  std::fflush(stdout);
}

// The path of the running program, to start it again as a fresh process.
inline std::string selfPath() {
  char path[4096];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace bench

#endif
