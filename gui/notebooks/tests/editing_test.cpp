// Tests of the editable notebooks and the mapping dialog: apply order and
// partial apply, the stem, driver and URL, questions 409 and 414, the attribute
// comment, map, unmap and the three-state boxes, and observers let go.
#include "core/model/attrinfo.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/dataidkey.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/propertyfields.hpp"
#include "framework/propertyview.hpp"
#include "notebook_fixture.hpp"
#include "notebooks/attributecnr.hpp"
#include "notebooks/attributefields.hpp"
#include "notebooks/attributepage.hpp"
#include "notebooks/classfields.hpp"
#include "notebooks/classpages.hpp"
#include "notebooks/nbcommon.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace nbtest;

namespace {

// Types into an entry as a user does, then commits it by leaving it.
void typeInto(PropertyLabeledField* field, const char* text) {
  field->entryField()->selectAll();
  QTest::keyClick(field->entryField(), Qt::Key_Delete);
  QTest::keyClicks(field->entryField(), text);
  kivtest::leaveField(field->entryField());
}

bool messageShown(const kivtest::ScriptedBoxService& boxes, unsigned long number) {
  for (const auto& box : boxes.shown())
    if (box.number == number)
      return true;
  return false;
}

using Editing = SampleSession;

TEST_F(Editing, ApplyWritesFieldByFieldAndStopsAtARefusedValue) {
  ClassInfo* orders = cls("Orders");
  ClassNotebook::open(desktop(), orders);
  ClassNotebook* frame = onlyFrame<ClassNotebook>();
  ClassSourcePage* source = frame->control()->sourcePage();
  auto* bar = static_cast<KivPropertyButtons*>(frame->buttonBar());

  typeInto(source->nameField(), "Purchases");
  typeInto(source->packageField(), "com.1bad");  // refused: 506
  typeInto(source->qualifierField(), "sales");
  EXPECT_TRUE(bar->applyButton()->isEnabled());

  // OK applies: the name is written, the package refused but kept as typed
  // so it can be corrected, the qualifier after it not written, the frame
  // stays, and Apply stays open for the corrected value.
  const IString package = orders->getPackageName();
  EXPECT_THROW(bar->applyClose(), IException);
  kivtest::processEvents();
  EXPECT_EQ(orders->getName(), "Purchases");
  EXPECT_EQ(frame->title(), "Purchases - " + nbText(kTextClassPropertiesTitle));
  EXPECT_EQ(source->packageField()->entryField()->text(), "com.1bad");
  EXPECT_EQ(orders->getPackageName(), package);
  EXPECT_NE(orders->getUQualName().getQualifier(), "sales");
  ASSERT_EQ(onlyFrame<ClassNotebook>(), frame);
  EXPECT_TRUE(bar->applyButton()->isEnabled());
  typeInto(source->packageField(), "com.good");
  bar->apply();
  EXPECT_EQ(orders->getPackageName(), "com.good");
  EXPECT_EQ(orders->getUQualName().getQualifier(), "sales");

  // A name another class has: 504, and the entry keeps the typed name.
  typeInto(source->nameField(), "Customers");
  try {
    bar->apply();
    ADD_FAILURE() << "a taken name was accepted";
  } catch (const IException& e) {
    EXPECT_NE(std::string(e.text()).find(kivMessageText(kMsgClassExists).str()), std::string::npos) << e.text();
  }
  EXPECT_EQ(source->nameField()->entryField()->text(), "Customers");
  EXPECT_EQ(orders->getName(), "Purchases");

  // A name that Customers generates: 556 names the class and the name.
  typeInto(source->nameField(), "CustomersDataId");
  try {
    bar->apply();
    ADD_FAILURE() << "a generated name was accepted";
  } catch (const IException& e) {
    const IString expected = KivMessages::instance()->loadString(556, "Customers", "CustomersDataId");
    EXPECT_NE(std::string(e.text()).find(expected.str()), std::string::npos) << e.text();
  }
  EXPECT_EQ(frame->title(), "Purchases - " + nbText(kTextClassPropertiesTitle));
}

TEST_F(Editing, TheDriverChoiceDrivesTheUrlEntryAndApplyWritesBoth) {
  ClassInfo* orders = cls("Orders");
  const IString oldUrl = orders->getUrl();
  ClassNotebook::open(desktop(), orders);
  ClassAccessPage* access = onlyFrame<ClassNotebook>()->control()->accessPage();
  EXPECT_EQ(access->urlField()->entryField()->text(), oldUrl);

  // A known driver whose URL differs from the class's.
  IString driver;
  for (const IString& name : ClassInfo::getDriverNames())
    if (!orders->getUrlFromDriverName(name).isEmpty() && orders->getUrlFromDriverName(name) != oldUrl)
      driver = name;
  ASSERT_FALSE(driver.isEmpty());
  IComboBox* combo = access->driverField()->comboBox();
  // The drivers that reach a database directly are offered first.
  ASSERT_GE(combo->count(), 2u);
  EXPECT_EQ(combo->itemText(0), "org.postgresql.Driver");
  EXPECT_EQ(combo->itemText(1), "org.sqlite.JDBC");
  combo->setText(driver);
  access->driverField()->setFieldChanged();
  commitPropertyChange(*access->driverField());  // what Enter in the box does
  // The entry follows at once; the class changes only on Apply.
  EXPECT_EQ(access->urlField()->entryField()->text(), orders->getUrlFromDriverName(driver));
  EXPECT_EQ(orders->getUrl(), oldUrl);

  onlyFrame<ClassNotebook>()->buttonBar()->apply();
  EXPECT_EQ(orders->getDriverName(), driver);
  EXPECT_EQ(orders->getUrl(), orders->getUrlFromDriverName(driver));
}

// The data-access line of the Access page names what the class's JDBC
// driver reaches, and follows the driver chosen in the box before Apply.
TEST_F(Editing, TheAccessPageSaysWhatTheDriverConnectsThrough) {
  ClassInfo* orders = cls("Orders");
  const struct {
    const char* driver;
    std::string shown;
  } cases[] = {
      {"org.postgresql.Driver", nbText(kTextJdbcToPostgresql).str()},
      {"org.sqlite.JDBC", nbText(kTextJdbcToSqlite).str()},
      {"sun.jdbc.odbc.JdbcOdbcDriver", nbText(kTextDataAccess + apiJDBCODBC).str()},
      {"com.example.jdbc.Driver", nbText(kTextJdbcThroughDriver).str() + " com.example.jdbc.Driver"},
  };
  ASSERT_EQ(orders->getGenDataAPI(), unsigned(apiJDBCODBC));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driver);
    orders->setDriverName(c.driver);
    ClassNotebook::open(desktop(), orders);
    ClassAccessPage* access = onlyFrame<ClassNotebook>()->control()->accessPage();
    EXPECT_EQ(access->dbAccessField()->valueControl()->text().str(), c.shown);
    closeAllFrames();
  }

  orders->setDriverName("org.postgresql.Driver");
  ClassNotebook::open(desktop(), orders);
  ClassAccessPage* access = onlyFrame<ClassNotebook>()->control()->accessPage();
  for (QWidget* w = access->parentWidget(); w; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentWidget(access);
  kivtest::saveShot(onlyFrame<ClassNotebook>(), "class-access-postgresql");
  expectFormFromTop(access);
  EXPECT_EQ(access->dbAccessField()->valueControl()->x(), access->driverField()->comboBox()->x());
  access->driverField()->comboBox()->setText("org.sqlite.JDBC");
  access->driverField()->setFieldChanged();
  commitPropertyChange(*access->driverField());
  EXPECT_EQ(access->dbAccessField()->valueControl()->text(), nbText(kTextJdbcToSqlite));
}

