// Writing the output files of a class: the snippets' texts, package
// directories, the part-file rule, and what a failure leaves behind.
#include "codegenfixture.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {
using Names = std::vector<std::string>;
}

TEST_F(CodegenTest, EachFileIsWrittenByItsSnippet) {
  ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn);
  cls->setPackageName("com.acme");
  cls->setClassComment("first");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  Names files = outputs();
  ASSERT_EQ(files.size(), 15u);
  EXPECT_TRUE(std::filesystem::is_directory(out_ / "com" / "acme"));
  EXPECT_EQ(read("com/acme/Emp.java"),
            "// object of Emp in package com.acme\n"
            "  Integer A; // _HV_BUFFER1\n  String B; // _HV_BUFFER2\n  java.sql.Date C; // _HV_BUFFER3\n"
            "// first\n");
  EXPECT_EQ(read("com/acme/EmpDataIdManagerBeanInfo.java"), "// DataIdManagerBeanInfo of Emp in package com.acme\n");

  // Inside the Java IDE host no directory is made.
  std::filesystem::remove_all(out_ / "com");
  host.nox = true;
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs().size(), 15u);
  EXPECT_TRUE(std::filesystem::exists(out_ / "Emp.java"));
}

// Bidirectional controls in a text that reaches a generated file are
// written as Unicode escapes in either language; other characters outside
// ASCII stay as they are.
TEST_F(CodegenTest, BidirectionalControlsAreWrittenAsEscapes) {
  struct Case {
    genLanguage language;
    const char* file;
  };
  const Case cases[] = {{langJava, "com/acme/Emp.java"}, {langCpp, "emp.hpp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    clearOutputs();
    GlobClass::instance()->reset();
    ClassInfo* cls = c.language == langJava ? classABC(langJava, "Emp", apiJDBCSkarn) : cppClass("Emp", table("EMP"));
    cls->setFilename("emp");
    cls->setPackageName("com.acme");
    cls->setClassComment("a\u202Eb \u2066\u061C\u200E\u200F\u2069 \u00e9\u2013 end");
    generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
    const std::string text = read(c.file);
    EXPECT_NE(text.find("// a\\u202Eb \\u2066\\u061C\\u200E\\u200F\\u2069 \u00e9\u2013 end\n"), std::string::npos) << text;
  }
}

TEST_F(CodegenTest, PartFilesFollowTheNotificationFlagAndTheHost) {
  struct Case {
    bool notifications;
    bool kst;
    codeGenerator::fileTypes kind;
    std::size_t partFiles;
    std::size_t sources;
  };
  const Case cases[] = {
      {false, false, codeGenerator::noPartFiles, 0, 3},
      {true, false, codeGenerator::noPartFiles, 6, 3},
      {true, true, codeGenerator::noPartFiles, 0, 2},
      {false, false, codeGenerator::allFiles, 6, 3},
      {false, false, codeGenerator::partFilesOnly, 6, 0},
      {true, true, codeGenerator::partFilesOnly, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.notifications << c.kst << c.kind);
    clearOutputs();
    host.kst = c.kst;
    GlobClass::instance()->reset();
    ClassInfo* cls = cppClass("Emp", table("EMP" + IString(static_cast<long>(&c - cases))));
    cls->setFilename("emp");
    cls->setNotificationEnabled(c.notifications);
    generatorFor(cls)->generateFiles(c.kind);
    std::size_t parts = 0, sources = 0;
    for (const std::string& file : outputs()) (codeGenerator::isPartFile(file) ? parts : sources)++;
    EXPECT_EQ(parts, c.partFiles);
    EXPECT_EQ(sources, c.sources);
  }
  EXPECT_EQ(read("emp.vbf"), "part objectVBE of Emp\n");
}

TEST_F(CodegenTest, OutputsOfAnEarlierRunThatAreNoLongerWantedGo) {
  ClassInfo* cls = cppClass("Emp", table("EMP"));
  cls->setFilename("emp");
  cls->setNotificationEnabled(true);
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs().size(), 9u);
  cls->setNotificationEnabled(false);
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.icc", "emp.sqx"}));

  // The C++ IDE host keeps its part files.
  cls->setNotificationEnabled(true);
  generatorFor(cls)->generateFiles(codeGenerator::allFiles);
  host.kst = true;
  cls->setNotificationEnabled(false);
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs().size(), 9u);  // nothing is removed under the host
}

