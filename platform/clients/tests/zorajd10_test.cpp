// The JDBC bridge stand-in: it lists the configured JDBC sources, reports a
// cut name through its error information, and exports nothing else.
#include "stand_in_library.h"

#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>
#include <sql.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <fstream>
#include <utility>
#include <vector>

namespace {

using kiv::testing::ScopedEnv;
namespace fs = std::filesystem;

// The tests call the bridge through its exported ODBC entry points, looked up by name in the
// loaded library and typed with decltype from sql.h. The fixture points KIV_JDBC_SOURCES at a file
// named after the process id, which does not exist until a test creates it. SQLAllocEnv reads that
// file once and later SQLDataSources calls only walk the result, so a test must write its text
// before it allocates an environment.
class JdbcBridge : public ::testing::Test {
protected:
  JdbcBridge()
      : file_(fs::temp_directory_path() /
              ("jdbc-" + std::to_string(::getpid()) + ".ini")),
        sources_("KIV_JDBC_SOURCES", file_.string()) {}
  ~JdbcBridge() override { fs::remove(file_); }

  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // bridge opens the file.
  void write(const char* text) { std::ofstream(file_) << text; }

  // Every (name, description) the bridge lists, from the first.
  std::vector<std::pair<std::string, std::string>> list() {
    auto alloc = lib_.get<decltype(SQLAllocEnv)>("SQLAllocEnv");
    auto sources = lib_.get<decltype(SQLDataSources)>("SQLDataSources");
    auto freeEnv = lib_.get<decltype(SQLFreeEnv)>("SQLFreeEnv");
    SQLHENV env;
    EXPECT_EQ(alloc(&env), SQL_SUCCESS);
    std::vector<std::pair<std::string, std::string>> out;
    SQLCHAR name[33], description[256];
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Only SQL_SUCCESS continues the loop. SQL_NO_DATA ends it, and so does a name over 32
    // characters, which would answer SQL_SUCCESS_WITH_INFO.
    while (sources(env, direction, name, sizeof name, nullptr, description,
                   sizeof description, nullptr) == SQL_SUCCESS) {
      out.emplace_back(reinterpret_cast<char*>(name),
                       reinterpret_cast<char*>(description));
      // Without this switch each call would rewind to the first source and the loop would not end.
      direction = SQL_FETCH_NEXT;
    }
    freeEnv(env);
    return out;
  }

  // Declared before sources_, whose initialiser reads this path; members are built in declaration
  // order.
  fs::path file_;
  ScopedEnv sources_;
  StandInLibrary lib_{"zorajd10.so"};
};

// The second section has CRLF ends, a lower-case key, spaces around '=' and no description, so its
// URL must stand in, with the '\r' trimmed.
TEST_F(JdbcBridge, ListsConfiguredSourcesInFileOrder) {
  write("; sample sources\n"
        "[orders]\nURL=jdbc:sqlite:/tmp/orders.db\nDescription=Sample orders\n\n"
        "[stock]\r\nurl = jdbc:postgresql://localhost/stock\r\n");
  using Row = std::pair<std::string, std::string>;
  EXPECT_EQ(list(), (std::vector<Row>{{"orders", "Sample orders"},
                                      {"stock", "jdbc:postgresql://localhost/stock"}}));
}

TEST_F(JdbcBridge, MissingFileListsNothing) {
  EXPECT_TRUE(list().empty());
}

TEST_F(JdbcBridge, CutNameIsReportedThroughErrorInformation) {
  write("[a_source_name_longer_than_the_buffer]\nURL=jdbc:x\n");
  auto alloc = lib_.get<decltype(SQLAllocEnv)>("SQLAllocEnv");
  auto sources = lib_.get<decltype(SQLDataSources)>("SQLDataSources");
  auto error = lib_.get<decltype(SQLError)>("SQLError");
  SQLHENV env;
  ASSERT_EQ(alloc(&env), SQL_SUCCESS);
  // Eight bytes hold seven characters and the terminator, hence "a_sourc"; the description fits,
  // so the name alone causes the truncation.
  SQLCHAR name[8], description[64];
  EXPECT_EQ(sources(env, SQL_FETCH_FIRST, name, sizeof name, nullptr,
                    description, sizeof description, nullptr),
            SQL_SUCCESS_WITH_INFO);
  EXPECT_STREQ(reinterpret_cast<char*>(name), "a_sourc");
  SQLCHAR state[6], text[256];
  SQLINTEGER native = 1;
  EXPECT_EQ(error(env, nullptr, nullptr, state, &native, text, sizeof text, nullptr),
            SQL_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(state), "01004");
  // The first SQLError call cleared the diagnostic, so a second one finds nothing.
  EXPECT_EQ(error(env, nullptr, nullptr, state, &native, text, sizeof text, nullptr),
            SQL_NO_DATA);
  lib_.get<decltype(SQLFreeEnv)>("SQLFreeEnv")(env);
}

// A FIFO, or a folder, where the sources file is read is refused at once,
// never waited on: the listing fails with a diagnostic naming the file.
TEST_F(JdbcBridge, ASourcesFileThatIsNoPlainFileFailsTheListingNamingIt) {
  auto alloc = lib_.get<decltype(SQLAllocEnv)>("SQLAllocEnv");
  auto sources = lib_.get<decltype(SQLDataSources)>("SQLDataSources");
  auto error = lib_.get<decltype(SQLError)>("SQLError");
  auto freeEnv = lib_.get<decltype(SQLFreeEnv)>("SQLFreeEnv");
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    // The second round must remove the FIFO first, or the folder could not be created under that
    // name.
    fs::remove_all(file_);
    if (fifo)
      ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    else
      fs::create_directory(file_);
    SQLHENV env;
    // Allocation succeeds even though the read failed: the reason is kept in the environment and
    // comes out at the first listing.
    ASSERT_EQ(alloc(&env), SQL_SUCCESS);
    SQLCHAR name[33], description[64];
    EXPECT_EQ(sources(env, SQL_FETCH_FIRST, name, sizeof name, nullptr, description, sizeof description, nullptr),
              SQL_ERROR);
    SQLCHAR state[6], text[512];
    SQLINTEGER native = 1;
    ASSERT_EQ(error(env, nullptr, nullptr, state, &native, text, sizeof text, nullptr), SQL_SUCCESS);
    EXPECT_NE(std::string(reinterpret_cast<char*>(text)).find(file_.string()), std::string::npos) << text;
    freeEnv(env);
  }
  fs::remove_all(file_);
}

TEST_F(JdbcBridge, ExportsOnlyEnvironmentErrorsAndSources) {
  for (const char* name : {"SQLAllocEnv", "SQLFreeEnv", "SQLError", "SQLDataSources"})
    EXPECT_TRUE(lib_.has(name)) << name;
  // dlsym on a handle also searches the library's dependencies, so linking the bridge to an ODBC
  // driver manager would break this check.
  for (const char* name : {"SQLAllocConnect", "SQLConnect", "SQLDriverConnect",
                           "SQLExecDirect", "SQLTransact"})
    EXPECT_FALSE(lib_.has(name)) << name;
}

} // namespace
