// The record of generated files read back from the disk: lines that name
// files generation did not write, records that are no plain files of this
// user, records shared by several mappings, and what the user is told.
#include "codegenfixture.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The hash that records of earlier versions hold, which is still taken as
// proof: anyone can compute it.
std::string fnv(const std::string& bytes) {
  std::uint64_t value = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) value = (value ^ c) * 0x100000001b3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

std::string msg(unsigned long id, const IString& a1 = IString(), const IString& a2 = IString()) {
  return KivMessages::instance()->loadString(id, a1, a2).str();
}

std::vector<std::string> noticeTexts() {
  std::vector<std::string> texts;
  for (const IString& text : outputRecord::takeNotices()) texts.push_back(text.str());
  return texts;
}

// What the removal meets on its first file: the package folder moved
// away and a link to swapTarget in its place.
fs::path swapTarget;
int swaps = 0;
void swapPackageFolderForALink(const std::string&) {
  if (++swaps > 1) return;
  fs::rename("com/acme", "com/moved");
  fs::create_directory_symlink(swapTarget, "com/acme");
}

class OutputRecordTest : public CodegenTest {
protected:
  // The only record in the generation folder.
  static fs::path theRecord() {
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(outputRecord::folder)) records.push_back(entry.path());
    EXPECT_EQ(records.size(), 1u);
    return records.empty() ? fs::path() : records.front();
  }
  // The Java class Emp of package com.acme, generated once.
  ClassInfo* generatedJavaEmp(const IString& tableName = "T") {
    ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn, tableName);
    cls->setPackageName("com.acme");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    return cls;
  }
  // Every file name under the folder, links included, relative, sorted.
  static Names everything(const fs::path& folder) {
    Names names;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
      names.push_back(it->path().lexically_relative(folder).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Lines added to a record by hand name files that generation did not
// write, each with the size and hash of the file's bytes: every one is
// dropped and its file kept, while the class's own files of an earlier
// name still go.
TEST_F(OutputRecordTest, ForgedLinesRemoveNothing) {
  fs::create_directories(out_ / "gen");
  fs::create_directories(out_ / "outside");
  fs::current_path(out_ / "gen");
  ClassInfo* cls = generatedJavaEmp();
  const std::string empText = read("com/acme/Emp.java");

  auto put = [](const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  put(out_ / "victim.txt", "outside the folder\n");
  put(out_ / "outside" / "Ghost.java", "behind a link\n");
  put(out_ / "gen" / "orders.kiv", "KIV103 GA 1.1\n");
  put(out_ / "gen" / "com" / "acme" / "Notes.txt", "written by hand\n");
  put(out_ / "gen" / "com" / "acme" / "Emp.java.bak", empText);
  put(out_ / "gen" / "com" / "acme" / "GhostForm.java", "");
  fs::create_directory_symlink("../outside", out_ / "gen" / "link");

  struct Case {
    const char* what;
    const char* className;
    std::string recordedPath;  // as the record holds it, encoded
    fs::path file;             // what it names
  };
  const std::string outside = (out_ / "victim.txt").string();
  const Case cases[] = {
      {"outside the folder", "Ghost", "../victim.txt", out_ / "victim.txt"},
      {"an absolute path", "Ghost", outside, out_ / "victim.txt"},
      {"through /proc", "Ghost", "/proc/self/root" + outside, out_ / "victim.txt"},
      {"encoded", "Ghost", "%2E%2E%2Fvictim.txt", out_ / "victim.txt"},
      {"cut by a NUL", "Ghost", "orders.kiv%00/Ghost.java", out_ / "gen" / "orders.kiv"},
      {"through a folder link", "Ghost", "link/Ghost.java", out_ / "outside" / "Ghost.java"},
      {"the mapping file", "Ghost", "orders.kiv", out_ / "gen" / "orders.kiv"},
      {"a file written by hand", "Ghost", "com/acme/Notes.txt", out_ / "gen" / "com" / "acme" / "Notes.txt"},
      {"a backup copy", "Emp", "com/acme/Emp.java.bak", out_ / "gen" / "com" / "acme" / "Emp.java.bak"},
      {"an empty file", "Ghost", "com/acme/GhostForm.java", out_ / "gen" / "com" / "acme" / "GhostForm.java"},
  };
  std::string forged;
  std::vector<std::pair<fs::path, std::string>> kept;
  for (const Case& c : cases) {
    const std::string text = read(c.file.string());
    forged += std::string(c.className) + "\t" + std::to_string(text.size()) + "\t" + fnv(text) + "\t" +
              c.recordedPath + "\n";
    kept.emplace_back(c.file, text);
  }
  const fs::path record = theRecord();
  std::ofstream(record, std::ios::app) << forged;

  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  for (const auto& [file, text] : kept) {
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(read(file.string()), text) << file;
  }
  // The forged lines are gone from the record.
  EXPECT_EQ(read(record.string()).find("Ghost"), std::string::npos);
  EXPECT_EQ(read(record.string()).find(".bak"), std::string::npos);
  EXPECT_TRUE(noticeTexts().empty());

  // A rename still takes the class's own earlier files away.
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  for (const auto& [file, text] : kept) EXPECT_EQ(read(file.string()), text) << file;
  for (const auto& entry : fs::directory_iterator("com/acme")) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name.starts_with("Staff") || name == "Emp.java.bak" || name == "Notes.txt" ||
                name == "GhostForm.java")
        << name;
  }
}

// A record, or a record folder, that another user owns is neither read nor
// written: the class's earlier files stay, and the user is told why.
TEST_F(OutputRecordTest, AnotherUsersRecordIsIgnoredAndNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's record is made by root";
  struct Case {
    const char* what;
    bool wholeFolder;
  };
  for (const Case& c : {Case{"the record", false}, Case{"the record folder", true}}) {
    SCOPED_TRACE(c.what);
    clearOutputs();
    GlobClass::instance()->reset();
    ClassInfo* cls = generatedJavaEmp(c.wholeFolder ? "T2" : "T1");
    const fs::path record = theRecord();
    const fs::path owned = c.wholeFolder ? fs::path(outputRecord::folder) : record;
    const std::string before = read(record.string());
    ASSERT_EQ(::chown(owned.c_str(), 4242, 4242), 0);

    GlobClass::instance()->rename("Emp", "Staff");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    EXPECT_TRUE(fs::exists("com/acme/Emp.java"));
    EXPECT_TRUE(fs::exists("com/acme/Staff.java"));
    EXPECT_EQ(read(record.string()), before);
    EXPECT_EQ(noticeTexts(), (Names{msg(595, (out_ / owned).string().c_str(), msg(597).c_str())}));
  }
}

// A folder on the way to a recorded file that is replaced by a link
// between the check of the file and its removal leads the removal nowhere
// else: the files the link leads to stay.
TEST_F(OutputRecordTest, AFolderSwappedForALinkDuringTheRemovalLeadsItNowhereElse) {
  fs::create_directories(out_ / "gen");
  fs::create_directories(out_ / "outside");
  fs::current_path(out_ / "gen");
  ClassInfo* cls = generatedJavaEmp();
  std::map<std::string, std::string> copies;  // file name, bytes
  for (const auto& entry : fs::directory_iterator("com/acme")) {
    fs::copy_file(entry.path(), out_ / "outside" / entry.path().filename());
    copies[entry.path().filename().string()] = read(entry.path().string());
  }
  const fs::path outsideFolder = out_ / "outside";
  swapTarget = outsideFolder;
  outputRecord::beforeRemovalForTests = swapPackageFolderForALink;
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  outputRecord::beforeRemovalForTests = nullptr;

  ASSERT_EQ(swaps, 1);  // the others met the link on the way and stayed
  Names outside;
  for (const auto& [name, text] : copies) {
    EXPECT_EQ(read((outsideFolder / name).string()), text) << name;
    outside.push_back(name);
  }
  EXPECT_EQ(everything(outsideFolder), outside);
  // The file checked was the one removed.
  EXPECT_EQ(everything(out_ / "gen" / "com" / "moved").size() + 1, 2 * copies.size());
}

// A record that is no plain file of its own is not read: a FIFO does not
// stop generation, and a record that is another name of a file elsewhere
// is replaced, not written into. The files it held stay, and the user is
// told why. A record folder that cannot be used leaves generation going,
// and it says so once, with the system's reason.
TEST_F(OutputRecordTest, ARecordThatIsNoPlainFileIsNeitherReadNorWrittenInto) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& record)> spoil;
    unsigned long reason;
  };
  const fs::path elsewhere = out_ / "elsewhere.txt";
  const Case cases[] = {
      {"a FIFO", [](const fs::path& record) {
         fs::remove(record);
         ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);
       }, 601},
      {"a symbolic link", [&](const fs::path& record) {
         std::ofstream(elsewhere) << "their text\n";
         fs::remove(record);
         fs::create_symlink(elsewhere, record);
       }, 601},
      {"a hard link", [&](const fs::path& record) {
         std::ofstream(elsewhere) << "their text\n";
         fs::remove(record);
         fs::create_hard_link(elsewhere, record);
       }, 602},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearOutputs();
    GlobClass::instance()->reset();
    ClassInfo* cls = generatedJavaEmp(IString("T") + IString(static_cast<long>(&c - cases)));
    const fs::path record = theRecord();
    c.spoil(record);
    GlobClass::instance()->rename("Emp", "Staff");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(record)));
    EXPECT_EQ(fs::hard_link_count(record), 1u);
    EXPECT_NE(read(record.string()).find("com/acme/Staff.java\n"), std::string::npos);
    EXPECT_TRUE(fs::exists("com/acme/Emp.java"));
    if (fs::exists(elsewhere)) { EXPECT_EQ(read(elsewhere.string()), "their text\n"); }
    EXPECT_EQ(noticeTexts(), (Names{msg(595, (out_ / record).string().c_str(), msg(c.reason).c_str())}));
  }

  // A file where the record folder should be.
  clearOutputs();
  GlobClass::instance()->reset();
  std::ofstream(outputRecord::folder) << "not a folder\n";
  ClassInfo* cls = generatedJavaEmp("T9");
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_TRUE(fs::exists("com/acme/StaffForm.java"));
  EXPECT_EQ(noticeTexts(), (Names{msg(595, (out_ / outputRecord::folder).string().c_str(), std::strerror(ENOTDIR))}));
  EXPECT_EQ(read(outputRecord::folder), "not a folder\n");
}

