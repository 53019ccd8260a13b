// The C++ IDE host's run of the guide through the C entry points of the
// C++ variant's wizard library, with the real C++ host bridge: a free
// mapping-file name beside an existing file, the modal book mapping two
// tables of the SQLite sample, and the commit writing the mapping file
// under the chosen name. Nothing here asks for the session root before the
// bridge installs its own.
#include "kiv/testing/odbc_world.h"
#include "testing/gui_support.hpp"
#include "trellis/imodule.hpp"
#include "wizardfixture.hpp"

#include <QTimer>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CppHost : public WizardTest {};

TEST_F(CppHost, TheGuideRunsOnTheBridgesSessionAndTheCommitWritesTheChosenFile) {
  kiv::testing::OdbcWorld world;
  ::setenv("KIVLANG", "CPP", 1);
  char pattern[] = "/tmp/kivcpphostXXXXXX";
  fs::path dir = ::mkdtemp(pattern);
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

}  // namespace
