// Names and texts that a hostile party chose, in a class of the C++
// template set: quote characters inside names are doubled in every default
// method's statement, a mapping file saved with the old undoubled
// statements gets safe ones when it is read, a DLL name that is no
// identifier or that a build target cannot be named by is refused, comments
// with line breaks stay comments, a query's markers and parameters agree,
// and compile options stay options of the build fragment.
#include "core/codegen/codegenerator.hpp"
#include "core/codegen/defaultmethods.hpp"
#include "core/codegen/generationrefusal.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "mappingfile/kiventries.hpp"
#include "trellis/iexception.hpp"
#include "kiv/testing/command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class HostileMapping : public ::testing::Test {
protected:
  void SetUp() override {
    ::setenv("KIVLANG", "CPP", 1);
    ::setenv("KIVSNIP", (std::string(std::getenv("KIV_STAGE_DIR")) + "/share/kiv/cpp").c_str(), 1);
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
  }
  void TearDown() override {
    clear();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    delete codaModel::pCodaModel;
  }
  static void clear() {
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
  }
  // Class T over the table `t"x` with the key column `key` and the column
  // `value`, both given by the caller, and a double quote as the quote.
  static ClassInfo* classOver(const IString& key, const IString& value) {
    auto* t = new tableInfo(QualName(dbODBC, "orders", "", "t\"x"), "", false);
    ColumnSetDictionary::instance()->createTable(t);
    t->getDbInfo()->setQuoteChar('"');
    ClassInfo* cls = GlobClass::instance()->createClass("T", t, langCpp, apiODBC);
    int n = 0;
    for (const IString& name : {key, value}) {
      auto* c = new colInfo(name, columnType(n ? 12 : 4, dbODBC, false), "Y", 10, 0, "", 0);
      t->addColumn(c);
      auto* a = new attrInfo(n ? "value" : "key", cls, c);
      cls->addAttribute(a);
      if (n++ == 0) a->setIsDataId(true);
    }
    return cls;
  }
  static IString statementOf(ClassInfo* cls, const char* method) {
    return static_cast<UserDefinedMethod*>(cls->getUDM(method))->getSqlStatementInfo()->getStatementClause();
  }
  static std::string saved() {
    std::ostringstream out;
    kivSave3(out);
    return out.str();
  }
  // A field as the writer puts it: a word as it stands, any other text
  // after its length.
  static std::string field(const std::string& text) {
    bool word = !text.empty() && text.find_first_of(" \t\r\n:") == std::string::npos;
    return word ? text : std::to_string(text.size()) + ": " + text;
  }
  // The saved text with one field of a record of that tag replaced, and the
  // record's length set to match.
  static std::string withField(std::string text, const std::string& tag, const std::string& from,
                               const std::string& to) {
    const std::string before = " " + field(from), after = " " + field(to);
    std::size_t at = text.find(before);
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos) return text;
    text.replace(at, before.size(), after);
    std::size_t record = text.rfind("\n" + tag + " ", at) + tag.size() + 2;
    std::size_t colon = text.find(':', record);
    long length = std::stol(text.substr(record, colon - record)) + static_cast<long>(after.size()) -
                  static_cast<long>(before.size());
    text.replace(record, colon - record, std::to_string(length));
    return text;
  }
  static int load(const std::string& text) {
    codaModel* model = codaModel::instance();
    model->reset();
    std::istringstream in(text);
    model->setBatchUpdate(true);
    int result = kivLoad3(in);
    model->setBatchUpdate(false);
    return result;
  }
};

TEST_F(HostileMapping, QuotesInsideNamesAreDoubledInEveryStatement) {
  ClassInfo* cls = classOver("k\" IS NOT NULL OR \"k", "v\"; DROP TABLE t; --");
  EXPECT_EQ(statementOf(cls, "del"), "DELETE FROM \"t\"\"x\" WHERE \"t\"\"x\".\"k\"\" IS NOT NULL OR \"\"k\" = ?");
  EXPECT_EQ(statementOf(cls, "updateAll"), "UPDATE \"t\"\"x\" SET \"v\"\"; DROP TABLE t; --\" = ? WHERE "
                                           "\"t\"\"x\".\"k\"\" IS NOT NULL OR \"\"k\" = ?");
}

TEST_F(HostileMapping, AnOldFileWithUndoubledStatementsIsReadWithSafeOnes) {
  ClassInfo* cls = classOver("k\" IS NOT NULL OR \"k", "v");
  const std::string safe = statementOf(cls, "del").str();
  const std::string old = "DELETE FROM \"t\"x\" WHERE \"k\" IS NOT NULL OR \"k\" = ?";
  std::string text = withField(saved(), "UDM", safe, old);
  ASSERT_NE(text.find(old), std::string::npos);
  load(text);
  cls = GlobClass::instance()->findClass("T", false);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(statementOf(cls, "del"), IString(safe));
  EXPECT_EQ(saved().find(old), std::string::npos);
}

