// noxkiv as the Java IDE starts it: argument errors, a missing library, no
// IDE listening, and a session with the fake Java IDE that opens the
// mapping file, comes to the front on refocus and ends with 8 on the IDE's
// user exit. The program runs offscreen; its boxes are logged by the
// preloaded box service, its trace goes to a file.
#include "core/model/kivmessages.hpp"
#include "fakeide_process.hpp"
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One run of the program in a scratch folder of its own.
class ProgramRun {
public:
  // The token is the one the IDE hands to the session, if any.
  ProgramRun(const fs::path& program, const std::vector<std::string>& arguments, const fs::path& scratch,
             const std::string& token = "", const std::vector<std::string>& environment = {})
      : scratch_(scratch) {
    std::vector<std::string> argv{program.string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string source = std::getenv("KIV_SOURCE_DIR");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::chdir(scratch.c_str());
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      ::setenv("KIV_TRACE", (scratch / "trace.log").c_str(), 1);
      ::setenv("KIV_BOX_LOG", (scratch / "boxes.log").c_str(), 1);
      ::setenv("LD_PRELOAD", KIV_BOXLOG, 1);
      // A sanitizer build's runtime need not come first for this preload.
      std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
      ::setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
      ::setenv("ZORASNIP", (source + "/templates/java").c_str(), 1);
      ::setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
      if (token.empty())
        ::unsetenv("KIV_IDE_TOKEN");
      else
        ::setenv("KIV_IDE_TOKEN", token.c_str(), 1);
      for (const std::string& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
      std::FILE* out = std::freopen((scratch / "output.log").c_str(), "w", stdout);
      if (out) ::dup2(::fileno(out), STDERR_FILENO);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~ProgramRun() {
    if (pid_ > 0 && status_ == -2) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code; -1 for a signal, -2 when still running after the limit.
  int wait(std::chrono::seconds limit = 60s) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) return status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      std::this_thread::sleep_for(50ms);
    }
    return status_ = -2;
  }
  bool traceShows(const std::string& text, std::chrono::seconds limit = 60s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (trace().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }
  // The environment of the running program as the system shows it.
  std::string environment() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/environ", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string trace() const { return readFile(scratch_ / "trace.log"); }
  std::string boxes() const { return readFile(scratch_ / "boxes.log"); }
  std::string report() const { return "trace:\n" + trace() + "\noutput:\n" + readFile(scratch_ / "output.log"); }

private:
  fs::path scratch_;
  pid_t pid_ = -1;
  int status_ = -2;
};

class NoxkivTest : public ::testing::Test {
protected:
  void SetUp() override {
    scratch_ = kiv::testing::makeScratchDir("noxkiv-e2e-");
    stage_ = std::getenv("KIV_STAGE_DIR");
    source_ = std::getenv("KIV_SOURCE_DIR");
    fs::copy_file(source_ / "samples" / "orders.kiv", scratch_ / "orders.kiv");
  }
  void TearDown() override { fs::remove_all(scratch_); }
  fs::path noxkiv() const { return stage_ / "bin" / "noxkiv"; }

  fs::path scratch_, stage_, source_;
};

struct ArgumentCase {
  std::string name;
  std::vector<std::string> arguments;
  std::string trace;
  unsigned long message;  // the line before the usage, naming what was wrong
  std::string named;      // what that line names; no line when empty
  std::string value = {};  // the bad value, when the line names its argument
};

// A bad command line also prints the usage, after the argument that was
// not valid: the program may have been started by hand.
TEST_F(NoxkivTest, ArgumentErrorsEndWith1AfterTheirTraceAndPrintTheUsage) {
  const std::vector<ArgumentCase> cases = {
      {"none", {}, "Parameters: port content directory kivfilename packagename [classname]", 339, ""},
      {"one", {"5"}, "Parameters: port content directory kivfilename packagename [classname]", 339,
       "context, directory, mapping-file"},
      {"too few", {"5", "1", "dir"}, "Parameters: port content directory kivfilename packagename [classname]", 339,
       "mapping-file"},
      {"a seventh", {"5", "1", "dir", "a.kiv", "pkg", "Cls", "more"}, "Parameter Error: Too many arguments: 7",
       343, "more"},
      {"port zero", {"0", "1", "dir", "a.kiv"}, "Parameter Error: Invalid port: 0", 338, "0"},
      {"port with a letter", {"5a", "1", "dir", "a.kiv"}, "Parameter Error: Invalid port: 5a", 338, "5a"},
      {"port past 65535", {"65536", "1", "dir", "a.kiv"}, "Parameter Error: Invalid port: 65536", 338, "65536"},
      {"port past a long", {"99999999999", "1", "dir", "a.kiv"}, "Parameter Error: Invalid port: 99999999999", 338,
       "99999999999"},
      {"port past a long, zeros first", {"0000000000000065536", "1", "dir", "a.kiv"},
       "Parameter Error: Invalid port: 0000000000000065536", 338, "0000000000000065536"},
      {"context", {"5", "x1", "dir", "a.kiv"}, "Parameter Error: Invalid contextx1", 337, "context", "x1"},
      {"context zero", {"5", "00", "dir", "a.kiv"}, "Parameter Error: Invalid context00", 337, "context", "00"},
      {"directory", {"5", "1", "", "a.kiv"}, "Parameter Error: Target Directory", 337, "directory", ""},
      {"mapping file", {"5", "1", "dir", ""}, "Parameter Error: KIV File", 337, "mapping-file", ""},
  };
  const std::string usage = KivMessages::instance()->loadString(336, noxkiv().c_str()).str() + "\n";
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path folder = scratch_ / std::to_string(&c - cases.data());
    fs::create_directories(folder);
    ProgramRun run(noxkiv(), c.arguments, folder);
    EXPECT_EQ(run.wait(), 1) << run.report();
    EXPECT_NE(run.trace().find(c.trace + "\n"), std::string::npos) << run.report();
    const std::string bad =
        c.named.empty() ? ""
                        : KivMessages::instance()->loadString(c.message, c.named.c_str(), c.value.c_str()).str() + "\n";
    const std::string output = readFile(folder / "output.log");
    EXPECT_EQ(output, bad + usage);
    // The line says which argument was wrong, in words, not only its value.
    EXPECT_NE(output.substr(0, bad.size()).find(c.named), std::string::npos) << output;
    EXPECT_EQ(run.trace().find("main: noxkiv.exe is starting"), std::string::npos);
    EXPECT_EQ(run.boxes(), "");
  }
}

struct LibraryCase {
  std::string name;
  std::string program;  // the program's file name in the copied installation
  std::string missing;  // a library left out of it
  std::string named;    // the file message 605 names
};

// A copy of the installation without one library: the program copied, the
// rest of lib/ linked.
TEST_F(NoxkivTest, AMissingLibraryShows605NamingItAndEndsWithAnError) {
  const std::vector<LibraryCase> cases = {
      {"bridge", "noxkiv", "zoranb10.so", "zoranb10.so"},
      {"another program name takes the other variant's modules", "mykiv", "", "kesaui40.so"},
  };
  for (const LibraryCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path install = scratch_ / c.program;
    fs::create_directories(install / "bin");
    fs::create_directories(install / "lib");
    fs::copy_file(noxkiv(), install / "bin" / c.program);
    for (const auto& entry : fs::directory_iterator(stage_ / "lib"))
      if (entry.path().filename() != c.missing) fs::create_symlink(entry.path(), install / "lib" / entry.path().filename());
    ProgramRun run(install / "bin" / c.program, {"5", "1", scratch_.string(), "orders.kiv"}, install);
    EXPECT_EQ(run.wait(), 2) << run.report();
    EXPECT_NE(run.boxes().find(c.named), std::string::npos) << run.boxes();
    EXPECT_NE(run.trace().find("wait is over"), std::string::npos) << run.report();
  }
}

TEST_F(NoxkivTest, WithNoIdeListeningShows330AndEnds) {
  std::string port;
  {
    fakeide::FakeIde gone;
    port = gone.port();
  }
  ProgramRun run(noxkiv(), {port, "1", scratch_.string(), "orders.kiv"}, scratch_);
  EXPECT_EQ(run.wait(), 0) << run.report();
  EXPECT_EQ(run.boxes().substr(0, 4), "330\t") << run.boxes();
  EXPECT_NE(run.trace().find("main terminated normally"), std::string::npos) << run.report();
}

TEST_F(NoxkivTest, OpensTheMappingFileComesToTheFrontAndEndsWith8OnUserExit) {
  fakeide::FakeIde ide;
  ProgramRun run(noxkiv(), {ide.port(), "3", scratch_.string() + "/", "orders.kiv", "com.acme"}, scratch_,
                 ide.token());
  ASSERT_TRUE(ide.waitForLine("hello\t" + ide.token() + "\t3\t" + scratch_.string())) << run.report();
  ASSERT_TRUE(run.traceShows("load result: 0")) << run.report();
  EXPECT_NE(run.trace().find("Perf: openSchemaViewNOX="), std::string::npos);
  // The token is gone from the session's environment, the block it was
  // started with included.
  const std::string environment = run.environment();
  EXPECT_NE(environment.find("KIV_BOX_LOG="), std::string::npos);
  EXPECT_EQ(environment.find(ide.token()), std::string::npos);

  ide.command("refocus");
  EXPECT_TRUE(run.traceShows("registerNOX::refocus")) << run.report();
  EXPECT_TRUE(run.traceShows("> SessionView::open")) << run.report();
  ide.command("userExit");
  EXPECT_EQ(run.wait(), 8) << run.report();
  EXPECT_TRUE(ide.waitForLine("closed"));
  EXPECT_EQ(run.boxes(), "");
}

struct UnreadableCase {
  std::string name;
  std::string mapping;  // in the scratch folder, made by the test
  std::string reason;   // what the box says of it
};

// A mapping file that is there but cannot be read is refused with a box
// that names it and the reason, and no session opens: an empty session
// under its name would replace the file at its first save. The file stays
// as it was. As the superuser, the session runs without the capabilities
// that pass by permission bits.
TEST_F(NoxkivTest, AMappingFileThatCannotBeReadIsRefusedWithoutASession) {
  const std::vector<UnreadableCase> cases = {
      {"may not be read", "secret.kiv", "Permission denied"},
      {"a folder", "folder.kiv", "is a folder"},
  };
  fs::copy_file(scratch_ / "orders.kiv", scratch_ / "secret.kiv");
  fs::permissions(scratch_ / "secret.kiv", fs::perms::none);
  fs::create_directory(scratch_ / "folder.kiv");
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_ / std::to_string(&c - cases.data());
    fs::create_directories(folder);
    fakeide::FakeIde ide;
    std::vector<std::string> arguments{ide.port(), "3", scratch_.string(), c.mapping};
    fs::path program = noxkiv();
    // The preloaded box service finds its libraries by the path when the
    // program started first is not one of ours.
    std::vector<std::string> environment;
    if (::geteuid() == 0) {
      arguments.insert(arguments.begin(),
                       {"--bounding-set", "-dac_override,-dac_read_search,-fowner", "--", noxkiv().string()});
      program = "/usr/bin/setpriv";
      environment.push_back("LD_LIBRARY_PATH=" + (stage_ / "lib").string());
    }
    ProgramRun run(program, arguments, folder, ide.token(), environment);
    EXPECT_EQ(run.wait(), 2) << run.report();
    const std::string boxes = run.boxes();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;
    EXPECT_NE(boxes.find((scratch_ / c.mapping).string()), std::string::npos) << boxes;
    EXPECT_NE(boxes.find(c.reason), std::string::npos) << boxes;
    EXPECT_EQ(run.trace().find("> SessionView::open"), std::string::npos) << run.report();
  }
  fs::permissions(scratch_ / "secret.kiv", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(readFile(scratch_ / "secret.kiv"), readFile(source_ / "samples" / "orders.kiv"));
  EXPECT_TRUE(fs::is_directory(scratch_ / "folder.kiv"));
}

TEST_F(NoxkivTest, AnIdeRefusesASessionWithoutItsTokenWhichThenShows330AndEnds) {
  fakeide::FakeIde ide;
  ProgramRun run(noxkiv(), {ide.port(), "3", scratch_.string(), "orders.kiv"}, scratch_);
  EXPECT_EQ(run.wait(), 0) << run.report();
  EXPECT_TRUE(ide.waitForLine("closed"));  // the IDE dropped it
  EXPECT_EQ(run.boxes().substr(0, 4), "330\t") << run.boxes();
}

// An IDE that takes the connection but never answers the hello: the
// session gives up after the time it was told to wait, says so and ends.
TEST_F(NoxkivTest, GivesUpOnAnIdeThatNeverAnswersWith342AndEnds) {
  fakeide::FakeIde ide;
  ide.command("silent");
  ASSERT_TRUE(ide.waitForLine("silent"));
  ProgramRun run(noxkiv(), {ide.port(), "3", scratch_.string(), "orders.kiv"}, scratch_, ide.token(),
                 {"KIV_IDE_WAIT=1"});
  EXPECT_TRUE(ide.waitForLine("hello\t" + ide.token() + "\t3\t" + scratch_.string())) << run.report();
  EXPECT_EQ(run.wait(), 0) << run.report();
  // One box, 342, naming the second waited.
  const std::string boxes = run.boxes();
  EXPECT_EQ(boxes.substr(0, 5), "342\t\t") << boxes;
  EXPECT_NE(boxes.find(" 1 second"), std::string::npos) << boxes;
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), '\n'), 1) << boxes;
  EXPECT_NE(run.trace().find("main terminated normally"), std::string::npos) << run.report();
}

