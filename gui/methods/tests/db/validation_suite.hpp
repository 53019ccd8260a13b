// validation_suite.hpp - the method editors against a sample database
// through the ODBC plug-in: the catalog's procedures in the summary, and
// statements validated in the background by the predefined-query and
// user-defined-method notebooks. validation_odbc_test.cpp runs it on
// SQLite, validation_pg_test.cpp on PostgreSQL (which has the function
// order_summary with one input and two output parameters).
#pragma once

#include "core/model/classinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spsummary.hpp"
#include "methods/statementview.hpp"
#include "methods/udmnotebook.hpp"
#include "resources/guiids.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"

#include "../ordersclass.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <strings.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace validationsuite {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

inline IString guiText(unsigned long id) { return SchemaRes::instance()->loadString(id); }

// Pictures of the notebook's page in sight, then of each later one, at the
// frame's own size: <name>.png, <name>-<tab>.png.
inline void shotPages(QWidget* frame, QTabWidget* pages, const std::string& name) {
  kivtest::saveShot(frame, name);
  int shown = pages->currentIndex();
  for (int page = shown + 1; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    kivtest::processEvents();
    kivtest::saveShot(frame, name + "-" + IKeyboard::withoutMnemonic(pages->tabText(page)).toLower().replace(' ', '-').toStdString());
  }
  pages->setCurrentIndex(shown);
  kivtest::processEvents();
}

