// The C++ IDE host's launcher as the IDE runs it: kstkiv started by the
// fake IDE (fakecppide) with its port, a mapping file and a build target,
// on the offscreen platform. The fake IDE's record holds every line the
// session sent and how the process ended. Without an IDE the launcher runs
// alone, its boxes logged by the preloaded box service.
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Line = std::vector<std::string>;

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields(1);
  for (char c : line)
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back().push_back(c);
  return fields;
}

// A port of the loopback address that nothing listens on: one the kernel
// hands out, given back at once.
std::string freePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("no free port");
  ::close(s);
  return std::to_string(ntohs(address.sin_port));
}

fs::path testsDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

class Kstkiv : public ::testing::Test {
protected:
  void SetUp() override {
    source = std::getenv("KIV_SOURCE_DIR");
    stage = std::getenv("KIV_STAGE_DIR");
    // A launcher whose IDE dies becomes this process's child.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    scratch = kiv::testing::makeScratchDir("kstkiv-e2e-");
    fs::copy_file(source + "/samples/orders-cpp.kiv", scratch / "orders.kiv");
  }
  void TearDown() override {
    if (!std::getenv("KIV_KEEP")) fs::remove_all(scratch);
  }

  // The shell command that runs the fake IDE in folder with the script
  // file "script<tag>" against the launcher on mapping; the record, the
  // launcher's trace and its boxes go to "record<tag>", "trace<tag>" and
  // "boxes<tag>" of the scratch folder.
  std::string sessionCommand(const fs::path& folder, const std::string& tag, const std::string& mapping,
                             const std::string& launcher = "kstkiv", const std::string& environment = "",
                             const std::string& ideOptions = "") {
    // The launcher's boxes are logged and answered by the preloaded box
    // service, so none waits for a person. The fake IDE's output goes to a
    // file: a launcher that outlives it must not hold the test's pipe.
    return "cd '" + folder.string() + "' && QT_QPA_PLATFORM=offscreen KIVLANG=CPP KIVSNIP='" + source +
           "/templates/cpp' XDG_CONFIG_HOME='" + scratch.string() + "' KIV_TRACE='" +
           (scratch / ("trace" + tag)).string() + "' KIV_BOX_LOG='" + (scratch / ("boxes" + tag)).string() +
           "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" " + environment + " '" +
           (testsDir() / "fakecppide").string() + "' " + ideOptions + " '" + (scratch / ("record" + tag)).string() +
           "' '" + (scratch / ("script" + tag)).string() + "' /usr/bin/env LD_PRELOAD='" + boxService + "' '" + stage +
           "/bin/" + launcher + "' '{port}' '" + mapping + "' Executable > '" +
           (scratch / ("ide-output" + tag)).string() + "' 2>&1";
  }
  void writeScript(const std::string& tag, const std::vector<std::string>& script) {
    std::ofstream out(scratch / ("script" + tag));
    for (const std::string& s : script) out << s << '\n';
  }
  std::vector<Line> record(const std::string& tag = "") {
    std::vector<Line> lines;
    std::ifstream in(scratch / ("record" + tag));
    for (std::string line; std::getline(in, line);) lines.push_back(split(line));
    return lines;
  }

  // Runs the script against the launcher; returns the record's lines.
  // When the script kills the fake IDE, the launcher, left on its own,
  // is waited for here (the test process adopts orphans) and its end is
  // added as "#alone<TAB>CODE", or "#alone<TAB>running" when it is still
  // there after a minute (it is killed then).
  std::vector<Line> run(const std::vector<std::string>& script, const std::string& mapping = "orders.kiv",
                        const std::string& launcher = "kstkiv", const std::string& environment = "",
                        const std::string& ideOptions = "") {
    writeScript("", script);
    fs::remove(scratch / "record");
    fs::remove(scratch / "boxes");
    std::string command = sessionCommand(scratch, "", mapping, launcher, environment, ideOptions);
    kiv::testing::CommandResult result = kiv::testing::runCommand(command);
    bool ideDied = std::find(script.begin(), script.end(), "die") != script.end();
    if (!ideDied) {
      EXPECT_EQ(result.status, 0) << read(scratch / "ide-output");
    }
    std::vector<Line> lines = record();
    if (ideDied) lines.push_back({"#alone", waitForOrphan(lines)});
    return lines;
  }

