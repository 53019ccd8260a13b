// idablockpool.cpp - each thread's spare blocks for the objects that
// counted handles make in one block with their record (idaTakeBlock and
// idaGiveBlock in idaptr.hpp), in steps of 16 bytes. Under AddressSanitizer
// a kept block is poisoned until it is taken again, so a use after its
// object was destroyed is still reported.
#include "ida/idaptr.hpp"

#include "ida/idaperthread.hpp"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIV_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define KIV_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define KIV_POISON(block, size) static_cast<void>(0)
#define KIV_UNPOISON(block, size) static_cast<void>(0)
#endif

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kSteps = 16;  // blocks up to 256 bytes
constexpr unsigned kKept = 32;      // blocks kept of each step

// The step of a size: 0 for 1 to 16 bytes, 1 for 17 to 32 ...
std::size_t stepOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }
std::size_t bytesOf(std::size_t step) { return (step + 1) * kStep; }

struct SpareBlocks {
  void* blocks[kSteps][kKept];
  unsigned count[kSteps] = {};

  ~SpareBlocks() {
    for (std::size_t step = 0; step < kSteps; ++step)
      for (unsigned i = 0; i < count[step]; ++i) {
        KIV_UNPOISON(blocks[step][i], bytesOf(step));
        ::operator delete(blocks[step][i]);
      }
  }
};

}  // namespace

void* idaTakeBlock(std::size_t size) {
  const std::size_t step = stepOf(size);
  if (step >= kSteps) return ::operator new(size);
  // The thread's spares are made with its first block, so that a thread
  // that only gives blocks back (never taking one) keeps none.
  if (SpareBlocks* spare = IDAPerThread<SpareBlocks>::get(); spare != nullptr && spare->count[step] > 0) {
    void* block = spare->blocks[step][--spare->count[step]];
    KIV_UNPOISON(block, bytesOf(step));
    return block;
  }
  // The whole step, so that any block of it serves any size of it.
  return ::operator new(bytesOf(step));
}

void idaGiveBlock(void* block, std::size_t size) noexcept {
  const std::size_t step = stepOf(size);
  if (step < kSteps) {
    if (SpareBlocks* spare = IDAPerThread<SpareBlocks>::find(); spare != nullptr && spare->count[step] < kKept) {
      KIV_POISON(block, bytesOf(step));
      spare->blocks[step][spare->count[step]++] = block;
      return;
    }
  }
  ::operator delete(block);
}
