// Classes generated before a column of their table was renamed. SQLite
// takes a double-quoted name that matches no column for a string literal:
// a statement naming the old column would read its name as the value, or
// compare a key with that text and touch no row. Every statement the
// generated classes run that names the column must instead fail with the
// database's own error naming it, and change nothing: retrieve, selectAll,
// a predefined query, the data-identifier manager's select, updateAll,
// delete and add, in Java and C++, for a plain column and for the key.
// The same body runs on SQLite and on PostgreSQL (where the classes must
// work the same before the rename), in a program for each (programDatabase),
// so that each program carries its database's label.
#include "templatetest.hpp"

#include "core/codegen/defaultmethods.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/modelsession.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/program_database.h"
#include "kiv/testing/scoped_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::runCommand;
using kiv::testing::SampleDatabase;

// ODBC's code of INTEGER, the type of the query's marker.
constexpr short kSqlInteger = 4;

class RenamedColumns : public ::testing::Test {
protected:
  static constexpr const char* kDsn = "kiv_renamed";

  // On PostgreSQL the table lives in a database of its own.
  static void SetUpTestSuite() { source_ = std::make_unique<OwnDataSource>(database(), kDsn); }
  static void TearDownTestSuite() { source_.reset(); }
  static SampleDatabase database() { return kiv::testing::programDatabase(); }

  // The database's own shell (sqlite3 or psql) run on the SQL: one line
  // a row, values separated by "|".
  static std::string query(const std::string& sql) {
    CommandResult done = database() == SampleDatabase::Sqlite
                             ? runCommand("sqlite3 -batch '" + source_->sqliteFile().string() + "' \"" + sql + "\"")
                             : source_->pg().psql(sql);
    EXPECT_EQ(done.status, 0) << sql << "\n" << done.output;
    return done.output;
  }
  // The table afresh, with two books.
  static void makeTable() {
    query("DROP TABLE IF EXISTS books; CREATE TABLE books (book_id INTEGER NOT NULL PRIMARY KEY, "
          "title VARCHAR(40) NOT NULL, pages INTEGER NOT NULL); "
          "INSERT INTO books VALUES (1, 'Emma', 100); INSERT INTO books VALUES (2, 'Kim', 200);");
  }
  static std::string rows() { return query("SELECT book_id, title, pages FROM books ORDER BY 1"); }

