// The README's walk from a database of one's own to running classes, with
// every command taken from README.md itself: its shell block makes the
// SQLite data source, the guide maps the user's table (the one part that
// needs a window, driven offscreen), the mapping is saved where the walk
// saves it, and the README's zoracmd, javac, java and g++ lines run as
// written in a folder that holds `out` (the staged installation). A README
// that drifts from what the programs do fails here.
#include "kiv/testing/command.h"
#include "wizardfixture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using kiv::testing::CommandResult;
using kiv::testing::runCommand;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

const std::string& readme() {
  static const std::string text = readFile(fs::path(env("KIV_SOURCE_DIR")) / "README.md");
  return text;
}

// The first fenced code block after the first occurrence of marker, with
// the indentation of its opening fence taken off every line (the walk's
// blocks stand inside a numbered list).
std::string blockAfter(const std::string& marker) {
  const std::string& text = readme();
  size_t at = text.find(marker);
  if (at == std::string::npos) return "";
  size_t fence = text.find("```", at);
  size_t lineStart = text.rfind('\n', fence) + 1;
  size_t indent = fence - lineStart;
  size_t bodyStart = text.find('\n', fence) + 1;
  size_t end = text.find("```", bodyStart);
  std::istringstream body(text.substr(bodyStart, text.rfind('\n', end) + 1 - bodyStart));
  std::string block, line;
  while (std::getline(body, line)) block += (line.size() >= indent ? line.substr(indent) : line) + "\n";
  return block;
}

// The inline commands (`...`) that mention zoracmd in the paragraph after
// marker, with line breaks inside a span read as blanks.
std::vector<std::string> inlineCommandsAfter(const std::string& marker) {
  const std::string& text = readme();
  size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  std::string paragraph = text.substr(at, text.find("\n\n", at) - at);
  std::vector<std::string> commands;
  std::regex span("`([^`]*zoracmd[^`]*)`");
  for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), span), end; it != end; ++it)
    commands.push_back(std::regex_replace((*it)[1].str(), std::regex("\\s+"), " "));
  return commands;
}

// The user's own database: a table with a key, a text, a price and a flag,
// and one whose class name is longer than a library's short name.
const char* const kItems =
    "CREATE TABLE items (item_id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL, "
    "price DECIMAL(9,2) NOT NULL, in_stock BOOLEAN NOT NULL);\n"
    "INSERT INTO items VALUES (1, 'Fountain pen', 24.90, TRUE);\n"
    "CREATE TABLE vaccinations (vaccination_id INTEGER NOT NULL PRIMARY KEY, vaccine VARCHAR(40) NOT NULL);\n"
    "CREATE TABLE lowstock (item_id INTEGER NOT NULL PRIMARY KEY, quantity INTEGER NOT NULL);\n";

// The library names the README gives for classes: "`Library` for `Class`",
// and the name kept as it is.
std::vector<std::pair<std::string, std::string>> libraryNames() {
  const std::string& text = readme();
  size_t at = text.find("The library takes the");
  if (at == std::string::npos) return {};
  std::string sentence = std::regex_replace(text.substr(at, text.find("so link", at) - at), std::regex("\\s+"), " ");
  std::vector<std::pair<std::string, std::string>> names;
  std::regex pair("`(\\w+)` for `(\\w+)`");
  for (std::sregex_iterator it(sentence.begin(), sentence.end(), pair), end; it != end; ++it)
    names.emplace_back((*it)[1].str(), (*it)[2].str());
  std::smatch kept;
  if (std::regex_search(sentence, kept, std::regex("as it is \\(`(\\w+)`\\)")))
    names.emplace_back(kept[1].str(), kept[1].str());
  return names;
}

