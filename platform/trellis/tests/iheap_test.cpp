// Tests of the heap's large pages: the program that asks for them gets
// them where the system gives them on request, and programs it starts see
// the environment it was started with.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  char chunk[256];
  while (std::size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  ::pclose(pipe);
  return output;
}

#if !defined(__SANITIZE_ADDRESS__)
bool largePagesOnRequest() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[madvise]") != std::string::npos;
}
#endif

TEST(IHeap, LargePagesWithoutChangingTheEnvironment) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer's allocator replaces the programs' own.
  const bool expectAdvised = false;
#else
  const bool expectAdvised = largePagesOnRequest();
#endif
  struct Case {
    const char* environment;
    const char* seen;
  } cases[] = {
      {"env -u GLIBC_TUNABLES", "(none)"},
      {"env GLIBC_TUNABLES=", ""},
      {"env GLIBC_TUNABLES=glibc.malloc.perturb=0", "glibc.malloc.perturb=0"},
  };
  for (const Case& c : cases) {
    std::string expected = std::string("tunables ") + c.seen + "\nheap setting (none)\nlarge pages " +
                           (expectAdvised ? "yes" : "no") + "\n";
    EXPECT_EQ(run(std::string(c.environment) + " " HEAP_PROBE), expected) << c.environment;
  }
  // A setting of the user's own is left as it is.
  EXPECT_EQ(run("env -u GLIBC_TUNABLES MIMALLOC_LARGE_OS_PAGES=0 " HEAP_PROBE),
            "tunables (none)\nheap setting 0\nlarge pages no\n");
}

}  // namespace