  void SetUp() override {
    if (database() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    dir_ = kiv::testing::makeScratchDir("kiv-renamed-");
  }
  void TearDown() override {
    codaModel::instance()->reset();
    ClassInfo::setDefaultMethodBuilder(nullptr);
    ModelSession::install(nullptr);
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  // Maps the one table the database holds, for the language KIVLANG
  // names, into the class className with the file name fileName, in the
  // package library, reached through this test's database; null when the
  // catalog does not list it alone or no class was made of it.
  ClassInfo* mapTheOnlyTable(const char* className, const char* fileName) {
    codaModel::instance()->reset();
    ModelSession::install(codaModel::instance());
    installDefaultMethods();
    KivCreateClass creator;
    QualNameSeq tables = odbcTables(creator, kDsn);
    if (tables.numberOfElements() != 1u) return nullptr;
    creator.createPO(tables);
    ClassInfo* cls = GlobClass::instance()->findClass(className, false);
    if (cls == nullptr) return nullptr;
    cls->setPackageName("library");
    cls->setFilename(fileName);
    if (database() == SampleDatabase::Pg) {
      auto server = *kiv::testing::pgServer();
      cls->setDriverName("org.postgresql.Driver");
      cls->setUrl(("jdbc:postgresql://" + server.host + ":" + std::to_string(server.port) + "/" +
                   source_->pg().name()).c_str());
    } else {
      cls->setUrl(("jdbc:sqlite:" + source_->sqliteFile().string()).c_str());
    }
    return cls;
  }
  // Saves the mapping as folder/mapping and generates its classes there
  // with the staged zoracmd.
  void generateInto(const std::filesystem::path& folder, const char* mapping) {
    std::filesystem::create_directories(folder);
    CommandResult generated = saveAndGenerate(folder / mapping, folder);
    ASSERT_EQ(generated.status, 0) << generated.output;
  }

  // Maps books with the predefined query longerThan(minPages) over the
  // fixed part the system writes, and generates the classes into folder.
  void mapAndGenerate(const std::filesystem::path& folder) {
    ClassInfo* books = mapTheOnlyTable("Books", "books");
    ASSERT_NE(books, nullptr);
    auto* select = new SqlStatementInfo("longerThan", books->getFixedPdqPart(), "WHERE pages > ? ORDER BY 1");
    auto* marker = new SqlParamInfo("minPages", columnType(kSqlInteger, dbODBC, false), 10, 0, "N");
    select->addParameter(marker);
    auto* longer = new PreDefinedQuery("longerThan", select, books);
    longer->addParameter(new OOParamInfo("minPages", marker, longer, "", dirInput, styleArgument));
    books->addPDQ(longer);
    generateInto(folder, "library.kiv");
  }

  // The table tags, alone in the database (the other tests' mapping
  // expects to hold their table alone), with a column named oid, as SQLite
  // names a table's rowid; its class generated, for the language the
  // staged templates hold, into folder.
  void mapTagsAndGenerate(const std::filesystem::path& folder) {
    query("DROP TABLE IF EXISTS books; DROP TABLE IF EXISTS tags; CREATE TABLE tags (id INTEGER NOT NULL PRIMARY KEY, "
          "oid INTEGER, note VARCHAR(10)); INSERT INTO tags VALUES (1, 10, 'a'); INSERT INTO tags VALUES (2, 20, 'b');");
    ASSERT_NE(mapTheOnlyTable("Tags", "tags"), nullptr);
    generateInto(folder, "tags.kiv");
  }
  // Drops tags when a test that made it ends.
  struct DropTags {
    ~DropTags() { query("DROP TABLE IF EXISTS tags"); }
  };

  // Both languages' classes, each built with its check program.
  void buildChecks() {
    {
      const StagedTemplates templates(StagedTemplates::Java);
      mapAndGenerate(dir_ / "java");
      if (HasFatalFailure()) return;
      std::ofstream(dir_ / "java/BooksCheck.java") << kJavaCheck;
      CommandResult compiled = runCommand("cd '" + dir_.string() + "/java' && find . -name '*.java' > sources.txt && '" +
                                          env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt");
      ASSERT_EQ(compiled.status, 0) << compiled.output;
    }
    {
      const StagedTemplates templates(StagedTemplates::Cpp);
      mapAndGenerate(dir_ / "cpp");
      if (HasFatalFailure()) return;
      std::ofstream(dir_ / "cpp/check.cpp") << kCppCheck;
      CommandResult compiled = compileCppTogether(dir_ / "cpp", cppSourcesIn(dir_ / "cpp"));
      ASSERT_EQ(compiled.status, 0) << compiled.output;
    }
  }

  CommandResult run(bool java, const std::string& step) {
    if (!java) return runCommand("cd '" + dir_.string() + "/cpp' && ./check " + kDsn + " " + step);
    std::string jar = env("KIV_SQLITE_JDBC_JAR"), credentials;
    if (database() == SampleDatabase::Pg) {
      auto server = *kiv::testing::pgServer();
      jar = env("KIV_PG_JDBC_JAR");
      credentials = " '" + server.user + "' '" + server.password + "'";
    }
    return runCommand("cd '" + dir_.string() + "/java' && '" + env("KIV_JAVA") + "' -cp 'classes:" + jar +
                      "' BooksCheck " + step + credentials);
  }

  // The check programs run one step a run (retrieve, selectAll, query,
  // ids, update, delete, add) and print "ok " and what it got, or "error: "
  // and the message of what it raised.
  static const char* const kJavaCheck;
  static const char* const kCppCheck;
  static inline std::unique_ptr<OwnDataSource> source_;
  std::filesystem::path dir_;
};

const char* const RenamedColumns::kJavaCheck = R"(import library.*;
import java.sql.SQLException;

public class BooksCheck {
  public static void main(String[] args) throws Exception {
    try (BooksDatastore ds = new BooksDatastore()) {
      ds.connect(args.length > 1 ? args[1] : null, args.length > 2 ? args[2] : null);
      String got = "";
      try {
        Books b = new Books(ds);
        switch (args[0]) {
          case "retrieve":
            b.setBook_id(1);
            got = b.retrieve() ? b.getTitle() + " " + b.getPages() : "not met";
            break;
          case "selectAll":
            for (Books r : new BooksManager(ds).selectAll()) got += r.getBook_id() + " " + r.getTitle() + ";";
            break;
          case "query":
            for (Books r : new BooksManager(ds).longerThan(150)) got += r.getBook_id() + " " + r.getTitle() + ";";
            break;
          case "ids":
            for (BooksDataId id : new BooksDataIdManager(ds).selectAllIds()) got += id.getBook_id() + ";";
            break;
          case "update":
            b.setBook_id(1); b.setTitle("Emma II"); b.setPages(101);
            got = "" + b.updateAll();
            break;
          case "delete":
            b.setBook_id(2);
            got = "" + b.delete();
            break;
          default:
            b.setBook_id(3); b.setTitle("Ulysses"); b.setPages(700);
            got = "" + b.add();
        }
      } catch (SQLException e) {
        System.out.println("error: " + e.getMessage());
        return;
      }
      System.out.println("ok " + got);
    }
  }
}
)";

const char* const RenamedColumns::kCppCheck = R"(#include "books.hpp"
#include "ida/idaexcpt.hpp"
#include <iostream>
#include <string>

int main(int, char** argv) {
  const std::string step = argv[2];
  std::string got;
  try {
    BooksDatastore ds(argv[1]);
    ds.connect(argv[1], "", "");
    Books b;
    if (step == "retrieve") {
      b.setBook_id(1);
      got = b.retrieve(ds) ? b.title().str() + " " + std::to_string(b.pages()) : "not met";
    } else if (step == "selectAll" || step == "query") {
      BooksManager manager;
      if (step == "query") manager.LongerThan(ds, 150); else manager.selectAll(ds);
      for (unsigned long i = 1; i <= manager.numberOfItems(); ++i)
        got += std::to_string(manager.item(i).book_id()) + " " + manager.item(i).title().str() + ";";
    } else if (step == "ids") {
      BooksDataIdManager ids;
      ids.selectAll(ds);
      for (unsigned long i = 1; i <= ids.numberOfItems(); ++i) got += std::to_string(ids.item(i).book_id()) + ";";
    } else if (step == "update") {
      b.setBook_id(1); b.setTitle("Emma II"); b.setPages(101);
      got = std::to_string(b.updateAll(ds));
    } else if (step == "delete") {
      b.setBook_id(2);
      got = std::to_string(b.del(ds));
    } else {
      b.setBook_id(3); b.setTitle("Ulysses"); b.setPages(700);
      got = std::to_string(b.add(ds));
    }
    ds.commit();
    ds.disconnect();
  } catch (const IException& e) {
    std::cout << "error: " << e.text() << "\n";
    return 0;
  }
  std::cout << "ok " << got << "\n";
  return 0;
}
)";

// Before any rename, each step does its work in both languages: the
// qualified names reach the right columns.
TEST_F(RenamedColumns, EveryStatementWorksOnTheTableAsMapped) {
  makeTable();
  buildChecks();
  ASSERT_FALSE(HasFailure());
  struct Expected {
    const char* step;
    const char* output;
  };
  const Expected expected[] = {
      {"retrieve", "ok Emma 100\n"}, {"selectAll", "ok 1 Emma;2 Kim;\n"}, {"query", "ok 2 Kim;\n"},
      {"ids", "ok 1;2;\n"},          {"update", "ok 1\n"},                {"delete", "ok 1\n"},
      {"add", "ok 1\n"},
  };
  for (bool java : {false, true}) {
    SCOPED_TRACE(java ? "Java" : "C++");
    makeTable();
    for (const Expected& e : expected) {
      CommandResult ran = run(java, e.step);
      EXPECT_EQ(ran.output, e.output) << e.step;
    }
    EXPECT_EQ(rows(), "1|Emma II|101\n3|Ulysses|700\n");
  }
}

// After a rename, each step that names the column fails with the
// database's error naming it, and changes no row; the steps that do not
// name it still work: statement kind x renamed column x language.
TEST_F(RenamedColumns, EveryStatementFailsNamingARenamedColumn) {
  makeTable();
  buildChecks();
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char* step;
    const char* output;  // nullptr: fails naming the column
  };
  struct Rename {
    const char* column;
    const char* to;
    std::vector<Case> cases;
    const char* left;  // the rows afterwards
  };
  const Rename renames[] = {
      {"title",
       "book_title",
       {{"retrieve", nullptr},
        {"selectAll", nullptr},
        {"query", nullptr},
        {"ids", "ok 1;2;\n"},
        {"update", nullptr},
        {"delete", "ok 1\n"},
        {"add", nullptr}},
       "1|Emma|100\n"},
      {"book_id",
       "id",
       {{"retrieve", nullptr},
        {"selectAll", nullptr},
        {"query", nullptr},
        {"ids", nullptr},
        {"update", nullptr},
        {"delete", nullptr},
        {"add", nullptr}},
       "1|Emma|100\n2|Kim|200\n"},
  };
  for (const Rename& rename : renames) {
    for (bool java : {false, true}) {
      makeTable();
      query(std::string("ALTER TABLE books RENAME COLUMN ") + rename.column + " TO " + rename.to);
      for (const Case& c : rename.cases) {
        SCOPED_TRACE(std::string(rename.column) + " / " + c.step + " / " + (java ? "Java" : "C++"));
        CommandResult ran = run(java, c.step);
        if (c.output != nullptr) {
          EXPECT_EQ(ran.output, c.output);
          continue;
        }
        EXPECT_EQ(ran.output.rfind("error: ", 0), 0u) << ran.output;
        EXPECT_NE(ran.output.find(rename.column), std::string::npos) << ran.output;
      }
      EXPECT_EQ(query("SELECT * FROM books ORDER BY 1"), rename.left) << rename.column << (java ? " Java" : " C++");
    }
  }
}