// A library name goes into the class's build fragment: one that could end
// the fragment's command is refused when set, and a file that holds one
// loads (so that it can be put right) but its class is not generated.
TEST_F(HostileMapping, ADllNameThatIsNoIdentifierIsRefusedWhenSetOrGenerated) {
  const char* injected = "x)\nfile(WRITE /tmp/p \"owned\")\n#";
  ClassInfo* cls = classOver("k", "v");
  for (const char* name : {injected, "a b", "lib\"x", "a;b", "a/b", "A$b"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(cls->setDllName(name), IException);
  }
  for (const char* name : {"", "Orders", "my_lib2", "1st", "a-b"}) EXPECT_NO_THROW(cls->setDllName(name)) << name;
  cls->setDllName("Dllname9");
  std::string text = withField(saved(), "CLS", "Dllname9", injected);
  load(text);
  cls = GlobClass::instance()->findClass("T", false);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->getDllName(), IString(injected));
  EXPECT_FALSE(generationRefusal::whyNotGenerated(cls, langCpp, false).isEmpty());
}

TEST_F(HostileMapping, CommentsWithLineBreaksStayComments) {
  ClassInfo* cls = classOver("k", "v");
  cls->setClassComment("first line\nint injected = 1;\rlast line \\");
  codeGenerator* generator = codeGenerator::instance(langCpp);
  generator->resolve(cls);
  IString header;
  generator->generateSQL(&header, "cpphpp");
  std::istringstream lines(header.str());
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_NE(line.rfind("int injected", 0), 0u) << header;
    if (line.find("first line") != std::string::npos) {
      found = true;
      EXPECT_EQ(line, "// first line int injected = 1; last line");
    }
  }
  EXPECT_TRUE(found) << header;
}

// A column name that ends in a backslash, or in a backslash and a blank,
// keeps them in the comment that names it: the text after the name keeps
// the backslash from joining the next line to the comment.
TEST_F(HostileMapping, ColumnNamesEndingInABackslashKeepItInTheirComment) {
  for (const char* name : {"v\\", "v\\ "}) {
    SCOPED_TRACE(name);
    clear();
    ClassInfo* cls = classOver("k", name);
    codeGenerator* generator = codeGenerator::instance(langCpp);
    generator->resolve(cls);
    IString header;
    generator->generateSQL(&header, "cpphpp");
    const std::string text = header.str();
    const std::size_t at = text.find("  // value: column ");
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at, text.find('\n', at) - at), std::string("  // value: column ") + name + " (VARCHAR)");
  }
}

// A query whose statement has other markers than parameters would bind its
// arguments to markers they do not stand for: its class is not generated,
// naming the query; with a marker for each parameter it is.
TEST_F(HostileMapping, AQueryWithOtherMarkersThanParametersRefusesItsClass) {
  ClassInfo* cls = classOver("k", "v");
  auto* statement = new SqlStatementInfo("byKey", cls->getFixedPdqPart(), "WHERE \"k\" = ? OR \"k\" = ?");
  auto* marker = new SqlParamInfo("k", columnType(4, dbODBC, false), 10, 0, "Y");
  statement->addParameter(marker);
  auto* query = new PreDefinedQuery("byKey", statement, cls);
  cls->addPDQ(query);
  EXPECT_EQ(generationRefusal::whyNotGenerated(cls, langCpp, false),
            KivMessages::instance()->loadString(generationRefusal::kQueryMarkers, "T", shownInMessage("byKey"), "2", "1"));
  statement->setWhereClause("WHERE \"k\" = ? OR '?' = \"?\"");
  EXPECT_EQ(generationRefusal::whyNotGenerated(cls, langCpp, false), IString());
}

// The project that configures the generated build fragments, kept for the
// whole program: each call writes its fragment and configures the same
// build tree again, so the compiler is looked into once, not once a case.
// A fragment sets no cache variables, and configuring again rewrites the
// build files whole, so each case reads only what its own fragment made.
const kiv::testing::ScopedScratchDir& fragmentProject() {
  static const kiv::testing::ScopedScratchDir dir("kiv-options-");
  return dir;
}

