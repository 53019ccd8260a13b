// A program for the heap tests: asks for large heap pages as kiv's programs
// do, grows its heap, and prints what its environment holds and whether
// the memory its heap grew by is marked for large pages.
#include "trellis/iheap.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main() {
  IHeap::useLargePages();
  std::vector<char*> blocks;
  for (int i = 0; i < 4096; ++i) blocks.push_back(static_cast<char*>(std::malloc(1000)));
  // The flags of the mapping that holds the last block: "hg" marks memory
  // that asked for large pages.
  const unsigned long last = reinterpret_cast<unsigned long>(blocks.back());
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool holdsLast = false, advised = false;
  while (std::getline(maps, line)) {
    if (line.find('-') < line.find(' ') && line.find(':') > line.find(' ')) {
      unsigned long from = 0, to = 0;
      char dash = 0;
      std::istringstream range(line);
      range >> std::hex >> from >> dash >> to;
      holdsLast = from <= last && last < to;
    } else if (holdsLast && line.rfind("VmFlags:", 0) == 0 && line.find(" hg") != std::string::npos) {
      advised = true;
    }
  }
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const char* ownSetting = std::getenv("MIMALLOC_LARGE_OS_PAGES");
  std::printf("tunables %s\nheap setting %s\nlarge pages %s\n", tunables ? tunables : "(none)",
              ownSetting ? ownSetting : "(none)", advised ? "yes" : "no");
  for (char* block : blocks) std::free(block);
  return 0;
}