class ReadmeWalk : public WizardTest {
protected:
  // The user's home: the data source made by the README's own block, its
  // two variables exported into this process before anything reads the
  // ODBC configuration (the driver manager keeps the first it reads).
  static void SetUpTestSuite() {
    home_ = new fs::path(kiv::testing::makeScratchDir("kiv-readme-walk-"));
    fs::create_directories(*home_ / "data");
    std::ofstream(*home_ / "items.sql") << kItems;
    CommandResult made = runCommand("sqlite3 " + quoted(*home_ / "data/mydb.sqlite") + " < " + quoted(*home_ / "items.sql"));
    std::string block = blockAfter("For a SQLite database:");
    CommandResult source = runCommand("cd " + quoted(*home_) + " && HOME=" + quoted(*home_) + " bash -e -c '" +
                                      std::regex_replace(block, std::regex("'"), "'\\''") +
                                      "printf \"ODBCSYSINI=%s\\nODBCINI=%s\\n\" \"$ODBCSYSINI\" \"$ODBCINI\"' </dev/null");
    setupLog_ = new std::string(made.output + source.output);
    setupOk_ = made.status == 0 && source.status == 0 && !block.empty();
    std::smatch found;
    for (const char* name : {"ODBCSYSINI", "ODBCINI"})
      if (std::regex_search(source.output, found, std::regex(std::string("\n?") + name + "=([^\n]*)\n")))
        ::setenv(name, found[1].str().c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (!std::getenv("KIV_KEEP")) fs::remove_all(*home_);
    delete home_;
    delete setupLog_;
  }

  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(setupOk_) << *setupLog_;
    work_ = *home_ / ("work-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(work_);
    fs::create_directory_symlink(env("KIV_STAGE_DIR"), work_ / "out");
  }

  // Steps 2 to 4 of the walk: the guide maps the table of data source
  // "mydb" with the classes' comment typed on its last page, the
  // generation folder is the current directory, and the mapping is saved
  // as ~/mydb.kiv.
  void mapAndSave(const char* className, const char* comment = "", std::vector<IString> tables = {"items"}) {
    KivGuideBook* book = openBook();
    press(book, Wayfarer::nextId);
    chooseProduct(book, "ODBC");
    chooseDatabase(book, "mydb");
    press(book, Wayfarer::nextId);
    ASSERT_EQ(topId(book), DataBasePage::pageId);
    click(book->dataBasePage()->connectButton());
    kivtest::processEvents();
    selectTables(book, tables);
    book->turnToPage(book->commentPage());
    // Pasted, as text beyond ASCII is: key clicks carry ASCII only.
    book->commentPage()->commentBox()->setFocus();
    book->commentPage()->commentBox()->insertPlainText(QString::fromUtf8(comment));
    press(book, Wayfarer::doneId);
    ASSERT_NE(GlobClass::instance()->findClass(className, false), nullptr);
    codaModel* model = codaModel::instance();
    model->setGenToCWD(true);
    model->kivSave((*home_ / "mydb.kiv").c_str(), false);
  }

  // Runs README text as the user's shell does: in the folder that holds
  // `out`, with the user's home and data source, after the README's line
  // that names the installation there.
  CommandResult run(const std::string& script) const {
    std::smatch named;
    const std::string& text = readme();
    const std::string install = std::regex_search(text, named, std::regex("`(export KIV=[^`]*)`")) ? named[1].str() : "";
    return runCommand("cd " + quoted(work_) + " && HOME=" + quoted(*home_) + " bash -e -c '" +
                      std::regex_replace(install + "\n" + script, std::regex("'"), "'\\''") + "' </dev/null");
  }

  static inline fs::path* home_ = nullptr;
  static inline std::string* setupLog_ = nullptr;
  static inline bool setupOk_ = false;
  fs::path work_;
};

// The README's SQLite data source keeps foreign keys on its connections,
// as the README says it does: without them a row that refers to nothing
// would go in.
TEST_F(ReadmeWalk, TheSqliteDataSourceKeepsForeignKeys) {
  CommandResult asked = run("printf 'PRAGMA foreign_keys;\\n' | isql -b -d, mydb");
  ASSERT_EQ(asked.status, 0) << asked.output;
  EXPECT_EQ(asked.output, "1\n");
  EXPECT_NE(readme().find("FKSupport=1` has the SQLite driver keep the database's foreign keys"), std::string::npos);
}

// The generated sources are UTF-8: a class comment beyond ASCII must still
// compile with the README's javac line in a shell whose locale is plain C.
TEST_F(ReadmeWalk, JavaClassesGenerateCompileAndRunAsTheReadmeSays) {
  mapAndSave("Items", "Füllhalter, Größen und Preise (€)");
  std::vector<std::string> zoracmd = inlineCommandsAfter("The same mapping generates without a window");
  ASSERT_FALSE(zoracmd.empty());
  CommandResult generated = run(zoracmd.front());
  ASSERT_EQ(generated.status, 0) << zoracmd.front() << "\n" << generated.output;

  // The user's program: the wizard's Java check under the README's name.
  std::string program = readFile(fs::path(env("KIV_SOURCE_DIR")) / "wizard/tests/java/ShopCheck.java");
  std::ofstream(work_ / "MyProgram.java") << std::regex_replace(program, std::regex("ShopCheck"), "MyProgram");
  std::string build = blockAfter("Put your program, `MyProgram.java`");
  ASSERT_NE(build.find("javac"), std::string::npos) << build;
  ASSERT_NE(readFile(work_ / "Items/Items.java").find("Füllhalter"), std::string::npos);
  CommandResult ran = run("export LANG=C LC_ALL=C\n" + build);
  EXPECT_EQ(ran.status, 0) << build << "\n" << ran.output;
  EXPECT_NE(ran.output.find("all checks passed"), std::string::npos) << ran.output;

  // The datastore starts in auto-commit: rollback fails, with the words
  // the README quotes, until setAutoCommit(false); then it undoes.
  std::ofstream(work_ / "MyProgram.java") << R"(import Items.Items;
import Items.ItemsDatastore;
import java.math.BigDecimal;

public class MyProgram {
  public static void main(String[] args) throws Exception {
    try (ItemsDatastore datastore = new ItemsDatastore()) {
      try {
        datastore.rollback();
        System.out.println("rolled back in auto-commit");
      } catch (java.sql.SQLException e) {
        System.out.println("refused: " + e.getMessage());
      }
      datastore.setAutoCommit(false);
      Items lamp = new Items(datastore);
      lamp.setItem_id(3);
      lamp.setName("Lamp");
      lamp.setPrice(new BigDecimal("1.00"));
      lamp.setIn_stock(true);
      lamp.add();
      datastore.rollback();
      System.out.println(lamp.retrieve() ? "still there" : "undone");
      datastore.rollback();
    }
  }
}
)";
  CommandResult tx = run("export LANG=C LC_ALL=C\n" + build);
  ASSERT_EQ(tx.status, 0) << tx.output;
  std::smatch refused;
  ASSERT_TRUE(std::regex_search(tx.output, refused, std::regex("refused: ([^\n]*)"))) << tx.output;
  EXPECT_NE(readme().find("\"" + refused[1].str() + "\""), std::string::npos) << refused[1];
  EXPECT_NE(tx.output.find("undone"), std::string::npos) << tx.output;
}