// The SQLite sample's data source gives no URL for the PostgreSQL driver:
// the driver is refused until a URL is entered, never written beside the
// SQLite URL.
TEST_F(Editing, ADriverWhoseUrlTheDataSourceCannotGiveNeedsAUrlEntered) {
  ClassInfo* orders = cls("Orders");
  const IString oldDriver = orders->getDriverName(), oldUrl = orders->getUrl();
  ASSERT_EQ(oldDriver, "org.sqlite.JDBC");
  ClassNotebook::open(desktop(), orders);
  ClassAccessPage* access = onlyFrame<ClassNotebook>()->control()->accessPage();
  auto choosePostgresql = [&] {
    access->driverField()->comboBox()->setText("org.postgresql.Driver");
    access->driverField()->setFieldChanged();
    commitPropertyChange(*access->driverField());
  };
  choosePostgresql();
  EXPECT_EQ(access->urlField()->entryField()->text(), IString());

  try {
    onlyFrame<ClassNotebook>()->buttonBar()->apply();
    ADD_FAILURE() << "the driver was taken without a URL";
  } catch (const IException& e) {
    // The refusal names the field and the value refused.
    EXPECT_EQ(IString(e.text()),
              KivMessages::instance()->loadString(kMsgFieldRefused, access->driverField()->fieldLabel(),
                                                  "org.postgresql.Driver",
                                                  KivMessages::instance()->loadString(335, "orders",
                                                                                      "org.postgresql.Driver")));
  }
  EXPECT_EQ(orders->getDriverName(), oldDriver);
  EXPECT_EQ(orders->getUrl(), oldUrl);

  // The refused driver went back to the class's; chosen again, with a URL.
  choosePostgresql();
  typeInto(access->urlField(), "jdbc:postgresql://db.example:5432/orders");
  onlyFrame<ClassNotebook>()->buttonBar()->apply();
  EXPECT_EQ(orders->getDriverName(), "org.postgresql.Driver");
  EXPECT_EQ(orders->getUrl(), "jdbc:postgresql://db.example:5432/orders");
}