// Any program that may read the record folder may lock it and keep the
// lock: generation waits a little, then goes on without the record and
// names the folder, never hanging on the lock (the alarm ends a hang).
TEST_F(OutputRecordTest, ARecordFolderLockedByAnotherProgramDoesNotHoldGenerationUp) {
  ClassInfo* cls = generatedJavaEmp();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const int fd = ::open(outputRecord::folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ::alarm(60);
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  ::alarm(0);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(fs::exists("com/acme/Staff.java"));
  EXPECT_TRUE(fs::exists("com/acme/Emp.java"));
  EXPECT_EQ(noticeTexts(), (Names{msg(595, (out_ / outputRecord::folder).string().c_str(), std::strerror(EWOULDBLOCK))}));
}

// Two mappings that generate the same class into one folder each record
// its files. When one of them moves the class to another package, the
// files that the other one recorded stay, though they hold the same bytes.
TEST_F(OutputRecordTest, AFileThatAnotherRecordHoldsStays) {
  auto javaEmp = [&](const IString& mapping) {
    host.sessionName = mapping;
    GlobClass::instance()->reset();
    ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn, "T" + mapping);
    cls->setPackageName("com.acme");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    return cls;
  };
  javaEmp("b.kiv");
  const Names both = outputs();
  ClassInfo* a = javaEmp("a.kiv");
  ASSERT_EQ(outputs(), both);
  ASSERT_EQ(std::distance(fs::directory_iterator(outputRecord::folder), fs::directory_iterator()), 2);

  a->setPackageName("com.beta");
  generatorFor(a)->generateFiles(codeGenerator::noPartFiles);
  for (const std::string& file : both) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists("com/beta/Emp.java"));
  EXPECT_TRUE(noticeTexts().empty());
}

