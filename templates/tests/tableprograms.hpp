// tableprograms.hpp - how the conversion and call tables build and run
// their check programs, which hold hundreds of generated classes each.
// Java: one javac for every class, and JVMs that keep to the quick JIT
// tier and the serial garbage collector, since in runs this short the
// optimising JIT and the parallel collector cost more CPU than they save.
// C++: the generated sources and the program's own parts of each class
// compiled in two files that include them, so that the runtime's headers
// and the classes' headers are read twice instead of once a source, side
// by side with a main.cpp that only calls the parts. What the classes do
// is the same.
#ifndef KIV_TEMPLATES_TESTS_TABLEPROGRAMS_HPP
#define KIV_TEMPLATES_TESTS_TABLEPROGRAMS_HPP

#include "templatetest.hpp"

#include "kiv/testing/command.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The options of the java command (javac takes them with "-J" before each).
inline const char* const kQuickJvm = "-XX:TieredStopAtLevel=1 -XX:+UseSerialGC";

// Compiles every Java source under folder into folder/classes.
inline kiv::testing::CommandResult compileJava(const std::filesystem::path& folder) {
  return kiv::testing::runCommand("cd '" + folder.string() + "' && find . -name '*.java' > sources.txt && '" +
                                  env("KIV_JAVAC") +
                                  "' -J-XX:TieredStopAtLevel=1 -J-XX:+UseSerialGC -nowarn -encoding UTF-8 -d classes "
                                  "@sources.txt");
}

// Compiles the sources in folder (".cpp") into the program "check" against
// the staged runtime, every warning an error. The sources go into the two
// including files in name order, half each, so that a class's own source
// and a part named after it ("<class>.check.cpp") mostly meet in one.
inline kiv::testing::CommandResult compileCheckProgram(const std::filesystem::path& folder) {
  std::vector<std::string> sources;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".cpp" && entry.path().filename() != "main.cpp")
      sources.push_back(entry.path().filename().string());
  std::sort(sources.begin(), sources.end());
  std::ofstream halves[2] = {std::ofstream(folder / "classes0.cxx"), std::ofstream(folder / "classes1.cxx")};
  for (std::size_t i = 0; i < sources.size(); ++i)
    halves[2 * i < sources.size() ? 0 : 1] << "#include \"" << sources[i] << "\"\n";
  for (auto& half : halves) half.close();
  const std::string stage = env("KIV_STAGE_DIR"), cxx = env("KIV_CXX");
  return kiv::testing::runCommand(
      "cd '" + folder.string() + "' && ls classes0.cxx classes1.cxx main.cpp | xargs -P 3 -I{} '" + cxx +
      "' -std=c++20 -Wall -Wextra -Werror -c -I. -I'" + stage + "/include/kiv' -o {}.o {} 2>&1 && '" + cxx +
      "' -o check classes0.cxx.o classes1.cxx.o main.cpp.o '" + stage + "/lib/zoracl10.so' '" + stage +
      "/lib/trellis.so' -Wl,-rpath,'" + stage + "/lib' 2>&1");
}

#endif