class CppEditing : public SampleSession {
protected:
  CppEditing() : SampleSession("orders-cpp.kiv", "CPP") {}
};

TEST_F(CppEditing, TheStemLosesBlanksAtItsEndsAndANegativeCursorCountIsRefused) {
  ClassInfo* orders = cls("Orders");
  orders->setGenDataAPI(apiESQL);
  ClassNotebook::open(desktop(), orders);
  ClassSourcePageCpp* source = onlyFrame<ClassNotebook>()->control()->sourcePageCpp();
  ASSERT_NE(source->cursorField(), nullptr);
  typeInto(source->stemField(), " Sales ");
  EXPECT_EQ(source->stemField()->entryField()->text(), "Sales");
  onlyFrame<ClassNotebook>()->buttonBar()->apply();
  EXPECT_EQ(orders->getFilename(), "Sales");

  const long cursors = orders->getNumberOfCursors();
  typeInto(source->cursorField(), "-3");
  EXPECT_THROW(onlyFrame<ClassNotebook>()->buttonBar()->apply(), IException);
  EXPECT_EQ(orders->getNumberOfCursors(), cursors);
  // The refused count stays in its field to be corrected.
  EXPECT_EQ(source->cursorField()->entryField()->text(), "-3");
}

// The library name is edited on the Source page, where a refusal of a
// shared library sends the user: another class's library is refused and
// stays in the field to be corrected, a free one is taken.
TEST_F(CppEditing, TheLibraryNameIsEditedOnTheSourcePageAndMustBeFree) {
  ClassInfo* orders = cls("Orders");
  ClassNotebook::open(desktop(), orders);
  ClassLibraryField* library = onlyFrame<ClassNotebook>()->control()->sourcePageCpp()->libraryField();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->labelControl()->text(), nbText(kTextLibraryName));
  EXPECT_EQ(library->entryField()->text(), "Orders");
  typeInto(library, cls("Customers")->getDllName());
  EXPECT_THROW(onlyFrame<ClassNotebook>()->buttonBar()->apply(), IException);
  EXPECT_EQ(orders->getDllName(), "Orders");
  EXPECT_EQ(library->entryField()->text(), cls("Customers")->getDllName());
  // So is a name no build can use: empty, dots alone, too long, a target
  // CMake keeps (in any case), another class's in another case.
  const std::string tooLong(201, 'a');
  const std::string otherCase = IString(cls("Customers")->getDllName()).upperCase().str();
  for (const char* unusable :
       {"", "..", tooLong.c_str(), "all", "Zero_Check", "Experimental", "test", otherCase.c_str()}) {
    SCOPED_TRACE(unusable);
    typeInto(library, unusable);
    EXPECT_THROW(onlyFrame<ClassNotebook>()->buttonBar()->apply(), IException);
    EXPECT_EQ(orders->getDllName(), "Orders");
  }
  // A library name taken from the page is an edit the session offers to save.
  orders->setDirty(false);
  typeInto(library, "ordlib");
  onlyFrame<ClassNotebook>()->buttonBar()->apply();
  EXPECT_EQ(orders->getDllName(), "ordlib");
  EXPECT_TRUE(orders->isDirty());
}

