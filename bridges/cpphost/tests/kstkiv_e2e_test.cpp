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
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
    scratch = kiv::testing::makeScratchDir("kstkiv-e2e-");
    fs::copy_file(source + "/samples/orders-cpp.kiv", scratch / "orders.kiv");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(scratch);
  }

  // Runs the script against the launcher; returns the record's lines.
  std::vector<Line> run(const std::vector<std::string>& script, const std::string& mapping = "orders.kiv",
                        const std::string& launcher = "kstkiv") {
    {
      std::ofstream out(scratch / "script");
      for (const std::string& s : script) out << s << '\n';
    }
    fs::remove(scratch / "record");
    std::string command = "cd '" + scratch.string() + "' && QT_QPA_PLATFORM=offscreen KIVLANG=CPP KIVSNIP='" + source +
                          "/templates/cpp' XDG_CONFIG_HOME='" + scratch.string() + "' KIV_TRACE='" +
                          (scratch / "trace").string() + "' '" + (testsDir() / "fakecppide").string() +
                          "' record script '" + stage + "/bin/" + launcher + "' '{port}' '" + mapping + "' Executable";
    kiv::testing::CommandResult result = kiv::testing::runCommand(command);
    EXPECT_EQ(result.status, 0) << result.output;
    std::vector<Line> lines;
    std::ifstream in(scratch / "record");
    for (std::string line; std::getline(in, line);) lines.push_back(split(line));
    return lines;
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
      "request\tgenerate\tmyproj.KIV.vbe\tlib\tExecutable\t0",
      "await\tgenerateDone",
      "request\tgenerate\tnosuch.vbf\tlib\tExecutable\t0",
      "request\tgenerate\tCustomers.vbf\tlib\tFirmware\t0",
      "request\tgenerate\tC:\\\\w\\\\Customers.vbf\tlib\tstatic LIBRARY\t0",
      "await\tgenerateDone",
      "pause\t500",
      "request\tshutdown\t1",
  });
  EXPECT_EQ(answer(record, "generate", 0), "0") << dump(record);
  EXPECT_EQ(answer(record, "generate", 1), "1");
  EXPECT_EQ(answer(record, "generate", 2), "1");
  EXPECT_EQ(answer(record, "generate", 3), "0");
  // Refused requests are never answered later.
  EXPECT_EQ(named(record, "generateDone"), (std::vector<Line>{{"generateDone", "1"}, {"generateDone", "1"}}))
      << dump(record);
  EXPECT_EQ(answer(record, "shutdown", 0), "0");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  bool generated = false;
  for (const auto& entry : fs::directory_iterator(scratch))
    generated = generated || entry.path().filename().string().starts_with("Customers");
  EXPECT_TRUE(generated);
  EXPECT_NE(trace().find("part nosuch.vbf could not be found in any class"), std::string::npos);
}

TEST_F(Kstkiv, SavesOfAnEmptyOrUnwritableSessionAreAnswered) {
  // A mapping file that does not exist yet: nothing is loaded, and a save
  // of the empty session still gets its reply.
  std::vector<Line> record = run({"request\tsave", "await\tsaveDone", "request\tuserExit"}, "new.kiv", "keskstkv");
  EXPECT_TRUE(named(record, "openProjectDone").empty());
  EXPECT_EQ(named(record, "saveDone"), (std::vector<Line>{{"saveDone", "1", "0", "0", "0"}})) << dump(record);
  EXPECT_EQ(answer(record, "userExit"), "0");
  EXPECT_EQ(ending(record), "#exit 8") << dump(record);
  EXPECT_FALSE(fs::exists(scratch / "new.kiv"));  // a clean session writes no mapping file

  // A generation directory that does not exist: the save fails.
  record = run({"request\tsave", "await\tsaveDone", "stop"}, "/no/such/dir/x.kiv");
  EXPECT_EQ(answer(record, "save"), "0");
  EXPECT_EQ(named(record, "saveDone"), (std::vector<Line>{{"saveDone", "0", "0", "0", "0"}})) << dump(record);
}

TEST_F(Kstkiv, WithNoIdeListeningShows330AndEndsWith8) {
  for (const std::string launcher : {"kstkiv", "keskstkv"}) {
    SCOPED_TRACE(launcher);
    fs::remove(scratch / "boxes");
    fs::remove(scratch / "trace");
    // The box service answers the box, so the launcher ends on its own;
    // timeout(1) ends a launcher that waits anyway, with a status other than 8.
    std::string command = "cd '" + scratch.string() + "' && QT_QPA_PLATFORM=offscreen KIVLANG=CPP XDG_CONFIG_HOME='" +
                          scratch.string() + "' KIV_TRACE='" + (scratch / "trace").string() + "' KIV_BOX_LOG='" +
                          (scratch / "boxes").string() +
                          "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" timeout 20 env "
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

}  // namespace
