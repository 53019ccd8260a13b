// Tests of the read-only pages: column rows and key icons, the size rules,
// the foreign-key page, and the column page.
#include "core/model/colinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "notebook_fixture.hpp"
#include "notebooks/columnpage.hpp"
#include "notebooks/columnsetpages.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/notebookframes.hpp"
#include "notebooks/tablekeypage.hpp"
#include "resources/guiids.hpp"

#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

using namespace nbtest;

namespace {

using Pages = SampleSession;

// Returns the first row with that name, or null when none has it, so callers pass names of columns
// that the sample holds.
ColumnContainerObject* rowNamed(ViewColumnPage* page, const char* name) {
  for (ColumnContainerObject* row : page->rows())
    if (row->iconText() == name)
      return row;
  return nullptr;
}

TEST_F(Pages, ColumnRowsShowKeyIconsAndTheSizeRules) {
  tableInfo* lines = cls("Order_lines")->getColumnSet()->asTableInfo();
  TableNotebook::open(desktop(), lines);
  ViewColumnPage* page = onlyFrame<TableNotebook>()->control()->columnPage();
  // One row per column is checked first, so the loop over the rows below covers the whole table.
  ASSERT_EQ(page->rows().size(), lines->getColumns().size());
  // order_id is in the primary key and in a foreign key: the primary key wins.
  EXPECT_EQ(rowNamed(page, "order_id")->iconId(), 5003u);
  // product_id carries another icon than order_id, so an icon that was the same for every key
  // column would fail here.
  EXPECT_EQ(rowNamed(page, "product_id")->iconId(), 5004u);
  // With an icon column first, the name is the second column.
  EXPECT_EQ(rowNamed(page, "order_id")->textForColumn(1), "");
  // textForColumn counts from 1: column 1 is the icon, which has no text, and column 2 is the
  // name.
  EXPECT_EQ(rowNamed(page, "order_id")->textForColumn(2), "order_id");

  // Every row follows the size rule of its type.
  for (ColumnContainerObject* row : page->rows()) {
    const columnType& type = row->column()->getColumnType();
    // The model keeps one number for length and precision; the type decides under which heading it
    // appears.
    IString value(row->column()->getLengthOrPrecision());
    using C = ColumnContainerObject;
    SCOPED_TRACE(row->iconText().str());
    // A type that reports both a length and a precision leaves this cell empty, and its number
    // appears under precision only. The + 1 turns the row's column constant into the number that
    // textForColumn takes.
    EXPECT_EQ(row->textForColumn(C::length + 1), type.hasLength() && !type.hasPrecisionOrScale() ? value : "");
    EXPECT_EQ(row->textForColumn(C::precision + 1), type.hasPrecisionOrScale() ? value : "");
    // Scale follows the same condition as precision, so the two cells are filled together or blank
    // together.
    EXPECT_EQ(row->textForColumn(C::scale + 1),
              type.hasPrecisionOrScale() ? IString(row->column()->getScale()) : IString());
  }

  // A view's list has no icon column: the name comes first.
  ViewNotebook::open(desktop(), cls("Order_totals")->getColumnSet()->asViewInfo());
  ViewColumnPage* viewPage = onlyFrame<ViewNotebook>()->control()->columnPage();
  // headerItem() is Qt's and counts from 0, unlike textForColumn above, so index 0 is the first
  // column here.
  EXPECT_EQ(viewPage->container()->headerItem()->text(0).toStdString(), nbText(kTextColumnName).str());
  // An icon id of 0 stands for a row without an icon.
  EXPECT_EQ(viewPage->rows().front()->iconId(), 0u);
  EXPECT_EQ(viewPage->helpHandler()->helpPanel(), 2023u);
  EXPECT_EQ(onlyFrame<ViewNotebook>()->control()->infoPage()->kindText()->text(), nbText(kTextViewLabel));
}

// The label of the foreign key column already ends in " =", so adding a space and the referenced
// column gives text such as "c20 = p20".
std::vector<std::string> shownPairs(TableKeyPage* page) {
  std::vector<std::string> pairs;
  for (const TableKeyPage::Row& row : page->rows())
    pairs.push_back(row.foreignKeyColumn->text().str() + " " + row.referencedColumn->text().str());
  return pairs;
}

// The texts of a grid of static texts, row by row: a box of labels and
// their values read as the user sees it.
std::vector<std::vector<std::string>> cellTexts(QGridLayout* grid) {
  // The table takes its size from the grid, and a cell that holds no item stays an empty string,
  // so a gap in the layout shows up in the comparison.
  std::vector<std::vector<std::string>> cells(std::size_t(grid->rowCount()),
                                              std::vector<std::string>(std::size_t(grid->columnCount())));
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rows = 0, columns = 0;
    // Only the top left position is used; a text that spans several cells is recorded in its first
    // one.
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    auto* text = dynamic_cast<IStaticText*>(grid->itemAt(i)->widget());
    // An item without a widget, such as a spacer, gives a null pointer, and the cast then yields
    // null as well, so it gets the same marker as a widget of another type.
    cells[std::size_t(row)][std::size_t(column)] = text ? text->text().str() : "(not a text)";
  }
  return cells;
}