TEST_F(CppEditing, ACursorCountReadFromOtherTextShowsAsItIsStored) {
  ClassInfo* orders = cls("Orders");
  orders->setGenDataAPI(apiESQL);
  orders->setNumberOfCursors(1);
  ClassNotebook::open(desktop(), orders);
  ClassCursorField* cursors = onlyFrame<ClassNotebook>()->control()->sourcePageCpp()->cursorField();
  const struct {
    const char* typed;
    long stored;
  } cases[] = {{"1e3", 1}, {"0x10", 0}, {"12 cursors", 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    typeInto(cursors, c.typed);
    onlyFrame<ClassNotebook>()->buttonBar()->apply();
    EXPECT_EQ(orders->getNumberOfCursors(), c.stored);
    EXPECT_EQ(cursors->entryField()->text(), IString(c.stored));
  }
}

TEST_F(Editing, ClearingTheLastDataIdAsksAndOnlyYesClearsIt) {
  struct Case {
    IMessageBox::Response answer;
    bool cleared;
  } cases[] = {{IMessageBox::no, false}, {IMessageBox::cancel, false}, {IMessageBox::yes, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer));
    SetUp();
    ClassInfo* orders = cls("Orders");
    attrInfo* id = orders->findAttribute("order_id", true);
    ASSERT_TRUE(id && id->isDataId() && orders->isLastDataId());
    AttributeNotebook::open(desktop(), id, orders);
    AttributePage* page = onlyFrame<AttributeNotebook>()->control()->attributePage();
    boxes.clear();
    boxes.answer(c.answer);
    page->dataIdBox()->checkBox()->click();
    ASSERT_FALSE(page->dataIdBox()->checkBox()->isSelected());
    onlyFrame<AttributeNotebook>()->buttonBar()->apply();
    EXPECT_TRUE(messageShown(boxes, 409));
    EXPECT_EQ(id->isDataId(), !c.cleared);
    EXPECT_EQ(page->dataIdBox()->checkBox()->isSelected(), !c.cleared);
    closeAllFrames();
  }
}

// Leaving the comment keeps it in the notebook only; Apply writes it.
TEST_F(Editing, TheAttributeCommentIsWrittenByApplyAndMarksItsClassChanged) {
  ClassInfo* orders = cls("Orders");
  attrInfo* attr = orders->findAttribute("remark", true);
  orders->setDirty(false);
  const IString before = attr->getComment();
  AttributeNotebook::open(desktop(), attr, orders);
  PropertyLabeledMle* comment = onlyFrame<AttributeNotebook>()->control()->commentPage()->commentField();
  QTest::keyClicks(comment->editControl(), "Free text");
  commitPropertyChange(*comment);  // what losing the focus does
  EXPECT_EQ(attr->getComment(), before);
  EXPECT_FALSE(orders->isDirty());
  onlyFrame<AttributeNotebook>()->buttonBar()->apply();
  EXPECT_EQ(attr->getComment(), comment->controlValue());
  EXPECT_TRUE(orders->isDirty());
}

