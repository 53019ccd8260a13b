// The class-creation suite on the SQLite sample through the ODBC plug-in,
// and the Skarn plug-in over the Skarn client stand-in, whose catalog work
// leaves the GUI thread.
#include "creation_suite.hpp"

#include "trellis/dispatch/iconsolepump.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace creationsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, ClassCreation, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });

using SkarnInBackground = ClassCreation;

TEST_P(SkarnInBackground, ListsAndMapsOnTheWorkerAndAnswersOnTheGuiThread) {
  IConsolePump gui;
  Announcements heard;
  heard.handleNotificationsFor(*creator_);
  heard.handleNotificationsFor(*model_);
  bool answeredAtOnce = true;
  gui.invoke([&] {
    creator_->setDbType("Skarn");
    creator_->queryTableNames(dsn(), "*", "%", "TABLE");
    answeredAtOnce = heard.tableNames > 0;
  });
  EXPECT_FALSE(answeredAtOnce);
  ASSERT_TRUE(Announcements::waitFor(heard.tableNames));

  gui.invoke([&] { creator_->createPO(pick({"customers", "orders"})); });
  ASSERT_TRUE(Announcements::waitFor(heard.mapped));
  // The classes follow the product chosen last, not the first one.
  std::vector<std::string> made;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    made.push_back(name.str());
    EXPECT_EQ(cls->getGenDataAPI(), apiJDBCSkarn) << name;
  }
  EXPECT_EQ(made, (std::vector<std::string>{"Customers", "Orders"}));
  heard.stopHandlingNotificationsFor(*creator_);
  heard.stopHandlingNotificationsFor(*model_);
  // The model's executor belongs to this GUI thread; both end here.
  gui.invoke([] { delete codaModel::pCodaModel; });
  model_ = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SkarnInBackground, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("SkarnSqlite"); });

// The SQLite driver takes a table name that holds "_" as a pattern and cuts
// patterns at 511 bytes, so it lists no table under a longer such name.
// That table is left out with message 544 naming it, and the tables beside
// it map; one of 300 bytes maps with its key.
using LongTableNames = ClassCreation;

TEST_P(LongTableNames, ATableTheDataSourceDoesNotListIsLeftOutAndTheOthersMap) {
  const std::string unlisted = "t_" + std::string(600, 'x');
  const std::string listed = "t_" + std::string(300, 'y');
  const std::filesystem::path script = world().dir() / "long-names.sql";
  auto run = [&](const std::string& sql) {
    std::ofstream(script) << sql;
    world().addSqliteSource(OdbcWorld::kSqliteDsn, "orders.sqlite", script);
    std::filesystem::remove(script);
  };
  run("CREATE TABLE \"" + unlisted + "\" (id INTEGER PRIMARY KEY, v TEXT);\n"
      "CREATE TABLE \"" + listed + "\" (id INTEGER PRIMARY KEY, v TEXT);\n");
  creator_->queryTableNames(dsn(), "*", "%", "TABLE");
  try {
    creator_->createPO(pick({"customers", unlisted, listed}));
    ADD_FAILURE() << "no word of the table left out";
  } catch (const IException& failure) {
    EXPECT_EQ(failure.errorId(), 544u);
    EXPECT_EQ(std::string(failure.text()), KivMessages::instance()->loadString(544, unlisted.c_str()).str());
  }
  std::vector<std::string> mapped;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) {
    mapped.push_back(cls->getColumnSet()->getQualNameObject().getName().str());
    EXPECT_TRUE(cls->checkDataId()) << name;
  }
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, (std::vector<std::string>{"customers", listed}));
  EXPECT_FALSE(model_->isBatchUpdate());
  EXPECT_EQ(model_->getStatus(), "Mapped 2 tables, left out 1; see the message.");
  run("DROP TABLE \"" + unlisted + "\";\nDROP TABLE \"" + listed + "\";\n");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, LongTableNames, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });

// Mapping a real SQLite schema: a view that calls a function only its
// application defines cannot be described by the driver. Mapped with other
// views and a table, it is left out, named with the driver's reason, and
// the others map. SQLite's own tables (sqlite_sequence, made for an
// AUTOINCREMENT key) are not listed for mapping.
using SqliteSchema = ClassCreation;

TEST_P(SqliteSchema, AViewTheDriverCannotDescribeIsLeftOutAndSqlitesOwnTablesAreNotListed) {
  const std::filesystem::path script = world().dir() / "app-schema.sql";
  auto run = [&](const std::string& sql) {
    std::ofstream(script) << sql;
    world().addSqliteSource(OdbcWorld::kSqliteDsn, "orders.sqlite", script);
    std::filesystem::remove(script);
  };
  run("CREATE TABLE counters (id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER NOT NULL);\n"
      "INSERT INTO counters (n) VALUES (1);\n"
      "CREATE VIEW plain_counts AS SELECT id, n FROM counters;\n"
      "CREATE VIEW scored_counts AS SELECT id, app_score(n) AS score FROM counters;\n"
      "CREATE VIEW doubled_counts AS SELECT id, n * 2 AS twice FROM counters;\n");
  creator_->queryTableNames(dsn(), "*", "%", "TABLE,VIEW");
  QualNameSeq listed;
  creator_->getAllTableNames(listed);
  std::vector<std::string> names;
  for (const QualName& table : listed) names.push_back(table.getName().str());
  EXPECT_NE(std::find(names.begin(), names.end(), "counters"), names.end());
  for (const std::string& name : names) EXPECT_NE(name.rfind("sqlite_", 0), 0u) << name;

  try {
    creator_->createPO(pick({"plain_counts", "scored_counts", "counters", "doubled_counts"}));
    ADD_FAILURE() << "no word of the view left out";
  } catch (const IException& failure) {
    // Message 584 names the view and gives the driver's reason.
    const std::string said = failure.text();
    EXPECT_EQ(said.rfind("scored_counts", 0), 0u) << said;
    EXPECT_NE(said.find("app_score"), std::string::npos) << said;
  }
  std::vector<std::string> mapped;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
    mapped.push_back(cls->getColumnSet()->getQualNameObject().getName().str());
  std::sort(mapped.begin(), mapped.end());
  EXPECT_EQ(mapped, (std::vector<std::string>{"counters", "doubled_counts", "plain_counts"}));
  EXPECT_FALSE(model_->isBatchUpdate());
  // The run did not stop: the status line says what it did.
  EXPECT_EQ(model_->getStatus(), "Mapped 3 tables, left out 1; see the message.");
  run("DROP VIEW scored_counts;\nDROP VIEW plain_counts;\nDROP VIEW doubled_counts;\nDROP TABLE counters;\n");
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteSchema, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("OdbcSqlite"); });

}  // namespace creationsuite