TEST_F(Pages, EachUnnamedForeignKeyShowsItsOwnColumnsAndRule) {
  tableInfo* lines = cls("Order_lines")->getColumnSet()->asTableInfo();
  // The loop below indexes keys 0 and 1, so the test stops here if the sample holds another number
  // of them.
  ASSERT_EQ(lines->getForeignKeys().size(), 2u);
  TableNotebook::open(desktop(), lines);
  TableKeyPage* page = onlyFrame<TableNotebook>()->control()->keyPage();
  // The sample's keys come from SQLite, without names.
  EXPECT_EQ(page->keyList()->itemText(0), "");
  EXPECT_EQ(page->keyList()->count(), 2u);

  std::vector<std::string> seen;
  for (unsigned long i = 0; i < 2; ++i) {
    page->keyList()->select(i);
    // select() sets the list's position and fkEdit() then fills the page for it. Position i in the
    // list must match index i in getForeignKeys(), as an unnamed key can't be found by its text.
    page->fkEdit();
    const ForeignKey& key = lines->getForeignKeys()[i];
    ASSERT_EQ(page->rows().size(), key.getColumns().size());
    EXPECT_EQ(page->rows().front().foreignKeyColumn->text(), key.getColumns().front()->getName() + " =");
    EXPECT_EQ(page->referencedTable()->text(), key.getReferencedTable().getName());
    // A delete rule of 'C' expects the cascade button; each other rule expects the restrict
    // button.
    IRadioButton* rule = key.getDeleteRule() == 'C' ? page->cascadeButton() : page->restrictButton();
    EXPECT_TRUE(rule->isSelected());
    EXPECT_TRUE(rule->isEnabledWindow());
    seen.push_back(shownPairs(page).front());
  }
  // Both list entries are blank, so the column pair is what tells the keys apart. Equal pairs
  // would mean that the page went on showing the same key.
  EXPECT_NE(seen[0], seen[1]);
  // The positions measured below need the page in front and its layout done.
  showPage(page);
  kivtest::saveShot(onlyFrame<TableNotebook>(), "notebooks-table-order_lines-keys");
  // The pairs read as a list from the top of their box, not centred in it:
  // the first pair's label ends within the box's first two lines.
  QWidget* box = page->columnCanvas()->parentWidget();
  QWidget* first = page->rows().front().foreignKeyColumn;
  // mapTo turns the label's lower edge into a distance from the top of the box. With a line height
  // of 15 pixels, that edge has to lie above 30.
  EXPECT_LT(first->mapTo(box, QPoint(0, first->height())).y(), 2 * first->fontMetrics().height());

  // The referenced table's box, read cell by cell: each label with its own
  // value beside it.
  auto* refSet = dynamic_cast<ISetCanvas*>(page->referencedTable()->parentWidget());
  ASSERT_NE(refSet, nullptr);
  // The loop ended on the second key, so "orders" is the table that this key refers to. The schema
  // text is read from the page itself, so for the schema only its place beside the label is
  // tested, not its value.
  const std::vector<std::vector<std::string>> expected = {
      {nbText(kTextReferencedSchemaLabel).str(), page->referencedSchema()->text().str()},
      {nbText(kTextTableLabel).str(), "orders"}};
  EXPECT_EQ(cellTexts(refSet->grid()), expected);
  // The key's list lies right beside its label, not across the page.
  QWidget* keyList = page->keyList();
  QWidget* keyLabel = nullptr;
  // Only direct children are searched, and the last static text found is kept.
  for (QWidget* w : keyList->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* text = dynamic_cast<IStaticText*>(w)) keyLabel = text;
  ASSERT_NE(keyLabel, nullptr);
  // The gap runs from the label's right edge to the list's left edge: a label at x 10 with width
  // 60 and a list at x 80 leave 10 pixels.
  EXPECT_LT(keyList->x() - (keyLabel->x() + keyLabel->width()), 2 * keyLabel->fontMetrics().height());
}