  // The launcher's exit code once it has ended on its own.
  static std::string waitForOrphan(const std::vector<Line>& record) {
    pid_t pid = -1;
    for (const Line& l : record)
      if (l[0] == "#pid" && l.size() > 1) pid = std::stoi(l[1]);
    if (pid <= 0) return "no pid";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      pid_t got = ::waitpid(pid, &status, WNOHANG);
      if (got == pid) return WIFEXITED(status) ? std::to_string(WEXITSTATUS(status)) : "signal";
      if (got < 0) return "not a child";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return "running";
  }

  static std::vector<Line> named(const std::vector<Line>& record, const std::string& name) {
    std::vector<Line> found;
    for (const Line& l : record)
      if (l[0] == name) found.push_back(l);
    return found;
  }
  static std::string answer(const std::vector<Line>& record, const std::string& request, std::size_t n = 0) {
    for (const Line& l : record)
      if (l[0] == "answer" && l.size() == 3 && l[1] == request && n-- == 0) return l[2];
    return "none";
  }
  static std::string ending(const std::vector<Line>& record) {
    return record.empty() ? "" : record.back()[0] + " " + (record.back().size() > 1 ? record.back()[1] : "");
  }
  std::string trace() { return read(scratch / "trace"); }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The three lists of a saveDone line: added, changed, deleted.
  static std::vector<std::vector<std::string>> lists(const Line& saveDone) {
    std::vector<std::vector<std::string>> result;
    std::size_t at = 2;
    for (int i = 0; i < 3 && at < saveDone.size(); ++i) {
      std::size_t n = std::stoul(saveDone[at++]);
      result.emplace_back(saveDone.begin() + at, saveDone.begin() + at + n);
      at += n;
    }
    return result;
  }

  std::string source, stage;
  fs::path scratch;
  // The preloaded box service: boxes logged and answered without a person
  // (KIV_BOXLOG), or real boxes pressed as $KIV_BOX_PRESS says (KIV_BOXPRESS).
  std::string boxService = KIV_BOXLOG;
};

std::string dump(const std::vector<Line>& record) {
  std::string s;
  for (const Line& l : record) {
    for (const std::string& f : l) s += f + " ";
    s += "\n";
  }
  return s;
}

TEST_F(Kstkiv, LoadsSavesShowsTheGuiAndEndsOnShutdown) {
  std::vector<Line> record = run({"await\topenProjectDone", "request\tsave", "await\tsaveDone", "request\tsave",
                                  "await\tsaveDone", "request\trefocus\t\tx\t0", "pause\t2500",
                                  "request\trefocus\tC:\\\\work\\\\Customers.vbf\tx\t0", "request\tshutdown\t1"});
  ASSERT_EQ(named(record, "openProjectDone"), (std::vector<Line>{{"openProjectDone", "1"}})) << dump(record);
  std::vector<Line> saves = named(record, "saveDone");
  ASSERT_EQ(saves.size(), 2u) << dump(record);
  // The relative mapping file lies in the launcher's directory, and so do
  // its part files: all there at the load, none added or deleted.
  for (const Line& save : saves) {
    EXPECT_EQ(save[1], "1");
    auto l = lists(save);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_TRUE(l[0].empty()) << dump(record);
    EXPECT_TRUE(l[2].empty()) << dump(record);
    EXPECT_FALSE(l[1].empty());
    for (const std::string& part : l[1]) EXPECT_TRUE(fs::exists(scratch / part)) << part;
  }
  EXPECT_EQ(answer(record, "refocus", 0), "0");
  EXPECT_EQ(answer(record, "refocus", 1), "0");
  EXPECT_EQ(answer(record, "shutdown"), "0");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  std::string log = trace();
  EXPECT_NE(log.find("GUI is not up, so start it."), std::string::npos);
  EXPECT_NE(log.find("GUI is already up, so scroll it."), std::string::npos);
  EXPECT_EQ(log.find("Could not find a class corresponding to partname"), std::string::npos);
}

