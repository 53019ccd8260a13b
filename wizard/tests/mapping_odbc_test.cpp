// Mapping the SQLite sample through the guide's pages, and a host's run of
// the guide through the C entry points.
#include "kivwfio.hpp"
#include "mapping_suite.hpp"
#include "trellis/imodule.hpp"

#include <QApplication>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <functional>

namespace mappingsuite {

INSTANTIATE_TEST_SUITE_P(Sqlite, GuideMapping, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("Sqlite"); });

// The keyboard and the mouse on the guide's pages, which behave alike on
// every database: run on SQLite only.
class GuideHands : public GuideMapping {};

INSTANTIATE_TEST_SUITE_P(Sqlite, GuideHands, ::testing::Values(SampleDatabase::Sqlite),
                         [](const auto&) { return std::string("Sqlite"); });

// The query page's table box opens on a click, turns with the wheel and is
// reached by Tab, as every other box: the tables frame drawn around it
// takes none of that.
TEST_P(GuideHands, TheQueryPagesTableBoxTakesTheClickTheWheelAndTab) {
  KivGuideBook* book = connected("order%", true);
  press(book, Wayfarer::nextId);
  ASSERT_EQ(topId(book), QueryClausePage::pageId);
  book->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(book));
  QueryClausePage* page = book->queryClausePage();
  IComboBox* box = page->tableBox();
  ASSERT_EQ(box->count(), 3u);
  ASSERT_EQ(box->selection(), 0u);
  kivtest::saveShot(book, shot("query-table-box"));

  // Tab: the class name, the statement, then the table box.
  page->nameField()->setFocus();
  QTest::keyClick(page->nameField(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->clauseBox()));
  QTest::keyClick(page->clauseBox(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(box));
  EXPECT_TRUE(page->clauseBox()->text().isEmpty()) << "Tab typed nothing";

  // The wheel and the click as the window hands them on: to the control
  // under the pointer.
  const QPoint at = box->mapTo(book, box->rect().center());
  QWheelEvent wheel(QPointF(at), QPointF(book->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(book->windowHandle(), &wheel);
  EXPECT_EQ(box->selection(), 1u) << "the wheel shows the next table";
  EXPECT_GE(page->columnList()->count(), 1u) << "and its columns";
  QTest::mouseClick(book->windowHandle(), Qt::LeftButton, {}, at);
  EXPECT_TRUE(box->view()->isVisible()) << "the click opens the list";
  box->hidePopup();
}

// Esc asks before it drops anything the user did in the guide, naming
// the pages that hold it and what was chosen there; Cancel keeps the
// guide, No closes it.
TEST_P(GuideHands, EscapeAsksOnceTheUserChoseOrTypedAnything) {
  struct Case {
    const char* what;
    std::function<KivGuideBook*(QWidget*& focus)> act;  // opens the book and works in it
    std::function<IString(KivGuideBook* book)> named;    // the question's lines after its first
  };
  const Case cases[] = {
      {"a data source chosen",
       [&](QWidget*& focus) {
         KivGuideBook* book = openBook();
         book->turnToPage(book->pathPage());
         chooseProduct(book, "ODBC");
         chooseDatabase(book, OdbcWorld::kSqliteDsn);
         focus = book->pathPage()->databaseList();
         return book;
       },
       [](KivGuideBook* book) { return book->pathPage()->pageTitle() + ": " + OdbcWorld::kSqliteDsn; }},
      {"the owner filter typed",
       [&](QWidget*& focus) {
         KivGuideBook* book = openBook();
         book->turnToPage(book->dataBasePage());
         typeInto(book->dataBasePage()->ownerField(), "main");
         focus = book->dataBasePage()->ownerField();
         return book;
       },
       [](KivGuideBook* book) { return book->dataBasePage()->pageTitle(); }},
      {"a query chosen",
       [&](QWidget*& focus) {
         KivGuideBook* book = openBook();
         book->turnToPage(book->pathPage());
         click(book->pathPage()->voButton());
         focus = book->pathPage()->voButton();
         return book;
       },
       [](KivGuideBook* book) { return book->pathPage()->pageTitle(); }},
      {"tables chosen",
       [&](QWidget*& focus) {
         KivGuideBook* book = connected("order%");
         selectTables(book, {"orders", "order_lines"});
         focus = book->dataBasePage()->tableList();
         return book;
       },
       [](KivGuideBook* book) {
         return book->pathPage()->pageTitle() + ": " + OdbcWorld::kSqliteDsn + "\n" +
                book->dataBasePage()->pageTitle() + ": order_lines, orders";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget* focus = nullptr;
    KivGuideBook* book = c.act(focus);
    boxes.clear();
    boxes.answer(IMessageBox::cancel);
    QTest::keyClick(focus, Qt::Key_Escape);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, kMsgApplyGuideChanges);
    EXPECT_EQ(boxes.last().text, message(kMsgApplyGuideChanges) + "\n" + c.named(book));
    ASSERT_EQ(KivGuideBook::fKivGuideBookInt, book) << "Cancel keeps the guide";
    boxes.answer(IMessageBox::no);
    QTest::keyClick(focus, Qt::Key_Escape);
    kivtest::processEvents();
    EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr) << "No closes it";
  }
}

// Enter in a filter field lists the tables as Connect does, with the
// filter as typed.
TEST_P(GuideHands, EnterInAFilterFieldListsTheTables) {
  KivGuideBook* book = connected("order%");
  DataBasePage* page = book->dataBasePage();
  ASSERT_EQ(page->tableList()->count(), 3u);
  page->nameField()->selectAll();
  typeInto(page->nameField(), "orders");
  ASSERT_TRUE(page->connectButton()->isEnabled());
  QTest::keyClick(page->nameField(), Qt::Key_Return);
  kivtest::processEvents();
  ASSERT_EQ(page->tableList()->count(), 1u);
  EXPECT_TRUE(page->tableList()->itemText(0).endsWith("orders"));
  EXPECT_FALSE(page->connectButton()->isEnabled());

  page->nameField()->selectAll();
  typeInto(page->nameField(), "order_l*");
  page->ownerField()->selectAll();
  typeInto(page->ownerField(), "*");
  QTest::keyClick(page->ownerField(), Qt::Key_Enter);
  kivtest::processEvents();
  ASSERT_EQ(page->tableList()->count(), 1u);
  EXPECT_TRUE(page->tableList()->itemText(0).endsWith("order_lines"));
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, book) << "Enter neither closes nor turns the book";
  EXPECT_EQ(topId(book), DataBasePage::pageId);
  kivtest::saveShot(book, "wizard-database-filter-enter");
}

// Done tells which names it had to change and what they became: a
// table's, and a column's with its class.
TEST_P(GuideHands, DoneTellsTheNamesItChangedOldAndNew) {
  const std::filesystem::path script = world().dir() / "names.sql";
  std::ofstream(script) << "CREATE TABLE \"Mixed Case\" (id INTEGER PRIMARY KEY, \"unit price\" INTEGER);\n";
  world().addSqliteSource("names", "names.sqlite", script);
  std::filesystem::remove(script);
  KivGuideBook* book = openBook();
  press(book, Wayfarer::nextId);
  chooseProduct(book, "ODBC");
  chooseDatabase(book, "names");
  press(book, Wayfarer::nextId);
  DataBasePage* page = book->dataBasePage();
  page->nameField()->selectAll();
  typeInto(page->nameField(), "*");
  click(page->connectButton());
  kivtest::processEvents();
  selectTables(book, {"Mixed Case"});
  boxes.clear();
  press(book, Wayfarer::doneId);
  kivtest::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, kMsgNamesChanged);
  KivMessages* messages = KivMessages::instance();
  EXPECT_EQ(boxes.last().text, message(kMsgNamesChanged) + "\n" + messages->loadString(654, "Mixed Case", "Table1") +
                                   "\n" + messages->loadString(655, "unit price", "column1", "Table1"));
  EXPECT_EQ(classNames(), std::vector<IString>{"Table1"});
}