TEST_F(Pages, AKeyOfTwentyColumnsShowsEveryPairAndAShorterKeyAfterItOnlyItsOwn) {
  tableInfo* lines = cls("Order_lines")->getColumnSet()->asTableInfo();
  // The key receives plain pointers from addColumn, so this vector owns the columns and has to
  // outlive the key's stay in the table.
  std::vector<std::unique_ptr<colInfo>> columns;
  ForeignKey wide("wide_fk");
  wide.setReferencedTable(QualName("main", "wide_parent"));
  wide.setDeleteRule('C');
  for (int j = 1; j <= 20; ++j) {
    columns.push_back(std::make_unique<colInfo>());
    columns.back()->setName("c" + IString(j));
    wide.addColumn(columns.back().get());
    wide.addReferencedColumn("p" + IString(j));
  }
  // The wide key goes in at the front, so it is the one shown when the window opens, with no
  // selection made. The sample's own keys move up by one, to indexes 1 and 2.
  lines->getForeignKeys().insert(lines->getForeignKeys().begin(), wide);

  TableNotebook::open(desktop(), lines);
  TableKeyPage* page = onlyFrame<TableNotebook>()->control()->keyPage();
  std::vector<std::string> pairs = shownPairs(page);
  ASSERT_EQ(pairs.size(), 20u);
  // Index 19 is the pair made when j was 20, so the last pair is on the page and in its place.
  EXPECT_EQ(pairs[19], "c20 = p20");
  unsigned long c, r, cs, rs;
  ASSERT_TRUE(page->columnCanvas()->cellOf(page->rows()[19].referencedColumn, c, r, cs, rs));
  EXPECT_EQ(c, 5u);
  // Grid rows count from 1 with one row per pair, so the pair at index 19 sits in row 20.
  EXPECT_EQ(r, 20u);
  EXPECT_EQ(page->referencedSchema()->text(), "main");
  // The wide key's rule is 'C', so the button for the rule not in force is disabled.
  EXPECT_FALSE(page->restrictButton()->isEnabledWindow());

  page->keyList()->select(1);
  page->fkEdit();
  // Going from twenty pairs to a shorter key must remove the surplus rows; rows left behind would
  // make this count too large.
  EXPECT_EQ(page->rows().size(), lines->getForeignKeys()[1].getColumns().size());
  // The added key is taken out before the columns it points to are destroyed at the end of the
  // test.
  lines->getForeignKeys().erase(lines->getForeignKeys().begin());
}

TEST_F(Pages, ATableWithoutKeysShowsADisabledEmptyList) {
  TableNotebook::open(desktop(), cls("Customers")->getColumnSet()->asTableInfo());
  TableKeyPage* page = onlyFrame<TableNotebook>()->control()->keyPage();
  EXPECT_EQ(page->keyList()->count(), 0u);
  EXPECT_FALSE(page->keyList()->isEnabledWindow());
  // With no key to show, the restrict button is still the selected one, but it is disabled.
  EXPECT_TRUE(page->restrictButton()->isSelected());
  EXPECT_FALSE(page->restrictButton()->isEnabledWindow());
  EXPECT_TRUE(page->rows().empty());
}

// At the window's default size the Columns page shows each of its columns
// whole, with no scrolling sideways.
TEST_F(Pages, TheColumnsPageShowsEveryColumnAtTheDefaultSize) {
  // The two notebooks are different types, so each case opens its own and hands back the column
  // page, which lets one loop check both.
  const struct {
    const char* className;
    std::function<ViewColumnPage*()> open;
  } cases[] = {
      {"Orders",
       [] {
         TableNotebook::open(desktop(), cls("Orders")->getColumnSet()->asTableInfo());
         return onlyFrame<TableNotebook>()->control()->columnPage();
       }},
      {"Order_totals",
       [] {
         ViewNotebook::open(desktop(), cls("Order_totals")->getColumnSet()->asViewInfo());
         return onlyFrame<ViewNotebook>()->control()->columnPage();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    ViewColumnPage* page = c.open();
    // The window is shown and the page brought to the front before measuring, because the header
    // and the scroll bar have their real state only once laid out.
    page->window()->show();
    showPage(page);
    IContainerControl* list = page->container();
    QHeaderView* header = list->header();
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    for (int column = 0; column < header->count(); ++column) {
      SCOPED_TRACE(list->headerItem()->text(column).toStdString());
      EXPECT_GE(header->sectionViewportPosition(column), 0);
      // A column is whole when its left edge is not negative and its right edge is within the
      // view: one at 120 with width 80 needs a view at least 200 wide.
      EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), list->viewport()->width());
    }
    closeAllFrames();
  }
}