TEST_F(Kstkiv, GeneratesAllOrOneClassAndRefusesWhatItCannotDo) {
  std::vector<Line> record = run({
      "await\topenProjectDone",
      // All classes. Whether a request that follows at once finds the
      // generation still running depends on the scheduler, so the requests
      // wait for each generation to end.
      "request\tgenerate\tC:\\\\w\\\\ORDERS.KIV\tlib\tExecutable\t0",
      "await\tgenerateDone",
      "request\tgenerate\tnosuch.vbf\tlib\tExecutable\t0",
      // Only the mapping file's own name stands for all classes.
      "request\tgenerate\torders.KIVx\tlib\tExecutable\t0",
      "request\tgenerate\tmyproj.kiv.vbe\tlib\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tlib\tFirmware\t0",
      // Library names a build cannot use: none, the Makefile generator's
      // own targets, a linker flag, a make special target, and the
      // libraries of the sample's class Orders, in any case.
      "request\tgenerate\tCustomers.vbf\t..\tstatic library\t0",
      "request\tgenerate\tCustomers.vbf\tall\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\t\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tdepend\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tcmake_check_build_system\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\t-rf\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\t.x\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tOrders\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tORDERS\tExecutable\t0",
      "request\tgenerate\tC:\\\\w\\\\Customers.vbf\tlib\tstatic LIBRARY\t0",
      "await\tgenerateDone",
      "pause\t500",
      "request\tshutdown\t1",
  });
  EXPECT_EQ(answer(record, "generate", 0), "0") << dump(record);
  for (std::size_t refused = 1; refused <= 13; ++refused)
    EXPECT_EQ(answer(record, "generate", refused), "1") << refused;
  EXPECT_EQ(answer(record, "generate", 14), "0");
  // Refused requests are never answered later.
  EXPECT_EQ(named(record, "generateDone"), (std::vector<Line>{{"generateDone", "1"}, {"generateDone", "1"}}))
      << dump(record);
  EXPECT_EQ(answer(record, "shutdown", 0), "0");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  bool generated = false;
  for (const auto& entry : fs::directory_iterator(scratch))
    generated = generated || entry.path().filename().string().starts_with("Customers");
  EXPECT_TRUE(generated);
  for (const char* part : {"nosuch.vbf", "orders.KIVx", "myproj.kiv.vbe"})
    EXPECT_NE(trace().find(std::string("part ") + part + " could not be found in any class"), std::string::npos)
        << part;
}

TEST_F(Kstkiv, AFailedSaveLeavesTheProcessWhereItStood) {
  // A relative mapping path, and a folder where a part file of one class
  // would go: the save that writes the part files fails.
  fs::create_directories(scratch / "sub" / "Customers.vbf");
  fs::rename(scratch / "orders.kiv", scratch / "sub" / "orders.kiv");
  std::vector<Line> record = run({"await\topenProjectDone", "request\tsave", "await\tsaveDone",
                                  "request\tgenerate\tOrders.vbf\tlib\tExecutable\t0", "await\tgenerateDone",
                                  "request\tsave", "await\tsaveDone", "request\tshutdown\t1"},
                                 "sub/orders.kiv");
  ASSERT_EQ(named(record, "openProjectDone"), (std::vector<Line>{{"openProjectDone", "1"}})) << dump(record);
  std::vector<Line> saves = named(record, "saveDone");
  ASSERT_EQ(saves.size(), 2u) << dump(record);
  EXPECT_EQ(saves[0][1], "0");
  // The process stands where it was started: the generation, which this
  // mapping sends to the current directory, writes there, and the second
  // save fails for the folder again, not for the directory.
  EXPECT_EQ(named(record, "generateDone"), (std::vector<Line>{{"generateDone", "1"}})) << dump(record);
  EXPECT_EQ(saves[1][1], "0");
  EXPECT_EQ(trace().find("cannot be made the current directory"), std::string::npos) << trace();
  EXPECT_EQ(read(scratch / "boxes").find("cannot be made the current directory"), std::string::npos)
      << read(scratch / "boxes");
  EXPECT_TRUE(fs::exists(scratch / "Orders.cpp"));
  EXPECT_FALSE(fs::exists(scratch / "sub" / "Orders.cpp"));
  EXPECT_FALSE(fs::exists(scratch / "sub" / "sub"));
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
}

