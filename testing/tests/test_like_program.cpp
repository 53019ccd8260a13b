// A program that behaves as a test does with its temporary folder, for the
// test of the private temporary folders (tmpdir_test.cpp). It makes a
// scratch folder with a file in it, prints the folder's path, and then, by
// its argument:
//   hang   waits until it is killed, as a test that passes its time limit;
//   leave  ends, leaving the scratch folder behind;
//   clean  removes the scratch folder and ends.
#include "kiv/testing/command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::filesystem::path folder = kiv::testing::makeScratchDir("kiv-test-like-");
  std::ofstream(folder / "data") << "written\n";
  std::printf("scratch %s\n", folder.c_str());
  std::fflush(stdout);
  if (mode == "hang") {
    for (;;) ::pause();
  }
  if (mode == "clean") std::filesystem::remove_all(folder);
  return mode == "leave" || mode == "clean" ? 0 : 2;
}
