// One suite of the class-creation interface over a sample "orders"
// database through the ODBC plug-in: listing tables, classes from tables and
// from a query with a parameter, and the shape of the mapped model.
// creation_odbc_test.cpp runs it on SQLite, creation_pg_test.cpp on
// PostgreSQL. The world is made once per program: unixODBC's installer
// library keeps the first configuration it reads.
#pragma once

#include "core/catalog/rdbmodule.hpp"
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "trellis/iexception.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "mappedshape.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

namespace creationsuite {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

// Exercises table listing, class mapping and query validation against the sample database that the
// test parameter selects. SetUpTestSuite sets the environment and builds the shared ODBC world.
// SetUp then resets the process-wide model and connects a fresh creator. A test queries the table
// names first, because pick chooses from that listing what createPO or createVO will map. Results
// are read back from the GlobClass singleton, so the model is reset before and after each test.
// The including source supplies the parameter values, and an alias of the fixture gives further
// tests a suite name of their own.
class ClassCreation : public ::testing::TestWithParam<SampleDatabase> {
protected:
  // KIVLANG decides the language of new classes, so setting it to JAVA here is what lets the tests
  // expect langJava and, with the ODBC product, apiJDBCODBC.
  static void SetUpTestSuite() {
    ::setenv("KIVLANG", "JAVA", 1);
    // The environment of the test run has to supply KIV_SOURCE_DIR.
    std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    ::setenv("ZORASNIP", templates.c_str(), 1);
    // SetUp connects by data source name alone and does not call world(), so the world has to be
    // built here, before the first connect.
    world();
  }
  // Shared by every suite of the program and removed when it ends.
  static OdbcWorld& world() {
    static OdbcWorld theWorld;
    return theWorld;
  }
  void SetUp() override {
    if (GetParam() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    // If SetUp returns before this point, both pointers keep their null initial values, which
    // TearDown accepts.
    model_ = codaModel::instance();
    model_->reset();
    creator_ = new KivCreateClass;
    // The product is chosen before connecting, since it determines the plug-in that connectDb goes
    // through.
    creator_->setDbType("ODBC");
    creator_->connectDb(dsn());
  }
  void TearDown() override {
    delete creator_;
    // The pointer is null when a test has deleted the model itself. The creator goes first, while
    // the model still exists.
    if (model_) model_->reset();
  }
  const char* dsn() const { return GetParam() == SampleDatabase::Pg ? OdbcWorld::kPgDsn : OdbcWorld::kSqliteDsn; }

  // The listed tables of those names, as the wizard hands them back.
  QualNameSeq pick(std::vector<std::string> names) {
    QualNameSeq all, picked;
    creator_->getAllTableNames(all);
    // Looping over the names on the outside returns the tables in the order asked for, which
    // decides what is mapped before a failure. Names are compared without their schema.
    for (const std::string& name : names)
      for (const QualName& table : all)
        if (table.getName() == name) picked.addAsLast(table);
    // A name that is not listed, or one listed in two schemas, makes the counts differ. This is an
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(picked.numberOfElements(), names.size());
    return picked;
  }

  codaModel* model_ = nullptr;
  // Owned by the fixture. A test may delete it and put another creator or null in its place, and
  // TearDown deletes whatever is left.
  KivCreateClass* creator_ = nullptr;
};


// Counts two announcements, one from the creator and one from the model. The counters are atomic
// because waitFor polls them on the test's thread while the notification may arrive on another.
struct Announcements : IObserver {
  std::atomic<int> tableNames = 0;
  std::atomic<int> mapped = 0;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    if (event.notificationId() == KivCreateClass::tableNamesAvailId) ++tableNames;
    if (event.notificationId() == codaModel::mapCompleteId) ++mapped;
    return *this;
  }
  // Waits up to ten seconds for count to reach one.
  static bool waitFor(const std::atomic<int>& count) {
    for (int i = 0; i < 1000 && count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return count > 0;
  }
};

TEST_P(ClassCreation, MapsTablesAndAQueryToTheSampleShape) {
  Announcements heard;
  heard.handleNotificationsFor(*creator_);
  // Through ODBC the listing runs before the call returns.
  creator_->queryTableNames(dsn(), "*", "%", "TABLE");
  EXPECT_EQ(heard.tableNames, 1);
  ISequence<IString> texts;
  creator_->getAllTableNames(texts);
  // The sample's four tables are customers, orders, order_lines and products; the type filter
  // "TABLE" keeps views out.
  EXPECT_EQ(texts.numberOfElements(), 4u);

  creator_->setClassComment("From the orders sample");
  creator_->createPO(pick({"customers", "orders", "order_lines"}));

  VoObject query;
  // The join reads two tables and has one question mark, hence the two picked tables and the
  // single parameter expected below.
  query.setClause("select o.order_id, o.order_date, c.name from %QUAL%orders o join %QUAL%customers c "
                  "on c.customer_id = o.customer_id where o.status = ?");
  QualNameSeq read = pick({"orders", "customers"});
  IString name;
  creator_->getUniqueVoName(name, read);
  EXPECT_EQ(name, KivMessages::instance()->loadString(327));
  query.setName(name);
  // A query that does not validate ends the test here, before createVO gets it.
  ASSERT_EQ(creator_->validateVo(query), KivCreateClass::voValid);
  ISequence<VoObject> queries;
  queries.addAsLast(query);
  creator_->createVO(queries, read);

  EXPECT_EQ(shapeOf(*GlobClass::instance()), sampleShape(GetParam()));
  ClassInfo* byQuery = GlobClass::instance()->findClass("Query", false);
  ASSERT_NE(byQuery, nullptr);
  ValueObjectInfo* vo = byQuery->getColumnSet()->asValueObjectInfo();
  // indexOf answers 0 when the text is not found, so any other value means the marker is still
  // there.
  EXPECT_NE(vo->getStatement().indexOf("%QUAL%"), 0u) << "the stored statement keeps the marker";
  EXPECT_EQ(vo->getSqlParams().size(), 1u);
  EXPECT_EQ(byQuery->getDbInfo()->getName(), dsn());

  // The mapped model is fit for generation: every class valid, every key
  // usable.
  for (const auto& [className, cls] : GlobClass::instance()->getClsDict()) {
    EXPECT_TRUE(cls->isValid()) << className;
    EXPECT_TRUE(cls->checkDataId()) << className;
    EXPECT_EQ(cls->getGenLanguage(), langJava) << className;
    EXPECT_EQ(cls->getGenDataAPI(), apiJDBCODBC) << className;
    EXPECT_EQ(cls->getClassComment(), "From the orders sample") << className;
  }
  // The creator lives until TearDown, longer than this local observer, so the observer has to
  // detach first.
  heard.stopHandlingNotificationsFor(*creator_);
}

TEST_P(ClassCreation, JavaClassesConnectThroughTheJdbcDriverOfTheirDataSource) {
  creator_->queryTableNames(dsn(), "*", "%", "TABLE");
  creator_->createPO(pick({"customers"}));
  ClassInfo* customers = GlobClass::instance()->findClass("Customers", false);
  ASSERT_NE(customers, nullptr);
  std::string driver, url, other;
  if (GetParam() == SampleDatabase::Pg) {
    kiv::testing::PgServer pg = *kiv::testing::pgServer();
    driver = "org.postgresql.Driver";
    url = "jdbc:postgresql://" + pg.host + ":" + std::to_string(pg.port) + "/" + pg.database;
    other = "org.sqlite.JDBC";
  } else {
    driver = "org.sqlite.JDBC";
    // SQLite enforces foreign keys only on connections that switch them on, so the URL carries the
    // setting.
    url = "jdbc:sqlite:" + (world().dir() / "orders.sqlite").string() + "?foreign_keys=true";
    other = "org.postgresql.Driver";
  }
  EXPECT_EQ(customers->getDriverName().str(), driver);
  EXPECT_EQ(customers->getUrl().str(), url);
  EXPECT_EQ(customers->getUrlFromDriverName(driver.c_str()).str(), url);
  // The other direct driver does not reach this data source; the bridge
  // still names it.
  EXPECT_EQ(customers->getUrlFromDriverName(other.c_str()), "");
  EXPECT_EQ(customers->getUrlFromDriverName(ClassInfo::odbcBridgeDriver), IString("jdbc:odbc:") + dsn());

  // A data source of a driver without a JDBC counterpart, and one that
  // is not configured at all, keep the bridge.
  world().addDataSource("kiv_other_driver", "Some Other Driver", {{"Database", "elsewhere"}});
  for (const std::string source : {"kiv_other_driver", "kiv_no_such_source"}) {
    // Neither source can be queried for a table, so a table description without columns is entered
    // by hand and the class is made from it directly.
    auto* table = new tableInfo(QualName(dbODBC, source.c_str(), "", "t"), "", false);
    ColumnSetDictionary::instance()->createTable(table);
    // The class name takes five characters after "kiv_": "kiv_other_driver" gives "Tother" and
    // "kiv_no_such_source" gives "Tno_su".
    ClassInfo* cls =
        GlobClass::instance()->createClass(("T" + source.substr(4, 5)).c_str(), table, langJava, apiJDBCODBC);
    ASSERT_NE(cls, nullptr) << source;
    EXPECT_EQ(cls->getDriverName(), ClassInfo::odbcBridgeDriver) << source;
    EXPECT_EQ(cls->getUrl().str(), "jdbc:odbc:" + source) << source;
  }
}

TEST_P(ClassCreation, OnlyAnotherProductMakesTheTableNamesStale) {
  creator_->queryTableNames(dsn(), "*", "%", "TABLE");
  // Choosing the product already in use keeps the four names; the switch to Skarn below discards
  // them, and reading them then throws.
  creator_->setDbType("ODBC");
  QualNameSeq names;
  creator_->getAllTableNames(names);
  EXPECT_EQ(names.numberOfElements(), 4u);
  creator_->setDbType("Skarn");
  EXPECT_EQ(creator_->getDbType(), dbSkarn);
  EXPECT_THROW(creator_->getAllTableNames(names), IException);
}

TEST_P(ClassCreation, MappingATableTwiceStopsAtTheSecondWith520) {
  creator_->queryTableNames(dsn(), "*", "%", "TABLE");
  creator_->createPO(pick({"customers"}));
  try {
    // products comes first and is mapped, then customers fails as a duplicate. With customers from
    // the first call, that leaves two classes.
    creator_->createPO(pick({"products", "customers"}));
    FAIL() << "mapped twice";
  } catch (const IException& failure) {
    // The table is named as the database qualifies it (PostgreSQL: with its schema).
    const std::string text = failure.text();
    KivMessages* messages = KivMessages::instance();
    EXPECT_TRUE(text == messages->loadString(520, "customers").str() ||
                text == messages->loadString(520, "public.customers").str())
        << text;
  }
  // What came before the failure stays.
  EXPECT_EQ(GlobClass::instance()->numElements(), 2u);
  // The batch update has to be closed even when createPO leaves by an exception.
  EXPECT_FALSE(model_->isBatchUpdate());
}

TEST_P(ClassCreation, QueryOfAnUnknownDatabaseKindRaises650AndClosesItsBatch) {
  struct Batch : IObserver {
    // Holds only batch starts and stops, in order of arrival, so the final comparison proves one
    // start followed by one stop.
    std::vector<INotificationId> seen;
    IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
      if (event.notificationId() == codaModel::batchUpdateStartId ||
          event.notificationId() == codaModel::batchUpdateStopId)
        seen.push_back(event.notificationId());
      return *this;
    }
  } batch;
  VoObject query;
  query.setName("Odd");
  query.setClause("select name from customers");
  ASSERT_EQ(creator_->validateVo(query), KivCreateClass::voValid);
  QualNameSeq tables;
  // The query itself is valid; it is the JDBC kind in this table's name that makes createVO fail.
  tables.addAsLast(QualName(dbJDBC, dsn(), "", "customers"));
  ISequence<VoObject> queries;
  queries.addAsLast(query);
  // Attached just before createVO, so that notifications from the earlier steps are not recorded.
  batch.handleNotificationsFor(*model_);
  try {
    creator_->createVO(queries, tables);
    FAIL() << "created a class for a JDBC kind";
  } catch (const IException& failure) {
    EXPECT_EQ(std::string(failure.text()), KivMessages::instance()->loadString(650).str());
  }
  batch.stopHandlingNotificationsFor(*model_);
  EXPECT_EQ(batch.seen, (std::vector<INotificationId>{codaModel::batchUpdateStartId, codaModel::batchUpdateStopId}));
}

TEST_P(ClassCreation, ModelListsAndDescribesThroughAConnectedModule) {
  RDBModule* module = RDBManager::createRDBModule("ODBC");
  ISequence<IString> databases;
  model_->dbGetDatabaseNames(databases, *module);
  EXPECT_TRUE(databases.contains(dsn()));
  model_->dbConnect(dsn(), *module);
  QualNameSeq tables;
  model_->dbGetTableOrViewNames(tables, *module);
  EXPECT_EQ(tables.numberOfElements(), 4u) << "tables only, no view";

  // The database never sees the qualifier marker.
  colInfoSeq columns;
  SqlParamInfoPtrSeq params;
  EXPECT_TRUE(model_->validateVO(
      *module, "select count(*) as n, name from %QUAL%customers where country = ? group by name", columns, params));
  std::vector<std::string> names;
  // validateVO fills both sequences with pointers that the caller has to delete, here after each
  // column's name is copied.
  for (colInfo* column : columns) {
    names.push_back(column->getName().str());
    delete column;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"n", "name"}));
  EXPECT_EQ(params.numberOfElements(), 1u);
  for (SqlParamInfo* param : params) delete param;
}

TEST_P(ClassCreation, StatementWithoutResultColumnsIsValidButEmpty) {
  VoObject update;
  // Setting name to itself leaves the shared sample data unchanged even if the statement is run.
  update.setClause("update customers set name = name where customer_id = ?");
  EXPECT_EQ(creator_->validateVo(update), KivCreateClass::voValidEmpty);
}

}  // namespace creationsuite