TEST_F(Kstkiv, SavesOfAnEmptyOrUnwritableSessionAreAnswered) {
  // A mapping file that does not exist yet: nothing is loaded, which the
  // IDE hears at once, and a save of the empty session still gets its
  // reply.
  std::vector<Line> record = run({"await\topenProjectDone", "request\tsave", "await\tsaveDone", "request\tuserExit"},
                                 "new.kiv", "keskstkv");
  EXPECT_EQ(named(record, "openProjectDone"), (std::vector<Line>{{"openProjectDone", "0"}})) << dump(record);
  EXPECT_EQ(named(record, "saveDone"), (std::vector<Line>{{"saveDone", "1", "0", "0", "0"}})) << dump(record);
  EXPECT_EQ(answer(record, "userExit"), "0");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  EXPECT_FALSE(fs::exists(scratch / "new.kiv"));  // a clean session writes no mapping file

  // A generation directory that does not exist: the save fails.
  record = run({"request\tsave", "await\tsaveDone", "stop"}, "/no/such/dir/x.kiv");
  EXPECT_EQ(answer(record, "save"), "0");
  EXPECT_EQ(named(record, "saveDone"), (std::vector<Line>{{"saveDone", "0", "0", "0", "0"}})) << dump(record);
}

// Two IDE sessions on one mapping file, the second through a link from a
// folder of its own; each changes a class's library name, the first
// saves, then the second. The second save is answered as failed, its box
// names the file, and the file keeps the first session's change. The
// scripts mark each step in a file the other waits for.
TEST_F(Kstkiv, TheLaterOfTwoSessionsSavesNothingOverTheFirstOnesSave) {
  fs::create_directory(scratch / "second");
  fs::create_symlink("../orders.kiv", scratch / "second" / "link.kiv");
  const std::string step = (scratch / "step-").string();
  writeScript("-first", {"await\topenProjectDone", "mark\t" + step + "first-open", "awaitfile\t" + step + "second-open",
                         "request\tgenerate\tOrders.vbf\tfirstlib\tExecutable\t0", "await\tgenerateDone",
                         "request\tsave", "await\tsaveDone", "mark\t" + step + "first-saved", "request\tshutdown\t1"});
  writeScript("-second", {"await\topenProjectDone", "mark\t" + step + "second-open", "awaitfile\t" + step + "first-open",
                          "request\tgenerate\tOrders.vbf\tsecondlib\tExecutable\t0", "await\tgenerateDone",
                          "awaitfile\t" + step + "first-saved", "request\tsave", "await\tsaveDone",
                          "request\tshutdown\t1"});
  kiv::testing::CommandResult result = kiv::testing::runCommand(
      "(" + sessionCommand(scratch, "-first", "orders.kiv") + ") & first=$!; (" +
      sessionCommand(scratch / "second", "-second", "link.kiv") + "); second=$?; wait $first; exit $(($? | second))");
  EXPECT_EQ(result.status, 0) << read(scratch / "ide-output-first") << read(scratch / "ide-output-second");
  const std::vector<Line> first = record("-first"), second = record("-second");
  ASSERT_EQ(named(first, "saveDone").size(), 1u) << dump(first);
  EXPECT_EQ(named(first, "saveDone")[0][1], "1") << dump(first);
  ASSERT_EQ(named(second, "saveDone").size(), 1u) << dump(second);
  EXPECT_EQ(named(second, "saveDone")[0], (Line{"saveDone", "0", "0", "0", "0"})) << dump(second);
  const std::string boxes = read(scratch / "boxes-second");
  EXPECT_TRUE(boxes.starts_with("744\t")) << boxes;
  EXPECT_NE(boxes.find("link.kiv"), std::string::npos) << boxes;
  EXPECT_EQ(read(scratch / "boxes-first"), "");
  EXPECT_TRUE(fs::is_symlink(scratch / "second" / "link.kiv"));
  const std::string mapping = read(scratch / "orders.kiv");
  EXPECT_NE(mapping.find("firstlib"), std::string::npos);
  EXPECT_EQ(mapping.find("secondlib"), std::string::npos);
  // Refused before anything was written: the part files that the first
  // session's save wrote beside its mapping, the second one's did not.
  EXPECT_TRUE(fs::exists(scratch / "Orders.vbf"));
  for (const auto& entry : fs::directory_iterator(scratch / "second"))
    EXPECT_NE(entry.path().extension().string(), ".vbf") << entry.path();
  EXPECT_EQ(ending(first), "#exit 8") << dump(first);
  EXPECT_EQ(ending(second), "#exit 8") << dump(second);
}