TEST_F(ReadmeWalk, CppClassesGenerateBuildAndRunAsTheReadmeSays) {
  ::setenv("KIVLANG", "CPP", 1);
  mapAndSave("Items", "", {"items", "vaccinations", "lowstock"});
  std::vector<std::string> zoracmd = inlineCommandsAfter("The same mapping generates without a window");
  ASSERT_EQ(zoracmd.size(), 2u);
  ASSERT_EQ(zoracmd[1].rfind("KIVLANG=CPP ", 0), 0u) << zoracmd[1];
  CommandResult generated = run(zoracmd[1]);
  ASSERT_EQ(generated.status, 0) << zoracmd[1] << "\n" << generated.output;
  ASSERT_TRUE(fs::exists(work_ / "Items.cpp")) << generated.output;

  // The README's own program, which only reads and ends its transaction
  // before it disconnects.
  std::string program = blockAfter("A `my_program.cpp` that");
  ASSERT_NE(program.find("disconnect"), std::string::npos) << program;
  std::ofstream(work_ / "my_program.cpp") << program;
  std::string build = blockAfter("your `my_program.cpp` beside them");
  ASSERT_NE(build.find("g++"), std::string::npos) << build;
  CommandResult ran = run(build);
  EXPECT_EQ(ran.status, 0) << build << "\n" << ran.output;
  EXPECT_NE(ran.output.find("item 1: Fountain pen"), std::string::npos) << ran.output;

  // The same with CMake: the README's CMakeLists.txt includes the classes'
  // fragments and links their libraries by the names they build.
  std::string project = blockAfter("A `CMakeLists.txt` beside");
  ASSERT_NE(project.find("include(Vaccinations.icc)"), std::string::npos) << project;
  std::ofstream(work_ / "CMakeLists.txt") << project;
  std::string cmake = blockAfter("built and run with");
  ASSERT_NE(cmake.find("cmake"), std::string::npos) << cmake;
  CommandResult made = run(cmake);
  EXPECT_EQ(made.status, 0) << cmake << "\n" << made.output;
  EXPECT_NE(made.output.find("item 1: Fountain pen"), std::string::npos) << made.output;

  // Each library name the README gives is the one its class's fragment
  // builds.
  std::vector<std::pair<std::string, std::string>> libraries = libraryNames();
  EXPECT_EQ(libraries.size(), 3u);
  for (const auto& [library, cls] : libraries)
    EXPECT_NE(readFile(work_ / (cls + ".icc")).find("add_library(\"" + library + "\""), std::string::npos)
        << cls << ".icc does not build " << library;

  // zoracmd's status, as "Running it" says: 0 for a run that names a
  // class the mapping lacks, 255 for the usage text, a folder it cannot
  // enter and a mapping of the other variant only.
  struct Status {
    std::string command;
    int status;
    const char* said;
  };
  const Status statuses[] = {
      {"KIVLANG=CPP out/bin/zoracmd /Q /F /MNoSuchClass ~/mydb.kiv", 0, "NoSuchClass"},
      {"out/bin/zoracmd", 255, ""},
      {"KIVLANG=CPP out/bin/zoracmd /Q /D/no/such/folder ~/mydb.kiv", 255, "/no/such/folder"},
      {"KIVLANG=JAVA out/bin/zoracmd /Q ~/mydb.kiv", 255, ""},
  };
  for (const Status& c : statuses) {
    CommandResult result = run(c.command);
    EXPECT_EQ(result.status, c.status) << c.command << "\n" << result.output;
    EXPECT_NE(result.output.find(c.said), std::string::npos) << c.command << "\n" << result.output;
  }
}