// A class generated again under another package, name or file name, or
// without outputs it made before, takes the files of its earlier
// generation away; a file that was changed since it was written stays, and
// so do the files that a class of another mapping wrote.
TEST_F(CodegenTest, EarlierOutputsGoUnderWhateverNameTheClassHadThen) {
  auto inFolder = [](const std::string& folder, const std::string& stem, std::initializer_list<const char*> endings) {
    Names files;
    for (const char* ending : endings) files.push_back(folder + stem + ending);
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto javaEndings = {".java", "BeanInfo.java", "Manager.java", "ManagerBeanInfo.java", "Datastore.java",
                            "DatastoreBeanInfo.java", "Form.java", "AccessApp.java", "ResultForm.java",
                            "DataId.java", "DataIdBeanInfo.java", "DataIdManager.java",
                            "DataIdManagerBeanInfo.java", "DataIdForm.java", "DataIdResultForm.java"};
  ClassInfo* emp = classABC(langJava, "Emp", apiJDBCSkarn);
  emp->setPackageName("com.acme");
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  ASSERT_EQ(outputs(), inFolder("com/acme/", "Emp", javaEndings));

  emp->setPackageName("com.beta");
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), inFolder("com/beta/", "Emp", javaEndings));
  GlobClass::instance()->rename("Emp", "Staff");
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), inFolder("com/beta/", "Staff", javaEndings));

  // Once the class has no data identifier its data-identifier classes go,
  // but for the one that someone changed.
  std::ofstream("com/beta/StaffDataIdForm.java", std::ios::app) << "// changed\n";
  emp->findAttribute("A", true)->setIsDataId(false);
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  Names kept = inFolder("com/beta/", "Staff", {".java", "BeanInfo.java", "Manager.java", "ManagerBeanInfo.java",
                                               "Datastore.java", "DatastoreBeanInfo.java", "Form.java",
                                               "AccessApp.java", "ResultForm.java", "DataIdForm.java"});
  EXPECT_EQ(outputs(), kept);

  // A class of that name and package in another mapping, without a data
  // identifier, leaves those of this one.
  emp->findAttribute("A", true)->setIsDataId(true);
  generatorFor(emp)->generateFiles(codeGenerator::noPartFiles);
  ASSERT_EQ(outputs(), inFolder("com/beta/", "Staff", javaEndings));
  host.sessionName = "other.kiv";
  GlobClass::instance()->reset();
  ClassInfo* other = classABC(langJava, "Staff", apiJDBCSkarn, "T2");
  other->setPackageName("com.beta");
  other->findAttribute("A", true)->setIsDataId(false);
  generatorFor(other)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), inFolder("com/beta/", "Staff", javaEndings));

  // A C++ class under another file name.
  clearOutputs();
  ClassInfo* cpp = cppClass("Dept", table("DEPT"));
  cpp->setFilename("dept");
  cpp->setNotificationEnabled(true);
  generatorFor(cpp)->generateFiles(codeGenerator::noPartFiles);
  const auto cppEndings = {".vbf", "Datastore.vbf", "Manager.vbf", "ManagerBase.vbf", "ManagerTemplate.vbf",
                           "Form.vbf", ".hpp", ".icc", ".sqx"};
  ASSERT_EQ(outputs(), inFolder("", "dept", cppEndings));
  cpp->setFilename("depts");
  generatorFor(cpp)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), inFolder("", "depts", cppEndings));
}