// A query's class is named as typed where it can be; a name that mapping
// changes is told as a table's is, and one kept is not.
TEST_P(GuideHands, DoneTellsAQueryClassNameItChanged) {
  struct Case {
    const char* typed;
    const char* made;  // null: kept
  };
  for (const Case& c : {Case{"VisitsByPet", "Visitsbypet"}, Case{"Pets", nullptr}}) {
    SCOPED_TRACE(c.typed);
    KivGuideBook* book = connected("order%", true);
    selectTables(book, {"orders"});
    press(book, Wayfarer::nextId);
    ASSERT_EQ(topId(book), QueryClausePage::pageId);
    QueryClausePage* page = book->queryClausePage();
    typeInto(page->clauseBox(), "select order_id from orders");
    click(page->validateButton());
    ASSERT_EQ(page->statusBox()->text(), guiText(kTextGuideStatementValid));
    page->nameField()->selectAll();
    typeInto(page->nameField(), c.typed);
    boxes.clear();
    press(book, Wayfarer::doneId);
    kivtest::processEvents();
    const IString made = c.made ? c.made : c.typed;
    EXPECT_NE(GlobClass::instance()->findClass(made, false), nullptr);
    if (!c.made) {
      for (const auto& shown : boxes.shown()) ADD_FAILURE() << "box: " << shown.text;
      continue;
    }
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, kMsgNamesChanged);
    EXPECT_EQ(boxes.last().text,
              message(kMsgNamesChanged) + "\n" + KivMessages::instance()->loadString(659, c.typed, c.made));
  }
}

// Alt+D in the query's class name runs Done once, whether its letter
// works as the active window's shortcut or reaches the field as a plain
// key: one query class, no "exists already" for the query just made, and
// no "d" typed into the name.
TEST_P(GuideHands, AltDInTheClassNameRunsDoneOnce) {
  struct Case {
    const char* name;
    bool active;
  };
  const Case cases[] = {{"Openorders", true}, {"Oldorders", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active ? "the guide active" : "another window active");
    KivGuideBook* book = connected("order%", true);
    selectTables(book, {"orders"});
    press(book, Wayfarer::nextId);
    ASSERT_EQ(topId(book), QueryClausePage::pageId);
    QueryClausePage* page = book->queryClausePage();
    typeInto(page->clauseBox(), "select order_id from orders");
    click(page->validateButton());
    ASSERT_EQ(page->statusBox()->text(), guiText(kTextGuideStatementValid));
    QWidget other;
    QWidget* active = book;
    if (!c.active) {
      other.show();
      active = &other;
    }
    active->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    page->nameField()->selectAll();
    typeInto(page->nameField(), c.name);
    kivtest::saveShot(book, shot("query-alt-d"));
    const std::size_t before = classNames().size();
    boxes.clear();
    QTest::keyClick(page->nameField(), Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return KivGuideBook::fKivGuideBookInt == nullptr; }))
        << "Done did not run; the name reads " << page->nameField()->text();
    kivtest::processEvents();
    for (const auto& shown : boxes.shown()) ADD_FAILURE() << "box: " << shown.text;
    EXPECT_EQ(classNames().size(), before + 1);
    EXPECT_NE(GlobClass::instance()->findClass(c.name, false), nullptr);
  }
}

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
  std::string pattern = (std::filesystem::temp_directory_path() / "kivhostXXXXXX").string();
  std::filesystem::path dir = ::mkdtemp(pattern.data());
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
