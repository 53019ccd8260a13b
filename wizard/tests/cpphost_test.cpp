// The C++ IDE host's run of the guide through the C entry points of the
// C++ variant's wizard library, with the real C++ host bridge: a free
// mapping-file name beside an existing file, the modal book mapping two
// tables of the SQLite sample, and the commit writing the mapping file
// under the chosen name; and the host's order of calls, which frees the
// session right after the run and turns its event loop only then. Nothing
// here asks for the session root before the bridge installs its own.
#include "kiv/testing/odbc_world.h"
#include "testing/gui_support.hpp"
#include "trellis/imodule.hpp"
#include "wizardfixture.hpp"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CppHost : public WizardTest {};

TEST_F(CppHost, TheGuideRunsOnTheBridgesSessionAndTheCommitWritesTheChosenFile) {
  kiv::testing::OdbcWorld world;
  ::setenv("KIVLANG", "CPP", 1);
  std::string pattern = (fs::temp_directory_path() / "kivcpphostXXXXXX").string();
  fs::path dir = ::mkdtemp(pattern.data());
  std::ofstream(dir / "orders.kiv") << "not a mapping";

  IDynamicLinkLibrary wizard("kesawf40", IModuleIdentity::platform());
  void* builder = wizard.procAddressAs<void* (*)()>("kivCtor")();
  std::string directory = dir.string() + "/";
  char name[] = "orders.kiv";
  void* session = wizard.procAddressAs<void* (*)(void*, char*, char*)>("kivModelCtor")(builder, directory.data(), name);
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(codaModel::instance()->isKstModel());
  EXPECT_STREQ(wizard.procAddressAs<const char* (*)(void*)>("_Z10kivGetNamePv")(session), "orders1.kiv");

  QTimer::singleShot(0, [&] {
    KivGuideBook* book = KivGuideBook::fKivGuideBookExt;
    ASSERT_NE(book, nullptr);
    press(book, Wayfarer::nextId);
    chooseProduct(book, "ODBC");
    chooseDatabase(book, kiv::testing::OdbcWorld::kSqliteDsn);
    press(book, Wayfarer::nextId);
    EXPECT_EQ(book->topPage(), book->dataBasePage()) << "no access page for an ODBC database";
    book->dataBasePage()->nameField()->selectAll();
    typeInto(book->dataBasePage()->nameField(), "order%");
    click(book->dataBasePage()->connectButton());
    selectTables(book, {"orders", "order_lines"});
    press(book, Wayfarer::doneId);
  });
  wizard.procAddressAs<void (*)(void*, void*)>("kivUIRun")(builder, session);
  EXPECT_EQ(wizard.procAddressAs<int (*)(void*)>("kivModelUserExit")(session), 1);
  EXPECT_EQ(GlobClass::instance()->getClsDict().size(), 2u) << "closing the book kept the mapping";
  wizard.procAddressAs<void (*)(void*)>("kivModelCommit")(session);
  EXPECT_TRUE(fs::exists(dir / "orders1.kiv"));
  wizard.procAddressAs<void (*)(void*)>("kivModelDelete")(session);
  fs::remove_all(dir);
}

// The user leaves the first run with Cancel and the second with Done (on
// the first page, nothing mapped). The click comes from the event loop, as
// a real one does, so nothing but the run itself disposes of the book.
TEST_F(CppHost, NoBookOutlivesItsRunAndEachRunShowsABookOfItsOwn) {
  kiv::testing::OdbcWorld world;
  ::setenv("KIVLANG", "CPP", 1);
  std::string pattern = (fs::temp_directory_path() / "kivcpphostXXXXXX").string();
  fs::path dir = ::mkdtemp(pattern.data());
  std::string directory = dir.string() + "/";

  IDynamicLinkLibrary wizard("kesawf40", IModuleIdentity::platform());
  auto ctor = wizard.procAddressAs<void* (*)()>("kivCtor");
  auto modelCtor = wizard.procAddressAs<void* (*)(void*, char*, char*)>("kivModelCtor");
  auto run = wizard.procAddressAs<void (*)(void*, void*)>("kivUIRun");
  auto userExit = wizard.procAddressAs<int (*)(void*)>("kivModelUserExit");
  auto remove = wizard.procAddressAs<void (*)(void*)>("kivModelDelete");

  const qsizetype windowsBefore = QApplication::topLevelWidgets().size();
  struct Turn {
    unsigned long button;
    int userExit;
  };
  for (Turn turn : {Turn{Wayfarer::cancelId, 0}, Turn{Wayfarer::doneId, 1}}) {
    void* builder = ctor();
    char name[] = "orders.kiv";
    void* session = modelCtor(builder, directory.data(), name);
    ASSERT_NE(session, nullptr);
    bool shown = false;
    QTimer::singleShot(0, [&] {
      KivGuideBook* book = KivGuideBook::fKivGuideBookExt;
      ASSERT_NE(book, nullptr);
      shown = book->isVisible() && book->topPage() != nullptr;
      QTest::mouseClick(book->button(turn.button), Qt::LeftButton);
    });
    run(builder, session);
    EXPECT_TRUE(shown) << "the run showed a guide";
    EXPECT_EQ(KivGuideBook::fKivGuideBookExt, nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore) << "the book is gone when the run returns";
    EXPECT_EQ(userExit(session), turn.userExit);
    remove(session);
  }
  // The host's event loop turns with both sessions freed.
  kivtest::processEvents();
  EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
  EXPECT_EQ(ViewList::instance()->numberOfViews(), 0u) << "no frame is left on the list";
  fs::remove_all(dir);
}

}  // namespace