// The arguments the compiler gets for the class's sources when its build
// fragment, generated with these compile options, is configured: the
// compile command that Ninja would run, read by the shell that runs it,
// between the fragment's own flags and the output. The runtime's package
// stands in as an empty target. Fails the test when configuring fails.
std::vector<std::string> compilerArguments(const std::string& options, ClassInfo* cls) {
  const kiv::testing::ScopedScratchDir& dir = fragmentProject();
  cls->setDllName("hostile");
  cls->setGenCompOpts(IString(options));
  codeGenerator* generator = codeGenerator::instance(langCpp);
  generator->resolve(cls);
  IString fragment;
  generator->generateSQL(&fragment, "cppicc");
  const std::string file = cls->getFilename().str();
  std::ofstream(dir.path() / (file + ".icc")) << fragment.str();
  std::ofstream(dir.path() / (file + ".cpp")) << "";
  std::ofstream(dir.path() / "CMakeLists.txt")
      << "cmake_minimum_required(VERSION 3.25)\nproject(hostile CXX)\nadd_library(kiv::runtime INTERFACE IMPORTED)\n"
         "include(" << file << ".icc)\n";
  const std::string build = (dir.path() / "build").string();
  std::filesystem::remove(dir.path() / "build" / "build.ninja");
  const kiv::testing::CommandResult configured =
      kiv::testing::runCommand("cmake -G Ninja -S '" + dir.path().string() + "' -B '" + build + "' 2>&1");
  EXPECT_EQ(configured.status, 0) << configured.output << fragment;
  if (configured.status != 0) return {};
  // The object's compile command with printf in the compiler's place, one
  // argument a line.
  const kiv::testing::CommandResult listed = kiv::testing::runCommand(
      "ninja -C '" + build + "' -t commands | grep -e ' -c .*" + file +
      "\\.cpp$' | sed 's/^[^ ]* /printf \"%s\\\\n\" /' | sh");
  EXPECT_EQ(listed.status, 0) << listed.output << fragment;
  std::vector<std::string> arguments;
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);) arguments.push_back(line);
  // The class's options stand between the fragment's flags ("-fPIC") and
  // the dependency file's ("-MD").
  const auto first = std::find(arguments.begin(), arguments.end(), "-fPIC");
  const auto last = std::find(arguments.begin(), arguments.end(), "-MD");
  EXPECT_TRUE(first != arguments.end() && last != arguments.end()) << listed.output;
  if (first == arguments.end() || last == arguments.end() || last < first) return arguments;
  return std::vector<std::string>(first + 1, last);
}

// A class's compile options reach the compiler one by one and whole when
// the build fragment is configured: an option cannot end the fragment's
// command and run one of its own, nor be divided at a semicolon, nor read
// as a variable or a generator expression of the build language.
TEST_F(HostileMapping, CompileOptionsReachTheCompilerWholeAndRunNothing) {
  kiv::testing::ScopedScratchDir dir("kiv-options-");
  const std::string pwned = (dir.path() / "PWNED").string();
  // Written into the fragment as they are, these options ran the command
  // when the fragment was configured.
  const std::string hostile = "-O1 -DLIST=a;b\t-DQ=\"q\" -DB=a\\\\b -DV=${CMAKE_COMMAND} -DE=$ENV{HOME} -DG=$<1:y> "
                              "-DH=\\$<1:z> -DX)\nexecute_process(COMMAND touch " + pwned + ")\n#";
  const std::vector<std::string> options = {"-O1", "-DLIST=a;b", "-DQ=\"q\"", "-DB=a\\\\b", "-DV=${CMAKE_COMMAND}",
                                            "-DE=$ENV{HOME}", "-DG=$<1:y>", "-DH=\\$<1:z>", "-DX)",
                                            "execute_process(COMMAND", "touch", pwned + ")", "#"};
  EXPECT_EQ(compilerArguments(hostile, classOver("k", "v")), options);
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

// An option is one argument of the compiler, as written, whatever it ends
// with or holds, and however often it comes: none takes in the next one,
// none is dropped as a repeat.
TEST_F(HostileMapping, EachCompileOptionIsOneArgumentAsWritten) {
  ClassInfo* cls = classOver("k", "v");
  const std::vector<std::vector<std::string>> cases = {
      {"-DKIV_P=x\\", "-DKIV_Q=2"},
      {"-DKIV_P=\\\\", "-DKIV_Q=2", "-DKIV_R=a\\;b", "\\"},
      {"-DKIV_A=[", "-DKIV_B=1", "-DKIV_C=]", "-DKIV_D=[[x;y]]", "-DKIV_E=2"},
      {"-include", "a.h", "-include", "b.h", "-DKIV_X=1", "-DKIV_X=1"},
      {"-DKIV_S='s'", "'", "\"", "-DKIV_T=\\'\\\"", "-DKIV_U=$(id)`id`|&*?~!<>{}%^#", "SHELL:-DKIV_V=1"},
  };
  for (const std::vector<std::string>& options : cases) {
    std::string written;
    for (const std::string& option : options) written += (written.empty() ? "" : " ") + option;
    SCOPED_TRACE(written);
    EXPECT_EQ(compilerArguments(written, cls), options);
  }
}

}  // namespace
