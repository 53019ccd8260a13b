// How the heap of kiv's programs takes its memory from the system.
//
// A program that builds a large model (mapping a schema, loading a mapping
// file) grows its heap page by page, and every new 4 KB page costs a fault
// when first touched; where the system hands out 2 MB pages only to memory
// that asks for them, a heap that asks takes a fraction of the faults for
// the same memory. The C library's heap asks only when told so in the
// environment before the program starts, so kiv's programs link an
// allocator that can be told from inside (mimalloc, trellis-heap); the
// libraries never do, so a host that loads them keeps its own heap.
#pragma once

namespace IHeap {

// Makes the heap take large pages for the memory it grows by from now on,
// where the system gives them on request. Changes nothing in the
// environment, so programs started from ours inherit nothing; a user's
// own MIMALLOC_LARGE_OS_PAGES stands. Nothing in a program built without
// the allocator (the sanitizer build, whose own allocator replaces it).
// Call it first thing in main.
void useLargePages();

}  // namespace IHeap