TEST_F(Editing, ClosedWindowsLetGoOfTheirAttribute) {
  ClassInfo* orders = cls("Orders");
  attrInfo* attr = orders->findAttribute("status", true);
  auto openBoth = [&] {
    AttributeNotebook::open(desktop(), attr, orders);
    ClassAttrViewDialog::open(desktop(), orders);
  };
  // The first round leaves the windows' registries attached; from then on
  // each window's pages, fields and rows let go as it closes.
  openBoth();
  closeAllFrames();
  const unsigned long closed = attr->numberOfObservers();
  for (int round = 0; round < 2; ++round) {
    openBoth();
    EXPECT_GT(attr->numberOfObservers(), closed);
    closeAllFrames();
    EXPECT_EQ(attr->numberOfObservers(), closed);
  }
}

AttributeCnrObj* rowOf(AttributeCnr* cnr, const char* column) {
  for (AttributeCnrObj* row : cnr->rows())
    if (row->iconText() == column)
      return row;
  return nullptr;
}

void selectOnly(AttributeCnr* cnr, std::initializer_list<const char*> columns) {
  cnr->deselectAll();
  for (const char* column : columns)
    cnr->setSelected(rowOf(cnr, column));
  cnr->updateButtons();
}

TEST_F(Editing, MapUnmapAndTheThreeStateBoxesFollowTheirRows) {
  ClassInfo* lines = cls("Order_lines");
  ClassAttrViewDialog::open(desktop(), lines);
  AttributeCnr* cnr = onlyFrame<ClassAttrViewDialog>()->control()->attributeCnr();
  KivMapButtons* bar = cnr->mapButtons();
  ASSERT_EQ(cnr->rows().size(), lines->getColumnSet()->getColumns().size());

  // Both data ids selected: checked; one data id and one other: halftone.
  selectOnly(cnr, {"order_id", "line_no"});
  EXPECT_EQ(cnr->getDataIdCheckBox()->state(), I3StateCheckBox::selected);
  selectOnly(cnr, {"order_id", "quantity"});
  EXPECT_EQ(cnr->getDataIdCheckBox()->state(), I3StateCheckBox::indeterminate);
  EXPECT_TRUE(bar->unmapButton()->isEnabled());
  EXPECT_FALSE(bar->mapButton()->isEnabled());

  // Unmap quantity: its row stays, unmapped.
  selectOnly(cnr, {"quantity"});
  cnr->deleteAction();
  AttributeCnrObj* quantity = rowOf(cnr, "quantity");
  EXPECT_EQ(quantity->attribute(), nullptr);
  EXPECT_EQ(quantity->cell(1), nbText(kTextColumnNotMapped));
  cnr->updateButtons();
  EXPECT_TRUE(bar->mapButton()->isEnabled());
  EXPECT_FALSE(bar->unmapButton()->isEnabled());
  EXPECT_FALSE(cnr->getDataIdCheckBox()->isEnabled());

  // A mapped and an unmapped row: only open.
  selectOnly(cnr, {"quantity", "order_id"});
  EXPECT_FALSE(bar->mapButton()->isEnabled());
  EXPECT_FALSE(bar->unmapButton()->isEnabled());
  EXPECT_TRUE(bar->openButton()->isEnabled());

  // Map it again: the row takes the new attribute.
  selectOnly(cnr, {"quantity"});
  cnr->addAction();
  ASSERT_NE(quantity->attribute(), nullptr);
  EXPECT_EQ(quantity->cell(1), "quantity");
  EXPECT_EQ(quantity->attribute(), lines->findAttribute("quantity", true));

  // Clearing both data ids asks 16526; No keeps them.
  selectOnly(cnr, {"order_id", "line_no"});
  boxes.answer(IMessageBox::no);
  cnr->getDataIdCheckBox()->click();
  EXPECT_TRUE(lines->findAttribute("order_id", true)->isDataId());
  EXPECT_EQ(cnr->getDataIdCheckBox()->state(), I3StateCheckBox::selected);

  // The display box writes every selected attribute and shows the tally.
  selectOnly(cnr, {"quantity", "line_no"});
  cnr->setSelectedDisplayed(false);
  EXPECT_FALSE(lines->findAttribute("line_no", true)->isUsedInAsString());
  EXPECT_EQ(rowOf(cnr, "line_no")->cell(7), nbText(kTextNo));
  EXPECT_EQ(cnr->getIsDisplayedCheckBox()->state(), I3StateCheckBox::deselected);
  kivtest::saveShot(onlyFrame<ClassAttrViewDialog>(), "notebooks-mapping-order_lines");
}

