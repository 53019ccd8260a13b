// Tests of the class-creation interface that need no database: products and
// their database kinds, the language and data API of new classes, an
// installation without plug-ins, and the observer of the table query. The
// real plug-ins staged beside the core offer the products "ODBC" and
// "Skarn".
#include "core/catalog/rdbmodule.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "ida/idathrd.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string message(unsigned long id) { return KivMessages::instance()->loadString(id).str(); }

struct Heard : IObserver {
  std::vector<INotificationId> ids;
  std::vector<void*> data;
  IObserver& dispatchNotificationEvent(const INotificationEvent& event) override {
    ids.push_back(event.notificationId());
    data.push_back(event.eventData().asUnknown());
    return *this;
  }
};

class CreationInterface : public ::testing::Test {
protected:
  void SetUp() override { codaModel::instance(); }
  void TearDown() override { ::unsetenv("KIVLANG"); }
};

TEST_F(CreationInterface, LanguageAndDataApiFollowTheVariantAndTheChosenProduct) {
  struct Case {
    const char* variant;
    const char* product;
    genDataAPI accessMethod;
    genLanguage language;
    genDataAPI api;
  };
  const Case cases[] = {
      {"JAVA", "Skarn", apiNone, langJava, apiJDBCSkarn},
      {"JAVA", "Skarn", apiESQL, langJava, apiJDBCSkarn},  // the user's choice is C++ only
      {"JAVA", "ODBC", apiNone, langJava, apiJDBCODBC},
      {"CPP", "Skarn", apiNone, langCpp, apiCLI},
      {"CPP", "Skarn", apiESQL, langCpp, apiESQL},
      {"CPP", "ODBC", apiESQL, langCpp, apiODBC},
  };
  for (const Case& c : cases) {
    ::setenv("KIVLANG", c.variant, 1);
    KivCreateClass creator;
    // Switch away and back, so each case follows a change of product.
    creator.setDbType(creator.getProduct() == "ODBC" ? "Skarn" : "ODBC");
    creator.setDbType(c.product);
    creator.setAccessMethod(c.accessMethod);
    genLanguage language = langNone;
    genDataAPI api = apiNone;
    creator.langAndAccessTypes(language, api);
    EXPECT_EQ(language, c.language) << c.variant << " " << c.product << " " << c.accessMethod;
    EXPECT_EQ(api, c.api) << c.variant << " " << c.product << " " << c.accessMethod;
    EXPECT_EQ(creator.getDbType(), std::string(c.product) == "ODBC" ? dbODBC : dbSkarn);
  }
}

TEST_F(CreationInterface, ProductsAreTheRegisteredPluginsAndTheFirstIsTaken) {
  KivCreateClass creator;
  ISequence<IString> products = creator.allDbProducts();
  ASSERT_EQ(products.numberOfElements(), 2u);
  EXPECT_EQ(creator.getProduct(), products.firstElement());
  EXPECT_TRUE(products.contains("ODBC") && products.contains("Skarn"));
  // Before a table query there are no names to read.
  EXPECT_THROW(
      {
        ISequence<IString> names;
        creator.getAllTableNames(names);
      },
      IException);
}

TEST_F(CreationInterface, WithoutPluginsNothingIsBoundAndNoClassCanBeMade) {
  std::filesystem::path empty = std::filesystem::temp_directory_path() / "kiv-no-plugins";
  std::filesystem::create_directories(empty);
  RDBManager::deinitialize();
  RDBManager::setSearchDirectory(empty.string());
  // The first scan reports that there is nothing; the registry then stays
  // empty.
  try {
    KivCreateClass first;
    ADD_FAILURE() << "no plug-in, yet no failure";
  } catch (const IException& failure) {
    EXPECT_EQ(std::string(failure.text()), message(507));
  }
  KivCreateClass creator;
  EXPECT_EQ(creator.getDbType(), dbNone);
  EXPECT_TRUE(creator.allDbProducts().isEmpty());
  VoObject query;
  query.setClause("select 1");
  EXPECT_EQ(creator.validateVo(query), KivCreateClass::voFailed);
  ISequence<IString> types;
  creator.availTableTypes(types);
  EXPECT_TRUE(types.isEmpty());
  EXPECT_FALSE(creator.isTblFltOwnerEnabled() || creator.isTblFltNameEnabled() || creator.isTblFltTypeEnabled());

  ::setenv("KIVLANG", "CPP", 1);
  genLanguage language = langNone;
  genDataAPI api = apiNone;
  try {
    creator.langAndAccessTypes(language, api);
    ADD_FAILURE() << "a language for no database kind";
  } catch (const IException& failure) {
    EXPECT_EQ(std::string(failure.text()), message(650));
    EXPECT_EQ(failure.errorId(), 0u);
  }
  EXPECT_EQ(language, langCpp);
  EXPECT_THROW(creator.createPO(QualNameSeq()), IException);

  try {
    ISequence<IString> names;
    creator.getAllTableNames(names);
    ADD_FAILURE() << "names before any query";
  } catch (const IException& failure) {
    EXPECT_STREQ(failure.text(), "Error: you must call qryTblNames before calling getAllTableNames");
  }
  // Without a plug-in a query is not run, yet the names count as queried.
  creator.queryTableNames("db", "*", "*", "TABLE");
  QualNameSeq names;
  EXPECT_NO_THROW(creator.getAllTableNames(names));
  EXPECT_TRUE(names.isEmpty());

  RDBManager::setSearchDirectory("");
  RDBManager::deinitialize();
  std::filesystem::remove_all(empty);
}

TEST_F(CreationInterface, ArmedObserverTakesOneOutcomeOfTheModel) {
  KivCreateClass creator;
  Heard onCreator, onObserver;
  onCreator.handleNotificationsFor(creator);
  onObserver.handleNotificationsFor(*GetTablesObserver::instance());
  codaModel* model = codaModel::instance();
  // Armed by hand, with the model's notifications sent directly: whatever
  // action they come from, the first outcome is taken as the query's.
  GetTablesObserver::instance()->observe(&creator);
  model->notifyObservers(codaModel::statusId);  // ignored, still armed
  int failure = 0;
  model->notifyObservers(INotificationEvent(IDAOnThread::iExceptionOccurredId, *model, IEventData(&failure)));
  model->notifyObservers(codaModel::tableNamesAvailId);  // disarmed: not for the creator
  EXPECT_EQ(onObserver.ids, std::vector<INotificationId>{GetTablesObserver::iExceptionOccurredId});
  EXPECT_EQ(onObserver.data, std::vector<void*>{&failure});
  EXPECT_TRUE(onCreator.ids.empty());

  GetTablesObserver::instance()->observe(&creator);
  creator.enableNotification();
  model->notifyObservers(codaModel::tableNamesAvailId);
  model->notifyObservers(codaModel::tableNamesAvailId);
  EXPECT_EQ(onCreator.ids, std::vector<INotificationId>{KivCreateClass::tableNamesAvailId});
  onCreator.stopHandlingNotificationsFor(creator);
  onObserver.stopHandlingNotificationsFor(*GetTablesObserver::instance());
}

}  // namespace