// A folder in the mapping file's place is refused by the reader, whose
// reason the user sees; the IDE hears of the failure, and the session
// goes on until the IDE ends it.
TEST_F(Kstkiv, AFolderForTheMappingFileIsAnsweredAsAFailedOpen) {
  fs::create_directory(scratch / "folder.kiv");
  std::vector<Line> record =
      run({"await\topenProjectDone", "request\tuserExit"}, (scratch / "folder.kiv").string(), "kstkiv");
  EXPECT_EQ(named(record, "openProjectDone"), (std::vector<Line>{{"openProjectDone", "0"}})) << dump(record);
  EXPECT_NE(read(scratch / "boxes").find("is a folder"), std::string::npos) << read(scratch / "boxes");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
}

struct CommandLineCase {
  std::string name;
  std::string arguments;  // as /bin/sh reads them; "{port}" is a port something listens on
  std::string refusal;    // the line before the usage; none when empty
};

// A command line that is not whole or sound is refused on standard error,
// what was wrong first, then the usage, with exit code 1: nothing
// connects, no box shows. A port in any form but its digits is none,
// though a sign, a blank or a negative number that wraps round would
// name the listening port to a lenient reader.
TEST_F(Kstkiv, BothLaunchersRefuseABadCommandLineWithTheUsage) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  const unsigned long long port = ntohs(address.sin_port);
  const std::string p = std::to_string(port);
  const std::string wrapped = "-" + std::to_string(~0ULL - port + 1);
  const std::vector<CommandLineCase> cases = {
      {"none", "", ""},
      {"a port alone", p, "Missing: mapping-file, build-target."},
      {"no build target", p + " orders.kiv", "Missing: build-target."},
      {"port 0", "0 orders.kiv Executable", "Not a valid port: 0. A port is a number from 1 to 65535."},
      {"port 65536", "65536 orders.kiv Executable", "Not a valid port: 65536. A port is a number from 1 to 65535."},
      {"port abc", "abc orders.kiv Executable", "Not a valid port: abc. A port is a number from 1 to 65535."},
      {"port -1", "-1 orders.kiv Executable", "Not a valid port: -1. A port is a number from 1 to 65535."},
      {"a plus sign", "+" + p + " orders.kiv Executable",
       "Not a valid port: +" + p + ". A port is a number from 1 to 65535."},
      {"a blank first", "' " + p + "' orders.kiv Executable",
       "Not a valid port:  " + p + ". A port is a number from 1 to 65535."},
      {"a negative number that wraps round", wrapped + " orders.kiv Executable",
       "Not a valid port: " + wrapped + ". A port is a number from 1 to 65535."},
      {"an empty mapping file", p + " '' Executable", "Not a valid mapping-file argument: \"\"."},
      {"one too many", p + " orders.kiv Executable more",
       "One argument too many: more. The build target is the last argument."},
  };
  for (const std::string launcher : {"kstkiv", "keskstkv"}) {
    for (const CommandLineCase& c : cases) {
      SCOPED_TRACE(launcher + ": " + c.name);
      fs::remove(scratch / "boxes");
      const std::string program = stage + "/bin/" + launcher;
      std::string command = "cd '" + scratch.string() + "' && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" +
                            scratch.string() + "' KIV_BOX_LOG='" + (scratch / "boxes").string() +
                            "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" timeout 120 env "
                            "LD_PRELOAD='" KIV_BOXLOG "' '" + program + "' " + c.arguments + " 2>&1";
      kiv::testing::CommandResult result = kiv::testing::runCommand(command);
      EXPECT_EQ(result.status, 1) << result.output;
      const std::string usage = "Usage: " + program + " port mapping-file build-target\n";
      EXPECT_EQ(result.output.substr(0, result.output.find("Usage: ")),
                c.refusal.empty() ? std::string() : c.refusal + "\n")
          << result.output;
      EXPECT_NE(result.output.find(usage), std::string::npos) << result.output;
      EXPECT_EQ(read(scratch / "boxes"), "");
    }
  }
  // Nothing came to the listening port.
  pollfd waiting{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0);
  ::close(listener);
}

