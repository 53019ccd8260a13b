// benchfloor - the plain program of the benchmarks' fresh-process floors:
// the same input and output as the system's program, with the C++ library
// alone, so that its time from start to exit is what those bytes cost a
// fresh process.
//
//   benchfloor read FILE ...        reads each file whole
//   benchfloor save FILE COPY [N]   reads FILE and writes it to COPY N times
//                                   (default 1) as a save does: a temporary
//                                   file flushed to the disk and renamed
//                                   over COPY, then the folder flushed
//   benchfloor tree FROM TO         reads every file under FROM and writes
//                                   it under TO, as a generator writes its
//                                   outputs: a temporary file renamed over
//                                   each
//   benchfloor write FILE BYTES INPUT ...
//                                   reads each input whole and writes BYTES
//                                   bytes to FILE, as a generator writes the
//                                   text it made from its inputs
//   benchfloor numbers FILE         reads one decimal number a line and
//                                   prints it again, by the C library
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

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
      if (!readAll(argv[i], text)) return 1;
    return 0;
  }
  if (mode == "save" && (argc == 4 || argc == 5)) {
    if (!readAll(argv[2], text)) return 1;
    for (int n = argc == 5 ? std::atoi(argv[4]) : 1; n > 0; --n)
      if (!writeReplacing(fs::absolute(argv[3]), text, true)) return 1;
    return 0;
  }
  if (mode == "tree" && argc == 4) {
    const fs::path from = argv[2], to = argv[3];
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
      const fs::path target = to / fs::relative(entry.path(), from);
      if (entry.is_directory()) {
        fs::create_directories(target);
      } else if (!readAll(entry.path(), text) || !writeReplacing(target, text, false)) {
        return 1;
      }
    }
    return 0;
  }
  if (mode == "write" && argc > 4) {
    for (int i = 4; i < argc; ++i)
      if (!readAll(argv[i], text)) return 1;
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
  std::fprintf(stderr,
               "usage: benchfloor read FILE... | save FILE COPY [N] | tree FROM TO | write FILE BYTES INPUT... | "
               "numbers FILE\n");
  return 2;
}