// Order_lines is keyed by (order_id, line_no): each way line_no can leave
// the data identifier asks 414 first, No keeps it, Yes lets it go. A data
// identifier beyond the key goes without a question.
TEST_F(Editing, LeavingTheDataIdShortOfTheKeyAsksAndNoKeepsIt) {
  struct Path {
    const char* name;
    bool unmaps;
    std::function<void(ClassInfo*)> leave;
  } paths[] = {
      {"attribute page", false,
       [](ClassInfo* lines) {
         AttributeNotebook::open(desktop(), lines->findAttribute("line_no", true), lines);
         onlyFrame<AttributeNotebook>()->control()->attributePage()->dataIdBox()->checkBox()->click();
         onlyFrame<AttributeNotebook>()->buttonBar()->apply();
       }},
      {"mapping data-id box", false,
       [](ClassInfo* lines) {
         ClassAttrViewDialog::open(desktop(), lines);
         AttributeCnr* cnr = onlyFrame<ClassAttrViewDialog>()->control()->attributeCnr();
         selectOnly(cnr, {"line_no"});
         cnr->getDataIdCheckBox()->click();
       }},
      {"mapping unmap", true,
       [](ClassInfo* lines) {
         ClassAttrViewDialog::open(desktop(), lines);
         AttributeCnr* cnr = onlyFrame<ClassAttrViewDialog>()->control()->attributeCnr();
         selectOnly(cnr, {"line_no"});
         cnr->deleteAction();
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    SetUp();
    ClassInfo* lines = cls("Order_lines");
    boxes.clear();
    boxes.answer(IMessageBox::no);
    path.leave(lines);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, kDataIdShortOfKeyQuestion);
    EXPECT_EQ(boxes.last().text, kivMessageText(kDataIdShortOfKeyQuestion));
    attrInfo* lineNo = lines->findAttribute("line_no", true);
    ASSERT_NE(lineNo, nullptr);
    EXPECT_TRUE(lineNo->isDataId());
    closeAllFrames();

    boxes.answer(IMessageBox::yes);
    path.leave(lines);
    EXPECT_EQ(boxes.shown().size(), 2u);
    lineNo = lines->findAttribute("line_no", true);
    EXPECT_TRUE(path.unmaps ? lineNo == nullptr : lineNo && !lineNo->isDataId());
    EXPECT_TRUE(lines->findAttribute("order_id", true)->isDataId());
    closeAllFrames();
  }

  // With quantity in the data identifier too, it goes without a word.
  ClassInfo* lines = cls("Order_lines");
  attrInfo* quantity = lines->findAttribute("quantity", true);
  quantity->setIsDataId(true);
  boxes.clear();
  AttributeNotebook::open(desktop(), quantity, lines);
  onlyFrame<AttributeNotebook>()->control()->attributePage()->dataIdBox()->checkBox()->click();
  onlyFrame<AttributeNotebook>()->buttonBar()->apply();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(quantity->isDataId());
}

TEST_F(Editing, UnmappingTheLastAttributeIsRefused) {
  ClassInfo* orders = cls("Orders");
  ClassAttrViewDialog::open(desktop(), orders);
  AttributeCnr* cnr = onlyFrame<ClassAttrViewDialog>()->control()->attributeCnr();
  std::vector<AttributeCnrObj*> rows = cnr->rows();
  cnr->deselectAll();
  for (std::size_t i = 1; i < rows.size(); ++i)
    cnr->setSelected(rows[i]);
  cnr->deleteAction();
  ASSERT_EQ(orders->getAttributes().size(), 1u);
  cnr->deselectAll();
  cnr->setSelected(rows[0]);
  boxes.answer(IMessageBox::yes);  // it is also the last data id
  try {
    cnr->deleteAction();
    ADD_FAILURE() << "the last attribute was deleted";
  } catch (const IException& e) {
    EXPECT_NE(std::string(e.text()).find(kivMessageText(kMsgLastAttribute).str()), std::string::npos) << e.text();
  }
  EXPECT_NE(rows[0]->attribute(), nullptr);
}

TEST(GeneratedFiles, AListedFileIsOpenedInTheGenerationDirectory) {
  codaModel* model = codaModel::instance();
  model->setGenDirectory("/tmp/kiv-gen-out");
  model->setGenToCWD(false);
  EXPECT_EQ(ClassGeneratedFiles::pathInGenerationDirectory("Orders.java"), "/tmp/kiv-gen-out/Orders.java");
  EXPECT_EQ(ClassGeneratedFiles::pathInGenerationDirectory("/abs/Orders.java"), "/abs/Orders.java");
  model->setGenToCWD(true);
  EXPECT_EQ(ClassGeneratedFiles::pathInGenerationDirectory("Orders.java"), codaEnv::getCWD() + "/Orders.java");
}


// The user's Enter: typed into the field that has the keyboard's focus in
// the active window, as a key press reaches it.
void pressEnter(QWidget* window) {
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Return);
  kivtest::processEvents();
}