// Records written before hold FNV-1a hashes of the files: they still
// prove which files the class wrote, and a file changed since still stays.
TEST_F(CodegenTest, RecordsOfTheEarlierHashStillProveWhatTheClassWrote) {
  auto fnv = [](const std::string& bytes) {
    std::uint64_t value = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) value = (value ^ c) * 0x100000001b3ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return std::string(text);
  };
  ClassInfo* cls = cppClass("Emp", table("EMP"));
  cls->setFilename("emp");
  cls->setNotificationEnabled(true);
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  ASSERT_EQ(outputs().size(), 9u);

  // The record as the earlier version wrote it: each hash in FNV-1a.
  std::vector<std::filesystem::path> records;
  for (const auto& entry : std::filesystem::directory_iterator(".kivgen")) records.push_back(entry.path());
  ASSERT_EQ(records.size(), 1u);
  std::istringstream lines(read(records[0].string()));
  std::string earlier;
  int hashed = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t mark = line.find("\txxh3:");
    if (mark != std::string::npos) {
      const std::string path = line.substr(line.rfind('\t') + 1);
      line = line.substr(0, mark + 1) + fnv(read(path)) + line.substr(line.rfind('\t'));
      ++hashed;
    }
    earlier += line + "\n";
  }
  ASSERT_EQ(hashed, 9);
  std::ofstream(records[0], std::ios::trunc) << earlier;

  std::ofstream("empForm.vbf", std::ios::app) << "// changed\n";
  cls->setNotificationEnabled(false);
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.icc", "emp.sqx", "empForm.vbf"}));
}

TEST_F(CodegenTest, AFailureLeavesTheEarlierOutputsWhole) {
  ClassInfo* cls = generatedEmp();
  std::string before = read("emp.hpp");
  ASSERT_NE(before.find("// first"), std::string::npos);

  // An output that cannot be written: a directory stands in its place.
  cls->setClassComment("second");
  std::filesystem::remove("emp.sqx");
  std::filesystem::create_directory("emp.sqx");
  EXPECT_KIV_MESSAGE(generatorFor(cls)->generateFiles(codeGenerator::noPartFiles), 341, "emp.sqx", "it is a folder");
  EXPECT_EQ(read("emp.hpp"), before);
  EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.icc"}));  // no temporary file left either

  // A Java package directory that cannot be made names the first file and
  // the system's reason.
  ClassInfo* java = classABC(langJava, "Dept", apiJDBCSkarn, "T2");
  java->setPackageName("com.acme");
  std::ofstream("com") << "a file";
  EXPECT_KIV_MESSAGE(generatorFor(java)->generateFiles(codeGenerator::noPartFiles), 341, "com/acme/Dept.java",
                     std::strerror(ENOTDIR));
}

TEST_F(CodegenTest, APackageWithAnEmptyPartIsRefusedBeforeItsPathIsMade) {
  // Package names pass the identifier check word by word, so empty words
  // get through the model; generation refuses the package, naming it, before
  // a path with an empty folder is made.
  ClassInfo* cls = classABC(langJava, "Emp", apiJDBCSkarn);
  KivMessages* messages = KivMessages::instance();
  for (const char* package : {".", "com..acme", "com.acme."}) {
    SCOPED_TRACE(package);
    cls->setPackageName(package);
    try {
      generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
      ADD_FAILURE() << "generated";
    } catch (const IException& refused) {
      EXPECT_EQ(IString(refused.text()), messages->loadString(591, "Emp", shownInMessage(package)));
    }
    EXPECT_TRUE(outputs().empty());
  }
}

