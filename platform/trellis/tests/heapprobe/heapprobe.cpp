// A program for the heap tests: asks for large heap pages as kiv's programs
// do, grows its heap, and prints what its environment holds and whether
// its heap is marked for large pages.
#include "trellis/iheap.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int, char** argv) {
  IHeap::useLargePages(argv);
  std::vector<char*> blocks;
  for (int i = 0; i < 4096; ++i) blocks.push_back(static_cast<char*>(std::malloc(1000)));
  // The heap's own flags: "hg" marks memory that asked for large pages.
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inHeap = false, advised = false;
  while (std::getline(maps, line)) {
    if (line.find('-') < line.find(' ') && line.find(':') > line.find(' '))
      inHeap = line.find("[heap]") != std::string::npos;
    else if (inHeap && line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos)
      advised = true;
  }
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  std::printf("tunables %s\nleft over %s\nlarge pages %s\n", tunables ? tunables : "(none)",
              std::getenv("KIV_HEAP_CALLERS_TUNABLES") ? "yes" : "no", advised ? "yes" : "no");
  for (char* block : blocks) std::free(block);
  return 0;
}