TEST_F(Kstkiv, WithNoIdeListeningShows330AndEndsWith8) {
  for (const std::string launcher : {"kstkiv", "keskstkv"}) {
    SCOPED_TRACE(launcher);
    fs::remove(scratch / "boxes");
    fs::remove(scratch / "trace");
    // The box service answers the box, so the launcher ends on its own;
    // timeout(1) ends a launcher that waits anyway, with a status other than 8,
    // after far longer than a slow machine takes to start and end it.
    std::string command = "cd '" + scratch.string() + "' && QT_QPA_PLATFORM=offscreen KIVLANG=CPP XDG_CONFIG_HOME='" +
                          scratch.string() + "' KIV_TRACE='" + (scratch / "trace").string() + "' KIV_BOX_LOG='" +
                          (scratch / "boxes").string() +
                          "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" timeout 120 env "
                          "LD_PRELOAD='" KIV_BOXLOG "' '" +
                          stage + "/bin/" + launcher + "' " + freePort() + " orders.kiv Executable";
    kiv::testing::CommandResult result = kiv::testing::runCommand(command);
    EXPECT_EQ(result.status, 8) << result.output << trace();
    EXPECT_EQ(read(scratch / "boxes").substr(0, 4), "330\t") << read(scratch / "boxes");
    // A bare file name lies in the launcher's directory.
    EXPECT_NE(trace().find("Parms : directory   : ./\n"), std::string::npos) << trace();
    EXPECT_NE(trace().find("Parms : kiv file    : ./orders.kiv\n"), std::string::npos) << trace();
  }
}

struct GoneCase {
  std::string name;
  std::vector<std::string> script;  // after the load
  std::string yes;                  // questions the user answers Yes
  std::string ending;               // of the record
  bool asked;                       // whether message 331 came
  bool saved;                       // whether the changed library name reached the file
};

TEST_F(Kstkiv, EndsWhenTheIdeGoesAndOffersToSaveChangesInAnOpenWindow) {
  // A generation with a new library name changes the class; a refocus
  // shows the window. The IDE closes its connection or dies.
  const std::string change = "request\tgenerate\tOrders.vbf\tnewlib\tExecutable\t0";
  const std::string show = "request\trefocus\t\tx\t0";
  const std::vector<GoneCase> cases = {
      {"a clean session in an open window", {show, "pause\t2500", "close"}, "", "#exit 8", false, false},
      {"a changed session without a window", {change, "await\tgenerateDone", "die"}, "331", "#alone 8", false, false},
      {"a changed session in an open window, saved",
       {change, "await\tgenerateDone", show, "pause\t2500", "die"},
       "331",
       "#alone 8",
       true,
       true},
      {"a changed session in an open window, not saved",
       {change, "await\tgenerateDone", show, "pause\t2500", "close"},
       "",
       "#exit 8",
       true,
       false},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(source + "/samples/orders-cpp.kiv", scratch / "orders.kiv", fs::copy_options::overwrite_existing);
    fs::remove(scratch / "trace");
    std::vector<std::string> script{"await\topenProjectDone"};
    script.insert(script.end(), c.script.begin(), c.script.end());
    std::vector<Line> record = run(script, "orders.kiv", "kstkiv", "KIV_BOX_YES=" + c.yes);
    EXPECT_EQ(ending(record), c.ending) << dump(record) << trace();
    std::string boxes = read(scratch / "boxes");
    EXPECT_EQ(boxes.starts_with("331\t"), c.asked) << boxes;
    EXPECT_EQ(boxes.find('\n') == boxes.rfind('\n'), true) << boxes;  // at most the one box
    EXPECT_EQ(read(scratch / "orders.kiv").find("newlib") != std::string::npos, c.saved);
    EXPECT_NE(trace().find("The session ends without its IDE"), std::string::npos);
  }
}

