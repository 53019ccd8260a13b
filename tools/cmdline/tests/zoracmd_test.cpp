// End-to-end tests of zoracmd: the staged program runs as a separate
// process in a scratch directory, on mapping files that the core model and
// the mapping-file library wrote, with the code generator's fixture
// templates. A test sees what a user sees: standard output, standard error
// and the exit status, and the files left behind.
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "trellis/replacedfile.hpp"
#include "core/services/codamodel.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <climits>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

std::string msg(unsigned long id, const IString& a1 = IString(), const IString& a2 = IString(),
                const IString& a3 = IString(), const IString& a4 = IString()) {
  return KivMessages::instance()->loadString(id, a1, a2, a3, a4).str();
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The mapping text with one record changed as a hand edit would change it:
// in the first line that starts with head and holds from, from is replaced
// by to, and the record's length follows.
std::string editRecord(const std::string& text, const std::string& head, const std::string& from,
                       const std::string& to) {
  std::size_t line = 0, end = 0, at = std::string::npos;
  std::string record;
  for (std::size_t next = text.find("\n" + head); next != std::string::npos && at == std::string::npos;
       next = text.find("\n" + head, next + 1)) {
    line = next + 1;
    end = text.find('\n', line);
    record = text.substr(line, end - line);
    at = record.find(from);
  }
  if (at == std::string::npos) return text;
  record.replace(at, from.size(), to);
  // "TAG <length>: fields", the length counting the fields.
  const std::size_t colon = record.find(": ");
  const std::size_t blank = record.find(' ');
  record.replace(blank + 1, colon - blank - 1, std::to_string(record.size() - colon - 2));
  return text.substr(0, line) + record + text.substr(end);
}

class ZoracmdTest : public ::testing::Test {
protected:
  void SetUp() override {
    program_ = std::string(std::getenv("KIV_STAGE_DIR")) + "/bin/zoracmd";
    // The program inherits these: the C++ variant, with the fixture
    // templates. The model here needs them too, to build default methods.
    language_.emplace("KIVLANG", "CPP");
    templates_.emplace("KIVSNIP", std::getenv("KIV_TEMPLATES"));
    work_ = fs::temp_directory_path() /
            ("kiv-zoracmd-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  void TearDown() override { fs::remove_all(work_); }

  // Writes a mapping of classes of the language (C++ unless told), each
  // over a table of its own with a data identifier ID and a column NAME,
  // through the model root, as a session would save it; edit changes each
  // class once it is made. The model is empty again afterwards.
  void saveMapping(const std::string& file, const Strings& classes, bool genToCWD = true,
                   const std::string& genDirectory = ".", const std::function<void(ClassInfo*)>& edit = {},
                   genLanguage language = langCpp) {
    codaModel* model = codaModel::instance();
    // A new mapping each time, as File > New makes one: a test edits the
    // file between two saves, which the same session would refuse to save
    // over.
    model->startNewSession();
    for (const std::string& name : classes) {
      IString tableName = IString(name).upperCase();
      auto* table = new tableInfo(QualName(tableName, "OWNER", "STORES", dbSkarn, "", "", "", false), "", false);
      ColumnSetDictionary::instance()->createTable(table);
      auto* id = new colInfo("ID", columnType(2, dbSkarn), "N", 4, 0, "", 0);
      auto* text = new colInfo("NAME", columnType(10, dbSkarn), "Y", 20, 0, "", 0);
      table->addColumn(id);
      table->addColumn(text);
      ClassInfo* cls = GlobClass::instance()->createClass(name.c_str(), table, language,
                                                          language == langJava ? apiJDBCSkarn : apiESQL);
      cls->setNotificationEnabled(false);
      auto* key = new attrInfo("id", cls, id);
      cls->addAttribute(key);
      key->setIsDataId(true);
      cls->addAttribute(new attrInfo("name", cls, text));
      if (edit) edit(cls);
    }
    model->setGenToCWD(genToCWD);
    model->setGenDirectory(genDirectory.c_str());
    model->kivSave((work_ / file).c_str(), false);
    model->reset();
  }

  // Runs the program in the scratch directory with the given standard
  // input (its end follows the text) and extra environment.
  // asUser, where set, is the user (and group) it runs as.
  Outcome run(const Strings& args, const std::string& input = "", const std::string& argv0 = "",
          const Strings& env = {}, std::optional<uid_t> asUser = std::nullopt) const {
    fs::path in = work_ / ".stdin", out = work_ / ".stdout", err = work_ / ".stderr";
    writeFile(in, input);
    std::vector<std::string> all{argv0.empty() ? program_ : argv0};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(work_.c_str()) != 0) ::_exit(126);
      ::dup2(::open(in.c_str(), O_RDONLY), 0);
      ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
      if (asUser) {
        const passwd* user = ::getpwuid(*asUser);
        if (user == nullptr || ::setgroups(0, nullptr) != 0 || ::setgid(user->pw_gid) != 0 || ::setuid(*asUser) != 0)
          ::_exit(126);
      }
      ::execv(program_.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(out);
    result.err = readFile(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return result;
  }

  // The classes whose progress line a run printed, in order.
  static Strings progress(const Outcome& r, const Strings& candidates) {
    Strings seen;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      for (const std::string& name : candidates)
        if (line == "  " + msg(513, name.c_str())) seen.push_back(name);
    return seen;
  }
  // The classes whose header file now exists in dir and is not the
  // placeholder "old".
  Strings generated(const Strings& candidates, const fs::path& dir = {}) const {
    Strings found;
    for (const std::string& name : candidates) {
      fs::path header = (dir.empty() ? work_ : dir) / (name + ".hpp");
      if (fs::is_regular_file(header) && readFile(header) != "old") found.push_back(name);
    }
    return found;
  }

  std::string banner(const char* language) const { return msg(536, language) + "\n" + msg(537) + "\n" + msg(538); }

  std::string program_;
  fs::path work_;

private:
  // The settings are put back as the test ends.
  std::optional<kiv::testing::ScopedEnv> language_;
  std::optional<kiv::testing::ScopedEnv> templates_;
};

const Strings kABG{"Alpha", "Beta", "Gamma"};

TEST_F(ZoracmdTest, UsageIsThrownWithTheBannerUnlessQuietCameFirst) {
  saveMapping("m.kiv", kABG);
  std::string usage = msg(528) + "\n\n" + msg(529, "/", "h", program_.c_str()) + "\n" + msg(530, "/", "h") + "\n" +
                      msg(541, "/") + "\n";
  for (unsigned long id : {531, 532, 533, 534}) usage += msg(id, "/") + "\n";
  usage += msg(535, "/") + "\n";

  struct Case {
    Strings args;
    bool banner;
  };
  const Case cases[] = {
      {{}, true},
      {{"/Q"}, false},             // only options: no mapping file
      {{"-F", "-Dout", "-MAlpha"}, true},
      {{"/Q", "/X"}, false},
      {{"/X", "/Q"}, true},        // parsing stops at /X
      {{"-h"}, true},
      {{"/?", "m.kiv"}, true},
      {{"m.kiv", "/"}, true},      // a lone mark
      {{"m.kiv", "-"}, true},
      {{"-quiet", "m.kiv", "/Help"}, false},
      {{"/tmp"}, true},            // a folder is no mapping file
      {{"/nonexistent/m.kiv"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, (c.banner ? banner("C++") + "\n\n" : "") + usage);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(generated(kABG).empty());
  }
}

TEST_F(ZoracmdTest, BannerNamesTheLanguageByTheProgramFilesBaseName) {
  saveMapping("empty.kiv", {});
  // Without a variant chosen through KIVLANG.
  kiv::testing::ScopedEnv unchosen("KIVLANG", std::nullopt);
  struct Case {
    const char* argv0;
    const char* language;
  };
  const Case cases[] = {{"zoracmd", "JAVA"}, {"ZorGen", "JAVA"},  {"kivcmd", "C++"},         {"zo", "C++"},
                        {"", "JAVA"},        {"out/bin/zoracmd", "JAVA"}, {"zor/kivcmd", "C++"}, {"./ZORA", "JAVA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv0);
    // An empty name here means the full path of the program.
    Outcome r = run({"empty.kiv"}, "", c.argv0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner(c.language) + "\n\n");
  }
}

TEST_F(ZoracmdTest, BannerNamesTheVariantThatKivlangChooses) {
  saveMapping("empty.kiv", {});
  struct Case {
    const char* kivlang;
    const char* argv0;
    const char* language;
  } cases[] = {{"CPP", "zoracmd", "C++"}, {"cpp", "", "C++"}, {"JAVA", "kivcmd", "JAVA"}, {"other", "kivcmd", "C++"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kivlang) + " " + c.argv0);
    Outcome r = run({"empty.kiv"}, "", c.argv0, {std::string("KIVLANG=") + c.kivlang});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, banner(c.language) + "\n\n");
  }
}

TEST_F(ZoracmdTest, GeneratesEveryClassInNameOrder) {
  saveMapping("m.kiv", {"Gamma", "Alpha", "Beta"});
  Outcome r = run({"m.kiv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(progress(r, kABG), kABG);
  EXPECT_EQ(generated(kABG), kABG);
  for (const char* suffix : {".icc", ".sqx"}) EXPECT_TRUE(fs::exists(work_ / ("Beta" + std::string(suffix))));
  EXPECT_EQ(r.out, banner("C++") + "\n\n  " + msg(513, "Alpha") + "\n  " + msg(513, "Beta") + "\n  " +
                       msg(513, "Gamma") + "\n");
}

TEST_F(ZoracmdTest, OptionsTakeEitherMarkAndEitherCase) {
  saveMapping("m.kiv", {"Alpha"});
  fs::create_directories(work_ / "out");
  const Strings cases[] = {
      {"-q", "/Dout", "m.kiv"},
      {"/Q", "-dout", "m"},
      {"/Quiet", "/Dnowhere", "-Dout", "m.kiv"},  // the last location counts
  };
  for (const Strings& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    fs::remove_all(work_ / "out");
    fs::create_directories(work_ / "out");
    Outcome r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(generated({"Alpha"}, work_ / "out"), Strings{"Alpha"});
    EXPECT_TRUE(generated({"Alpha"}).empty());
  }

  // A mapping that names its own output directory keeps it; the location
  // only changes the current directory.
  fs::create_directories(work_ / "gen");
  saveMapping("fixed.kiv", {"Beta"}, false, (work_ / "gen").string());
  // A mapping that names its own output directory keeps it, and the run
  // says where it writes, also when quiet.
  Outcome r = run({"/Q", "/Dout", "fixed.kiv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, msg(543, (work_ / "gen").c_str()) + "\n");
  EXPECT_EQ(generated({"Beta"}, work_ / "gen"), Strings{"Beta"});
  EXPECT_TRUE(generated({"Beta"}, work_ / "out").empty());

  // A relative stored folder is shown as the absolute folder it means.
  fs::remove_all(work_ / "gen");
  fs::create_directories(work_ / "gen");
  saveMapping("relative.kiv", {"Beta"}, false, "gen");
  r = run({"/Q", "/MBeta", "relative.kiv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, msg(543, (work_ / "gen").c_str()) + "\n");
  EXPECT_EQ(generated({"Beta"}, work_ / "gen"), Strings{"Beta"});
}

TEST_F(ZoracmdTest, AnArgumentNamingAnExistingFileIsTheMappingFile) {
  saveMapping("m.kiv", {"Alpha"});
  // Absolute paths begin with the option mark; a file named like an option
  // is the mapping file too.
  fs::copy_file(work_ / "m.kiv", work_ / "-q");
  const Strings cases[] = {
      {"/Q", (work_ / "m.kiv").string()},
      {"/Q", (work_ / "m").string()},  // ".kiv" is added as for relative names
      {"/F", "-q", "/Q"},
  };
  for (const Strings& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    std::vector<fs::path> outputs;
    for (const auto& entry : fs::directory_iterator(work_))
      if (entry.path().stem() == "Alpha") outputs.push_back(entry.path());
    for (const fs::path& output : outputs) fs::remove(output);
    Outcome r = run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(generated({"Alpha"}), Strings{"Alpha"});
  }
}

TEST_F(ZoracmdTest, TheLastMappingFileNameCountsAndKivIsAddedOnlyWhenNeeded) {
  saveMapping("a.kiv", {"Alpha"});
  saveMapping("b.kiv", {"Beta"});
  Outcome r = run({"-q", "a.kiv", "b.kiv"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(generated(kABG), Strings{"Beta"});

  fs::remove(work_ / "Beta.hpp");
  saveMapping("model.kiv", {"Alpha"});
  r = run({"-q", "model"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(generated(kABG), Strings{"Alpha"});

  fs::remove(work_ / "Alpha.hpp");
  saveMapping("model", {"Gamma"});
  r = run({"-q", "model"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(generated(kABG), Strings{"Gamma"});
}

TEST_F(ZoracmdTest, NamedClassesAreGeneratedInTheOrderGiven) {
  saveMapping("model.kiv", kABG);
  Outcome r = run({"/MBeta", "/F", "-mAlpha", "model", "/MBeta"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(progress(r, kABG), (Strings{"Beta", "Alpha", "Beta"}));
  EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Beta"}));

  // Names match exactly; a missing one is reported, also when quiet, with
  // the mapping file's completed name, and the run goes on.
  fs::remove(work_ / "Alpha.hpp");
  fs::remove(work_ / "Beta.hpp");
  r = run({"/Q", "/MZed", "/Malpha", "/MGamma", "model"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, msg(527, "Zed", "model.kiv") + "\n" + msg(527, "alpha", "model.kiv") + "\n");
  EXPECT_EQ(generated(kABG), Strings{"Gamma"});
}

// A user-defined method over an attribute that was deleted afterwards is
// left out of the generated code; the run names it, also when quiet, and
// generates the rest.
TEST_F(ZoracmdTest, AMethodLeftOutOfTheGeneratedCodeIsNamed) {
  saveMapping("m.kiv", {"Alpha", "Beta"}, true, ".", [](ClassInfo* cls) {
    if (cls->getName() != "Alpha") return;
    auto* statement = new SqlStatementInfo("markName", "UPDATE ALPHA SET NAME = ?", "WHERE ID = 1");
    auto* marker = new SqlParamInfo("NAME", columnType(10, dbSkarn), 20, 0, "Y");
    statement->addParameter(marker);
    auto* markName = new UserDefinedMethod("markName", statement, cls);
    markName->addParameter(new OOParamInfo(cls->findAttribute("name", true), marker, markName, dirInput));
    cls->addUDM(markName);
    GlobClass::instance()->deleteAttr("Alpha", "name");
  });
  const std::string notice = "  " + msg(416, "markName", "Alpha") + "\n";
  for (const Strings& args : {Strings{"m.kiv"}, Strings{"/Q", "/F", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    Outcome r = run(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(occurrences(r.out, notice), 1u) << r.out;
    EXPECT_EQ(generated({"Alpha", "Beta"}), (Strings{"Alpha", "Beta"}));
    EXPECT_EQ(readFile(work_ / "Alpha.hpp").find("markName"), std::string::npos);
  }
}

// A class that generation refuses for its mapping is named with why; the
// classes after it are generated all the same, and the run ends failed.
// Each way through: asking before replacing, the pipeline of /F, and /M.
TEST_F(ZoracmdTest, ARefusedClassIsNamedAndTheOthersAreGenerated) {
  const IString fileName("Be\x01ta");
  saveMapping("m.kiv", kABG, true, ".", [&](ClassInfo* cls) {
    if (cls->getName() == "Beta") cls->setFilename(fileName);
  });
  const std::string refusal = msg(590, "Beta", shownInMessage(fileName)) + "\n";
  for (const Strings& args : {Strings{"m.kiv"}, Strings{"/F", "m.kiv"},
                              Strings{"/Q", "/F", "/MAlpha", "/MBeta", "/MGamma", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    for (const std::string& name : kABG) fs::remove(work_ / (name + ".hpp"));
    Outcome r = run(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(occurrences(r.out, refusal), 1u) << r.out;
    EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Gamma"}));
  }
  // In order: the refusal follows Beta's progress line, before Gamma's.
  Outcome r = run({"/F", "m.kiv"});
  EXPECT_NE(r.out.find("  " + msg(513, "Beta") + "\n" + refusal + "  " + msg(513, "Gamma")), std::string::npos)
      << r.out;
}

// An output that is no plain file, or a link to one, is neither written
// into nor replaced: its class is refused naming the file before anything
// of it is written, the thing stays as it was, and the other classes
// generate, through a link to a plain file too. A link to a device is
// tried as a user who may not replace the device; run by the superuser,
// the test makes a device node of its own (what /dev/null is) for the
// superuser's runs, so a fault replaces no node of the system.
TEST_F(ZoracmdTest, AnOutputThatIsNoPlainFileIsRefusedAndLeftAsItIs) {
  const Strings classes{"Alpha", "Beta", "Delta", "Gamma"};
  saveMapping("m.kiv", classes);
  const bool superuser = ::geteuid() == 0;
  ASSERT_EQ(::mkfifo((work_ / "pipe").c_str(), 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A socket's path must be short: it lives in a folder of its own in /tmp.
  std::string socketFolder = "/tmp/kiv-sockXXXXXX";
  ASSERT_NE(::mkdtemp(socketFolder.data()), nullptr);
  fs::permissions(socketFolder, fs::perms::others_exec | fs::perms::group_exec, fs::perm_options::add);
  const fs::path socketPath = fs::path(socketFolder) / "sock";
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Remove {
    fs::path folder;
    ~Remove() { fs::remove_all(folder); }
  } removeSocket{socketFolder};
  const fs::path device = superuser ? work_ / "null" : fs::path("/dev/null");
  if (superuser) {
    ASSERT_EQ(::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);
  }
  writeFile(work_ / "plain", "old");
  // Alpha's header leads to a FIFO, Beta's embedded-SQL source to a
  // socket, Gamma's header to the device; Delta's header to a plain file.
  fs::create_symlink("pipe", work_ / "Alpha.hpp");
  fs::create_symlink(socketPath, work_ / "Beta.sqx");
  fs::create_symlink(device, work_ / "Gamma.hpp");
  fs::create_symlink("plain", work_ / "Delta.hpp");

  auto check = [&](const Outcome& r, const fs::path& deviceNow) {
    EXPECT_EQ(r.status, 255) << r.out;
    for (const auto& [cls, file] : {std::pair{"Alpha", "Alpha.hpp"}, {"Beta", "Beta.sqx"}, {"Gamma", "Gamma.hpp"}})
      EXPECT_EQ(occurrences(r.out, msg(670, cls, file) + "\n"), 1u) << r.out;
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(work_ / "pipe")));
    EXPECT_TRUE(fs::is_socket(fs::symlink_status(socketPath)));
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(deviceNow)));
    for (const char* link : {"Alpha.hpp", "Beta.sqx", "Gamma.hpp", "Delta.hpp"})
      EXPECT_TRUE(fs::is_symlink(work_ / link)) << link;
    // Nothing of a refused class is written; Delta is, through its link.
    for (const char* name : {"Alpha.sqx", "Alpha.icc", "Beta.hpp", "Beta.icc", "Gamma.sqx", "Gamma.icc"})
      EXPECT_FALSE(fs::exists(work_ / name)) << name;
    EXPECT_EQ(generated(classes), Strings{"Delta"});
    EXPECT_TRUE(fs::exists(work_ / "Delta.sqx"));
    writeFile(work_ / "plain", "old");
  };
  // The whole run at once, and class by class after the question (Delta's
  // answered yes).
  for (const Strings& args : {Strings{"/Q", "m.kiv"}, Strings{"/Q", "/F", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    check(run(args, "y\n"), device);
  }
  if (superuser) {
    // As a user who may not replace /dev/null, a link to it.
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    fs::remove(work_ / "Gamma.hpp");
    fs::create_symlink("/dev/null", work_ / "Gamma.hpp");
    for (const fs::path& path : {work_, work_ / "plain", work_ / "m.kiv"})
      ASSERT_EQ(::lchown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    SCOPED_TRACE("as nobody");
    check(run({"/Q", "/F", "m.kiv"}, "", "", {}, nobody->pw_uid), "/dev/null");
  }
  ::close(listener);
}

// A hand-edited C++ class whose file names would pass the 255 bytes a
// name may have is refused before any of its files is written, naming the
// first such file; the other classes generate.
TEST_F(ZoracmdTest, AClassWhoseFileNamesAreTooLongIsRefusedBeforeWriting) {
  // Beta keeps a short library name of its own, so that only its file names
  // are too long (a long library name is refused for a reason of its own).
  saveMapping("m.kiv", kABG, true, ".", [](ClassInfo* cls) {
    cls->setNotificationEnabled(cls->getName() == "Beta");
    if (cls->getName() == "Beta") cls->setDllName("betalib");
  });
  // The class, display and file names all become the long name.
  const std::string name(240, 'N');
  std::string text = readFile(work_ / "m.kiv");
  for (std::string edited; (edited = editRecord(text, "CLS", " Beta ", " " + name + " ")) != text;) text = edited;
  writeFile(work_ / "m.kiv", text);
  Outcome r = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(r.status, 255);
  const std::string refusal = msg(638, name.c_str(), name.c_str(), msg(672, (name + "ManagerTemplate.vbf").c_str()).c_str());
  EXPECT_EQ(r.out, refusal + "\n");
  EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Gamma"}));
  for (const auto& entry : fs::directory_iterator(work_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(name)) << entry.path();
}

// Two classes that would write one file, as a hand-edited file name can
// make them: each is refused naming the file and the other class, in every
// way through, and the other classes are generated.
TEST_F(ZoracmdTest, ClassesThatWouldWriteOneFileAreBothRefused) {
  saveMapping("m.kiv", kABG, true, ".", [&](ClassInfo* cls) {
    if (cls->getName() == "Alpha") cls->setFilename("BetaManager");
  });
  const std::string alpha = msg(638, "Alpha", shownInMessage("BetaManager.vbf"), msg(647, "Beta").c_str()) + "\n";
  const std::string beta = msg(638, "Beta", shownInMessage("BetaManager.vbf"), msg(647, "Alpha").c_str()) + "\n";
  for (const Strings& args : {Strings{"m.kiv"}, Strings{"/F", "m.kiv"},
                              Strings{"/Q", "/F", "/MAlpha", "/MBeta", "/MGamma", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    for (const std::string& name : kABG) fs::remove(work_ / (name + ".hpp"));
    fs::remove(work_ / "BetaManager.hpp");
    Outcome r = run(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(occurrences(r.out, alpha), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, beta), 1u) << r.out;
    EXPECT_EQ(generated(kABG), Strings{"Gamma"});
    EXPECT_FALSE(fs::exists(work_ / "BetaManager.hpp"));
  }
}

// A user's Java template set with a "Part" snippet writes each class a
// part class: Alpha's AlphaPart.java is the file of the class AlphaPart of
// the same package, which a hand-edited mapping can hold. Both are refused
// naming it; without the part template nothing meets and all generate.
TEST_F(ZoracmdTest, APartClassOfAUsersTemplatesMeetsAnotherClassesFile) {
  const Strings classes = {"Alpha", "AlphaPart", "Gamma"};
  saveMapping("m.kiv", classes, true, ".", [](ClassInfo* cls) { cls->setPackageName("shop"); }, langJava);
  const Strings env = {"KIVLANG=JAVA", std::string("ZORASNIP=") + std::getenv("KIV_TEMPLATES")};
  auto written = [&] {
    Strings found;
    for (const std::string& name : classes)
      if (fs::exists(work_ / "shop" / (name + "Manager.java"))) found.push_back(name);
    return found;
  };
  const IString file = shownInMessage("shop/AlphaPart.java");
  const std::string alpha = msg(638, "Alpha", file, msg(647, "AlphaPart").c_str()) + "\n";
  const std::string alphaPart = msg(638, "AlphaPart", file, msg(647, "Alpha").c_str()) + "\n";

  // The part template is looked for in the current folder first.
  writeFile(work_ / "apart.java", "part(class) { /*part of $class->name$*/ }\nPart(class) { }\n");
  for (const Strings& args :
       {Strings{"/Q", "/F", "m.kiv"}, Strings{"/Q", "/F", "/MAlpha", "/MAlphaPart", "/MGamma", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    fs::remove_all(work_ / "shop");
    Outcome r = run(args, "", "", env);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(occurrences(r.out, alpha), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, alphaPart), 1u) << r.out;
    EXPECT_EQ(written(), Strings{"Gamma"});
    EXPECT_TRUE(fs::exists(work_ / "shop" / "GammaPart.java"));
    EXPECT_FALSE(fs::exists(work_ / "shop" / "AlphaPart.java"));
  }

  fs::remove(work_ / "apart.java");
  fs::remove_all(work_ / "shop");
  Outcome r = run({"/Q", "/F", "m.kiv"}, "", "", env);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(written(), classes);
  EXPECT_FALSE(fs::exists(work_ / "shop" / "GammaPart.java"));
}

TEST_F(ZoracmdTest, ExistingOutputsAreReplacedOnlyAfterAYes) {
  saveMapping("m.kiv", kABG);
  struct Case {
    Strings args;
    std::string input;
    Strings prompted;
    Strings regenerated;
  };
  const Case cases[] = {
      {{}, "", kABG, {}},                                 // end of input is no
      {{}, "y\n", kABG, {"Alpha"}},                       // then the input ends: no
      {{}, "q\n", {"Alpha"}, {}},                         // quit stops the run
      {{}, "n\nY\nQ\n", kABG, {"Beta"}},
      {{}, "yes\n", kABG, {"Alpha"}},                     // then "e" and "s": skipped
      {{"/Q"}, "  x y", kABG, {"Beta"}},                  // asked also when quiet
      {{"/MGamma", "/MAlpha"}, "y q", {"Gamma", "Alpha"}, {"Gamma"}},
      {{"-f"}, "q\n", {}, kABG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.input);
    for (const std::string& name : kABG) writeFile(work_ / (name + ".hpp"), "old");
    Strings args = c.args;
    args.push_back("m.kiv");
    Outcome r = run(args, c.input);
    EXPECT_EQ(r.status, 0);
    Strings prompted;
    for (const std::string& name : kABG) {
      std::size_t n = occurrences(r.out, msg(514, name.c_str()) + " ");
      EXPECT_LE(n, 1u);
      if (n) prompted.push_back(name);
    }
    Strings expectedPrompts = c.prompted;
    std::sort(expectedPrompts.begin(), expectedPrompts.end());
    EXPECT_EQ(prompted, expectedPrompts);
    Strings regenerated = c.regenerated;
    std::sort(regenerated.begin(), regenerated.end());
    EXPECT_EQ(generated(kABG), regenerated);
    if (c.args == Strings{"/Q"}) {
      EXPECT_TRUE(progress(r, kABG).empty());
    }
  }
}

// A prompt that the end of input answers ends its line and says that the
// class was skipped, where the next class's progress went on after the
// question, and nothing told that the class was left as it was.
TEST_F(ZoracmdTest, APromptThatTheInputEndsSaysTheClassWasSkipped) {
  saveMapping("m.kiv", kABG);
  for (const std::string& name : kABG) writeFile(work_ / (name + ".hpp"), "old");
  Outcome r = run({"m.kiv"}, "y\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(generated(kABG), Strings{"Alpha"});
  for (const char* name : {"Beta", "Gamma"})
    EXPECT_EQ(occurrences(r.out, msg(514, name) + " \n" + msg(783, name) + "\n"), 1u) << r.out;
}

// Files written by hand under the names of outputs that a class does not
// make now (a part class, a manager form, data-identifier classes, part
// files) are not generation's to remove: they stay, with or without /F and
// after the class is renamed, while the files that the class generated
// under its earlier name go.
TEST_F(ZoracmdTest, FilesThatGenerationDidNotWriteAreNeverRemoved) {
  struct Variant {
    genLanguage language;
    Strings env;
    std::string folder;  // of the outputs: a Java class starts in a package of its own name
    std::string mainOutput;
    Strings optional;    // endings of the outputs that a class without a data identifier does not make
  };
  const std::string javaTemplates = std::string("ZORASNIP=") + std::getenv("KIV_TEMPLATES");
  const Variant variants[] = {
      {langJava, {"KIVLANG=JAVA", javaTemplates}, "Customers/", ".java",
       {"Part.java", "ManagerForm.java", "DataId.java", "DataIdBeanInfo.java", "DataIdManager.java",
        "DataIdManagerBeanInfo.java", "DataIdForm.java", "DataIdResultForm.java"}},
      {langCpp, {}, "", ".hpp",
       {".vbf", "Datastore.vbf", "Manager.vbf", "ManagerBase.vbf", "ManagerTemplate.vbf", "Form.vbf", "DataId.vbf",
        "DataIdManager.vbf", "DataIdManagerBase.vbf", "DataIdManagerTemplate.vbf"}},
  };
  auto noDataId = [](ClassInfo* cls) { cls->findAttribute("id", true)->setIsDataId(false); };
  for (const Variant& v : variants) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(v.language == langJava ? "Java" : "C++") + (force ? " /F" : ""));
      for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path());
      fs::create_directories(work_ / v.folder);
      Strings byHand;
      auto writeByHand = [&](const std::string& name) {
        for (const std::string& ending : v.optional) {
          byHand.push_back(v.folder + name + ending);
          writeFile(work_ / byHand.back(), "written by hand\n");
        }
      };
      const Strings args = force ? Strings{"/F", "/Q", "/MCustomers", "m.kiv"} : Strings{"/Q", "/MCustomers", "m.kiv"};
      saveMapping("m.kiv", {"Customers"}, true, ".", noDataId, v.language);
      writeByHand("Customers");
      // Without /F the question about the files by hand is answered yes.
      Outcome first = run(args, "y\n", "", v.env);
      ASSERT_EQ(first.status, 0) << first.out;
      ASSERT_TRUE(fs::exists(work_ / (v.folder + "Customers" + v.mainOutput))) << first.out;

      // The class renamed, over the same table; a C++ class's files follow
      // its file name.
      saveMapping("m.kiv", {"Customers"}, true, ".", [&](ClassInfo* cls) {
        noDataId(cls);
        GlobClass::instance()->rename("Customers", "Clients");
        if (v.language == langCpp) cls->setFilename("Clients");
      }, v.language);
      writeByHand("Clients");
      Outcome renamed = run({"/Q", "/MClients", "m.kiv"}, "y\n", "", v.env);
      ASSERT_EQ(renamed.status, 0) << renamed.out;
      EXPECT_TRUE(fs::exists(work_ / (v.folder + "Clients" + v.mainOutput)));
      // Of the earlier name only the files written by hand are left.
      for (const auto& entry : fs::directory_iterator(work_ / v.folder)) {
        const std::string file = v.folder + entry.path().filename().string();
        if (entry.path().filename().string().starts_with("Customers")) {
          EXPECT_NE(std::find(byHand.begin(), byHand.end(), file), byHand.end()) << file;
        }
      }
      for (const std::string& file : byHand) EXPECT_EQ(readFile(work_ / file), "written by hand\n") << file;
    }
  }
}

TEST_F(ZoracmdTest, FailuresPrintTheirTextAndStopWith255) {
  saveMapping("m.kiv", kABG);
  writeFile(work_ / "broken.kiv", "KIV103 GA 1.1\nSE 5: 1 1 .\nWHAT 3: 1 2\n");
  struct Case {
    const char* what;
    Strings args;
    std::string text;
    Strings started;  // progress lines printed
    Strings made;     // classes generated
    bool betaBlocked = false;
  };
  const Case cases[] = {
      {"missing file",
       {"nothing.kiv"},
       msg(542, "nothing.kiv", (msg(751, "nothing.kiv") + " " + msg(317, (work_ / "nothing.kiv").c_str())).c_str()),
       {},
       {}},
      {"unknown record",
       {"broken.kiv"},
       msg(542, "broken.kiv", (msg(407) + " " + msg(332, "3") + " " + msg(333, "broken.kiv")).c_str()),
       {},
       {}},
      {"location that is no directory", {"/Dnowhere", "m.kiv"}, msg(606, "nowhere") + " " + msg(560, "nowhere"), {}, {}},
      {"unwritable output folder", {"/D/proc", "m.kiv"}, msg(341, "Alpha.hpp", std::strerror(ENOENT)), {"Alpha"}, {}},
      {"second class fails", {"/F", "m.kiv"}, msg(341, "Beta.hpp", "it is a folder"), {"Alpha", "Beta"}, {"Alpha"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : kABG) fs::remove_all(work_ / (name + ".hpp"));
    if (c.betaBlocked) fs::create_directories(work_ / "Beta.hpp" / "in-the-way");
    Outcome r = run(c.args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.ends_with("\n" + c.text + "\n")) << r.out;
    EXPECT_EQ(progress(r, kABG), c.started);
    EXPECT_EQ(generated(kABG), c.made);
  }
}

// A mapping file that cannot be read: the message says which file, what
// the file turned out to be, and for a damaged one the line where reading
// stopped, or for an old binary file the byte and why.
TEST_F(ZoracmdTest, AMappingFileThatCannotBeReadIsNamedWithWhatItIs) {
  saveMapping("m.kiv", kABG);
  // Cut halfway through the fifth record line, which begins a record.
  std::istringstream whole(readFile(work_ / "m.kiv"));
  std::string cut;
  int lineNo = 0, cutLine = 0;
  for (std::string line; std::getline(whole, line);) {
    ++lineNo;
    if (lineNo > 5 && line[0] != ' ') {
      cut += line.substr(0, line.size() / 2);
      cutLine = lineNo;
      break;
    }
    cut += line + "\n";
  }
  ASSERT_GT(cutLine, 0);
  writeFile(work_ / "cut.kiv", cut);
  // The first attribute's line twice: the class would declare its members
  // twice.
  std::istringstream records(readFile(work_ / "m.kiv"));
  std::string doubled, className, attribute;
  int doubledLine = 0;
  lineNo = 0;
  for (std::string line; std::getline(records, line);) {
    ++lineNo;
    doubled += line + "\n";
    std::istringstream words(line.substr(line.find(": ") + 2));
    std::string version, first, second;
    words >> version >> first >> second;
    if (line.starts_with("CLS ") && doubledLine == 0) className = first;
    if (line.starts_with("ATTR ") && doubledLine == 0) {
      doubled += line + "\n";
      attribute = second;
      doubledLine = lineNo + 1;
    }
  }
  ASSERT_GT(doubledLine, 0);
  writeFile(work_ / "doubled.kiv", doubled);
  // The version-2 mapping file cut after its header and after its table:
  // its schema-mapping text, which maps the class, comes last.
  const std::string old = readFile(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2/order2.kiv");
  writeFile(work_ / "header2.kiv", old.substr(0, 6));
  writeFile(work_ / "table2.kiv", old.substr(0, 105));
  // Cut inside its first part, a table's.
  writeFile(work_ / "inside2.kiv", old.substr(0, 12));
  // Its first part, a table's, given a kind that no file holds.
  writeFile(work_ / "kind2.kiv", old.substr(0, 6) + std::string("\x00\x77", 2) + old.substr(8));
  fs::create_directories(work_ / "folder.kiv");
  writeFile(work_ / "empty.kiv", "");
  writeFile(work_ / "notes.kiv", "Shopping list\nmilk\n");
  writeFile(work_ / "future.kiv", "KIV999 GA 1.1\nSE 5: 1 1 .\n");
  // Opening a FIFO to read would wait for a writer without end.
  ASSERT_EQ(::mkfifo((work_ / "fifo.kiv").c_str(), 0600), 0);
  // The mapping with its lines ended in carriage returns alone, and under
  // a header with more after it.
  const std::string mapping = readFile(work_ / "m.kiv");
  std::string crOnly = mapping;
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  writeFile(work_ / "cr.kiv", crOnly);
  writeFile(work_ / "header.kiv", "KIV103 GA 1.1xyz" + mapping.substr(mapping.find('\n')));
  auto atLine1 = [](const char* file, const std::string& what) {
    return msg(542, file, (what + " " + msg(332, "1") + " " + msg(333, file)).c_str());
  };
  auto cannotRead = [](const char* file, const std::string& what) {
    return msg(542, file, (msg(751, file) + " " + what).c_str());
  };
  // An old binary file, damaged: where reading stopped, and why.
  auto damaged2 = [](const char* file, unsigned long said, unsigned long at, const std::string& why) {
    return msg(542, file, (msg(said, file) + " " + msg(752, IString(at), why.c_str())).c_str());
  };
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"missing.kiv", cannotRead("missing.kiv", msg(317, (work_ / "missing.kiv").c_str()))},
      {"folder.kiv", cannotRead("folder.kiv", msg(318, "folder.kiv"))},
      {"empty.kiv", cannotRead("empty.kiv", msg(320))},
      {"notes.kiv", cannotRead("notes.kiv", msg(321))},
      {"future.kiv", cannotRead("future.kiv", msg(322, "KIV999 GA 1.1"))},
      {"fifo.kiv", cannotRead("fifo.kiv", msg(319, msg(601)))},
      {"cut.kiv",
       msg(542, "cut.kiv", (msg(408) + " " + msg(332, IString(cutLine)) + " " + msg(333, "cut.kiv")).c_str())},
      {"doubled.kiv",
       msg(542, "doubled.kiv",
           (msg(420, attribute.c_str(), className.c_str()) + " " + msg(332, IString(doubledLine)) + " " +
            msg(333, "doubled.kiv"))
               .c_str())},
      {"header2.kiv", damaged2("header2.kiv", 315, 6, msg(756))},
      {"cr.kiv", atLine1("cr.kiv", msg(568))},
      {"header.kiv", atLine1("header.kiv", msg(567, "KIV103 GA 1.1xyz"))},
      {"table2.kiv", damaged2("table2.kiv", 315, 105, msg(756))},
      {"kind2.kiv", damaged2("kind2.kiv", 751, 6, msg(754, "0x0077"))},
      {"inside2.kiv", damaged2("inside2.kiv", 315, 6, msg(753))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Outcome r = run({"/Q", c.file});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.text + "\n");
    EXPECT_TRUE(generated(kABG).empty());
  }
}

// Lines that end in "\r\n", as an editor elsewhere may write them, read as
// lines that end in "\n".
TEST_F(ZoracmdTest, AMappingFileWithCrLfLineEndsGeneratesItsClasses) {
  saveMapping("m.kiv", kABG);
  std::string crlf;
  for (char c : readFile(work_ / "m.kiv")) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  writeFile(work_ / "crlf.kiv", crlf);
  Outcome r = run({"/Q", "crlf.kiv"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(generated(kABG), kABG);
}

// A session converted from a version-2 mapping file has no name of its
// own, so that saving asks for one; the files generated from it name the
// file in their banners all the same.
TEST_F(ZoracmdTest, FilesGeneratedFromAnOlderMappingFileNameIt) {
  fs::copy_file(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2/order2.kiv", work_ / "order2.kiv");
  Outcome r = run({"/Q", "order2.kiv"}, "", "",
                  {"KIVSNIP=" + std::string(std::getenv("KIV_STAGE_DIR")) + "/share/kiv/cpp"});
  ASSERT_EQ(r.status, 0) << r.out;
  std::size_t banners = 0;
  for (const auto& entry : fs::directory_iterator(work_)) {
    if (entry.path().extension() == ".kiv") continue;
    const std::string text = readFile(entry.path());
    const std::size_t named = occurrences(text, "Generated from the mapping order2.kiv");
    EXPECT_EQ(occurrences(text, "Generated from the mapping"), named) << entry.path();
    banners += named;
  }
  EXPECT_GT(banners, 0u);
}

// An old file whose conversion could not keep a class names the class and
// why, also when quiet, and the run ends failed as after a refusal.
TEST_F(ZoracmdTest, WhatConvertingAnOldFileLeftOutIsNamedAndFailsTheRun) {
  fs::copy_file(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2/damaged-table1.kiv",
                work_ / "old.kiv");
  Outcome r = run({"/Q", "old.kiv"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, msg(626, "Order", "OWNER.ORD") + "\n");
}

// Classes of the other language are left out of the load: the run says
// which, why, and which KIVLANG generates them, also when quiet. A run left
// with nothing to generate has failed, and says so; one that still has
// classes of its own language generates them and ends normally.
TEST_F(ZoracmdTest, ClassesOfTheOtherLanguageAreNamedWithTheKivlangForThem) {
  saveMapping("m.kiv", kABG);
  const std::string leftOut =
      msg(410) + "\n" +
      KivMessages::instance()->loadString(334, "C++", "Alpha, Beta, Gamma", "Java", "CPP").str() + "\n" +
      msg(583, "m.kiv") + "\n";
  for (const Strings& args : {Strings{"m.kiv"}, Strings{"/Q", "m.kiv"}}) {
    SCOPED_TRACE(args.front());
    Outcome r = run(args, "", "", {"KIVLANG=JAVA"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, (args.size() == 1 ? banner("JAVA") + "\n\n" : "") + leftOut);
    EXPECT_TRUE(generated(kABG).empty());
  }

  saveMapping("mixed.kiv", kABG, true, ".", [](ClassInfo* cls) {
    if (cls->getName() != "Beta") return;
    cls->setGenDataAPI(apiODBC);  // an access both languages have
    // Switched as the Java variant switches a class, with its templates.
    kiv::testing::ScopedEnv java("KIVLANG", "JAVA");
    kiv::testing::ScopedEnv templates("ZORASNIP", std::getenv("KIV_TEMPLATES"));
    cls->setGenLanguage(langJava);
  });
  Outcome r = run({"/Q", "/F", "mixed.kiv"}, "", "",
                  {"KIVLANG=CPP", "KIVSNIP=" + std::string(std::getenv("KIV_STAGE_DIR")) + "/share/kiv/cpp"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(KivMessages::instance()->loadString(334, "Java", "Beta", "C++", "JAVA").str()),
            std::string::npos)
      << r.out;
  EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Gamma"}));
}

// An old file's classes are all C++: a Java run leaves them out as it does
// those of a current file, names them and the KIVLANG that generates them,
// and ends failed with nothing to generate.
TEST_F(ZoracmdTest, AnOldFilesClassesAreLeftOutOfAJavaRunAsACurrentFilesAre) {
  for (const char* file : {"order1.kiv", "order2.kiv"}) {
    SCOPED_TRACE(file);
    fs::copy_file(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2" / file, work_ / file,
                  fs::copy_options::overwrite_existing);
    Outcome r = run({"/Q", file}, "", "", {"KIVLANG=JAVA"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, msg(410) + "\n" + KivMessages::instance()->loadString(334, "C++", "Order", "Java", "CPP").str() +
                         "\n" + msg(583, file) + "\n");
  }
}

// A class that an old file's own flags drop (bit 0 of its flags clear) is
// named as the classes that the conversion leaves out are, and the run
// ends failed.
TEST_F(ZoracmdTest, AClassAnOldFileDropsIsNamed) {
  std::string bytes = readFile(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2/order1.kiv");
  // The flags word of the class Order, 0x0141.
  constexpr std::size_t kFlagsLow = 0x8B;
  ASSERT_EQ(bytes.substr(kFlagsLow - 1, 2), std::string("\x01\x41"));
  bytes[kFlagsLow] = 0x40;
  writeFile(work_ / "old.kiv", bytes);
  Outcome r = run({"/Q", "old.kiv"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, msg(692, "Order") + "\n");
}

// Converting an old file gives a class or an attribute whose name C++
// cannot take another name, and says so, as it names what it leaves out:
// code that used the old name no longer compiles. The run generates the
// class with the new name and ends failed.
TEST_F(ZoracmdTest, AClassOrAttributeAnOldFileRenamesIsNamed) {
  const std::string bytes = readFile(fs::path(std::getenv("KIV_SOURCE_DIR")) / "mappingfile/fuzz/corpus2/order1.kiv");
  struct Case {
    const char* old;  // named in its tag and in the schema-mapping text
    const char* name;
    std::string said;
    const char* generatedClass;
  };
  const Case cases[] = {{"Order", "class", msg(674, "class", "Table1"), "Table1"},
                        {"Order", "IDate", msg(674, "IDate", "Table1"), "Table1"},
                        {"ordno", "class", msg(675, "class", "Order", "column1"), "Order"},
                        {"ordno", "IDate", msg(675, "IDate", "Order", "column1"), "Order"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.old) + " as " + c.name);
    ASSERT_EQ(occurrences(bytes, c.old), 2u);
    std::string renamed = bytes;
    for (std::size_t at = renamed.find(c.old); at != std::string::npos; at = renamed.find(c.old, at))
      renamed.replace(at, 5, c.name);
    writeFile(work_ / "old.kiv", renamed);
    Outcome r = run({"/Q", "/F", "old.kiv"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.said + "\n");
    EXPECT_EQ(generated({c.generatedClass}), Strings{c.generatedClass});
  }
}

// A query's host variable stands for one marker of its statement: a hand
// edit that repeats its record would give the generated select a second
// argument for the marker. The load refuses it naming the host variable,
// the query and the line.
TEST_F(ZoracmdTest, ARepeatedHostVariableOfAQueryIsRefusedNamingIt) {
  codaModel* model = codaModel::instance();
  model->reset();
  auto* query = new ValueObjectInfo(QualName("BIG", "", "STORES", dbSkarn, "", "", "", false),
                                    "SELECT ID FROM OWNER.ORD WHERE CUSTNO = ? AND STATE = ?");
  ColumnSetDictionary::instance()->createVO(query);
  auto* id = new colInfo("ID", columnType(2, dbSkarn), "N", 4, 0, "", 0);
  query->addColumn(id);
  for (const char* name : {"CUSTNO", "STATE"})
    query->addSqlParam(new SqlParamInfo(name, columnType(2, dbSkarn), 4, 0, "Y", "", dirInput));
  ClassInfo* cls = GlobClass::instance()->createClass("Big", query, langCpp, apiESQL);
  cls->setNotificationEnabled(false);
  cls->addAttribute(new attrInfo("id", cls, id));
  model->setGenToCWD(true);
  model->kivSave((work_ / "m.kiv").c_str(), false);
  model->reset();

  Outcome sound = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(sound.status, 0) << sound.out;
  const std::string text = readFile(work_ / "m.kiv");
  const std::size_t first = text.find("\nSQL ") + 1;
  const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + first, '\n')) + 1;
  const std::string record = text.substr(first, text.find('\n', first) + 1 - first);
  ASSERT_NE(record.find("CUSTNO"), std::string::npos);
  writeFile(work_ / "m.kiv", text.substr(0, first) + record + text.substr(first));
  Outcome r = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, msg(542, "m.kiv",
                       (msg(673, "CUSTNO", "BIG") + " " + msg(332, std::to_string(line + 1).c_str()) + " " +
                        msg(333, "m.kiv"))
                           .c_str()) +
                       "\n");
}

// A class name that a hand edit gave a NUL keeps the rest of its refusal:
// the name is shown with the NUL as an escape, and the reason follows.
TEST_F(ZoracmdTest, ARefusalOfANameWithANulKeepsItsReason) {
  saveMapping("m.kiv", kABG);
  const std::string nul("Be\0ta", 5);
  writeFile(work_ / "m.kiv", editRecord(readFile(work_ / "m.kiv"), "CLS", " Beta ", " " + nul + " "));
  Outcome r = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, msg(638, "Be\\x00ta", "Be\\x00ta", msg(639, "C++").c_str()) + "\n");
  EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Gamma"}));
}

// A class switched to the other language by a hand edit of its record
// keeps its parameters' types of the old language, which the generated
// method would declare: generation refuses it naming the parameter and its
// type, and generates the others.
TEST_F(ZoracmdTest, AClassSwitchedByHandIsRefusedForItsOtherLanguagesTypes) {
  const std::string javaTemplates = std::string("ZORASNIP=") + std::getenv("KIV_TEMPLATES");
  const std::string cppTemplates = std::string("KIVSNIP=") + std::getenv("KIV_TEMPLATES");
  const struct {
    genLanguage saved;
    const char* type;          // of the query's argument, in the saved language
    const char* languageField; // api and language of the CLS record, as saved
    const char* switched;      // as edited
    Strings env;               // of the run in the edited language
    const char* shown;         // the edited language
  } cases[] = {
      {langJava, "Long", " 4 4 ", " 1 3 ", {"KIVLANG=CPP", cppTemplates}, "C++"},
      {langCpp, "IString", " 1 3 ", " 4 4 ", {"KIVLANG=JAVA", javaTemplates}, "Java"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    std::optional<kiv::testing::ScopedEnv> java, templates;
    if (c.saved == langJava) {
      java.emplace("KIVLANG", "JAVA");
      templates.emplace("ZORASNIP", std::getenv("KIV_TEMPLATES"));
    }
    saveMapping("m.kiv", kABG, true, ".", [&](ClassInfo* cls) {
      if (cls->getName() != "Beta") return;
      auto* statement = new SqlStatementInfo("byName", cls->getFixedPdqPart(), "WHERE NAME = ?");
      auto* marker = new SqlParamInfo("NAME", columnType(10, dbSkarn), 20, 0, "Y");
      statement->addParameter(marker);
      auto* query = new PreDefinedQuery("byName", statement, cls);
      cls->addPDQ(query);
      query->addParameter(new OOParamInfo("wanted", marker, query, c.type, dirInput, styleArgument));
    }, c.saved);
    // Every class of the file is switched, so that the run reads them all.
    const std::string text = readFile(work_ / "m.kiv");
    std::string switched = text;
    for (int i = 0; i < 3; ++i) switched = editRecord(switched, "CLS", c.languageField, c.switched);
    ASSERT_EQ(occurrences(switched, c.languageField), occurrences(text, c.languageField) - 3) << switched;
    writeFile(work_ / "m.kiv", switched);
    Outcome r = run({"/Q", "/F", "m.kiv"}, "", "", c.env);
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_NE(r.out.find(KivMessages::instance()
                             ->loadString(691, "Beta", shownInMessage("wanted"), "byName", shownInMessage(c.type),
                                          c.shown)
                             .str()),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("was not generated", r.out.find("byName") + 1), std::string::npos) << r.out;
  }
}

// A query that a hand edit gave the name of one of its class's default
// methods keeps it, the file loading all the same: generation refuses that
// class alone, naming the method and why, and generates the others.
TEST_F(ZoracmdTest, AQueryNamedLikeADefaultMethodRefusesItsClassAlone) {
  saveMapping("m.kiv", kABG, true, ".", [](ClassInfo* cls) {
    if (cls->getName() == "Beta")
      cls->addPDQ(new PreDefinedQuery("byName", new SqlStatementInfo("byName", cls->getFixedPdqPart(), "NAME = 'x'"),
                                      cls));
  });
  const std::string saved = readFile(work_ / "m.kiv");
  for (const char* name : {"add", "del", "retrieve"}) {
    SCOPED_TRACE(name);
    const std::string named = std::string(" ") + name + " " + name + " ";
    writeFile(work_ / "m.kiv", editRecord(saved, "PDQ", " byName byName ", named));
    for (const std::string& cls : kABG) fs::remove(work_ / (cls + ".hpp"));
    Outcome r = run({"/Q", "/F", "m.kiv"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, msg(638, "Beta", shownInMessage(name), msg(693, name).c_str()) + "\n");
    EXPECT_EQ(generated(kABG), (Strings{"Alpha", "Gamma"}));
  }
}

// A class whose name a hand edit emptied would write files named by their
// endings alone, and code without a class: it is refused naming its table,
// beside another class's refusal too, and the others generate.
TEST_F(ZoracmdTest, AClassWithoutANameIsRefusedNamingItsTable) {
  const IString fileName("Al\x01pha");
  saveMapping("m.kiv", kABG, true, ".", [&](ClassInfo* cls) {
    if (cls->getName() == "Alpha") cls->setFilename(fileName);
  });
  writeFile(work_ / "m.kiv", editRecord(readFile(work_ / "m.kiv"), "CLS", " Beta ", " 0: "));
  Outcome r = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(r.status, 255);
  // The nameless class comes first in name order.
  EXPECT_EQ(r.out, msg(690, "OWNER.BETA") + "\n" + msg(590, "Alpha", shownInMessage(fileName)) + "\n");
  EXPECT_EQ(generated(kABG), Strings{"Gamma"});
  EXPECT_FALSE(fs::exists(work_ / ".hpp"));
}

// A run killed while it writes leaves temporary files beside the outputs.
// The next run removes them, and only them: not the temporary file of a run
// still writing, which holds it locked, nor other files of similar names.
TEST_F(ZoracmdTest, ARunAfterAKilledOneRemovesTheTemporaryFilesItLeft) {
  saveMapping("m.kiv", kABG);
  // A run that dies while it writes the temporary file of output.
  auto killedRun = [&](const std::string& output) {
    return fs::path(kiv::testing::runKilledAfter([&] {
      std::string temporary;
      int fd = replacedFile::createTemporary(replacedFile::follow((work_ / output).string()), ".kivtmp", temporary);
      if (fd >= 0) replacedFile::writeAll(fd, "// half a class");
      return temporary;
    }));
  };
  const std::vector<fs::path> left = {killedRun("Alpha.hpp"), killedRun("Gamma.sqx")};
  std::string running;
  int runningFd = replacedFile::createTemporary(replacedFile::follow((work_ / "Beta.hpp").string()), ".kivtmp", running);
  ASSERT_GE(runningFd, 0);
  const Strings others = {"Alpha.hpp.kivtmp", "notes.kivtmp0123456789abcdeg", "Alpha.hpp.kivtmp0123456789abcdef.txt"};
  for (const std::string& name : others) writeFile(work_ / name, "a user's own file");

  Outcome r = run({"/Q", "/F", "m.kiv"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(generated(kABG), kABG);
  for (const fs::path& file : left) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(running));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(work_ / name)) << name;
  ::unlink(running.c_str());
  ::close(runningFd);
}

// A disk that fills up while the outputs are written: the run names the
// file and the system's reason, and leaves neither a half-written output
// nor a temporary file.
TEST_F(ZoracmdTest, AFullDiskIsNamedAsSuchAndLeavesNothingHalfWritten) {
  if (!kiv::testing::canMountPrivately()) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  saveMapping("m.kiv", {"Alpha"});
  fs::create_directories(work_ / "full");
  kiv::testing::CommandResult r = kiv::testing::runOnFullFileSystem(
      work_ / "full", "",
      "cd \"$KIV_FULL\" && '" + program_ + "' /Q /F '" + (work_ / "m.kiv").string() + "'; echo \"status $?\"; ls -A");
  EXPECT_EQ(r.output, msg(341, "Alpha.hpp", std::strerror(ENOSPC)) + "\nstatus 255\n.filler\n");
}

// An output folder that may not be written (mode 0555): the run names the
// file and the system's reason, and leaves nothing in the folder. Where a
// Java package's folder cannot be made there, the reason is the one the
// folder was refused for.
TEST_F(ZoracmdTest, AReadOnlyOutputFolderIsNamedWithTheReason) {
  struct Case {
    genLanguage language;
    std::string env;
    std::string file;
  };
  const Case cases[] = {
      {langCpp, "", "Alpha.hpp"},
      {langJava, std::string("KIVLANG=JAVA ZORASNIP='") + std::getenv("KIV_TEMPLATES") + "' ", "Alpha/Alpha.java"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    saveMapping("m.kiv", {"Alpha"}, true, ".", {}, c.language);
    fs::create_directories(work_ / "locked");
    fs::permissions(work_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    kiv::testing::CommandResult r = kiv::testing::runCommand(kiv::testing::keepingToPermissions(
        "cd '" + (work_ / "locked").string() + "' && " + c.env + "'" + program_ +
        "' /Q /F ../m.kiv; echo \"status $?\"; ls -A"));
    fs::permissions(work_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.output, msg(341, c.file.c_str(), std::strerror(EACCES)) + "\nstatus 255\n");
  }
}

// A record folder that may not be written: the classes are generated, and
// the run says once, with the folder and the system's reason, that files
// of earlier names stay; they do.
TEST_F(ZoracmdTest, ARecordThatCannotBeKeptIsNamedOnceAndGenerationGoesOn) {
  saveMapping("m.kiv", {"Alpha", "Beta"});
  ASSERT_EQ(run({"/Q", "/F", "m.kiv"}).status, 0);
  fs::permissions(work_ / ".kivgen", fs::perms::owner_read | fs::perms::owner_exec);
  saveMapping("m.kiv", {"Alpha", "Beta"}, true, ".", [](ClassInfo* cls) {
    const IString name = cls->getName() + "2";
    GlobClass::instance()->rename(cls->getName(), name);
    cls->setFilename(name);
  });
  kiv::testing::CommandResult r = kiv::testing::runCommand(kiv::testing::keepingToPermissions(
      "cd '" + work_.string() + "' && '" + program_ + "' /Q /F m.kiv; echo \"status $?\""));
  fs::permissions(work_ / ".kivgen", fs::perms::owner_all);
  EXPECT_EQ(r.output, msg(595, (work_ / ".kivgen").c_str(), std::strerror(EACCES)) + "\nstatus 0\n");
  EXPECT_EQ(generated({"Alpha", "Beta", "Alpha2", "Beta2"}), (Strings{"Alpha", "Beta", "Alpha2", "Beta2"}));
}

// After a rename, the files of the earlier name that were changed by hand
// stay, and the run names them (also when quiet), relative to the
// generation folder: the build that still compiles them needs them seen to.
TEST_F(ZoracmdTest, ChangedFilesOfAnEarlierNameAreNamedAsKept) {
  struct Variant {
    genLanguage language;
    Strings env;
    Strings edited;
  };
  const std::string javaTemplates = std::string("ZORASNIP=") + std::getenv("KIV_TEMPLATES");
  const Variant variants[] = {
      {langJava, {"KIVLANG=JAVA", javaTemplates}, {"Customers/Customers.java", "Customers/CustomersForm.java"}},
      {langCpp, {}, {"Customers.hpp"}},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.edited.front());
    for (const auto& entry : fs::directory_iterator(work_)) fs::remove_all(entry.path());
    saveMapping("m.kiv", {"Customers"}, true, ".", {}, v.language);
    ASSERT_EQ(run({"/Q", "m.kiv"}, "", "", v.env).status, 0);
    for (const std::string& file : v.edited) {
      ASSERT_TRUE(fs::exists(work_ / file)) << file;
      std::ofstream(work_ / file, std::ios::app) << "// edited\n";
    }
    saveMapping("m.kiv", {"Customers"}, true, ".", [&](ClassInfo* cls) {
      GlobClass::instance()->rename("Customers", "Clients");
      if (v.language == langCpp) cls->setFilename("Clients");
    }, v.language);
    Outcome renamed = run({"/Q", "m.kiv"}, "", "", v.env);
    ASSERT_EQ(renamed.status, 0) << renamed.out;
    std::string list;
    for (const std::string& file : v.edited) list += (list.empty() ? "" : ", ") + file;
    EXPECT_EQ(renamed.out, msg(596, list.c_str()) + "\n");
    for (const std::string& file : v.edited) EXPECT_TRUE(fs::exists(work_ / file)) << file;
  }
}

// A broken template set fails the run with a message that names the
// template, its line and what is wrong, whether loading the mapping (which
// makes default methods from the templates) or generating meets it; the
// intact mapping file is never called damaged. A snippet that calls itself
// without end is stopped, and blocks nested far deeper than any template
// needs are refused, not left to overflow the stack.
TEST_F(ZoracmdTest, ABrokenTemplateIsNamedAndTheMappingFileIsNotBlamed) {
  saveMapping("m.kiv", {"Alpha"});
  const fs::path fixture = std::getenv("KIV_TEMPLATES");
  const std::string hpp = readFile(fixture / "acpp.hpp");
  const std::string hppEntry = "cpphpp(class) {";
  ASSERT_NE(hpp.find(hppEntry), std::string::npos);
  auto withCall = [&](const std::string& call) {
    std::string text = hpp;
    return text.replace(text.find(hppEntry), hppEntry.size(), hppEntry + " " + call);
  };
  const std::string tooDeep = " Snippet calls nest more than 1000 deep (does a snippet call itself without end?): loopy";
  // Blocks nested far deeper than any template does, one a line.
  std::string nested = "deep(class) {\n";
  for (int i = 0; i < 50000; ++i) nested += "if (class->name) {\n";
  nested += std::string(50000, '}') + " }\n";
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> text;  // none: the file is left out
    std::function<std::string(const fs::path& set)> message;
  };
  const Case cases[] = {
      {"missing template", "acpp.vbe", std::nullopt, [](const fs::path&) { return msg(900, "acpp.vbe", "KIVSNIP"); }},
      {"unbalanced definition", "acpp.hpp", "cpphpp(class) { class->name\n",
       [](const fs::path& set) {
         return msg(902, (set / "acpp.hpp").c_str(),
                    ((set / "acpp.hpp").string() + "(2,1) : Unexpected token: End-Of-File\n").c_str());
       }},
      {"call of a helper that is nowhere", "ardb.cpp", "cpprdb(class) { noSuchHelper(&class) }\n",
       [](const fs::path& set) {
         // Met first where the default methods' statements are made.
         return msg(905, "Alpha", ((set / "ardb.cpp").string() + " (1,17) Unresolved snippet reference: noSuchHelper").c_str());
       }},
      {"renamed entry", "acpp.hpp", "renamed" + hpp,
       [](const fs::path& set) { return msg(904, "cpphpp", "Alpha.hpp", "Alpha", set.c_str()); }},
      {"helper calling itself", "acpp.hpp", "loopy(x) { loopy(&x) }\n" + withCall("loopy(&class)"),
       [&](const fs::path& set) { return msg(903, "Alpha", ((set / "acpp.hpp").string() + " (1,12)" + tooDeep).c_str()); }},
      {"blocks nested too deep", "acpp.hpp", nested + hpp,
       [](const fs::path& set) {
         return msg(902, (set / "acpp.hpp").c_str(),
                    ((set / "acpp.hpp").string() +
                     "(1000,5) : Blocks, conditions and expressions nest more than 1000 deep\n")
                        .c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path set = work_ / ("templates-" + std::to_string(&c - cases));
    fs::copy(fixture, set);
    if (c.text)
      writeFile(set / c.file, *c.text);
    else
      fs::remove(set / c.file);
    Outcome r = run({"/Q", "m.kiv"}, "", "", {"KIVSNIP=" + set.string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.message(set) + "\n");
    EXPECT_EQ(r.out.find("m.kiv"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }

  // Reading the mapping makes the statements of each class with a query
  // from the templates: a failure met there names that class and says it
  // was its SQL, though another class was asked for.
  {
    saveMapping("q.kiv", {"Alpha", "Beta"}, true, ".", [](ClassInfo* cls) {
      if (cls->getName() == "Beta")
        cls->addPDQ(new PreDefinedQuery("byName", new SqlStatementInfo("byName", cls->getFixedPdqPart(), "NAME = ?"),
                                        cls));
    });
    const fs::path set = work_ / "templates-query";
    fs::copy(fixture, set);
    writeFile(set / "ardb.cpp", "cpprdb(class) { noSuchHelper(&class) }\n");
    Outcome r = run({"/Q", "/MAlpha", "q.kiv"}, "", "", {"KIVSNIP=" + set.string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, msg(905, "Beta", ((set / "ardb.cpp").string() + " (1,17) Unresolved snippet reference: noSuchHelper").c_str()) + "\n");
  }

  // A byte-order mark, which some editors write at a file's start, is no
  // part of the template.
  const fs::path marked = work_ / "templates-marked";
  fs::copy(fixture, marked);
  writeFile(marked / "acpp.hpp", "\xEF\xBB\xBF" + hpp);
  Outcome r = run({"/Q", "m.kiv"}, "", "", {"KIVSNIP=" + marked.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(generated({"Alpha"}), Strings{"Alpha"});
}

// A template that is a folder or a FIFO is refused before it is opened,
// naming it and what it is, where a FIFO without a writer would hang the
// run and a folder would fail naming nothing.
TEST_F(ZoracmdTest, ATemplateThatIsNoPlainFileIsRefusedNamingIt) {
  saveMapping("m.kiv", {"Alpha"});
  const fs::path fixture = std::getenv("KIV_TEMPLATES");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* why;
  };
  const Case cases[] = {
      {"folder", [](const fs::path& file) { fs::create_directory(file); }, "it is a folder"},
      {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "it is no plain file (a FIFO, a device or a socket)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path set = work_ / (std::string("templates-") + c.what);
    fs::copy(fixture, set);
    const fs::path file = set / "acpp.hpp";
    fs::remove(file);
    c.make(file);
    Outcome r = run({"/Q", "m.kiv"}, "", "", {"KIVSNIP=" + set.string()});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, msg(902, file.c_str(), (file.string() + " was not opened: " + c.why + "\n").c_str()) + "\n");
  }
}

// The search for a template looks at what it finds without opening it: a
// FIFO named like a template where a search reaches it first (the current
// folder, a folder of the Java variant's search list, the C++ variant's
// set under LUCPPMAIN) is refused naming it, as the loading mapping makes
// its default methods, where opening it would wait for a writer forever.
TEST_F(ZoracmdTest, AFifoWhereATemplateIsSearchedIsRefusedNamingIt) {
  const fs::path fixture = std::getenv("KIV_TEMPLATES");
  const fs::path folder = work_ / "snippets";
  fs::create_directories(folder / "template");
  struct Case {
    const char* what;
    genLanguage language;
    fs::path fifo;
    Strings env;
  };
  const Case cases[] = {
      {"Java, current folder", langJava, work_ / "adatastore.java", {"KIVLANG=JAVA", "ZORASNIP=" + fixture.string()}},
      {"Java, search list", langJava, folder / "adatastore.java",
       {"KIVLANG=JAVA", "ZORASNIP=" + folder.string() + ":" + fixture.string()}},
      {"Java, optional part template", langJava, folder / "apart.java",
       {"KIVLANG=JAVA", "ZORASNIP=" + folder.string() + ":" + fixture.string()}},
      {"C++, LUCPPMAIN", langCpp, folder / "template" / "acpp.hpp", {"KIVSNIP=", "LUCPPMAIN=" + folder.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    saveMapping("m.kiv", {"Alpha"}, true, ".", {}, c.language);
    if (c.language == langCpp)
      for (const auto& entry : fs::directory_iterator(fixture)) fs::copy(entry.path(), folder / "template");
    fs::remove(c.fifo);
    ASSERT_EQ(::mkfifo(c.fifo.c_str(), 0600), 0);
    Outcome r = run({"/Q", "m.kiv"}, "", "", c.env);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, msg(902, c.fifo.c_str(),
                         (c.fifo.string() + " was not opened: it is no plain file (a FIFO, a device or a socket)\n")
                             .c_str()) +
                         "\n");
    EXPECT_TRUE(fs::is_fifo(c.fifo));
    fs::remove(c.fifo);
  }
}

// A template whose snippets each call the next twice, 34 deep, makes a
// text that doubles with each level, far beyond any memory. The run ends
// with 255 and a message that names the class and the template's line
// where the text grew: under a tight memory limit at the allocation that
// failed, and under a wider one at the limit of one generated text, long
// before the memory ends.
TEST_F(ZoracmdTest, ATextThatOutgrowsMemoryOrItsLimitIsNamedAtItsTemplateLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a limit of virtual memory";
#endif
  saveMapping("m.kiv", {"Alpha"});
  const fs::path fixture = std::getenv("KIV_TEMPLATES");
  const fs::path set = work_ / "templates";
  fs::copy(fixture, set);
  std::string hpp = readFile(fixture / "acpp.hpp");
  const std::string hppEntry = "cpphpp(class) {";
  ASSERT_NE(hpp.find(hppEntry), std::string::npos);
  std::string doubling;
  for (int i = 0; i < 34; ++i) {
    const std::string next = "d" + std::to_string(i + 1);
    doubling += "d" + std::to_string(i) + "(x) { " + next + "(&x) " + next + "(&x) }\n";
  }
  doubling += "d34(x) { /*" + std::string(1000, '.') + "*/ endl }\n";
  writeFile(set / "acpp.hpp", doubling + hpp.replace(hpp.find(hppEntry), hppEntry.size(), hppEntry + " d0(&class)"));
  struct Case {
    const char* what;
    const char* memoryKB;  // the run's limit of virtual memory, in KB
    std::string text;      // what the engine says after the place
  };
  const Case cases[] = {
      {"memory runs out", "300000", " Memory ran out while the text was made: d34"},
      {"the text passes its limit", "2500000",
       " The generated text grows past 256 MB (does a snippet double a text over and over?) (in d34)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kiv::testing::CommandResult r = kiv::testing::runCommand(
        "cd '" + work_.string() + "' && ulimit -v " + c.memoryKB + " && KIVSNIP='" + set.string() + "' '" +
        program_ + "' /Q m.kiv; echo \"status $?\"");
    const std::string place = (set / "acpp.hpp").string() + " (34,";
    EXPECT_TRUE(r.output.starts_with(msg(903, "Alpha", place.c_str()))) << r.output;
    EXPECT_TRUE(r.output.ends_with(c.text + "\nstatus 255\n")) << r.output;
    EXPECT_FALSE(fs::exists(work_ / "Alpha.hpp"));
  }
}

TEST_F(ZoracmdTest, FailuresOutsideTheClassLibraryAlsoEndWith255) {
  writeFile(work_ / "m.kiv", "KIV103 GA 1.1\nSE 5: 1 1 .\n");
  struct Case {
    const char* kind;
    std::string text;
  };
  const Case cases[] = {
      {"bad_alloc", std::bad_alloc().what()},
      {"out_of_range", "record index past the end"},
      {"int", msg(539)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Outcome r = run({"-q", "m.kiv"}, "", "",
                {std::string("KIV_LIB_ZORAKV10=") + THROWINGKV_PATH, std::string("THROWINGKV=") + c.kind});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.text + "\n");
    EXPECT_EQ(r.err, "");
  }
}

// A Java package whose folder cannot be made refuses its class before any
// folder of it is made, and the other classes generate: a package name
// longer than a folder name may be, one whose path passes what the system
// takes, and a FIFO where the package folder goes (each class of that
// package refused naming itself).
TEST_F(ZoracmdTest, AJavaPackageFolderThatCannotBeMadeRefusesItsClassOnly) {
  const std::string longPart(256, 'p');
  std::string deepPackage;
  for (int i = 0; i < 20; ++i) deepPackage += (i ? "." : "") + std::string(250, char('a' + i));
  const std::map<std::string, std::string> packages = {
      {"Alpha", "shop." + longPart}, {"Beta", deepPackage}, {"Gamma", "pipe"}, {"Delta", "shop"}, {"Epsilon", "pipe"}};
  const Strings classes{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"};
  saveMapping("m.kiv", classes, true, ".", [&](ClassInfo* cls) { cls->setPackageName(IString(packages.at(cls->getName().str()))); },
              langJava);
  ASSERT_EQ(::mkfifo((work_ / "pipe").c_str(), 0600), 0);
  const Strings env = {"KIVLANG=JAVA", std::string("ZORASNIP=") + std::getenv("KIV_TEMPLATES")};
  std::string deepPath = deepPackage;
  std::replace(deepPath.begin(), deepPath.end(), '.', '/');
  const std::string alpha =
      msg(638, "Alpha", shownInMessage(IString(packages.at("Alpha"))), msg(676, shownInMessage(IString(longPart))).c_str());
  const std::string gamma = msg(678, "Gamma", shownInMessage("pipe"), shownInMessage("pipe/Gamma.java"));
  const std::string epsilon = msg(678, "Epsilon", shownInMessage("pipe"), shownInMessage("pipe/Epsilon.java"));
  for (const Strings& args : {Strings{"/Q", "/F", "m.kiv"}, Strings{"/Q", "m.kiv"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    fs::remove_all(work_ / "shop");
    const Outcome r = run(args, "", "", env);
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_EQ(occurrences(r.out, alpha + "\n"), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, gamma + "\n"), 1u) << r.out;
    EXPECT_EQ(occurrences(r.out, epsilon + "\n"), 1u) << r.out;
    // Beta's path is named with its length and the system's limit.
    EXPECT_NE(r.out.find("Class Beta was not generated"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(PATH_MAX - 1)), std::string::npos) << r.out;
    // No question about a class that is refused.
    for (const char* cls : {"Alpha", "Beta", "Epsilon", "Gamma"}) EXPECT_EQ(occurrences(r.out, msg(514, cls)), 0u) << cls;
    EXPECT_TRUE(fs::exists(work_ / "shop" / "DeltaManager.java"));
    // Nothing of the refused classes was made, not even an empty folder.
    for (const auto& entry : fs::directory_iterator(work_ / "shop"))
      EXPECT_FALSE(entry.is_directory()) << entry.path();
    EXPECT_FALSE(fs::exists(work_ / std::string(250, 'a')));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(work_ / "pipe")));
  }

}

// Without /F a class whose output will be refused is refused before it is
// asked whether to replace its files; a file whose link leads to nothing
// now is refused with the system's reason.
TEST_F(ZoracmdTest, ARefusedOutputIsNotAskedAboutAndAFailedOneSaysWhy) {
  saveMapping("m.kiv", {"Alpha", "Beta"});
  ASSERT_EQ(::mkfifo((work_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink("pipe", work_ / "Alpha.hpp");
  fs::create_symlink("gone", work_ / "Beta.hpp");
  const Outcome r = run({"/Q", "m.kiv"}, "yy");
  EXPECT_EQ(r.status, 255) << r.out;
  EXPECT_EQ(occurrences(r.out, msg(670, "Alpha", "Alpha.hpp") + "\n"), 1u) << r.out;
  EXPECT_EQ(occurrences(r.out, msg(514, "Alpha")), 0u) << r.out;
  EXPECT_NE((r.out + r.err).find(msg(341, "Beta.hpp", std::strerror(ENOENT))), std::string::npos) << r.out << r.err;
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(work_ / "pipe")));
  EXPECT_FALSE(fs::exists(work_ / "gone"));
}

}  // namespace
