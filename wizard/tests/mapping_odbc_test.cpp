// Mapping the SQLite sample through the guide's pages, and a host's run of
// the guide through the C entry points.
#include "kivwfio.hpp"
#include "mapping_suite.hpp"
#include "trellis/imodule.hpp"

#include <QTimer>

#include <filesystem>

namespace mappingsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, GuideMapping, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("Sqlite"); });

// A session root that answers as the C++ IDE host's does.
class CppHostModel : public codaModel {
public:
  bool isKstModel() const override { return true; }
};

class HostRun : public WizardTest {
protected:
  void SetUp() override {
    WizardTest::SetUp();
    GuideMapping::world();
    delete codaModel::pCodaModel;
    codaModel::pCodaModel = new CppHostModel;
  }
  void TearDown() override {
    WizardTest::TearDown();
    delete codaModel::pCodaModel;
    codaModel::pCodaModel = nullptr;
  }
};

TEST_F(HostRun, TheHostsBookMapsTheChosenTablesAndTheCommitWritesThem) {
  char pattern[] = "/tmp/kivhostXXXXXX";
  std::filesystem::path dir = ::mkdtemp(pattern);
  std::filesystem::path file = dir / "orders.kiv";
  codaModel::instance()->setSessionName(file.string());

  // The wizard library's own entry points, looked up in it: the GUI
  // library exports the same names for the Java IDE host.
  IDynamicLinkLibrary wizard("zorawf10", IModuleIdentity::platform());
  auto kivCtor = wizard.procAddressAs<void* (*)()>("kivCtor");
  auto kivUIRun = wizard.procAddressAs<void (*)(void*, void*)>("kivUIRun");
  auto kivModelUserExit = wizard.procAddressAs<int (*)(void*)>("kivModelUserExit");
  auto kivModelCommit = wizard.procAddressAs<void (*)(void*)>("kivModelCommit");
  auto kivModelDelete = wizard.procAddressAs<void (*)(void*)>("kivModelDelete");

  char name[] = "orders.kiv";
  auto* session = new KivWfIO(name);
  void* builder = kivCtor();
  bool drove = false;
  // The book is modal: the user's work happens inside kivUIRun.
  QTimer::singleShot(0, [&] {
    KivGuideBook* book = KivGuideBook::fKivGuideBookExt;
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(book->isModal());
    press(book, Wayfarer::nextId);
    chooseProduct(book, "ODBC");
    chooseDatabase(book, OdbcWorld::kSqliteDsn);
    press(book, Wayfarer::nextId);
    book->dataBasePage()->nameField()->selectAll();
    typeInto(book->dataBasePage()->nameField(), "order%");
    click(book->dataBasePage()->connectButton());
    selectTables(book, {"orders", "order_lines"});
    // Escape leaves an external book open.
    QTest::keyClick(book->dataBasePage()->tableList(), Qt::Key_Escape);
    EXPECT_TRUE(book->isVisible());
    drove = true;
    press(book, Wayfarer::doneId);
  });
  kivUIRun(builder, session);
  EXPECT_TRUE(drove);
  EXPECT_EQ(KivGuideBook::fKivGuideBookExt, nullptr) << "the book closed";
  kivtest::processEvents();
  // Under the C++ host's model the session keeps the mapping after the
  // book closed, for the host's commit.
  EXPECT_EQ(GlobClass::instance()->getClsDict().size(), 2u);
  EXPECT_EQ(kivModelUserExit(session), 1);
  kivModelCommit(session);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(codaModel::instance()->getSessionName(), file.string());
  kivModelDelete(session);
  std::filesystem::remove_all(dir);
}

}  // namespace mappingsuite
