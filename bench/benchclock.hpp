// benchclock.hpp - wall and CPU time of a stretch of work, the one line
// every benchmark prints for a figure: the system's time and the floor's
// time (the same work done the least way: a plain program of the same
// input and output, or the same file calls), each the median of its runs
// with their spread (least to most), and their ratio; and a way to time
// programs as a user first meets them: fresh processes timed from their
// start to their exit, taking turns with their floor's.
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

// The runs of one side of a figure: the line shows their median and their
// spread, so that a figure disturbed by the rest of the machine shows as
// such rather than passing for the system's.
struct Runs {
  std::vector<Times> all;

  void add(const Times& t) { all.push_back(t); }
  std::size_t size() const { return all.size(); }
  Times median() const { return bench::median(all); }
  // The least and the most wall and CPU time of any run, each on its own.
  Times least() const { return extreme([](double a, double b) { return a < b; }); }
  Times most() const { return extreme([](double a, double b) { return a > b; }); }

private:
  template <class Before> Times extreme(Before before) const {
    Times found = all.empty() ? Times{} : all.front();
    for (const Times& t : all) {
      if (before(t.wall, found.wall)) found.wall = t.wall;
      if (before(t.cpu, found.cpu)) found.cpu = t.cpu;
    }
    return found;
  }
};

// Runs work the given times, each timed alone.
template <class Work> Runs timeRuns(int runs, Work work) {
  Runs timed;
  for (int i = 0; i < runs; ++i) {
    Stopwatch watch;
    work();
    timed.add(watch.elapsed());
  }
  return timed;
}

// The line of a figure, in milliseconds: each side's median with its
// spread, the ratio of the medians, and the number of runs of each side;
// then what the bench adds (round trips, say).
inline void report(const char* figure, const Runs& system, const Runs& floor, const std::string& more = {}) {
  const Times s = system.median(), f = floor.median();
  const Times sLeast = system.least(), sMost = system.most(), fLeast = floor.least(), fMost = floor.most();
  const double ms = 1e3;
  std::printf("%-62s system %9.3f ms [%.3f-%.3f] cpu %9.3f [%.3f-%.3f]  floor %9.3f ms [%.3f-%.3f] cpu %9.3f "
              "[%.3f-%.3f]  ratio %6.2f wall %6.2f cpu  (%zu/%zu runs)%s\n",
              figure, s.wall * ms, sLeast.wall * ms, sMost.wall * ms, s.cpu * ms, sLeast.cpu * ms, sMost.cpu * ms,
              f.wall * ms, fLeast.wall * ms, fMost.wall * ms, f.cpu * ms, fLeast.cpu * ms, fMost.cpu * ms,
              f.wall > 0 ? s.wall / f.wall : 0.0, f.cpu > 0 ? s.cpu / f.cpu : 0.0, system.size(), floor.size(),
              more.c_str());
  std::fflush(stdout);
}

// A program's and its floor's fresh processes: every run, and the medians.
struct Fresh {
  Times system;
  Times floor;
  Runs systemRuns;
  Runs floorRuns;
  int runs = 0;
  bool ran = false;
};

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
  for (int run = 0; run < runs; ++run) {
    if (!timed(system)) return fresh;
    fresh.systemRuns.add(spent);
    if (!timed(floor)) return fresh;
    fresh.floorRuns.add(spent);
  }
  fresh.system = fresh.systemRuns.median();
  fresh.floor = fresh.floorRuns.median();
  fresh.ran = true;
  return fresh;
}

// The line of a fresh-process figure.
inline void reportFresh(const char* figure, const Fresh& fresh) {
  if (!fresh.ran) {
    std::printf("%-62s the fresh process failed\n", figure);
    return;
  }
  const std::string label = std::string(figure) + ", fresh";
  report(label.c_str(), fresh.systemRuns, fresh.floorRuns);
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

// The line of two programs' peak memory: the medians and spreads of runs
// fresh processes of each, started in turn, and the medians' ratio.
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
  if (systemPeaks.front() == 0 || besidePeaks.front() == 0) {
    std::printf("%-62s the fresh process failed\n", figure);
    return;
  }
  std::printf("%-62s peak %8.1f MB [%.1f-%.1f]  beside %8.1f MB [%.1f-%.1f]  ratio %6.2f  (%d/%d runs)\n", figure,
              peak, systemPeaks.front(), systemPeaks.back(), other, besidePeaks.front(), besidePeaks.back(),
              peak / other, runs, runs);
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