class MethodEditorsOnDatabase : public ::testing::TestWithParam<SampleDatabase> {
public:
  static OdbcWorld& world() {
    static OdbcWorld theWorld;
    return theWorld;
  }
  // Types the statement, validates it and waits for the answer.
  static void validate(MethodStatementView* view, const char* statement) {
    view->editControl()->setText(statement);
    view->performAction();
    for (int i = 0; i < 1000 && view->isValidating(); ++i) {
      kivtest::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(view->isValidating());
  }

protected:
  static void SetUpTestSuite() {
    ::setenv("KIVLANG", "JAVA", 1);
    std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    ::setenv("ZORASNIP", templates.c_str(), 1);
    world();
  }
  void SetUp() override {
    if (GetParam() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    kivtest::guiApplication();
    model_ = codaModel::instance();
    cls_ = methodtest::mapOrdersClass(dsn());
    ASSERT_NE(cls_, nullptr);
  }
  void TearDown() override {
    for (IFrameWindow* frame : std::vector<IFrameWindow*>(ViewList::fOpenedViews)) frame->close();
    kivtest::processEvents();
    if (model_) model_->reset();
  }
  const char* dsn() const { return GetParam() == SampleDatabase::Pg ? OdbcWorld::kPgDsn : OdbcWorld::kSqliteDsn; }
  bool isPg() const { return GetParam() == SampleDatabase::Pg; }

  static std::vector<std::pair<std::string, int>> shape(MethodObject* method) {
    std::vector<std::pair<std::string, int>> result;
    for (OOParamInfo* param : method->getParameters())
      result.emplace_back(param->getSqlParam()->getName().str(), param->getDirection());
    return result;
  }

  kivtest::ScriptedBoxService boxes_;
  codaModel* model_ = nullptr;
  ClassInfo* cls_ = nullptr;
};

TEST_P(MethodEditorsOnDatabase, SummaryListsAndRegistersTheCatalogsProcedures) {
  KivSettings::instance()->setTableFilter(TableFilter(4));
  DbInfo* db = cls_->getDbInfo();
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
  DbSpListBox* catalog = frame->control()->catalogList();
  // Through ODBC the catalog is read before the call returns.
  catalog->addAction();
  EXPECT_FALSE(catalog->isWaiting());
  EXPECT_TRUE(frame->isEnabledWindow());
  kivtest::saveShot(frame, isPg() ? "spsummary-catalog-pg" : "spsummary-catalog-sqlite");
  if (!isPg()) {
    EXPECT_EQ(catalog->listBox()->count(), 0u);
    EXPECT_TRUE(boxes_.shown().empty());
    return;
  }
  // The database's own function only, in a list with room for many; the
  // server's functions come when the table filter's owner names their
  // schema.
  auto listed = [&] {
    std::vector<std::string> names;
    for (unsigned long i = 0; i < catalog->listBox()->count(); ++i)
      names.push_back(catalog->listBox()->itemText(i).str());
    return names;
  };
  EXPECT_EQ(listed(), std::vector<std::string>{"order_summary"});
  EXPECT_GE(catalog->listBox()->height(), 10 * QFontMetrics(catalog->listBox()->font()).lineSpacing());
  KivSettings::instance()->setTableFilter(TableFilter("pg_catalog", "*", 4));
  catalog->addAction();
  std::vector<std::string> system = listed();
  EXPECT_GT(system.size(), 100u);
  EXPECT_TRUE(std::is_sorted(system.begin(), system.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }));
  KivSettings::instance()->setTableFilter(TableFilter(4));
  catalog->addAction();
  ASSERT_EQ(listed(), std::vector<std::string>{"order_summary"});
  catalog->listBox()->select(0);
  catalog->copyAction();
  StoredProcedureInfo* sp = db->getSP("order_summary");
  ASSERT_NE(sp, nullptr);
  std::vector<std::pair<std::string, int>> params;
  for (SqlParamInfo* p : sp->getParameterList()) params.emplace_back(p->getName().str(), p->getDirection());
  EXPECT_EQ(params, (std::vector<std::pair<std::string, int>>{
                        {"p_order_id", dirInput}, {"line_count", dirOutput}, {"total", dirOutput}}));
  EXPECT_FALSE(sp->hasReturnValueParameter());
  EXPECT_EQ(frame->control()->registeredList()->listBox()->count(), 1u);
  // Registered already: message 500, nothing added, the windows usable.
  catalog->copyAction();
  EXPECT_EQ(boxes_.last().text, KivMessages::instance()->loadString(kMsgProcedureExists, "order_summary"));
  EXPECT_EQ(db->getSPs().size(), 1u);
  EXPECT_TRUE(frame->isEnabledWindow());
}

// Register registers the procedure chosen in the catalog's list, pressed
// with the pointer or reached with Alt and the letter it shows: with the
// procedure clicked in the list (the list has the focus), and with the one
// that a read started by a click on Read catalog chose.
TEST_P(MethodEditorsOnDatabase, RegisterAndItsLetterRegisterTheChosenProcedure) {
  if (!isPg()) GTEST_SKIP() << "the SQLite sample has no procedures";
  KivSettings::instance()->setTableFilter(TableFilter(4));
  DbInfo* db = cls_->getDbInfo();
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
  frame->show();
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  auto buttonOf = [&](unsigned long textId) -> QAbstractButton* {
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
      if (IKeyboard::withoutMnemonic(button->text()) == guiText(textId).str().c_str()) return button;
    return nullptr;
  };
  QAbstractButton* readButton = buttonOf(kTextReadCatalog);
  QAbstractButton* registerButton = buttonOf(kTextRegister);
  ASSERT_NE(readButton, nullptr);
  ASSERT_NE(registerButton, nullptr);
  IListBox* list = frame->control()->catalogList()->listBox();

  const struct {
    const char* name;
    bool clickItem;  // else a click on Read catalog chooses it
    bool byLetter;   // else a click on Register
  } cases[] = {{"item clicked, Register clicked", true, false},
               {"item clicked, Register's letter", true, true},
               {"item read, Register's letter", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (StoredProcedureInfo* registered = db->getSP("order_summary")) db->delSP(registered);
    ASSERT_EQ(frame->control()->registeredList()->listBox()->count(), 0u);
    if (c.clickItem) {
      if (list->count() == 0) frame->control()->catalogList()->addAction();
      ASSERT_EQ(list->count(), 1u);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
      ASSERT_TRUE(list->hasFocus());
    } else {
      list->removeAll();
      QTest::mouseClick(readButton, Qt::LeftButton);
      ASSERT_EQ(list->count(), 1u);
    }
    ASSERT_TRUE(list->isSelected(0));
    ASSERT_TRUE(registerButton->isEnabled());
    if (c.byLetter) {
      const QChar letter = IKeyboard::mnemonicOf(registerButton->text());
      ASSERT_FALSE(letter.isNull());
      QTest::keyClick(QApplication::focusWidget(), letter.toLower().toLatin1(), Qt::AltModifier);
    } else {
      QTest::mouseClick(registerButton, Qt::LeftButton);
    }
    // A letter presses its button as a short animation, then clicks it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return db->getSP("order_summary") != nullptr; })) << "nothing registered";
    EXPECT_EQ(frame->control()->registeredList()->listBox()->count(), 1u);
    EXPECT_TRUE(frame->isEnabledWindow());
  }
}

TEST_P(MethodEditorsOnDatabase, AFailedCatalogReadIsShownAndLeavesTheDialogUsable) {
  auto* missing = new DbInfo("kiv_no_such_source", dbODBC);
  GlobDb::instance()->createDb(missing);
  SPSummaryDlg::open(IWindow::desktopWindow(), missing);
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(missing);
  frame->control()->catalogList()->addAction();
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_FALSE(boxes_.last().text.isEmpty());
  EXPECT_FALSE(frame->control()->catalogList()->isWaiting());
  EXPECT_TRUE(frame->isEnabledWindow());
  frame->close();
  kivtest::processEvents();
  GlobDb::instance()->deleteDb("kiv_no_such_source");
}

TEST_P(MethodEditorsOnDatabase, UserDefinedMethodTakesTheInputsThenTheResultColumns) {
  QPointer<UdmNotebook> frame = UdmNotebook::open(IWindow::desktopWindow(), cls_, "Orders", "Method", nullptr);
  auto* notebook = static_cast<UdmNotebookControl*>(frame->notebook());
  MethodStatementView* view = notebook->statementPage()->statementView();
  EXPECT_FALSE(view->isSqlValid());
  validate(view, "select order_id, status from orders where customer_id = ? and order_id > ?");
  EXPECT_TRUE(boxes_.shown().empty());
  EXPECT_TRUE(view->isSqlValid());
  UserDefinedMethod* method = notebook->getUDM();
  std::vector<std::pair<std::string, int>> got = shape(method);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].second, dirInput);
  EXPECT_EQ(got[1].second, dirInput);
  EXPECT_EQ(got[2], (std::pair<std::string, int>{"order_id", dirResultColumn}));
  EXPECT_EQ(got[3], (std::pair<std::string, int>{"status", dirResultColumn}));
  // The object side is named after the SQL side.
  for (OOParamInfo* param : method->getParameters()) EXPECT_EQ(param->getName(), param->getSqlParam()->getName());
  EXPECT_EQ(method->getSqlStatementInfo()->getStatementClause(),
            IString("select order_id, status from orders where customer_id = ? and order_id > ?"));
  EXPECT_EQ(method->getSqlStatementInfo()->getWhereClause(), IString());
  shotPages(frame, notebook, isPg() ? "udm-validated-pg" : "udm-validated-sqlite");

