// idablockpool.hpp - each thread's spare blocks for the small objects the
// value layer makes and drops by the row.
//
// A generated class's add makes a handful of values and descriptions for
// every row and drops them all with the row: more than the C library keeps
// at hand for each size, so most of those blocks went back to the heap
// proper and came out of it again on the next row. Blocks taken here come
// in steps of 16 bytes up to 256; each thread keeps a few dozen of each
// step that it gave back, for the next it takes. Under AddressSanitizer a
// kept block is poisoned until it is taken again, so a use after its
// object was destroyed is still reported.
#pragma once

#include "decimal/runtimeapi.hpp"

#include <cstddef>

// A block of at least size bytes, aligned as ::operator new aligns.
KIV_RUNTIME_API void* idaTakeBlock(std::size_t size);
// Gives back a block taken with the same size, its object destroyed.
KIV_RUNTIME_API void idaGiveBlock(void* block, std::size_t size) noexcept;