struct ExitCase {
  std::string request;  // the IDE's request that ends the session
  std::string press;    // what the user presses in the question
  std::string answer;   // the session's answer to the request
  int response;         // the question's answer (IMessageBox's number)
  bool kept;            // the session goes on, its change unsaved
  bool saved;           // the change reached the file at the end
};

// The IDE's user exit or shutdown under a changed session in an open
// window asks whether to save the change, on a real box. Cancel and Escape
// keep the session and its change, and the request is refused; the change
// can be saved afterwards, and the next user exit ends the clean session.
// Only No drops the change.
TEST_F(Kstkiv, AnExitTheUserCancelsKeepsTheSessionAndItsChange) {
  boxService = KIV_BOXPRESS;
  const std::string change = "request\tgenerate\tOrders.vbf\tnewlib\tExecutable\t0";
  const std::vector<ExitCase> cases = {
      {"userExit", "Cancel", "1", 2, true, true},      {"userExit", "Escape", "1", 2, true, true},
      {"shutdown\t1", "Cancel", "1", 2, true, true},   {"shutdown\t1", "Escape", "1", 2, true, true},
      {"userExit", "No", "0", 7, false, false},        {"userExit", "Yes", "0", 6, false, true},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.request + " " + c.press);
    fs::copy_file(source + "/samples/orders-cpp.kiv", scratch / "orders.kiv", fs::copy_options::overwrite_existing);
    // Only a kept session is asked to save and to end again: an ended one
    // may still be on its way out when the next request comes, and a
    // request it serves then says nothing of the answer it gave.
    std::vector<std::string> script{"await\topenProjectDone", change, "await\tgenerateDone",
                                    "request\trefocus\t\tx\t0", "pause\t2500", "request\t" + c.request};
    if (c.kept) script.insert(script.end(), {"request\tsave", "await\tsaveDone", "request\tuserExit"});
    std::vector<Line> record = run(script, "orders.kiv", "kstkiv", "KIV_BOX_PRESS=" + c.press);
    const std::string name = c.request.substr(0, c.request.find('\t'));
    EXPECT_EQ(answer(record, name), c.answer) << dump(record);
    const std::string boxes = read(scratch / "boxes");
    EXPECT_TRUE(boxes.starts_with("401\t")) << boxes;
    EXPECT_EQ(split(boxes.substr(0, boxes.find('\n'))).back(), std::to_string(c.response)) << boxes;
    // A kept session answers the save and the last user exit; an ended one
    // saves nothing of its own accord.
    EXPECT_EQ(named(record, "saveDone").size(), c.kept ? 1u : 0u) << dump(record);
    if (c.kept) {
      EXPECT_EQ(answer(record, "userExit", name == "userExit" ? 1 : 0), "0") << dump(record);
    }
    EXPECT_EQ(read(scratch / "orders.kiv").find("newlib") != std::string::npos, c.saved);
    EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  }
}

TEST_F(Kstkiv, AnIdeRefusesALauncherWithoutItsToken) {
  std::vector<Line> record = run({"request\tsave"}, "orders.kiv", "kstkiv", "", "--without-token");
  ASSERT_FALSE(record.empty());
  EXPECT_TRUE(named(record, "#connected").empty()) << dump(record);
  EXPECT_EQ(named(record, "#refused").size(), 1u) << dump(record);
  EXPECT_TRUE(named(record, "answer").empty()) << dump(record);
  // Refused, the launcher has no one to talk to and ends.
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
}

}  // namespace
