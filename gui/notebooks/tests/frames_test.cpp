// Tests of the property frames: one window per object and kind, windows
// closed with their object, the tabs of each kind, and a picture of each.
#include "core/model/attrinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "framework/kivbuttonbar.hpp"
#include "notebook_fixture.hpp"
#include "notebooks/attributecnr.hpp"
#include "notebooks/classfields.hpp"
#include "notebooks/classpages.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"

#include <QLineEdit>
#include <QTest>

using namespace nbtest;

namespace {

// Notebook pages are numbered from 1, so the loop runs through pageCount() itself; a notebook
// without pages gives an empty vector. Tabs keep their order, so a comparison with texts() fails
// on a swapped tab as well as on a missing one.
std::vector<IString> tabsOf(INotebook* notebook) {
  std::vector<IString> tabs;
  for (unsigned long page = 1; page <= notebook->pageCount(); ++page)
    tabs.push_back(notebook->tabText(page));
  return tabs;
}

// Expected tab names go through nbText by id, so the tests don't repeat the wording of the tabs.
std::vector<IString> texts(std::initializer_list<unsigned long> ids) {
  std::vector<IString> result;
  for (unsigned long id : ids)
    result.push_back(nbText(id));
  return result;
}

using Frames = SampleSession;

TEST_F(Frames, OneWindowPerObjectAndKindAndOpeningAgainRaisesIt) {
  ClassInfo* orders = cls("Orders");
  tableInfo* table = orders->getColumnSet()->asTableInfo();
  TableNotebook::open(desktop(), table);
  // The second open must find the first window: framesOf counts the entries of
  // ViewList::fOpenedViews, so a duplicate would make the size 2.
  TableNotebook::open(desktop(), table);
  EXPECT_EQ(framesOf<TableNotebook>().size(), 1u);
  // Another table is another object, so it gets a window of its own beside the first.
  TableNotebook::open(desktop(), cls("Customers")->getColumnSet()->asTableInfo());
  EXPECT_EQ(framesOf<TableNotebook>().size(), 2u);

  // A class shows its notebook and its mapping side by side, each once.
  ClassNotebook::open(desktop(), orders);
  // Opening the two kinds in turn means that each repeated open happens while a window of the
  // other kind was the last one asked for. A lookup by object alone would mix them up.
  ClassAttrViewDialog::open(desktop(), orders);
  ClassNotebook::open(desktop(), orders);
  ClassAttrViewDialog::open(desktop(), orders);
  EXPECT_EQ(framesOf<ClassNotebook>().size(), 1u);
  EXPECT_EQ(framesOf<ClassAttrViewDialog>().size(), 1u);

  // A closed window is forgotten: the next open builds a new one.
  onlyFrame<ClassNotebook>()->close();
  // Events are processed before the list is read, so that anything the close left queued has run.
  kivtest::processEvents();
  EXPECT_TRUE(framesOf<ClassNotebook>().empty());
  ClassNotebook::open(desktop(), orders);
  EXPECT_EQ(framesOf<ClassNotebook>().size(), 1u);

  // A null table is refused with an exception; no empty window is expected.
  EXPECT_THROW(TableNotebook::open(desktop(), nullptr), IInvalidParameter);
}

TEST_F(Frames, DeletingATableClosesEveryWindowOfItsObjectsWithoutAQuestion) {
  ClassInfo* orders = cls("Orders");
  columnSetInfo* table = orders->getColumnSet();
  attrInfo* attr = orders->getAttributes().front();
  TableNotebook::open(desktop(), table->asTableInfo());
  ColumnNotebook::open(desktop(), table->getColumns().front());
  ClassNotebook::open(desktop(), orders);
  AttributeNotebook::open(desktop(), attr, orders);
  ClassAttrViewDialog::open(desktop(), orders);
  TableNotebook::open(desktop(), cls("Customers")->getColumnSet()->asTableInfo());
  // An unapplied change would ask 524 if the user closed the window.
  auto* classFrame = onlyFrame<ClassNotebook>();
  // Exactly one class notebook is open here, so onlyFrame returns it and not null.
  classFrame->enableChange(true);
  // Five windows belong to Orders (table, column, class, attribute, mapping) and the sixth to
  // Customers. Without this check the empty lists below could also mean that a window had never
  // opened.
  ASSERT_EQ(ViewList::fOpenedViews.size(), 6u);

  // The name is read from the table before the deletion runs. The pointers orders, table and attr
  // are not used after this call, because the objects behind them may be gone.
  ASSERT_TRUE(ColumnSetDictionary::instance()->deleteTableOrView(table->getName()));
  kivtest::processEvents();
  // No box at all may appear, although the class notebook was marked as changed above.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(framesOf<ColumnNotebook>().empty());
  EXPECT_TRUE(framesOf<ClassNotebook>().empty());
  EXPECT_TRUE(framesOf<AttributeNotebook>().empty());
  EXPECT_TRUE(framesOf<ClassAttrViewDialog>().empty());
  // Two table windows were open, so a count of one shows both that the window of Orders closed and
  // that deletion did not reach the other table.
  ASSERT_EQ(framesOf<TableNotebook>().size(), 1u);  // the customers table's stays
}

TEST_F(Frames, EachKindHasItsTabsTitleAndPicture) {
  ClassInfo* orders = cls("Orders");
  tableInfo* table = orders->getColumnSet()->asTableInfo();
  TableNotebook::open(desktop(), table);
  // The windows stay open through the whole test. onlyFrame keeps working because each kind is
  // opened once, up to the second mapping at the end.
  auto* tableFrame = onlyFrame<TableNotebook>();
  ASSERT_NE(tableFrame, nullptr);
  EXPECT_EQ(tabsOf(tableFrame->control()), texts({kTextColumnsPage, kTextTablePage, kTextKeysPage}));
  kivtest::saveShot(tableFrame, "notebooks-table-orders");

  ViewNotebook::open(desktop(), cls("Order_totals")->getColumnSet()->asViewInfo());
  EXPECT_EQ(tabsOf(onlyFrame<ViewNotebook>()->control()), texts({kTextColumnsPage, kTextViewPage}));
  kivtest::saveShot(onlyFrame<ViewNotebook>(), "notebooks-view-order_totals");

  ClassInfo* query = cls("Orderbystatus");
  QueryNotebook::open(desktop(), query->getColumnSet()->asValueObjectInfo());
  EXPECT_EQ(tabsOf(onlyFrame<QueryNotebook>()->control()), texts({kTextColumnsPage, kTextQueryPage, kTextParameters}));
  kivtest::saveShot(onlyFrame<QueryNotebook>(), "notebooks-query-orderbystatus");

  ColumnNotebook::open(desktop(), table->getColumns().front());
  EXPECT_EQ(tabsOf(onlyFrame<ColumnNotebook>()->control()), texts({kTextColumnPage}));
  kivtest::saveShot(onlyFrame<ColumnNotebook>(), "notebooks-column-order_id");

  ClassNotebook::open(desktop(), orders);
  EXPECT_EQ(tabsOf(onlyFrame<ClassNotebook>()->control()),
            texts({kTextSourcePage, kTextAccessPage, kTextFilesPage, kTextClassCommentPage}));
  kivtest::saveShot(onlyFrame<ClassNotebook>(), "notebooks-class-orders");
  // This check brings the source page to the front, so it comes after the picture, which shows the
  // tab the window opened on.
  expectFormFromTop(onlyFrame<ClassNotebook>()->control()->sourcePage());

  AttributeNotebook::open(desktop(), orders->getAttributes().front(), orders);
  EXPECT_EQ(tabsOf(onlyFrame<AttributeNotebook>()->control()), texts({kTextAttributePage, kTextAttributeCommentPage}));
  kivtest::saveShot(onlyFrame<AttributeNotebook>(), "notebooks-attribute-order_id");

  ClassAttrViewDialog::open(desktop(), orders);
  auto* mapping = onlyFrame<ClassAttrViewDialog>();
  // Qt reports a widget as visible only when its ancestors are shown too, so this also needs the
  // mapping window to be on screen.
  EXPECT_TRUE(mapping->control()->attributeCnr()->getDataIdCheckBox()->isVisible());
  kivtest::saveShot(mapping, "notebooks-mapping-orders");

  // A query's mapping offers no data identifiers.
  ClassAttrViewDialog::open(desktop(), query);
  // Two mapping windows are open now, so onlyFrame would return null. back() takes the last entry,
  // which relies on the list holding windows in the order they were opened.
  auto* queryMapping = framesOf<ClassAttrViewDialog>().back();
  unsigned long c, r, cs, rs;
  // Only the returned flag matters: false means that the check box has no cell in the layout. The
  // four output values are not read.
  EXPECT_FALSE(queryMapping->control()->cellOf(queryMapping->control()->attributeCnr()->getDataIdCheckBox(), c, r,
                                               cs, rs));
}

// F1 on any page of a class notebook shows what its Help button shows.
TEST_F(Frames, F1OnEachPageOfAClassNotebookShowsWhatItsHelpButtonShows) {
  ClassNotebook::open(desktop(), cls("Orders"));
  auto* frame = onlyFrame<ClassNotebook>();
  ASSERT_NE(frame, nullptr);
  // The inner cast picks buttonBar() of the KivClient base. The outer one is unchecked, so the
  // test depends on this notebook having a KivPropertyButtons bar.
  auto* bar = static_cast<KivPropertyButtons*>(static_cast<KivClient*>(frame)->buttonBar());
  // The button is clicked first, and the panel it shows becomes the reference for each F1 press
  // below.
  QTest::mouseClick(bar->helpButton(), Qt::LeftButton);
  kivtest::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  ASSERT_EQ(boxes.last().kind, IBoxRequest::help);
  // The number is copied because the loop clears the recorded boxes before each key press.
  const unsigned long panel = boxes.last().number;
  ClassNotebookControl* notebook = frame->control();
  for (unsigned long page = 1; page <= notebook->pageCount(); ++page) {
    SCOPED_TRACE(notebook->tabText(page));
    notebook->turnToPage(page);
    // A control of the page, else the page itself.
    QWidget* target = notebook->QTabWidget::widget(int(page - 1));
    // findChild searches all levels below the page, so F1 goes to an entry field where there is
    // one, and has to work from there as it does from the page.
    if (QWidget* field = target->findChild<QLineEdit*>()) target = field;
    // Clearing here makes the count of one below stand for this key press alone; otherwise boxes
    // from earlier pages would add up.
    boxes.clear();
    QTest::keyClick(target, Qt::Key_F1);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
    EXPECT_EQ(boxes.last().number, panel);
  }
}

class CppFrames : public SampleSession {
protected:
  // The base class sets KIVLANG to CPP when it is constructed, so the variant is in place before
  // SetUp loads the sample.
  CppFrames() : SampleSession("orders-cpp.kiv", "CPP") {}
};

TEST_F(CppFrames, ACppClassHasNoAccessPage) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  ClassNotebook::open(desktop(), orders);
  // Compared with the Java sample's four tabs, only the access tab is gone; the other three keep
  // their order.
  EXPECT_EQ(tabsOf(onlyFrame<ClassNotebook>()->control()),
            texts({kTextSourcePage, kTextFilesPage, kTextClassCommentPage}));
  kivtest::saveShot(onlyFrame<ClassNotebook>(), "notebooks-class-orders-cpp");
  ClassSourcePageCpp* source = onlyFrame<ClassNotebook>()->control()->sourcePageCpp();
  expectFormFromTop(source);
  // The data access value lines up with the entry fields above it.
  EXPECT_EQ(source->dbAccessField()->valueControl()->x(), source->nameField()->entryField()->x());
}

}  // namespace