// A column named as SQLite names a table's rowid (oid, rowid, _rowid_):
// once renamed, SQLite would take the name for the rowid, so a class made
// before would read the rowid as the column, updateAll would set the rowid
// (the row's INTEGER PRIMARY KEY) and add would give the row the column's
// value as its key. In Java every statement that names the column fails
// naming it instead and changes no row; delete, which names only the key,
// still works. On PostgreSQL oid is a name like any other.
TEST_F(RenamedColumns, JavaFailsNamingARenamedColumnNamedAsTheRowid) {
  DropTags dropTags;
  const StagedTemplates templates(StagedTemplates::Java);
  mapTagsAndGenerate(dir_ / "java");
  if (HasFatalFailure()) return;
  std::ofstream(dir_ / "java/TagsCheck.java") << R"(import library.*;

public class TagsCheck {
  public static void main(String[] args) throws Exception {
    try (TagsDatastore ds = new TagsDatastore()) {
      ds.connect(args.length > 1 ? args[1] : null, args.length > 2 ? args[2] : null);
      Tags t = new Tags(ds);
      String got = "";
      try {
        switch (args[0]) {
          case "retrieve": t.setId(1); got = t.retrieve() ? t.getOid() + " " + t.getNote() : "not met"; break;
          case "selectAll": for (Tags r : new TagsManager(ds).selectAll()) got += r.getId() + " " + r.getOid() + ";"; break;
          case "update": t.setId(1); t.setOid(555); t.setNote("x"); got = "" + t.updateAll(); break;
          case "delete": t.setId(2); got = "" + t.delete(); break;
          default: t.setId(7); t.setOid(999); t.setNote("n"); got = "" + t.add();
        }
      } catch (java.sql.SQLException e) {
        System.out.println("error: " + e.getMessage());
        return;
      }
      System.out.println("ok " + got);
    }
  }
}
)";
  CommandResult compiled = runCommand("cd '" + dir_.string() + "/java' && find . -name '*.java' > sources.txt && '" +
                                      env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  std::string jar = env("KIV_SQLITE_JDBC_JAR"), credentials;
  if (database() == SampleDatabase::Pg) {
    auto server = *kiv::testing::pgServer();
    jar = env("KIV_PG_JDBC_JAR");
    credentials = " '" + server.user + "' '" + server.password + "'";
  }
  auto run = [&](const std::string& step) {
    return runCommand("cd '" + dir_.string() + "/java' && '" + env("KIV_JAVA") + "' -cp 'classes:" + jar +
                      "' TagsCheck " + step + credentials)
        .output;
  };
  EXPECT_EQ(run("retrieve"), "ok 10 a\n");
  query("ALTER TABLE tags RENAME COLUMN oid TO legacy");
  for (const char* step : {"retrieve", "selectAll", "update", "add"}) {
    SCOPED_TRACE(step);
    const std::string said = run(step);
    EXPECT_EQ(said.rfind("error: ", 0), 0u) << said;
    EXPECT_NE(said.find("oid"), std::string::npos) << said;
  }
  EXPECT_EQ(run("delete"), "ok 1\n");
  EXPECT_EQ(query("SELECT id, legacy, note FROM tags ORDER BY id"), "1|10|a\n");
}