void activate(QWidget* window) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Enter presses OK on each page, after a click on the page's tab too, and
// the first Enter after an edit already does: it commits the edit and
// applies it with OK in one.
TEST_F(Editing, EnterPressesOkOnEveryPageAndTheFirstEnterAfterAnEditApplies) {
  ClassInfo* orders = cls("Orders");
  ClassNotebook::open(desktop(), orders);
  ClassNotebook* frame = onlyFrame<ClassNotebook>();
  activate(frame);
  IEntryField* name = frame->control()->sourcePage()->nameField()->entryField();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Purchases");
  pressEnter(frame);
  EXPECT_EQ(orders->getName(), "Purchases");
  EXPECT_EQ(onlyFrame<ClassNotebook>(), nullptr) << "OK closes the window";

  const int pages = [&] {
    ClassNotebook::open(desktop(), orders);
    int count = onlyFrame<ClassNotebook>()->findChild<QTabWidget*>()->count();
    closeAllFrames();
    return count;
  }();
  ASSERT_GE(pages, 3);
  for (int page = 0; page < pages; ++page) {
    SCOPED_TRACE(page);
    ClassNotebook::open(desktop(), orders);
    frame = onlyFrame<ClassNotebook>();
    activate(frame);
    // A pending change, as the user left it on the first page.
    IEntryField* qualifier = frame->control()->sourcePage()->qualifierField()->entryField();
    qualifier->setFocus();
    qualifier->selectAll();
    QTest::keyClicks(qualifier, IString("Q" + IString(page)).c_str());
    auto* tabs = frame->findChild<QTabWidget*>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    kivtest::processEvents();
    ASSERT_EQ(tabs->currentIndex(), page);
    // A comment takes Enter as the start of a new line; Tab leaves it.
    if (qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())) QTest::keyClick(frame, Qt::Key_Tab);
    pressEnter(frame);
    EXPECT_EQ(onlyFrame<ClassNotebook>(), nullptr) << "Enter on page " << tabs->tabText(page).toStdString();
    EXPECT_EQ(orders->getUQualName().getQualifier(), "Q" + IString(page));
    closeAllFrames();
  }
}