// An output whose bytes are already on disk is not touched, so build tools
// see no change, while a changed one in the same run is replaced. An output
// that is a symbolic link is written through it: the link stays and the
// file it leads to gets the text.
TEST_F(CodegenTest, UnchangedOutputsStayAndLinksAreWrittenThrough) {
  namespace fs = std::filesystem;
  ClassInfo* cls = generatedEmp();
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  for (const char* file : {"emp.hpp", "emp.icc", "emp.sqx"}) fs::last_write_time(file, old);

  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  for (const char* file : {"emp.hpp", "emp.icc", "emp.sqx"}) EXPECT_EQ(fs::last_write_time(file), old) << file;

  cls->setClassComment("second");  // only the header shows the comment
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_NE(read("emp.hpp").find("// second"), std::string::npos);
  EXPECT_NE(fs::last_write_time("emp.hpp"), old);
  EXPECT_EQ(fs::last_write_time("emp.icc"), old);
  EXPECT_EQ(fs::last_write_time("emp.sqx"), old);

  fs::create_directory("kept");
  fs::rename("emp.hpp", "kept/emp.hpp");
  fs::create_symlink("kept/emp.hpp", "emp.hpp");
  fs::rename("emp.icc", "kept/emp.icc");
  fs::create_symlink("kept/emp.icc", "emp.icc");
  cls->setClassComment("third");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_TRUE(fs::is_symlink("emp.hpp"));
  EXPECT_TRUE(fs::is_symlink("emp.icc"));
  EXPECT_NE(read("kept/emp.hpp").find("// third"), std::string::npos);
  EXPECT_EQ(read("kept/emp.icc"), "// cppicc of Emp in emp\n");
  // Nothing else, and no temporary file, in either folder.
  EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.icc", "emp.sqx", "kept/emp.hpp", "kept/emp.icc"}));
}

// A link that leads nowhere or into a loop is refused as a directory in the
// output's place is: the class fails naming the file, the link stays, and
// no output changes.
TEST_F(CodegenTest, LinksThatLeadNowhereOrIntoALoopAreRefused) {
  namespace fs = std::filesystem;
  ClassInfo* cls = generatedEmp();
  const std::string before = read("emp.hpp");
  fs::remove("emp.icc");

  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, what it names
    int reason;                                               // the errno the failure names
  };
  const Case cases[] = {
      {"leads nowhere", {{"emp.icc", "kept/emp.icc"}}, ENOENT},
      {"names itself", {{"emp.icc", "emp.icc"}}, ELOOP},
      {"two links in a loop", {{"emp.icc", "other.icc"}, {"other.icc", "emp.icc"}}, ELOOP},
  };
  cls->setClassComment("second");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [link, target] : c.links) fs::create_symlink(target, link);
    EXPECT_KIV_MESSAGE(generatorFor(cls)->generateFiles(codeGenerator::noPartFiles), 341, "emp.icc",
                       std::strerror(c.reason));
    EXPECT_EQ(fs::read_symlink("emp.icc"), fs::path(c.links.front().second));
    EXPECT_EQ(read("emp.hpp"), before);
    for (const auto& [link, target] : c.links) fs::remove(link);
    EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.sqx"}));  // and no temporary file
  }
}

