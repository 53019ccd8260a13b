// Running a command and making a scratch folder for tests; see command.h.
#include "kiv/testing/command.h"

#include "kiv/testing/scoped_env.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>

namespace kiv::testing {

CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::filesystem::path makeScratchDir(const std::string& prefix) {
  std::filesystem::path base = envValue("TMPDIR").value_or("/tmp");
  std::string name = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
  }
  return name;
}

ScopedScratchDir::~ScopedScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kiv::testing
