// benchfloor - the plain program of the benchmarks' fresh-process floors:
// the least a program must do for the same input and output as the
// system's program, with the C++ library alone, so that its time from
// start to exit is what those bytes cost a fresh process.
//
//   benchfloor read FILE ...        reads each file through, a block at a
//                                   time, as a streaming reader does
//   benchfloor save FILE COPY [N]   reads FILE and writes it to COPY N times
//                                   (default 1) as a save does: a temporary
//                                   file flushed to the disk and renamed
//                                   over COPY, then the folder flushed
//   benchfloor tree FROM TO [INPUT ...]
//                                   reads each input through, then reads
//                                   every file under FROM and writes it
//                                   under TO, as a generator writes its
//                                   outputs: each whole before it has its
//                                   name (benchwrite.hpp)
//   benchfloor same FROM TO [INPUT ...]
//                                   reads each input through, then compares
//                                   every file under FROM with its namesake
//                                   under TO and replaces, as tree does,
//                                   only those that differ: a generator
//                                   regenerating over its outputs
//   benchfloor write FILE BYTES INPUT ...
//                                   reads each input through and writes BYTES
//                                   bytes to FILE, as a generator writes the
//                                   text it made from its inputs
//   benchfloor numbers FILE         reads one decimal number a line and
//                                   prints it again, by the C library
//   benchfloor peak COMMAND ARG ... runs the command, its output thrown
//                                   away, and prints its peak resident
//                                   memory in kilobytes: a process started
//                                   straight from a large one counts that
//                                   one's memory as its own, so a bench
//                                   asks this small one to start it
#include "benchwrite.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

extern char** environ;

namespace {

bool readAll(const fs::path& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) return false;
  text.resize(static_cast<std::size_t>(status.st_size));
  std::size_t done = 0;
  for (ssize_t got; done < text.size() && (got = ::read(fd, text.data() + done, text.size() - done)) > 0;)
    done += static_cast<std::size_t>(got);
  ::close(fd);
  return done == text.size();
}

// Reads the file from start to end through one block: the bytes pass by
// and none are kept.
bool readThrough(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  static char block[65536];
  ssize_t got;
  while ((got = ::read(fd, block, sizeof block)) > 0) {
  }
  ::close(fd);
  return got == 0;
}

bool writeReplacing(const fs::path& target, const std::string& text, bool durable) {
  fs::path temporary = target;
  temporary += ".~";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
  if (durable) ::fsync(fd);
  ::close(fd);
  std::error_code failed;
  fs::rename(temporary, target, failed);
  if (failed) return false;
  if (durable) {
    int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  std::string text;
  if (mode == "read" && argc > 2) {
    for (int i = 2; i < argc; ++i)
      if (!readThrough(argv[i])) return 1;
    return 0;
  }
  if (mode == "save" && (argc == 4 || argc == 5)) {
    if (!readAll(argv[2], text)) return 1;
    for (int n = argc == 5 ? std::atoi(argv[4]) : 1; n > 0; --n)
      if (!writeReplacing(fs::absolute(argv[3]), text, true)) return 1;
    return 0;
  }
  if ((mode == "tree" || mode == "same") && argc >= 4) {
    for (int i = 4; i < argc; ++i)
      if (!readThrough(argv[i])) return 1;
    const fs::path from = argv[2], to = argv[3];
    // The target folder as a generator makes it, whether the outputs lie
    // in subfolders or all in the one folder.
    fs::create_directories(to);
    std::string old;
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
      const fs::path target = to / entry.path().lexically_relative(from);
      if (entry.is_directory()) {
        fs::create_directories(target);
        continue;
      }
      if (!readAll(entry.path(), text)) return 1;
      // A file of another size differs without being read.
      std::error_code missing;
      if (mode == "same" && fs::file_size(target, missing) == text.size() && readAll(target, old) && old == text)
        continue;
      if (!bench::writeWhole(target.string(), text)) return 1;
    }
    return 0;
  }
  if (mode == "write" && argc > 4) {
    for (int i = 4; i < argc; ++i)
      if (!readThrough(argv[i])) return 1;
    // Written a block at a time, as text made piece by piece is.
    const std::string block(65536, 'x');
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) return 1;
    for (long long left = std::atoll(argv[3]); left > 0; left -= static_cast<long long>(block.size())) {
      const std::size_t size = static_cast<std::size_t>(std::min<long long>(left, static_cast<long long>(block.size())));
      if (std::fwrite(block.data(), 1, size, out) != size) return 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
  }
  if (mode == "numbers" && argc == 3) {
    std::FILE* in = std::fopen(argv[2], "r");
    if (!in) return 1;
    char line[128];
    while (std::fgets(line, sizeof line, in)) {
      // The sign, the whole part and the fraction's digits, each part read
      // and printed as an integer: exact for parts of up to 19 digits.
      const char* at = line;
      const bool negative = *at == '-';
      if (negative) ++at;
      char* end = nullptr;
      const unsigned long long whole = std::strtoull(at, &end, 10);
      if (*end != '.') {
        std::printf("%s%llu\n", negative ? "-" : "", whole);
        continue;
      }
      const char* digits = end + 1;
      const unsigned long long fraction = std::strtoull(digits, &end, 10);
      std::printf("%s%llu.%0*llu\n", negative ? "-" : "", whole, static_cast<int>(end - digits), fraction);
    }
    std::fclose(in);
    return 0;
  }
  if (mode == "peak" && argc > 2) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argv[2], &actions, nullptr, argv + 2, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (failed != 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return 0;
  }
  std::fprintf(stderr,
               "usage: benchfloor read FILE... | save FILE COPY [N] | tree FROM TO [INPUT...] | "
               "same FROM TO [INPUT...] | write FILE BYTES INPUT... | numbers FILE | peak COMMAND ARG...\n");
  return 2;
}
