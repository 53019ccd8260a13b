// Test helpers for tests that run programs as a user would: a shell command
// with its output and errors captured together, and a private scratch
// folder made by mkdtemp, so parallel test processes never share one, which
// a scoped one removes again.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kiv::testing {

struct CommandResult {
  int status = -1;     // exit status, -1 when the command did not exit normally
  std::string output;  // standard output and standard error, interleaved
};

// Runs command through /bin/sh.
CommandResult runCommand(const std::string& command);

// Whether a command may mount a file system of its own: this system lets a
// user namespace with a mount namespace be made (unshare -rm), as a user
// who is no superuser too.
bool canMountPrivately();

// Runs command through /bin/sh in a mount namespace of its own, with a
// small file system mounted over folder and filled up after setup has run
// in it, so that command meets a full disk there; both see the folder as
// $KIV_FULL. The mount goes when command ends: what a test needs to know
// of the folder's content, command must print. Status 125 when no such
// namespace could be made.
CommandResult runOnFullFileSystem(const std::filesystem::path& folder, const std::string& setup,
                                  const std::string& command);

// command, a shell command, as one that keeps to the permission bits of
// files and folders even when the test runs as the superuser, who would
// pass them by: a folder of mode 0555 then refuses it new files.
std::string keepingToPermissions(const std::string& command);

// Runs write in a child process that is killed the moment write returns,
// as a writer killed halfway leaves its work; gives the text write
// returned (the name of what it left), which the child passes back.
std::string runKilledAfter(const std::function<std::string()>& write);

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
