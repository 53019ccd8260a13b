// One suite of mapping the sample "orders" database through the guide's
// pages as a user does it: connect, filter, select, Done; and a query
// validated on its page. mapping_odbc_test.cpp runs it on SQLite,
// mapping_pg_test.cpp on PostgreSQL.
#pragma once

#include "core/model/classinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "resources/guiids.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "wizardfixture.hpp"

#include <QApplication>
#include <QLabel>

namespace mappingsuite {

using kiv::testing::OdbcWorld;
using kiv::testing::SampleDatabase;

class GuideMapping : public WizardTest, public ::testing::WithParamInterface<SampleDatabase> {
public:
  // Shared by every suite of the program: one ODBC world per process.
  static OdbcWorld& world() {
    static OdbcWorld theWorld;
    return theWorld;
  }
protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (GetParam() == SampleDatabase::Pg) KIV_REQUIRE_PG();
    world();
  }
  const char* dsn() const { return GetParam() == SampleDatabase::Pg ? OdbcWorld::kPgDsn : OdbcWorld::kSqliteDsn; }
  std::string shot(const char* page) const {
    return std::string("wizard-") + page + (GetParam() == SampleDatabase::Pg ? "-pg" : "-sqlite");
  }

  // A book on the database page of the sample, tables listed with that
  // name pattern.
  KivGuideBook* connected(const char* namePattern, bool queryPath = false) {
    KivGuideBook* book = openBook();
    press(book, Wayfarer::nextId);
    chooseProduct(book, "ODBC");
    chooseDatabase(book, dsn());
    if (queryPath) click(book->pathPage()->voButton());
    press(book, Wayfarer::nextId);
    EXPECT_EQ(topId(book), DataBasePage::pageId);
    DataBasePage* page = book->dataBasePage();
    EXPECT_TRUE(page->connectButton()->isEnabled());
    page->nameField()->selectAll();
    typeInto(page->nameField(), namePattern);
    click(page->connectButton());
    kivtest::processEvents();
    return book;
  }
  static std::vector<IString> classNames() {
    std::vector<IString> names;
    for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) names.push_back(name);
    return names;
  }
};

TEST_P(GuideMapping, TwoSelectedTablesBecomeTwoClassesOnDone) {
  KivGuideBook* book = connected("order%");
  DataBasePage* page = book->dataBasePage();
  ASSERT_EQ(page->tableList()->count(), 3u) << "orders, order_lines and the view order_totals";
  EXPECT_FALSE(page->connectButton()->isEnabled());
  EXPECT_TRUE(page->selectAllButton()->isEnabled());
  EXPECT_FALSE(page->deselectAllButton()->isEnabled());
  EXPECT_EQ(page->databaseLine()->text(), guiText(kTextGuideDatabasePrefix) + dsn());

  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), DataBasePage::pageId);
  EXPECT_EQ(boxes.last().text, message(kMsgSelectTable));

  selectTables(book, {"orders", "order_lines"});
  EXPECT_TRUE(page->selectAllButton()->isEnabled());
  EXPECT_TRUE(page->deselectAllButton()->isEnabled());
  EXPECT_EQ(book->model()->getTableSelection(true).numberOfElements(), 2u);
  kivtest::saveShot(book, shot("database"));
  // The Filter group's title and frame stay clear of its labels.
  QRect frame = page->filterBox()->geometry();
  QRect owner = page->ownerLabel()->geometry();
  EXPECT_GE(owner.top(), frame.top() + page->filterBox()->fontMetrics().height());
  EXPECT_TRUE(frame.contains(owner));
  press(book, Wayfarer::doneId);
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr) << "the book closed";
  EXPECT_EQ(classNames().size(), 2u);
  EXPECT_EQ(KivGuideBook::fKivWfModel->exitOnDone(), 1);

  // The filter was kept and the next guide starts with it; the tables are
  // mapped now, so the same choice is refused, naming them.
  EXPECT_EQ(KivSettings::instance()->tableFilter().tableName(), "order%");
  book = connected("order%");
  page = book->dataBasePage();
  EXPECT_EQ(page->nameField()->text(), "order%");
  selectTables(book, {"orders", "order_lines"});
  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), DataBasePage::pageId);
  std::vector<IString> mapped;
  for (const QListWidgetItem* item : page->tableList()->selectedItems()) mapped.push_back(fromQString(item->text()));
  ASSERT_EQ(mapped.size(), 2u);
  EXPECT_TRUE(boxes.last().text.includes(mapped[0]) && boxes.last().text.includes(mapped[1])) << boxes.last().text;
  EXPECT_EQ(classNames().size(), 2u);

  // Select all chooses only what is not mapped yet, the view, and Done
  // maps it.
  click(page->selectAllButton());
  EXPECT_FALSE(page->selectAllButton()->isEnabled());
  EXPECT_TRUE(page->deselectAllButton()->isEnabled());
  QList<QListWidgetItem*> chosen = page->tableList()->selectedItems();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_TRUE(chosen.first()->text().endsWith("order_totals")) << chosen.first()->text().toStdString();
  kivtest::saveShot(book, shot("database-select-all"));
  press(book, Wayfarer::doneId);
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr);
  EXPECT_EQ(classNames().size(), 3u);
}

