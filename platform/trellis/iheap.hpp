// How the process heap takes its memory from the system.
//
// A program that builds a large model (mapping a schema, loading a mapping
// file) grows its heap page by page, and every new 4 KB page costs a fault
// when first touched; where the system hands out 2 MB pages only to memory
// that asks for them, the C library asks for its heap when its setting
// glibc.malloc.hugetlb=1 is in the environment as the program starts.
// IHeap::useLargePages puts the setting there by starting the program once
// more; the memory a heap keeps is the same, it takes a fraction of the
// faults.
#pragma once

namespace IHeap {

// Starts the program again (same process, arguments and open files) with
// the heap taking large pages, once; in the started program it puts the
// environment back as it was, so that programs started from it inherit
// nothing. Returns without a restart where the system gives large pages
// to all memory or to none, where the setting is there already, outside
// the GNU C library, or when the program cannot be started again. Call it
// first thing in main, before a thread starts or output is written.
void useLargePages(char** argv);

}  // namespace IHeap
