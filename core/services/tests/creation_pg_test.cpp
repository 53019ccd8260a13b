// The class-creation suite on the PostgreSQL sample through the ODBC plug-in,
// and what only PostgreSQL's catalog can hold.
#include "creation_suite.hpp"

#include "kiv/testing/pg_database.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// No attribute type holds a uuid. Mapping tables with uuid columns makes
// their classes of the other columns and ends naming the columns left out,
// table by table, with what that does to each class's data identifier: a
// uuid key leaves the class without one, a uuid part of a key leaves it
// the other parts. A table whose columns all have a type says nothing.
TEST_P(PgOnlyTables, ColumnsOfATypeNoAttributeHoldsAreNamed) {
  kiv::testing::PgDatabase database("kiv_uuids");
  const char* const dsn = "uuids";
  database.addSource(world(), dsn);
  const kiv::testing::CommandResult made = database.psql(
      "CREATE TABLE zz_tagged (id integer PRIMARY KEY, tag uuid, spare uuid, note text);\n"
      "CREATE TABLE zz_uuidkey (id uuid PRIMARY KEY, note text);\n"
      "CREATE TABLE zz_halfkey (id uuid, n integer, note text, PRIMARY KEY (id, n));\n"
      "CREATE TABLE zz_plain (id integer PRIMARY KEY, note text);\n");
  ASSERT_EQ(made.status, 0) << made.output;

  delete creator_;
  creator_ = new KivCreateClass;
  creator_->setDbType("ODBC");
  creator_->connectDb(dsn);
  creator_->queryTableNames(dsn, "*", "%", "TABLE");
  const KivMessages* messages = KivMessages::instance();
  try {
    creator_->createPO(pick({"zz_tagged", "zz_uuidkey", "zz_halfkey", "zz_plain"}));
    ADD_FAILURE() << "no word of the columns left out";
  } catch (const IException& failure) {
    std::vector<std::string> lines;
    std::istringstream text(failure.text());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    const std::vector<std::string> expected = {
        (messages->loadString(588, "zz_halfkey", "Zz_halfkey", "\"id\"") + " " +
         messages->loadString(589, "\"id\"", "Zz_halfkey")).str(),
        messages->loadString(588, "zz_tagged", "Zz_tagged", "\"tag\", \"spare\"").str(),
        (messages->loadString(588, "zz_uuidkey", "Zz_uuidkey", "\"id\"") + " " + messages->loadString(587, "Zz_uuidkey"))
            .str()};
    EXPECT_EQ(lines, expected);
  }
  // Each class holds the other columns; only a key column it holds is its
  // data identifier.
  std::map<std::string, std::vector<std::string>> attributes;
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict())
    for (const attrInfo* attribute : cls->getAttributes())
      attributes[cls->getColumnSet()->getQualNameObject().getName().str()].push_back(
          attribute->getName().str() + (attribute->isDataId() ? " (id)" : ""));
  const std::map<std::string, std::vector<std::string>> expected = {{"zz_tagged", {"id (id)", "note"}},
                                                                    {"zz_uuidkey", {"note"}},
                                                                    {"zz_halfkey", {"n (id)", "note"}},
                                                                    {"zz_plain", {"id (id)", "note"}}};
  EXPECT_EQ(attributes, expected);
  EXPECT_EQ(model_->getStatus(), "Mapped 4 tables, some columns left out; see the message.");
  delete creator_;
  creator_ = nullptr;
  model_->reset();
}

INSTANTIATE_TEST_SUITE_P(Pg, PgOnlyTables, ::testing::Values(SampleDatabase::Pg),
                         [](const auto&) { return std::string("OdbcPg"); });

}  // namespace creationsuite