// Another mapping's record that was rewritten since it was last read is
// read again, though it kept its inode number (a file system may give a
// new file the number of the one it replaced): the files it holds now stay.
TEST_F(OutputRecordTest, ARecordRewrittenUnderItsInodeIsReadAgain) {
  auto javaClass = [&](const IString& mapping, const IString& name) {
    host.sessionName = mapping;
    ClassInfo* cls = classABC(langJava, name, apiJDBCSkarn, "T" + mapping);
    cls->setPackageName("com.acme");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    return cls;
  };
  auto recordOf = [](const std::string& mapping) {
    for (const auto& entry : fs::directory_iterator(outputRecord::folder))
      if (read(entry.path().string()).find(mapping) != std::string::npos) return entry.path();
    ADD_FAILURE() << "no record of " << mapping;
    return fs::path();
  };
  javaClass("b.kiv", "Other");
  ClassInfo* emp = javaClass("a.kiv", "Emp");
  // A move reads the record of b.kiv, which holds none of Emp's files.
  emp->setPackageName("com.beta");
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  ASSERT_FALSE(fs::exists("com/acme/Emp.java"));
  ASSERT_TRUE(fs::exists("com/beta/Emp.java"));

  // b.kiv's record now holds Emp's files in com/beta too, written into the
  // same file.
  const fs::path theirs = recordOf("b.kiv");
  const std::string ours = read(recordOf("a.kiv").string());
  std::string lines;
  for (std::size_t at = ours.find("com/beta/"); at != std::string::npos; at = ours.find("com/beta/", at + 1)) {
    const std::size_t start = ours.rfind('\n', at) + 1;
    lines += ours.substr(start, ours.find('\n', at) + 1 - start);
  }
  ASSERT_FALSE(lines.empty());
  const auto inode = [](const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
  };
  const ino_t before = inode(theirs);
  std::ofstream(theirs, std::ios::app) << lines;
  ASSERT_EQ(inode(theirs), before);

  emp->setPackageName("com.gamma");
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_TRUE(fs::exists("com/gamma/Emp.java"));
  EXPECT_TRUE(fs::exists("com/beta/Emp.java"));
  EXPECT_TRUE(fs::exists("com/beta/EmpForm.java"));
  EXPECT_TRUE(noticeTexts().empty());
}

// Files of an earlier name that were changed since generation stay, and
// the user is told which: the code that still compiles them would fail
// against the classes that went.
TEST_F(OutputRecordTest, ChangedFilesOfAnEarlierNameAreNamed) {
  ClassInfo* cls = generatedJavaEmp();
  std::ofstream("com/acme/EmpForm.java", std::ios::app) << "// changed\n";
  std::ofstream("com/acme/Emp.java", std::ios::app) << "// changed\n";
  cls->setPackageName("");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_TRUE(fs::exists("Emp.java"));
  EXPECT_EQ(everything("com/acme"), (Names{"Emp.java", "EmpForm.java"}));
  EXPECT_EQ(noticeTexts(), (Names{msg(596, "com/acme/Emp.java, com/acme/EmpForm.java")}));

  // Told once: the record holds them no longer.
  std::ofstream("EmpManager.java", std::ios::app) << "// changed\n";
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(noticeTexts(), (Names{msg(596, "EmpManager.java")}));
}

}  // namespace