// Moving through the Access page changes nothing: Alt with the Driver
// label's letter, then the URL's, then Tab round the page leave OK and
// Apply off and the class's driver and URL as they were. The driver box
// shows the class's driver, which is not the first of its choices.
TEST_F(Editing, MovingThroughTheAccessPageLeavesItUnchanged) {
  ClassInfo* orders = cls("Orders");
  const IString driver = orders->getDriverName(), url = orders->getUrl();
  ClassNotebook::open(desktop(), orders);
  ClassNotebook* frame = onlyFrame<ClassNotebook>();
  ClassAccessPage* access = frame->control()->accessPage();
  IComboBox* combo = access->driverField()->comboBox();
  ASSERT_NE(combo->locateText(driver), 0u) << "the driver shown must not be the box's first choice";
  showPage(access);
  activate(frame);
  auto* bar = static_cast<KivPropertyButtons*>(frame->buttonBar());
  ASSERT_FALSE(bar->applyButton()->isEnabled());

  const std::pair<PropertyView*, IStaticText*> labels[] = {
      {access->driverField(), access->driverField()->labelControl()},
      {access->urlField(), access->urlField()->labelControl()},
      {access->driverField(), access->driverField()->labelControl()},
  };
  for (const auto& [field, label] : labels) {
    const QChar letter = IKeyboard::mnemonicOf(static_cast<QLabel*>(label)->text());
    ASSERT_FALSE(letter.isNull());
    QTest::keyClick(frame->windowHandle(), letter.toLower().toLatin1(), Qt::AltModifier);
    kivtest::processEvents();
    QWidget* control = field->valueControl()->widget();
    EXPECT_EQ(QApplication::focusWidget(), control->focusProxy() ? control->focusProxy() : control)
        << "Alt+" << QString(letter).toStdString();
  }
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    kivtest::processEvents();
  }
  EXPECT_FALSE(bar->applyButton()->isEnabled());
  EXPECT_FALSE(frame->isChanged());
  EXPECT_EQ(combo->text(), driver);
  EXPECT_EQ(access->urlField()->entryField()->text(), url);
  bar->applyClose();
  EXPECT_EQ(orders->getDriverName(), driver);
  EXPECT_EQ(orders->getUrl(), url);
}

// A refused name says which field refused which value, and the field takes
// the keyboard's focus back from where OK was pressed.
TEST_F(CppEditing, ARefusedNameNamesItsFieldAndValueAndGetsTheFocusBack) {
  ClassInfo* orders = cls("Orders");
  ClassNotebook::open(desktop(), orders);
  ClassNotebook* frame = onlyFrame<ClassNotebook>();
  activate(frame);
  ClassSourcePageCpp* source = frame->control()->sourcePageCpp();
  IEntryField* name = source->nameField()->entryField();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "9 Orders");
  source->stemField()->entryField()->setFocus();
  kivtest::processEvents();
  pressEnter(frame);

  ASSERT_EQ(onlyFrame<ClassNotebook>(), frame) << "the window stays";
  ASSERT_FALSE(boxes.shown().empty());
  const IString why = KivMessages::instance()->loadString(KIV_MSG_WHY_DIGIT_FIRST);
  const IString reason =
      KivMessages::instance()->loadString(kMsgInvalidName, orders->getGenLanguageAsString(), "9 Orders", why);
  EXPECT_EQ(boxes.last().text,
            KivMessages::instance()->loadString(kMsgFieldRefused, nbText(kTextClassName), "9 Orders", reason));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(name));
  EXPECT_EQ(name->text(), "9 Orders");
  EXPECT_EQ(orders->getName(), "Orders");
}

// A stem with a blank inside is the model's to refuse (564), and the
// window shows that refusal as any field's: naming the field and the value,
// which stays in the field to be corrected; the class keeps its stem.
TEST_F(CppEditing, AStemWithABlankIsRefusedNamingTheFieldAndTheValue) {
  ClassInfo* orders = cls("Orders");
  ClassNotebook::open(desktop(), orders);
  ClassNotebook* frame = onlyFrame<ClassNotebook>();
  activate(frame);
  IEntryField* stem = frame->control()->sourcePageCpp()->stemField()->entryField();
  stem->setFocus();
  stem->selectAll();
  QTest::keyClicks(stem, "Ord ers");
  kivtest::processEvents();
  pressEnter(frame);

  ASSERT_EQ(onlyFrame<ClassNotebook>(), frame) << "the window stays";
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.last().text,
            KivMessages::instance()->loadString(kMsgFieldRefused, nbText(kTextFileNameStem), "Ord ers",
                                                KivMessages::instance()->loadString(564)));
  EXPECT_EQ(stem->text(), "Ord ers");
  EXPECT_EQ(orders->getFilename(), "Orders");
}

}  // namespace