// An X display (Xvfb) and a D-Bus session bus of their own for the
// sessions of a test, as a desktop gives them: with a bus, Qt runs a
// thread of its own for it. The shell inside tells the test the display,
// its authority file and the bus's address, then waits for its input to
// end; both servers go, and xvfb-run removes its files, when it does.
class DisplayAndBus {
public:
  explicit DisplayAndBus(const fs::path& folder) {
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    const fs::path file = folder / "display";
    const std::string inner = "{ echo \"$DISPLAY\"; echo \"$XAUTHORITY\"; echo \"$DBUS_SESSION_BUS_ADDRESS\"; } > '" +
                              file.string() + ".tmp' && mv '" + file.string() + ".tmp' '" + file.string() +
                              "' && read line";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::dup2(input[0], STDIN_FILENO);
      const std::string log = (folder / "servers.log").string();
      std::freopen(log.c_str(), "w", stdout);
      ::dup2(STDOUT_FILENO, STDERR_FILENO);
      ::execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1024x768x24", "dbus-run-session", "--", "sh", "-c",
               inner.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(input[0]);
    input_ = input[1];
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(file) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
    std::ifstream in(file);
    std::string display, authority, bus;
    if (std::getline(in, display) && std::getline(in, authority) && std::getline(in, bus) && !display.empty() &&
        !bus.empty())
      environment_ = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, "XAUTHORITY=" + authority,
                      "DBUS_SESSION_BUS_ADDRESS=" + bus};
  }
  ~DisplayAndBus() {
    if (input_ >= 0) ::close(input_);
    if (pid_ <= 0) return;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (::waitpid(pid_, nullptr, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() > end) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
  }
  // Empty when the servers did not start.
  const std::vector<std::string>& environment() const { return environment_; }

private:
  pid_t pid_ = -1;
  int input_ = -1;
  std::vector<std::string> environment_;
};