  // Both drivers refuse to describe a statement they cannot prepare: the
  // failure is shown (7947 and the driver's text) and the method keeps its
  // validated statement and parameters.
  validate(view, "select nothing from no_such_table");
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.last().title, guiText(kTextSqlStatement));
  EXPECT_EQ(boxes_.last().text.str().rfind(guiText(kTextStatementNotChecked).str() + "\n", 0), 0u)
      << boxes_.last().text;
  EXPECT_EQ(method->getSqlStatementInfo()->getStatementClause(),
            IString("select order_id, status from orders where customer_id = ? and order_id > ?"));
  EXPECT_EQ(method->getParameters().size(), 4u);
  EXPECT_TRUE(frame->isEnabledWindow());
}

TEST_P(MethodEditorsOnDatabase, ParametersModifiedAfterANewStatementReachTheMethod) {
  QPointer<UdmNotebook> adder = UdmNotebook::open(IWindow::desktopWindow(), cls_, "Orders", "Method", nullptr);
  auto* added = static_cast<UdmNotebookControl*>(adder->notebook());
  validate(added->statementPage()->statementView(), "update orders set status = ? where order_id = ?");
  added->statementPage()->nameField()->setProperty("markStatus");
  adder->buttonBar()->applyClose();
  kivtest::processEvents();
  UserDefinedMethod* method = cls_->getUDM("markStatus");
  ASSERT_NE(method, nullptr);

  // The statement changes, and the first of the parameters it brings is
  // renamed with Modify before OK.
  QPointer<UdmNotebook> frame = UdmNotebook::open(IWindow::desktopWindow(), cls_, "Orders", "Method", method);
  auto* notebook = static_cast<UdmNotebookControl*>(frame->notebook());
  validate(notebook->statementPage()->statementView(), "update orders set status = ? where customer_id = ?");
  UdmParmEditControl* editor = notebook->parameterPage()->editor();
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 2u);
  editor->paramContainer()->setCurrentItem(editor->paramContainer()->itemOf(rows[0]));
  kivtest::processEvents();
  IEntryField* name = editor->ooNameView()->entryField();
  name->setText("newStatus");
  editor->ooNameView()->setFieldChanged();
  editor->modifyAction();
  EXPECT_EQ(rows[0]->ooNameText(), IString("newStatus"));
  frame->buttonBar()->applyClose();
  kivtest::processEvents();
  EXPECT_TRUE(boxes_.shown().empty()) << boxes_.last().text;
  ASSERT_EQ(method->getParameters().size(), 2u);
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("newStatus"));
  EXPECT_NE(method->getPrototypeParamList(true).indexOf("newStatus"), 0u) << method->getPrototypeParamList(true);
}