// The C++ side of the README beyond the walk's classes: the manager's
// names of the sample mapping's predefined query as the README spells
// them, and the value types' program, built with the walk's g++ line,
// printing what the README says it prints.
TEST_F(ReadmeWalk, CppManagerNamesAndValuesAreAsTheReadmeSays) {
  std::smatch named;
  const std::string text = std::regex_replace(readme(), std::regex("\\s+"), " ");
  ASSERT_TRUE(std::regex_search(text, named, std::regex("predefined query named `(\\w+)` is `(\\w+)\\(")));
  EXPECT_NE(named[1].str(), named[2].str());
  CommandResult generated = run("KIVLANG=CPP out/bin/zoracmd /Q /F out/share/kiv/samples/orders-cpp.kiv");
  ASSERT_EQ(generated.status, 0) << generated.output;
  std::string products = readFile(work_ / "Products.hpp");
  ASSERT_FALSE(products.empty()) << generated.output;
  EXPECT_NE(products.find(" " + named[2].str() + "("), std::string::npos) << named[2];
  EXPECT_EQ(products.find(" " + named[1].str() + "("), std::string::npos) << named[1];

  std::string program = blockAfter("## Values in C++ programs");
  ASSERT_NE(program.find("IBinaryCodedDecimal"), std::string::npos) << program;
  for (const fs::path& generatedFile : fs::directory_iterator(work_))
    if (generatedFile.extension() == ".cpp") fs::remove(generatedFile);
  std::ofstream(work_ / "my_program.cpp") << program;
  std::string build = blockAfter("your `my_program.cpp` beside them");
  CommandResult ran = run(build);
  ASSERT_EQ(ran.status, 0) << build << "\n" << ran.output;
  std::string printed = blockAfter("This program prints:");
  ASSERT_FALSE(printed.empty());
  EXPECT_NE(ran.output.find(printed), std::string::npos) << "printed:\n" << ran.output << "README:\n" << printed;
}

}  // namespace