TEST_P(GuideMapping, TheTableTypeIsKeptByItsPositionOrTheFallback) {
  KivGuideBook* book = connected("%");
  DataBasePage* page = book->dataBasePage();
  IComboBox* types = page->typeBox();
  ASSERT_GE(types->count(), 2u);
  types->setCurrentIndex(1);
  emit types->activated(1);
  click(book->pathPage()->voButton());  // on the query path no table is needed
  book->turnToPage(page);
  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), QueryClausePage::pageId);
  EXPECT_EQ(KivSettings::instance()->tableFilter().tableType(), 2u);

  book->turnToPage(page);
  types->lineEdit()->selectAll();
  typeInto(types->lineEdit(), "NO SUCH TYPE");
  press(book, Wayfarer::nextId);
  EXPECT_EQ(KivSettings::instance()->tableFilter().tableType(), DataBasePage::fallbackTypePosition);
  EXPECT_EQ(KivSettings::instance()->tableFilter().tableName(), "%");
}

TEST_P(GuideMapping, AValidatedQueryBecomesOneQueryClassHoweverOftenItsPageIsLeft) {
  KivGuideBook* book = connected("order%", true);
  selectTables(book, {"orders"});
  press(book, Wayfarer::nextId);
  ASSERT_EQ(topId(book), QueryClausePage::pageId);
  QueryClausePage* page = book->queryClausePage();
  EXPECT_FALSE(page->nameField()->text().isEmpty()) << "the model proposes a name";

  press(book, Wayfarer::nextId);
  EXPECT_EQ(boxes.last().text, message(kMsgEnterQueryClause));
  typeInto(page->clauseBox(), "select order_id,");
  QTest::keyClick(page->clauseBox(), Qt::Key_Return);
  QTest::keyClicks(page->clauseBox(), "order_date from orders");
  EXPECT_TRUE(page->validateButton()->isEnabled());
  press(book, Wayfarer::nextId);
  EXPECT_EQ(boxes.last().text, message(kMsgValidateClause));

  // The tables chosen on the database page, and their columns.
  ASSERT_EQ(page->tableBox()->count(), 1u);
  emit page->tableBox()->activated(0);
  EXPECT_GE(page->columnList()->count(), 3u);

  click(page->validateButton());
  EXPECT_EQ(page->statusBox()->text(), guiText(kTextGuideStatementValid));
  EXPECT_FALSE(page->validateButton()->isEnabled());
  EXPECT_EQ(page->validatedClause(), "select order_id,\norder_date from orders");
  EXPECT_EQ(book->model()->getVo().getClause(), "select order_id, order_date from orders") << "sent as one line";
  // An edit withdraws what Validate said; the statement as validated is
  // still the one Next takes.
  QTest::keyClicks(page->clauseBox(), "x");
  EXPECT_EQ(page->statusBox()->text(), IString());
  QTest::keyClick(page->clauseBox(), Qt::Key_Backspace);
  // The statement's label leads to it by a letter.
  QLabel* statementLabel = nullptr;
  for (QLabel* label : page->clauseBox()->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == page->clauseBox()) statementLabel = label;
  ASSERT_NE(statementLabel, nullptr) << "no label names the statement";
  book->show();
  kivtest::processEvents();
  EXPECT_FALSE(IKeyboard::mnemonicOf(statementLabel->text()).isNull()) << statementLabel->text().toStdString();
  kivtest::saveShot(book, shot("query"));
  // Each control of the page lies inside the tables frame or clear of it.
  QRect frame = page->tableGroup()->geometry();
  for (QWidget* control : page->tableGroup()->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == page->tableGroup() || !control->isVisible()) continue;
    QRect area = control->geometry();
    auto* label = qobject_cast<QLabel*>(control);
    SCOPED_TRACE(label ? label->text().toStdString() : control->metaObject()->className());
    EXPECT_TRUE(frame.contains(area) || !frame.intersects(area));
  }

  IString name = page->nameField()->text();
  page->nameField()->setText(IString());
  book->model()->setVoName(IString());
  press(book, Wayfarer::nextId);
  EXPECT_EQ(boxes.last().text, message(kMsgEnterQueryClassName));
  book->model()->setVoName(name);

  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), CommentClausePage::pageId);
  press(book, Wayfarer::backId);
  press(book, Wayfarer::nextId);
  EXPECT_EQ(book->model()->appliedVos().numberOfElements(), 1u);
  press(book, Wayfarer::doneId);
  ASSERT_EQ(classNames().size(), 1u);
  ClassInfo* cls = GlobClass::instance()->getClsDict().begin()->second;
  EXPECT_TRUE(cls->getColumnSet()->isValueObjectInfo());
}

