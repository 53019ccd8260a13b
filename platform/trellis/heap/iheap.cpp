// The heap of kiv's programs: the allocator made for large pages, told at
// the start to take them where the system gives them on request, and the
// operators new over it.
#include "trellis/iheap.hpp"

#include "trellis/filegate.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <new>
#include <string>

#if defined(KIV_PROGRAM_HEAP)
#include <mimalloc.h>
#include <sys/mman.h>
#endif

namespace {

// Whether the system gives large pages to memory that asks for them and
// to no other: only then does asking change anything.
[[maybe_unused]] bool largePagesOnRequest() {
  std::string modes;
  fileGate::readFile("/sys/kernel/mm/transparent_hugepage/enabled", modes);
  return modes.find("[madvise]") != std::string::npos;
}

#if defined(KIV_PROGRAM_HEAP)
// Asks for large pages for the whole mapping that holds block: the heap
// took its first stretch of memory as the libraries started, before it
// could be told, and the program's first tens of megabytes go there.
void adviseMappingOf(const void* block) {
  const auto address = reinterpret_cast<std::uintptr_t>(block);
  std::string text;
  fileGate::readFile("/proc/self/maps", text);
  std::istringstream maps(std::move(text));
  std::string line;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR, &from, &to) != 2) continue;
    if (from <= address && address < to) {
      ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
      return;
    }
  }
}
#endif

}  // namespace

void IHeap::useLargePages() {
#if defined(KIV_PROGRAM_HEAP)
  // A setting of the user's own for the heap's pages stands.
  if (std::getenv("MIMALLOC_LARGE_OS_PAGES") != nullptr) return;
  if (!largePagesOnRequest()) return;
  // Memory the heap takes from the system from now on asks for large
  // pages, and so does the stretch it holds already.
  mi_option_enable(mi_option_large_os_pages);
  void* block = mi_malloc(1);
  adviseMappingOf(block);
  mi_free(block);
#endif
}

#if defined(KIV_PROGRAM_HEAP)
// The allocator's own operator new ends the process (SIGABRT, no message)
// when memory runs out: it never asks the program's new-handler. The
// programs replace the operators that can fail with ones over the same
// heap that behave as the language says, so that running out of memory is
// a std::bad_alloc that the program reports like any other failure. The
// allocator's operators delete free what these allocate.
namespace {

void* allocate(std::size_t size, std::size_t alignment) {
  for (;;) {
    void* block = alignment ? mi_malloc_aligned(size, alignment) : mi_malloc(size);
    if (block) return block;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new[](std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return allocate(size, static_cast<std::size_t>(alignment));
}
#endif
