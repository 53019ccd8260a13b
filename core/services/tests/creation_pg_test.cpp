// The class-creation suite on the PostgreSQL sample through the ODBC plug-in,
// and what only PostgreSQL's catalog can hold.
#include "creation_suite.hpp"

#include "kiv/testing/pg_database.h"

#include <algorithm>

namespace creationsuite {

INSTANTIATE_TEST_SUITE_P(Pg, ClassCreation, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });

// PostgreSQL takes a table without columns. A class of it would have no
// attribute, and its insert no column to name, so mapping it with another
// table leaves it out, named with message 584 as an undescribable view is,
// makes nothing of it, and maps the other.
using PgOnlyTables = ClassCreation;

TEST_P(PgOnlyTables, ATableWithoutColumnsIsLeftOutAndTheOthersMap) {
  kiv::testing::PgDatabase database("kiv_nocols");
  const char* const dsn = "nocols";
  database.addSource(world(), dsn);
  const kiv::testing::CommandResult made =
      database.psql("CREATE TABLE zz_nocols ();\nCREATE TABLE zz_some (id integer PRIMARY KEY, note text);\n");
  ASSERT_EQ(made.status, 0) << made.output;

  // The suite's creator talks to the sample; this one to the new database.
  delete creator_;
  creator_ = new KivCreateClass;
  creator_->setDbType("ODBC");
  creator_->connectDb(dsn);
  creator_->queryTableNames(dsn, "*", "%", "TABLE");
  try {
    creator_->createPO(pick({"zz_nocols", "zz_some"}));
    ADD_FAILURE() << "no word of the table left out";
  } catch (const IException& failure) {
    EXPECT_EQ(std::string(failure.text()),
              KivMessages::instance()->loadString(584, "zz_nocols", KivMessages::instance()->loadString(600)).str());
  }
  std::vector<std::string> mapped;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
    mapped.push_back(cls->getColumnSet()->getQualNameObject().getName().str());
  EXPECT_EQ(mapped, std::vector<std::string>{"zz_some"});
  for (const auto& [name, columnSet] : ColumnSetDictionary::instance()->getRdbDict())
    EXPECT_NE(columnSet->getQualNameObject().getName(), "zz_nocols");
  EXPECT_FALSE(model_->isBatchUpdate());
  EXPECT_EQ(model_->getStatus(), "Mapped 1 tables, left out 1; see the message.");
  // Its connection ends before the database is dropped.
  delete creator_;
  creator_ = nullptr;
  model_->reset();
}

// An owner of "*" or "%" lists the tables of every schema but PostgreSQL's
// own, schemas whose names need quoting or hold non-ASCII letters too, and
// keeps same-named tables of two schemas apart.
TEST_P(PgOnlyTables, EveryOwnerListsTheTablesOfEverySchema) {
  kiv::testing::PgDatabase database("kiv_schemas");
  const char* const dsn = "schemas";
  database.addSource(world(), dsn);
  const kiv::testing::CommandResult made = database.psql(
      "CREATE TABLE bikes (id integer PRIMARY KEY);\n"
      "CREATE SCHEMA sales;\nCREATE TABLE sales.bikes (id integer PRIMARY KEY);\n"
      "CREATE SCHEMA \"Club X\";\nCREATE TABLE \"Club X\".members (id integer PRIMARY KEY);\n"
      "CREATE SCHEMA \"Club \u00c9t\u00e9\";\nCREATE TABLE \"Club \u00c9t\u00e9\".rides (id integer PRIMARY KEY);\n"
      "CREATE SCHEMA \"\u00e9t\u00e9\";\nCREATE TABLE \"\u00e9t\u00e9\".\"\u00e9lan\" (id integer PRIMARY KEY);\n");
  ASSERT_EQ(made.status, 0) << made.output;

  delete creator_;
  creator_ = new KivCreateClass;
  creator_->setDbType("ODBC");
  creator_->connectDb(dsn);
  const std::vector<std::string> every = {"Club X.members", "Club \u00c9t\u00e9.rides", "public.bikes",
                                          "sales.bikes", "\u00e9t\u00e9.\u00e9lan"};
  struct Case {
    const char* owner;
    std::vector<std::string> listed;
  };
  for (const Case& c : {Case{"*", every}, Case{"%", every}, Case{"sales", {"sales.bikes"}},
                        Case{"Club*", {"Club X.members", "Club \u00c9t\u00e9.rides"}}}) {
    SCOPED_TRACE(c.owner);
    creator_->queryTableNames(dsn, c.owner, "*", "TABLE");
    QualNameSeq tables;
    creator_->getAllTableNames(tables);
    std::vector<std::string> listed;
    for (const QualName& table : tables) listed.push_back(table.getQualName().str());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.listed);
  }
  delete creator_;
  creator_ = nullptr;
  model_->reset();
}

INSTANTIATE_TEST_SUITE_P(Pg, PgOnlyTables, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });

}  // namespace creationsuite