// The query page's tables and columns: every table Connect listed while
// none is chosen on the database page, the chosen ones otherwise, and the
// columns of the table the box shows as soon as the page is turned to.
TEST_P(GuideMapping, TheQueryPageListsTheTablesAndTheShownTablesColumns) {
  auto items = [](QListWidget* list) {
    std::vector<IString> texts;
    for (int row = 0; row < list->count(); ++row) texts.push_back(fromQString(list->item(row)->text()));
    return texts;
  };
  KivGuideBook* book = connected("order%", true);
  press(book, Wayfarer::nextId);
  ASSERT_EQ(topId(book), QueryClausePage::pageId);
  QueryClausePage* page = book->queryClausePage();
  EXPECT_EQ(page->tableBox()->count(), 3u) << "orders, order_lines and the view order_totals";
  EXPECT_FALSE(page->tableBox()->text().isEmpty());
  EXPECT_GE(page->columnList()->count(), 3u) << page->tableBox()->text();
  EXPECT_TRUE(boxes.shown().empty());

  press(book, Wayfarer::backId);
  selectTables(book, {"order_lines"});
  press(book, Wayfarer::nextId);
  ASSERT_EQ(page->tableBox()->count(), 1u);
  EXPECT_TRUE(page->tableBox()->text().includes("order_lines"));
  EXPECT_EQ(items(page->columnList()),
            (std::vector<IString>{"order_id", "line_no", "product_id", "quantity", "unit_price"}));
  kivtest::saveShot(book, shot("query-columns"));
}

TEST_P(GuideMapping, AStatementWithoutResultColumnsIsNotEnough) {
  KivGuideBook* book = connected("orders", true);
  press(book, Wayfarer::nextId);
  QueryClausePage* page = book->queryClausePage();
  typeInto(page->clauseBox(), "delete from orders where 1 = 0");
  click(page->validateButton());
  EXPECT_EQ(page->statusBox()->text(), guiText(kTextGuideStatementHasNoColumns));
  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), QueryClausePage::pageId);
  EXPECT_EQ(boxes.last().text, message(kMsgValidateClause));
}

// The keyboard on the guide: the first Down on the database list chooses
// its first entry, and Tab leads from the query's class name to its
// statement, not into the tables frame beside them.
TEST_P(GuideMapping, TheFirstDownChoosesTheFirstDatabaseAndTabLeadsFromTheNameToTheStatement) {
  // A second data source, so that the list has an entry after the first.
  world().addDataSource("kiv_second_source", OdbcWorld::kSqliteDriver,
                        {{"Database", (world().dir() / "second.sqlite").string()}});
  KivGuideBook* book = openBook();
  press(book, Wayfarer::nextId);
  chooseProduct(book, "ODBC");
  book->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(book));
  IListBox* list = book->pathPage()->databaseList();
  ASSERT_GE(list->count(), 2u);
  ASSERT_EQ(list->selection(), IIndex::notFound);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->selection(), 0u);
  EXPECT_EQ(book->model()->dbName(), list->itemText(0));
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->selection(), 1u);
  press(book, Wayfarer::cancelId);

  book = connected("order%", true);
  selectTables(book, {"orders"});
  press(book, Wayfarer::nextId);
  ASSERT_EQ(topId(book), QueryClausePage::pageId);
  book->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(book));
  QueryClausePage* page = book->queryClausePage();
  page->nameField()->setFocus();
  QTest::keyClick(page->nameField(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(page->clauseBox()));
}

}  // namespace mappingsuite