TEST_F(Pages, TheColumnPageShowsPrecisionAndScaleOnlyForTypesThatHaveThem) {
  for (colInfo* column : cls("Order_lines")->getColumnSet()->getColumns()) {
    SCOPED_TRACE(column->getName().str());
    ColumnNotebook::open(desktop(), column);
    ColumnPage* page = onlyFrame<ColumnNotebook>()->control()->columnPage();
    const columnType& type = column->getColumnType();
    std::vector<PropertyStaticField*> fields = page->fields();
    // Types with precision or scale have two fields more than the others, at indexes 4 and 5.
    ASSERT_EQ(fields.size(), type.hasPrecisionOrScale() ? 6u : 4u);
    EXPECT_EQ(fields[0]->valueControl()->text(), column->getName());
    EXPECT_EQ(fields[1]->valueControl()->text(), type.getType());
    bool sized = type.hasLength() || type.hasPrecisionOrScale();
    // A type without any size shows a single space, not an empty text.
    EXPECT_EQ(fields[2]->valueControl()->text(), sized ? IString(column->getLengthOrPrecision()) : IString(" "));
    if (type.hasPrecisionOrScale()) {
      // Field 4 repeats the number of field 2, since length and precision share one value in the
      // model.
      EXPECT_EQ(fields[4]->valueControl()->text(), fields[2]->valueControl()->text());
    }
    unsigned long c, r, cs, rs;
    ASSERT_TRUE(page->cellOf(fields.back()->valueControl(), c, r, cs, rs));
    EXPECT_EQ(c, 15u);
    // Each field takes two grid rows, so the last value is in row 8 with four fields and in row 12
    // with six.
    EXPECT_EQ(r, 2u * fields.size());
    // The next column opens another window of the same kind; with this one still open, onlyFrame
    // would return null.
    closeAllFrames();
  }
}

// The identity box of a table and of a view, read cell by cell: each label
// in the first column with its own value beside it, the name, the schema
// and the database from the top.
class PgPages : public SampleSession {
protected:
  PgPages() : SampleSession("orders-pg.kiv", "JAVA") {}
};

TEST_F(PgPages, TheIdentityBoxShowsEachLabelBesideItsValue) {
  struct Case {
    const char* className;
    std::function<ViewInfoPage*()> open;
    unsigned long kindLabel;
    const char* name;
  } cases[] = {
      {"Products",
       [] {
         TableNotebook::open(desktop(), cls("Products")->getColumnSet()->asTableInfo());
         return onlyFrame<TableNotebook>()->control()->infoPage();
       },
       kTextTableLabel, "products"},
      {"Order_totals",
       [] {
         ViewNotebook::open(desktop(), cls("Order_totals")->getColumnSet()->asViewInfo());
         return onlyFrame<ViewNotebook>()->control()->infoPage();
       },
       kTextViewLabel, "order_totals"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    columnSetInfo* set = cls(c.className)->getColumnSet();
    // The expected cells below name the schema as "public", so the sample is checked for it first.
    ASSERT_EQ(set->getQualNameObject().getQualifier(), IString("public"));
    ViewInfoPage* page = c.open();
    // The walk goes up through all parents because QTabWidget keeps its pages inside a stacked
    // widget, so a page's direct parent is not the tab widget.
    for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
      if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentWidget(page);
    kivtest::saveShot(page->window(), std::string("identity-") + c.name);
    auto* canvas = dynamic_cast<ISetCanvas*>(page->kindText()->parentWidget());
    // The box is reached through the parent of one of its texts, and its grid can be read only if
    // that parent is an ISetCanvas.
    ASSERT_NE(canvas, nullptr);
    const std::vector<std::vector<std::string>> expected = {
        {nbText(c.kindLabel).str(), c.name},
        {nbText(kTextSchemaLabel).str(), "public"},
        {nbText(kTextDatabaseLabel).str(), set->getDbName().str()}};
    // Comparing the whole grid also catches an extra row or column, not just a value beside the
    // wrong label.
    EXPECT_EQ(cellTexts(canvas->grid()), expected);
    closeAllFrames();
  }
}

}  // namespace
