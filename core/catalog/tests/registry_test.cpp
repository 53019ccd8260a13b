// The plug-in registry over the two staged plug-ins: finding them by the
// sibling rule, binding modules by file name, the constant answers of each
// plug-in, and the refusals when there is no plug-in or no connection.
#include "core/catalog/rdbmodule.hpp"
#include "core/model/kivmessages.hpp"
#include "trellis/ibase.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Checks the registry and its modules against the two real plug-ins. The Registry tests start and
// end with the default directory and a forgotten registry, because that state is static and would
// carry over; the bound modules do carry over. The parameterized tests then put the same questions
// to each plug-in without connecting.
class Registry : public ::testing::Test {
protected:
  void SetUp() override {
    RDBManager::setSearchDirectory(IString());
    RDBManager::deinitialize();
  }
  void TearDown() override {
    RDBManager::setSearchDirectory(IString());
    RDBManager::deinitialize();
  }
};

TEST_F(Registry, FindsBothPluginsAndHandsOutOneModuleEach) {
  EXPECT_EQ(RDBManager::queryNumDBProducts(), 2u);
  ISequence<IString> products;
  products.addAsLast("earlier");
  RDBManager::queryDBProducts(products);
  // One earlier entry plus two products: the query appends and does not empty the list.
  ASSERT_EQ(products.numberOfElements(), 3u);
  EXPECT_EQ(products.elementAtPosition(1), "earlier");
  EXPECT_TRUE(products.contains("ODBC"));
  EXPECT_TRUE(products.contains("Skarn"));

  RDBModule* odbc = RDBManager::createRDBModule("ODBC");
  // Both calls map the product to the same file name, so the same pointer must come back.
  EXPECT_EQ(RDBManager::createRDBModule("ODBC"), odbc);
  EXPECT_NE(RDBManager::createRDBModule("Skarn"), odbc);
  EXPECT_EQ(odbc->getDbType(), dbODBC);
  EXPECT_EQ(RDBManager::createRDBModule("Skarn")->getDbType(), dbSkarn);
  EXPECT_THROW(RDBManager::createRDBModule("JDBC"), INotContainsKeyException);

  // A new scan reuses the modules bound before.
  RDBManager::deinitialize();
  EXPECT_EQ(RDBManager::createRDBModule("ODBC"), odbc);
}

TEST_F(Registry, EmptyPluginDirectoryIsMessage507UntilScannedAgain) {
  std::filesystem::path empty = std::filesystem::temp_directory_path() / "kiv-no-plugins";
  std::filesystem::create_directories(empty);
  RDBManager::setSearchDirectory(empty.c_str());
  try {
    // This query triggers the scan; setting the directory alone reads nothing.
    RDBManager::queryNumDBProducts();
    ADD_FAILURE() << "no exception";
  } catch (const IException& e) {
    EXPECT_EQ(IString(e.text()), KivMessages::instance()->loadString(507));
  }
  // The failed scan still counts as built: no second scan, no products.
  EXPECT_EQ(RDBManager::queryNumDBProducts(), 0u);
  RDBManager::setSearchDirectory(IString());
  // Without this the registry would still count as built, and the restored directory would not be
  // scanned.
  RDBManager::deinitialize();
  EXPECT_EQ(RDBManager::queryNumDBProducts(), 2u);
  std::filesystem::remove(empty);
}

TEST_F(Registry, ModuleNamesAreCaseSensitiveAndExtensionsOfAnyCaseAreStripped) {
  RDBModule* lower = RDBModule::instance("zora0o10.so");
  RDBModule* upper = RDBModule::instance("ZORA0O10.SO");
  // The names differ only in case, yet each gets a module of its own, and the upper-case one still
  // reaches the ODBC plug-in.
  EXPECT_NE(lower, upper);
  EXPECT_EQ(RDBModule::instance("zora0o10.so"), lower);
  EXPECT_EQ(upper->getDbType(), dbODBC);
  EXPECT_THROW(RDBModule::instance("zora0x10.so"), IAccessError);
}

TEST_F(Registry, DisconnectWithoutConnectionIsRefused) {
  RDBModule* module = RDBManager::createRDBModule("ODBC");
  // Modules outlive each test, so a connection left open elsewhere in the process would show up
  // here.
  ASSERT_FALSE(module->isConnected());
  try {
    module->disconnect();
    ADD_FAILURE() << "no exception";
  } catch (const IException& e) {
    EXPECT_STREQ(e.text(), "No connection exists");
  }
}

struct PluginAnswers {
  const char* product;
  dbType kind;
  // How many entries of the shared expected list the plug-in offers, counted from its start: 10
  // takes all, 8 stops before "GLOBAL TEMPORARY".
  unsigned long typeCount;
};

// Has no set-up of its own: createRDBModule builds the registry if needed.
class PluginConstants : public ::testing::TestWithParam<PluginAnswers> {};

TEST_P(PluginConstants, AnswerWithoutAConnection) {
  RDBModule* module = RDBManager::createRDBModule(GetParam().product);
  EXPECT_EQ(module->getDbType(), GetParam().kind);
  // All three filter bits are set: 1 + 2 + 4.
  EXPECT_EQ(module->whichTblFilterEnabled(), 7);

  ISequence<IString> types;
  types.addAsLast("replaced");
  EXPECT_EQ(module->whichTableTypesAvail(types), 1);
  // The placeholder must be gone: an appending plug-in would give 11 for ODBC instead of 10.
  ASSERT_EQ(types.numberOfElements(), GetParam().typeCount);
  const char* expected[] = {"ALL",     "TABLE",   "VIEW", "TABLE,VIEW", "SYSTEM TABLE", "ALIAS",
                            "SYNONYM", "ALL BUT SYSTEM TABLE", "GLOBAL TEMPORARY", "LOCAL TEMPORARY"};
  for (unsigned long i = 1; i <= types.numberOfElements(); ++i)
    EXPECT_EQ(types.elementAtPosition(i), expected[i - 1]) << i;

  IString type = "old";
  module->whichTblTypeDefault(type);
  EXPECT_EQ(type, "TABLE,VIEW");

  IString product;
  EXPECT_EQ(module->isInstalled(product), 1);
  EXPECT_EQ(product, GetParam().product);
}

// The product name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Plugins, PluginConstants,
                         ::testing::Values(PluginAnswers{"ODBC", dbODBC, 10}, PluginAnswers{"Skarn", dbSkarn, 8}),
                         [](const auto& info) { return std::string(info.param.product); });

}  // namespace
