// The road of a user with a database of their own: an ODBC data source,
// the wizard mapping its table, zoracmd generating the Java classes, and a
// small program of the user's compiled with them and run with the
// distribution's JDBC driver, the generated sources untouched. One source,
// in a program for SQLite (odbc) and one for PostgreSQL (pg).
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "kiv/testing/command.h"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_database.h"
#include "kiv/testing/pg_server.h"
#include "kiv/testing/program_database.h"
#include "wizardfixture.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

using kiv::testing::CommandResult;
using kiv::testing::OdbcWorld;
using kiv::testing::PgDatabase;
using kiv::testing::SampleDatabase;
using kiv::testing::runCommand;

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The user's table: a key, a text, a price and a flag.
const std::vector<std::string> kShop = {
    "CREATE TABLE items (item_id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(40) NOT NULL, "
    "price DECIMAL(9,2) NOT NULL, in_stock BOOLEAN NOT NULL)",
    "INSERT INTO items VALUES (1, 'Fountain pen', 24.90, TRUE)"};

class JavaRoad : public WizardTest {
protected:
  static constexpr const char* kDsn = "kiv_shop";

  // One world for the program: unixODBC's installer library keeps the
  // first configuration it reads. On PostgreSQL the table lives in a
  // database of its own, so that tests listing the sample's tables never
  // see it.
  static void SetUpTestSuite() {
    world_ = new OdbcWorld;
    if (database() == SampleDatabase::Pg) {
      if (!kiv::testing::pgServer()) return;
      pgDatabase_ = std::make_unique<PgDatabase>("kiv_shop");
      pgDatabase_->addSource(*world_, kDsn);
      CommandResult made = pgDatabase_->psql(kShop[0] + ";\n" + kShop[1] + ";\n");
      EXPECT_EQ(made.status, 0) << made.output;
    } else {
      std::ofstream(world_->dir() / "shop.sql") << kShop[0] << ";\n" << kShop[1] << ";\n";
      world_->addSqliteSource(kDsn, "shop.sqlite", world_->dir() / "shop.sql");
    }
  }
  static void TearDownTestSuite() {
    pgDatabase_.reset();
    delete world_;
    world_ = nullptr;
  }
  static SampleDatabase database() { return kiv::testing::programDatabase(); }

  void SetUp() override {
    WizardTest::SetUp();
    if (database() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    dir_ = kiv::testing::makeScratchDir("kiv-java-road-");
    std::filesystem::create_directories(dir_ / "src");
  }
  void TearDown() override {
    WizardTest::TearDown();
    if (!std::getenv("KIV_KEEP")) std::filesystem::remove_all(dir_);
  }

  static inline OdbcWorld* world_ = nullptr;
  static inline std::unique_ptr<PgDatabase> pgDatabase_;
  std::filesystem::path dir_;
};

TEST_F(JavaRoad, TheWizardsClassesConnectAndWorkThroughTheDistributionsJdbcDriver) {
  KivGuideBook* book = openBook();
  press(book, Wayfarer::nextId);
  chooseProduct(book, "ODBC");
  chooseDatabase(book, kDsn);
  press(book, Wayfarer::nextId);
  ASSERT_EQ(topId(book), DataBasePage::pageId);
  book->dataBasePage()->nameField()->selectAll();
  typeInto(book->dataBasePage()->nameField(), "items");
  click(book->dataBasePage()->connectButton());
  kivtest::processEvents();
  selectTables(book, {"items"});
  kivtest::saveShot(book, database() == SampleDatabase::Pg ? "wizard-own-database-pg" : "wizard-own-database-sqlite");
  press(book, Wayfarer::doneId);
  ClassInfo* items = GlobClass::instance()->findClass("Items", false);
  ASSERT_NE(items, nullptr);

  // The class names the JDBC driver of its data source, with the URL its
  // odbc.ini entry gives.
  std::string driver, url, jar, credentials;
  if (database() == SampleDatabase::Pg) {
    kiv::testing::PgServer pg = *kiv::testing::pgServer();
    driver = "org.postgresql.Driver";
    url = "jdbc:postgresql://" + pg.host + ":" + std::to_string(pg.port) + "/" + pgDatabase_->name();
    jar = env("KIV_PG_JDBC_JAR");
    credentials = " '" + pg.user + "' '" + pg.password + "'";
  } else {
    driver = "org.sqlite.JDBC";
    url = "jdbc:sqlite:" + (world_->dir() / "shop.sqlite").string() + "?foreign_keys=true";
    jar = env("KIV_SQLITE_JDBC_JAR");
  }
  EXPECT_EQ(items->getDriverName().str(), driver);
  EXPECT_EQ(items->getUrl().str(), url);
  // The columns take the types the database declares.
  std::map<std::string, std::string> types;
  for (const attrInfo* attribute : items->getAttributes())
    types[attribute->getName().str()] = attribute->getType().str();
  EXPECT_EQ(types, (std::map<std::string, std::string>{
                       {"item_id", "int"}, {"name", "String"}, {"price", "BigDecimal"}, {"in_stock", "boolean"}}));

  codaModel* model = codaModel::instance();
  model->setGenToCWD(true);
  model->setGenDirectory(".");
  model->kivSave((dir_ / "shop.kiv").c_str(), false);
  CommandResult generated = runCommand("cd '" + (dir_ / "src").string() + "' && '" + env("KIV_STAGE_DIR") +
                                       "/bin/zoracmd' /F /Q ../shop.kiv");
  ASSERT_EQ(generated.status, 0) << generated.output;
  CommandResult compiled = runCommand("cd '" + dir_.string() + "' && find src -name '*.java' > sources.txt && '" +
                                      env("KIV_JAVAC") + "' -encoding UTF-8 -d classes @sources.txt '" +
                                      env("KIV_SOURCE_DIR") + "/wizard/tests/java/ShopCheck.java'");
  ASSERT_EQ(compiled.status, 0) << compiled.output;
  CommandResult run = runCommand("cd '" + dir_.string() + "' && '" + env("KIV_JAVA") +
                                 "' -Djava.awt.headless=true -cp 'classes:" + jar + "' ShopCheck" + credentials);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("all checks passed"), std::string::npos) << run.output;
}

}  // namespace
