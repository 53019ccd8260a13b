// Test helpers for tests that run programs as a user would: a shell command
// with its output and errors captured together, and a private scratch
// folder made by mkdtemp, so parallel test processes never share one, which
// a scoped one removes again.
#pragma once

#include <filesystem>
#include <string>

namespace kiv::testing {

struct CommandResult {
  int status = -1;     // exit status, -1 when the command did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

// Runs command through /bin/sh.
CommandResult runCommand(const std::string& command);

// Makes a new, empty folder under $TMPDIR (or /tmp) named prefix plus a
// unique suffix; throws when it cannot.
std::filesystem::path makeScratchDir(const std::string& prefix);

// A scratch folder that is removed, with everything in it, when the object
// goes; a static one lives until the test program ends.
class ScopedScratchDir {
public:
  explicit ScopedScratchDir(const std::string& prefix) : path_(makeScratchDir(prefix)) {}
  ~ScopedScratchDir();
  ScopedScratchDir(const ScopedScratchDir&) = delete;
  ScopedScratchDir& operator=(const ScopedScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

private:
  std::filesystem::path path_;
};

}  // namespace kiv::testing