// A replaced output keeps its permissions: a private file stays private.
TEST_F(CodegenTest, AReplacedOutputKeepsItsMode) {
  namespace fs = std::filesystem;
  ClassInfo* cls = generatedEmp();
  fs::permissions("emp.hpp", fs::perms::owner_read | fs::perms::owner_write);
  cls->setClassComment("second");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_NE(read("emp.hpp").find("// second"), std::string::npos);
  EXPECT_EQ(fs::status("emp.hpp").permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// In a folder that is sticky and writable by all, a link that another user
// made is not followed, as the kernel would not follow it: the class fails
// naming the file, and the file the link leads to keeps its text and mode.
// This user's own link in the same folder is written through.
TEST_F(CodegenTest, ALinkAnotherUserMadeInASharedFolderIsLeftAndNamed) {
  namespace fs = std::filesystem;
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user is made by root";
  ClassInfo* cls = generatedEmp();
  fs::permissions(out_, fs::perms::all | fs::perms::sticky_bit);
  fs::create_directory("kept");
  fs::rename("emp.hpp", "kept/emp.hpp");
  fs::create_symlink("kept/emp.hpp", "emp.hpp");
  std::ofstream("theirs.icc") << "their text";
  fs::permissions("theirs.icc", fs::perms::owner_read | fs::perms::owner_write);
  fs::remove("emp.icc");
  fs::create_symlink("theirs.icc", "emp.icc");
  ASSERT_EQ(::lchown("emp.icc", 4242, static_cast<gid_t>(-1)), 0);

  cls->setClassComment("second");
  EXPECT_KIV_MESSAGE(generatorFor(cls)->generateFiles(codeGenerator::noPartFiles), 413, "emp.icc");
  EXPECT_EQ(read("theirs.icc"), "their text");
  EXPECT_EQ(fs::status("theirs.icc").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink("emp.icc"));

  fs::remove("emp.icc");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_TRUE(fs::is_symlink("emp.hpp"));
  EXPECT_NE(read("kept/emp.hpp").find("// second"), std::string::npos);
}

// A record keeps names byte for byte: a percent sign in a file name is
// written encoded and read back (one before "20" is no encoded blank), so
// the files written under that name still go once the class is generated
// under another.
TEST_F(CodegenTest, RecordedNamesKeepPercentSigns) {
  ClassInfo* cls = cppClass("Emp", table("EMP"));
  cls->setFilename("e%20m%p");
  cls->setNotificationEnabled(false);  // no part files
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  ASSERT_EQ(outputs(), (Names{"e%20m%p.hpp", "e%20m%p.icc", "e%20m%p.sqx"}));
  std::vector<std::filesystem::path> records;
  for (const auto& entry : std::filesystem::directory_iterator(".kivgen")) records.push_back(entry.path());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(read(records[0].string()).find("\te%2520m%25p.hpp\n"), std::string::npos);

  cls->setFilename("emp");
  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_EQ(outputs(), (Names{"emp.hpp", "emp.icc", "emp.sqx"}));
}

// A call that reads rows into objects but maps none of their columns to an
// attribute would give objects without values: the class is generated all
// the same, and the run's notices name each such call once. A call with a
// column on an attribute, one without result columns, and one left out of
// generation are not named.
TEST_F(CodegenTest, ACallThatMapsNoResultColumnIsNamedAfterGeneration) {
  ClassInfo* cls = classABC(langJava, "Owners", apiJDBCSkarn);
  call(cls, "petHistory", "PET_HISTORY", {dirInput, dirResultColumn, dirResultColumn});
  StoredProcedureCall* mapped = call(cls, "lastVisit", "LAST_VISIT", {dirInput, dirResultColumn});
  // The column's parameter is replaced by one on an attribute; what the new
  // one needs of the old is taken before the old is deleted.
  OOParamInfo* column = mapped->getParameters()[1];
  SqlParamInfo* resultColumn = column->getSqlParam();
  const IString name = column->getName();
  mapped->delParameter(name);
  mapped->addParameter(new OOParamInfo(cls->getAttributes()[0], resultColumn, mapped, dirResultColumn));
  ASSERT_TRUE(mapped->isValid());
  call(cls, "countVisits", "COUNT_VISITS", {dirInput, dirReturnValue});
  call(cls, "oldHistory", "OLD_HISTORY", {dirResultColumn})->setEnabled(false);
  call(cls, "petRows", "PET_ROWS", {dirResultColumn}, true);
  outputRecord::takeNotices();

  generatorFor(cls)->generateFiles(codeGenerator::noPartFiles);
  EXPECT_FALSE(outputs().empty()) << "the class is generated";
  std::vector<std::string> told;
  for (const IString& text : outputRecord::takeNotices()) told.push_back(text.str());
  KivMessages* messages = KivMessages::instance();
  EXPECT_EQ(told, (std::vector<std::string>{messages->loadString(658, "Owners", "petHistory").str(),
                                            messages->loadString(658, "Owners", "petRows").str()}));
  EXPECT_TRUE(outputRecord::takeNotices().empty()) << "told once";
}
