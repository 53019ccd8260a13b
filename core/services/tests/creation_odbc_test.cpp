// The class-creation suite on the SQLite sample through the ODBC plug-in,
// and the Skarn plug-in over the Skarn client stand-in, whose catalog work
// leaves the GUI thread.
#include "creation_suite.hpp"

#include "trellis/dispatch/iconsolepump.hpp"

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

}  // namespace creationsuite
