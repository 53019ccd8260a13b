// A temporary folder of its own for every test process, which goes with the
// process however the process ends. Linked into every test program
// (kiv_add_gtest); it acts before main.
//
// At start-up the process makes kiv-test-<program>.XXXXXX under $TMPDIR and
// points TMPDIR at it, so that its scratch folders and the temporary files
// of every program it starts land there. CTest ends a test that passes its
// time limit with SIGKILL, sent to the test process and to every process
// below it, so neither the test nor a child of its own can clean up then.
// The folder is therefore watched by a guardian outside the test's tree of
// processes: started through a shell that leaves it running in the
// background and ends at once, in a session of its own, it waits on a pipe
// whose writing end only the test process holds (closed on exec, so that
// programs the test starts do not hold it). A test killed on its limit, or
// one that crashes, closes the pipe by its end, and the guardian removes the
// whole folder. At an ordinary end the process says so on the pipe and
// removes the folder if it is empty; what a test left there stays, for the
// test run to report, inside a folder that names the program.
//
// A death test's child is part of its parent's test and works in the
// parent's folder, whether it was forked or (the "threadsafe" style)
// started anew from the program: a folder of its own, removed by its
// guardian only some time after the child died, could still be there when
// the parent ends, which would then find its own folder not empty.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The shell that starts the guardian: $1 is the folder, its input the pipe.
// A command run in the background reads /dev/null unless told otherwise,
// hence the pipe's copy on descriptor 3. The guardian reads the line the
// test process writes at an ordinary end, then waits until the process has
// gone (end of file). After an ordinary end only an empty folder is
// removed; otherwise all of it.
constexpr const char* guardianScript =
    "exec 3<&0\n"
    "{ read -r end; cat >/dev/null; "
    "if [ \"$end\" = done ]; then rmdir -- \"$1\" 2>/dev/null; else rm -rf -- \"$1\"; fi; } <&3 3<&- &\n";

// Whether GoogleTest started this process as the child of a death test:
// it then passes the test to run as an internal flag.
bool isDeathTestChild() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string arguments{std::istreambuf_iterator<char>(in), {}};
  return arguments.find("--gtest_internal_run_death_test") != std::string::npos;
}

class PrivateTmpdir {
public:
  PrivateTmpdir() {
    if (isDeathTestChild()) return;
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/kiv-test-" + program_invocation_short_name +
                         ".XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) return;  // the tests then use $TMPDIR as it is
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ::rmdir(folder.c_str());
      return;
    }
    if (!startGuardian(ends[0], folder)) {
      ::close(ends[0]);
      ::close(ends[1]);
      ::rmdir(folder.c_str());
      return;
    }
    ::close(ends[0]);
    folder_ = folder;
    pipe_ = ends[1];
    owner_ = ::getpid();
    ::setenv("TMPDIR", folder_.c_str(), 1);
  }

  ~PrivateTmpdir() {
    // A child forked by a test (a death test, a writer killed halfway) ends
    // through here too; the folder is its parent's.
    if (pipe_ < 0 || ::getpid() != owner_) return;
    (void)!::write(pipe_, "done\n", 5);
    ::close(pipe_);
    ::rmdir(folder_.c_str());
  }

  PrivateTmpdir(const PrivateTmpdir&) = delete;
  PrivateTmpdir& operator=(const PrivateTmpdir&) = delete;

private:
  static bool startGuardian(int readEnd, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The pipe as its input, nothing for its output (CTest waits for the
    // test's output to close), no other file of the test's open.
    posix_spawn_file_actions_adddup2(&actions, readEnd, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char shell[] = "/bin/sh", dashC[] = "-c", name[] = "kiv-tmpdir-guardian";
    std::string script = guardianScript, path = folder;
    char* argv[] = {shell, dashC, script.data(), name, path.data(), nullptr};
    pid_t starter;
    const int failed = ::posix_spawn(&starter, shell, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return false;
    // The starting shell ends as soon as the guardian runs.
    int status = 0;
    while (::waitpid(starter, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string folder_;
  int pipe_ = -1;
  pid_t owner_ = 0;
};

PrivateTmpdir privateTmpdir;

}  // namespace
