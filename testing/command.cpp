// Running a command and making a scratch folder for tests; see command.h.
#include "kiv/testing/command.h"

#include "kiv/testing/scoped_env.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <stdlib.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace kiv::testing {

// The pipe is read to its end before pclose waits, so a command with much output cannot stall on a
// full pipe.
CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1, which no real code (0 to 255) can
  // equal.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

namespace {

// text as one word of the shell.
std::string quoted(const std::string& text) {
  // Single quotes keep everything literal but a single quote itself, so that one closes the word,
  // adds an escaped quote and reopens it: it's becomes 'it'\''s'.
  std::string result = "'";
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

}  // namespace

bool canMountPrivately() {
  // Tries a real mount, since a system may grant the namespace and still refuse the mount.
  return runCommand("unshare -rm /bin/sh -c 'mount -t tmpfs -o size=64k tmpfs /tmp' >/dev/null 2>&1").status == 0;
}

// The tmpfs covers folder only inside the new mount namespace and goes with its last process. dd
// is meant to run out of space, so its status is ignored. Status 125 means no mount, 124 a failed
// setup; otherwise it is the command's own.
CommandResult runOnFullFileSystem(const std::filesystem::path& folder, const std::string& setup,
                                  const std::string& command) {
  // A few hundred kilobytes hold any setup a test makes; the filler then
  // takes every block that is left.
  const std::string script = "mount -t tmpfs -o size=512k tmpfs \"$KIV_FULL\" || exit 125\n"
                             "{ " + (setup.empty() ? std::string(":") : setup) + "\n} || exit 124\n"
                             "dd if=/dev/zero of=\"$KIV_FULL/.filler\" bs=4096 >/dev/null 2>&1\n" +
                             command + "\n";
  if (!canMountPrivately()) return {125, "no mount namespace of a user's own can be made here\n"};
  return runCommand("KIV_FULL=" + quoted(folder.string()) + " unshare -rm /bin/sh -c " + quoted(script));
}

std::string keepingToPermissions(const std::string& command) {
  // For root, the reduced bounding set takes effect when setpriv executes the shell.
  if (::geteuid() != 0) return command;
  // Without these the superuser reads, writes and searches anything.
  return "setpriv --bounding-set -dac_override,-dac_read_search,-fowner -- /bin/sh -c " + quoted(command);
}

std::filesystem::path makeScratchDir(const std::string& prefix) {
  std::filesystem::path base = envValue("TMPDIR").value_or("/tmp");
  // mkdtemp overwrites the six X's in place, so name then holds the finished path.
  std::string name = (base / (prefix + "XXXXXX")).string();
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder under " + base.string());
  }
  return name;
}

ScopedScratchDir::~ScopedScratchDir() {
  // With an error code remove_all reports failure without throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// SIGKILL ends the child without destructors, exit handlers or stream flushing, so only what write
// already handed to the system survives.
std::string runKilledAfter(const std::function<std::string()>& write) {
  int pipe[2];
  if (::pipe(pipe) != 0) throw std::runtime_error("no pipe for a child to pass its result back");
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    const std::string text = write();
    (void)!::write(pipe[1], text.data(), text.size());
    ::raise(SIGKILL);
  }
  ::close(pipe[1]);
  std::string text;
  char chunk[4096];
  // Reads until the child's death closes the last write end; waiting first could block both on a
  // long text.
  for (ssize_t got; (got = ::read(pipe[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return text;
}

}  // namespace kiv::testing