TEST_P(MethodEditorsOnDatabase, PredefinedQueryKeepsItsWhereClauseAndTakesItsInputs) {
  IString fixed = cls_->getFixedPdqPart();
  ASSERT_FALSE(fixed.isEmpty());
  QPointer<PdqNotebook> frame = PdqNotebook::open(IWindow::desktopWindow(), cls_, nullptr);
  auto* notebook = static_cast<PdqNotebookControl*>(frame->notebook());
  EXPECT_EQ(notebook->statementPage()->fixedPart()->text(), fixed);
  MethodStatementView* view = notebook->statementPage()->statementView();
  // The typed text follows the fixed part directly.
  validate(view, " where status = ? and customer_id = ?");
  EXPECT_TRUE(boxes_.shown().empty()) << fixed << (boxes_.shown().empty() ? "" : boxes_.last().text.str());
  PreDefinedQuery* query = notebook->getPDQ();
  // Kept as the mapping file keeps it: without the leading blank, which the
  // statement adds between the fixed part and the where clause itself.
  EXPECT_EQ(query->getSqlStatementInfo()->getWhereClause(), IString("where status = ? and customer_id = ?"));
  EXPECT_EQ(query->getSqlStatementInfo()->getStatementClause(), fixed);
  std::vector<std::pair<std::string, int>> got = shape(query);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].second, dirInput);
  EXPECT_EQ(got[1].second, dirInput);
  EXPECT_EQ(notebook->parameterPage()->editor()->paramContainer()->rows().size(), 2u);
  shotPages(frame, notebook, isPg() ? "pdq-validated-pg" : "pdq-validated-sqlite");

  // Named and applied, the class holds the query with its parameters.
  notebook->statementPage()->nameField()->setProperty("byStatus");
  frame->buttonBar()->apply();
  kivtest::processEvents();
  PreDefinedQuery* added = cls_->getPDQ("byStatus");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->getParameters().size(), 2u);
}

}  // namespace validationsuite
