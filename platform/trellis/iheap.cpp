// The heap's large pages: a restart with the C library's setting.
#include "trellis/iheap.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kLargePages = "glibc.malloc.hugetlb=1";
// Set for the restarted program only: "=" and the caller's own value of
// GLIBC_TUNABLES, or "" when it had none.
constexpr const char* kCallers = "KIV_HEAP_CALLERS_TUNABLES";

// Whether the system gives large pages to memory that asks for them and
// to no other: only then does asking change anything.
bool largePagesOnRequest() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[madvise]") != std::string::npos;
}

void putBack(const char* callers) {
  if (callers[0] == '=')
    ::setenv(kTunables, callers + 1, 1);
  else
    ::unsetenv(kTunables);
  ::unsetenv(kCallers);
}

}  // namespace

void IHeap::useLargePages(char** argv) {
#if defined(__GLIBC__)
  if (const char* callers = std::getenv(kCallers)) {
    // The restarted program: the C library read its setting at the start.
    putBack(callers);
    return;
  }
  const char* current = std::getenv(kTunables);
  // A setting of the user's own for the heap's pages stands.
  if (current != nullptr && std::strstr(current, "glibc.malloc.hugetlb") != nullptr)
    return;
  if (argv == nullptr || argv[0] == nullptr || !largePagesOnRequest())
    return;
  // Under valgrind /proc/self/exe is the tool, not the program, and the
  // tool replaces the C library's heap anyway.
  const char* preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr)
    return;
  std::string callers = current != nullptr ? std::string("=") + current : std::string();
  std::string tunables = current != nullptr && *current ? std::string(current) + ":" + kLargePages : kLargePages;
  ::setenv(kCallers, callers.c_str(), 1);
  ::setenv(kTunables, tunables.c_str(), 1);
  ::execv("/proc/self/exe", argv);
  // Not started again: the program goes on as it is.
  putBack(callers.c_str());
#else
  (void)argv;
#endif
}