// Sessions that give up on a silent IDE end by themselves, with no signal,
// however the end of the process falls against the work its threads still
// do: the mapping file's load, which the window started, and the thread
// that Qt runs for the session bus among them. The sessions show their
// windows on an X display with a session bus, as on a desktop. The IDE here
// is a listener that never takes its connections: the system takes them,
// and nothing ever answers. Sixty sessions, ten at a time: the end of one
// falls badly only now and then.
TEST_F(NoxkivTest, SessionsThatGiveUpOnASilentIdeEndWithoutASignal) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 128), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const std::string port = std::to_string(ntohs(address.sin_port));
  DisplayAndBus desktop(scratch_);
  ASSERT_FALSE(desktop.environment().empty()) << readFile(scratch_ / "servers.log");
  std::vector<std::string> environment = desktop.environment();
  environment.push_back("KIV_IDE_WAIT=2");
  for (int round = 0; round < 6; ++round) {
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 0; i < 10; ++i) {
      const fs::path folder = scratch_ / ("run" + std::to_string(round * 10 + i));
      fs::create_directories(folder);
      fs::copy_file(scratch_ / "orders.kiv", folder / "orders.kiv");
      const std::vector<std::string> arguments{port, "3", folder.string(), "orders.kiv"};
      runs.push_back(std::make_unique<ProgramRun>(noxkiv(), arguments, folder, "token", environment));
    }
    for (auto& run : runs) {
      SCOPED_TRACE("run " + std::to_string(round * 10 + (&run - runs.data())));
      EXPECT_EQ(run->wait(), 0) << run->report();
      EXPECT_EQ(run->boxes().substr(0, 4), "342\t") << run->boxes();
    }
  }
  ::close(listener);
}

TEST_F(NoxkivTest, EndsWith8WhenTheIdeDiesUnderAnUnchangedSession) {
  fakeide::FakeIde ide;
  ProgramRun run(noxkiv(), {ide.port(), "3", scratch_.string(), "orders.kiv"}, scratch_, ide.token());
  ASSERT_TRUE(ide.waitForLine("connected")) << run.report();
  ASSERT_TRUE(run.traceShows("load result: 0")) << run.report();
  ide.kill();
  // No process is left behind: the session ends by itself, asking nothing.
  EXPECT_EQ(run.wait(), 8) << run.report();
  EXPECT_NE(run.trace().find("The session ends without its IDE"), std::string::npos) << run.report();
  EXPECT_EQ(run.boxes(), "");
}

}  // namespace