// The same in C++: retrieve, selectAll, updateAll and add fail naming the
// column once it is renamed, rather than read the rowid, set the key 1 to
// 555 or add a row whose key is 999; delete, which names only the key,
// still works, and no other row changes.
TEST_F(RenamedColumns, CppFailsNamingARenamedColumnNamedAsTheRowid) {
  DropTags dropTags;
  const StagedTemplates templates(StagedTemplates::Cpp);
  mapTagsAndGenerate(dir_ / "cpp");
  if (HasFatalFailure()) return;
  std::ofstream(dir_ / "cpp/check.cpp") << R"(#include "tags.hpp"
#include "ida/idaexcpt.hpp"
#include <iostream>
#include <string>

int main(int, char** argv) {
  const std::string step = argv[2];
  std::string got;
  try {
    TagsDatastore ds(argv[1]);
    ds.connect(argv[1], "", "");
    Tags t;
    if (step == "retrieve") {
      t.setId(1);
      got = t.retrieve(ds) ? std::to_string(t.oid()) + " " + t.note().str() : "not met";
    } else if (step == "selectAll") {
      TagsManager manager;
      manager.selectAll(ds);
      for (unsigned long i = 1; i <= manager.numberOfItems(); ++i)
        got += std::to_string(manager.item(i).id()) + " " + std::to_string(manager.item(i).oid()) + ";";
    } else if (step == "update") {
      t.setId(1); t.setOid(555); t.setNote("x");
      got = std::to_string(t.updateAll(ds));
    } else if (step == "delete") {
      t.setId(2);
      got = std::to_string(t.del(ds));
    } else {
      t.setId(7); t.setOid(999); t.setNote("n");
      got = std::to_string(t.add(ds));
    }
    ds.commit();
    ds.disconnect();
  } catch (const IException& e) {
    std::cout << "error: " << e.text() << "\n";
    return 0;
  }
  std::cout << "ok " << got << "\n";
  return 0;
}
)";
  CommandResult compiled = compileCppTogether(dir_ / "cpp", cppSourcesIn(dir_ / "cpp"));
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  auto run = [&](const std::string& step) {
    return runCommand("cd '" + dir_.string() + "/cpp' && ./check " + kDsn + " " + step).output;
  };
  EXPECT_EQ(run("retrieve"), "ok 10 a\n");
  EXPECT_EQ(run("selectAll"), "ok 1 10;2 20;\n");
  query("ALTER TABLE tags RENAME COLUMN oid TO legacy");
  for (const char* step : {"retrieve", "selectAll", "update", "add"}) {
    SCOPED_TRACE(step);
    const std::string said = run(step);
    EXPECT_EQ(said.rfind("error: ", 0), 0u) << said;
    EXPECT_NE(said.find("oid"), std::string::npos) << said;
  }
  EXPECT_EQ(run("delete"), "ok 1\n");
  EXPECT_EQ(query("SELECT id, legacy, note FROM tags ORDER BY id"), "1|10|a\n");
}

}  // namespace
