// parmeditors_test.cpp - the parameter editors as a user meets them,
// offscreen, on the real model objects: rows and their texts, selection and
// buttons, the SQL and object fields, Modify through the working copies,
// and the rebuilt lists of queries and stored-procedure calls. Each editor
// built is saved as a picture under gui-shots/.
#include "core/model/columnsetinfo.hpp"
#include "framework/schemares.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/paramrules.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/sqlparmviews.hpp"
#include "methodfixture.hpp"
#include "testing/gui_support.hpp"

#include <QTest>

#include <memory>

namespace {

// Expected texts are looked up by resource id instead of being spelled out, so the comparisons
// hold whatever wording the resources carry.
IString resourceText(unsigned long id) { return SchemaRes::instance()->loadString(id); }

// The page an editor sits on; it records what the editor reports upwards.
class PageClient : public KivClient {
public:
  // The page has no parent client, so a report from an editor ends here.
  PageClient() : KivClient(nullptr) {}
  IWindow* createClientControls() override { return nullptr; }
  // The value is stored before the base class handles it. A test can therefore tell "nothing was
  // reported" from "a change was reported" by looking at the vector alone.
  void enableChange(bool enable) override {
    reported.push_back(enable);
    KivClient::enableChange(enable);
  }
  // One entry per call, in call order. The tests ask only whether it is empty.
  std::vector<bool> reported;
};

// Types into an entry field and leaves it, as a user commits a field.
void typeAndLeave(IEntryField* field, const char* typed) {
  // The old text is removed with key events rather than setText, so the field sees the same input
  // as from a user.
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  // An empty string leaves the field cleared and types nothing. A null pointer is not allowed,
  // since the first character is read here.
  if (*typed) QTest::keyClicks(field, typed);
  kivtest::leaveField(field);
}

// Each test builds model objects, opens an editor on host, selects a row and then reads widgets,
// working parameter and model in turn. Rows show the model, while the fields edit a working
// parameter, so a typed value reaches the model only through Modify. Both host and page are fresh
// for each test.
class ParmEditorTest : public MethodTest {
protected:
  void SetUp() override {
    MethodTest::SetUp();
    // Qt needs its application object before the first widget is constructed, so this must come
    // before the canvas.
    kivtest::guiApplication();
    host = std::make_unique<IMultiCellCanvas>(0, nullptr);
    host->resize(760, 420);
  }
  void TearDown() override {
    // The host goes while page and the model objects still exist, because the editors on it refer
    // to both. Some tests reset it earlier themselves; a second reset of an empty pointer does
    // nothing. Events left over are then run before the base class tears down.
    host.reset();
    kivtest::processEvents();
    MethodTest::TearDown();
  }
  template <class Editor, class Method>
  Editor* open(Method* method) {
    // The editor gets host as its parent window and page as the client it reports to. Callers use
    // the returned pointer without deleting it, and it is dead once host is reset.
    auto* editor = new Editor(host.get(), &page, method);
    editor->populateView();
    // The cell is fixed, so a test that opens several editors puts them all in the same one.
    host->addToCell(editor, 1, 1);
    return editor;
  }
  void select(ParmEditControl* editor, ParamCnrObject* row) {
    // Marking the row in the list is followed by a direct call of the editor's handler, so the
    // fields load without relying on the list to send a notification. The route from the list
    // itself is tested separately with setCurrentItem.
    editor->paramContainer()->setSelected(row);
    editor->listSelectionChanged(row);
  }
  void shot(const char* name) { kivtest::saveShot(host.get(), name); }

  // A user-defined method of the stock class with an input argument, an
  // output mapped to the attribute NAME and an unmapped output.
  UserDefinedMethod* stockMethod(ClassInfo* cls) {
    UserDefinedMethod* method =
        udm(cls, "restock", {sql("QTY"), sql("LABEL", tCHAR, dirOutput), sql("PRICE", tDECIMAL, dirOutput)});
    // The sequence keeps the order given above: 0 is QTY, 1 is LABEL, 2 is PRICE. The tests use
    // the same indexes for rows.
    const auto& sqls = method->getSqlStatementInfo()->getParameters();
    // These sizes are what the type texts show later: length 20 gives CHAR[20], and precision 7
    // with scale 2 gives DECIMAL[7,2].
    sqls[1]->setLength(20);
    sqls[2]->setPrecision(7);
    sqls[2]->setScale(2);
    arg(method, "qty", sqls[0], dirInput);
    arg(method, "NAME", sqls[1], dirOutput, styleAttribute);
    // An unmapped parameter has no counterpart on the object side, hence the empty name; its row
    // shows the "not mapped" text instead.
    arg(method, "", sqls[2], dirOutput, styleNotMapped);
    cls->addUDM(method);
    return method;
  }

  std::unique_ptr<IMultiCellCanvas> host;
  PageClient page;
};

// ------------------------------------------------------------- rows

TEST_F(ParmEditorTest, ContainerColumnsOfEachVariant) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  auto* query = new PreDefinedQuery("byId", new SqlStatementInfo("byId", "SELECT", "WHERE ID = ?"), cls);
  cls->addPDQ(query);

  // Headings are listed left to right as the user sees them, so a changed column order fails as
  // well as a missing column.
  struct Case {
    ParamCnrControl* container;
    std::vector<unsigned long> headings;
  } cases[] = {
      {open<UdmParmEditControl>(method)->paramContainer(),
       {ParamText::headingName, ParamText::headingType, ParamText::headingStyle, ParamText::headingSqlName,
        ParamText::headingSqlType, ParamText::headingDirection}},
      {open<UdmSqlParmControl>(method)->paramContainer(),
       {ParamText::headingName, ParamText::headingType, ParamText::headingDirection}},
      // A query's rows show the SQL type and then the object type.
      {open<PdqParmEditControl>(query)->paramContainer(),
       {ParamText::headingName, ParamText::headingSqlType, ParamText::headingType}},
      {new SqlOnlyNoDirParamCnrControl(host.get(), nullptr), {ParamText::headingName, ParamText::headingType}},
  };
  // This container was made without an editor, so it must be filled here; open() does it for the
  // other three.
  cases[3].container->populateView();
  // The parameters follow the statement or procedure: no editor of a
  // method shows Delete, Copy or the move buttons.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(static_cast<ParmEditControl*>(cases[i].container->parentWidget())->listButtons()->isHidden());
  for (const Case& c : cases) {
    // The count is asserted first, so the loop below cannot ask for a column that does not exist.
    // Columns count from 1, hence the i + 1.
    ASSERT_EQ(c.container->columnCount(), c.headings.size());
    for (std::size_t i = 0; i < c.headings.size(); ++i)
      EXPECT_EQ(c.container->heading(i + 1), resourceText(c.headings[i]));
  }
  delete cases[3].container;
}

TEST_F(ParmEditorTest, RowTextsAndIconsFollowTheParameters) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmParmEditControl* editor = open<UdmParmEditControl>(method);
  shot("methods-udm-parameters");
  // This is a copy of the list of row pointers. The row objects stay the same through the changes
  // below, so new texts must come from the rows themselves.
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 3u);

  struct Case {
    const char* ooName;
    unsigned long style;
    const char* sqlName;
    const char* sqlType;
    // Direction texts have consecutive ids starting at dirInput: +1 is output, +2 input and
    // output, +3 return value, +4 result column. The tests in this file use these offsets instead
    // of separate names.
    unsigned long direction;
    unsigned long icon;
  } cases[] = {
      {"qty", ParamText::styleArgument, "QTY", "INTEGER", ParamText::dirInput, ParamText::iconValid},
      {"NAME", ParamText::styleAttribute, "LABEL", "CHAR[20]", ParamText::dirInput + 1, ParamText::iconValid},
      {nullptr, ParamText::notMapped, "PRICE", "DECIMAL[7,2]", ParamText::dirInput + 1, ParamText::iconNotMapped},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    ParamCnrObject* row = rows[i];
    // A null ooName in the table stands for a row without an object name, where the "not mapped"
    // text is expected in both the name and the icon text.
    IString ooName = c.ooName ? IString(c.ooName) : resourceText(ParamText::notMapped);
    EXPECT_EQ(row->ooNameText(), ooName);
    EXPECT_EQ(row->iconText(), ooName);
    EXPECT_EQ(row->styleText(), resourceText(c.style));
    EXPECT_EQ(row->sqlNameText(), IString(c.sqlName));
    EXPECT_EQ(row->sqlTypeText(), IString(c.sqlType));
    EXPECT_EQ(row->directionText(), resourceText(c.direction));
    EXPECT_EQ(row->iconId(), c.icon) << c.sqlName;
    // The details columns show what the row holds.
    EXPECT_EQ(row->textForColumn(4), row->sqlNameText());
    EXPECT_EQ(row->textForColumn(6), row->directionText());
  }
  // With no object behind it, the PRICE row has no object type to show, so the text is empty
  // rather than "not mapped".
  EXPECT_TRUE(rows[2]->ooTypeText().length() == 0);

  // Renaming the SQL side changes only the SQL name; the object side its
  // name and the icon text.
  rows[0]->sqlParam()->setName("AMOUNT");
  // The SQL parameter was renamed directly, with no call on the editor or the row, so the row must
  // follow the model by itself.
  EXPECT_EQ(rows[0]->sqlNameText(), IString("AMOUNT"));
  EXPECT_EQ(rows[0]->ooNameText(), IString("qty"));
  rows[0]->ooParam()->setName("amount");
  EXPECT_EQ(rows[0]->ooNameText(), IString("amount"));
  EXPECT_EQ(rows[0]->iconText(), IString("amount"));

  // A new length shows at once; validity moves the icon.
  rows[1]->sqlParam()->setLength(30);
  EXPECT_EQ(rows[1]->sqlTypeText(), IString("CHAR[30]"));
  rows[0]->ooParam()->setValid(false);
  // The row is still mapped as an argument; validity alone moves it from iconValid to this icon.
  EXPECT_EQ(rows[0]->iconId(), 5009u);

  // A parameter that goes leaves its row with its last texts.
  SqlParamInfo* price = rows[2]->sqlParam();
  // Both pointers are taken before the deletion, because the row gives up its object parameter
  // with it.
  OOParamInfo* unmapped = rows[2]->ooParam();
  method->delParameter(unmapped->getName());
  EXPECT_EQ(rows[2]->ooParam(), nullptr);
  // Only the object side is cut loose. The SQL parameter belongs to the statement, which still has
  // it, so the row keeps that half.
  EXPECT_EQ(rows[2]->sqlParam(), price);
  EXPECT_EQ(rows[2]->styleText(), resourceText(ParamText::notMapped));
}

TEST_F(ParmEditorTest, SqlOnlyRowsShowTheSqlNameAndSupport) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  // The type is made unsupported before the editor opens, so the icon checked below comes from
  // building the row, not from a later change.
  method->getSqlStatementInfo()->getParameters()[2]->setColumnType(columnType(columnType::NotSupported, dbODBC));
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  shot("methods-udm-sql-parameters");
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1]->iconText(), IString("LABEL"));
  // In this three-column layout the type is column 2 and the direction column 3; the full layout
  // of the previous test has direction in column 6.
  EXPECT_EQ(rows[1]->textForColumn(2), IString("CHAR[20]"));
  EXPECT_EQ(rows[1]->textForColumn(3), resourceText(ParamText::dirInput + 1));
  // QTY has a supported type and gets one icon; PRICE, set to NotSupported above, gets the icon
  // that an invalid object parameter also shows.
  EXPECT_EQ(rows[0]->iconId(), 5005u);
  EXPECT_EQ(rows[2]->iconId(), 5009u);

  // Each row's type shows whole in the SQL type box when the row is chosen,
  // the longest of the database's type names among them.
  rows[1]->sqlParam()->setColumnType(columnType(IString("LONGVARCHAR"), dbODBC, false));
  for (ParamCnrObject* row : rows) {
    select(editor, row);
    // The SQL name goes into the file name, giving for example methods-udm-sql-parameters-LABEL,
    // so the three pictures do not overwrite one another.
    shot((std::string("methods-udm-sql-parameters-") + row->sqlNameText().c_str()).c_str());
  }
}

// ----------------------------------------------------- selection and buttons

TEST_F(ParmEditorTest, SelectionLoadsTheWorkingParameterAndSetsTheButtons) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  KivListEditButtons* list = editor->listButtons();
  ASSERT_NE(list, nullptr);
  // The method's parameters follow its statement: no list operations shown.
  EXPECT_TRUE(list->isHidden());

  // With three rows the position decides which way a row can move: the first only down, the middle
  // both ways, the last only up.
  struct Case {
    std::size_t row;
    std::uint8_t position;
  } cases[] = {
      {0, KivListEditButtons::firstOfMany}, {1, KivListEditButtons::middle}, {2, KivListEditButtons::lastOfMany}};
  for (const Case& c : cases) {
    select(editor, rows[c.row]);
    // The working parameter remembers the row's SQL parameter as its target and carries a copy of
    // its values, which is why the name matches at once.
    EXPECT_EQ(editor->workingParameter()->getObjectToModify(), rows[c.row]->sqlParam());
    EXPECT_EQ(editor->workingParameter()->getName(), rows[c.row]->sqlNameText());
    EXPECT_EQ(list->movePosition(), c.position);
    // Loading the fields must not count as an edit, or Modify would light up on a mere selection.
    EXPECT_FALSE(editor->modifyButton()->findChild<QPushButton*>()->isEnabled());
  }
  // The loop ended on PRICE, an output parameter, so its direction is what the display still
  // shows.
  EXPECT_EQ(editor->directionDisplay()->text(), resourceText(ParamText::dirInput + 1));

  // A user's choice in the list reaches the editor through the container's handler.
  ParamCnrControl* container = editor->paramContainer();
  // Naming the QTreeWidget version changes the current item as the list would on a click, without
  // the direct handler call that select() makes.
  container->QTreeWidget::setCurrentItem(container->itemOf(rows[0]));
  EXPECT_EQ(editor->workingParameter()->getObjectToModify(), rows[0]->sqlParam());
  EXPECT_EQ(editor->directionDisplay()->text(), resourceText(ParamText::dirInput));

  // A return value cannot be copied.
  rows[1]->sqlParam()->setDirection(dirReturnValue);
  // The buttons are decided when a row is selected, so the row is selected again after its
  // direction has changed.
  select(editor, rows[1]);
  EXPECT_FALSE(list->copyButton()->isEnabled());
  select(editor, rows[0]);
  EXPECT_TRUE(list->copyButton()->isEnabled());

  // Unique SQL names come from the rows.
  EXPECT_FALSE(editor->isSqlNameUnique("QTY"));
  // The comparison respects case: QTY is taken by a row, qty is free.
  EXPECT_TRUE(editor->isSqlNameUnique("qty"));
  // A taken name gets the first number that makes it free, so QTY becomes QTY1. An empty name
  // starts from PARM, which no row uses, so no number is added.
  EXPECT_EQ(editor->uniqueSqlName("QTY"), IString("QTY1"));
  EXPECT_EQ(editor->uniqueSqlName(""), IString("PARM"));
}

TEST_F(ParmEditorTest, OneRowLeavesBothMoveButtonsOff) {
  ClassInfo* cls = cppClass();
  // A single row is first and last at once, so it must not be reported as either firstOfMany or
  // lastOfMany.
  UserDefinedMethod* method = udm(cls, "one", {sql("A")});
  arg(method, "a", method->getSqlStatementInfo()->getParameters()[0], dirInput);
  cls->addUDM(method);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  select(editor, editor->paramContainer()->rows()[0]);
  EXPECT_EQ(editor->listButtons()->movePosition(), KivListEditButtons::noPosition);
}

TEST_F(ParmEditorTest, MoveButtonsReorderTheRowsAndKeepTheSelection) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();

  select(editor, rows[1]);
  editor->moveUpAction();
  std::vector<ParamCnrObject*> moved = editor->paramContainer()->rows();
  // Rows 0, 1, 2 become 1, 0, 2. The pointers are compared, so the move must keep the row objects
  // instead of making new ones.
  EXPECT_EQ(moved, (std::vector<ParamCnrObject*>{rows[1], rows[0], rows[2]}));
  // The selection belongs to the row, not to its place: after the move the same row is selected
  // and its buttons follow the new position.
  EXPECT_EQ(editor->selectedRow(), rows[1]);
  EXPECT_EQ(editor->listButtons()->movePosition(), KivListEditButtons::firstOfMany);

  editor->moveDownAction();
  // Moving down undoes the move up exactly, so the list equals the one taken at the start.
  EXPECT_EQ(editor->paramContainer()->rows(), rows);
  EXPECT_EQ(editor->selectedRow(), rows[1]);
  EXPECT_EQ(editor->listButtons()->movePosition(), KivListEditButtons::middle);

  select(editor, rows[2]);
  editor->moveDownAction();  // the last row stays last
  EXPECT_EQ(editor->paramContainer()->rows(), rows);
}

class ListClient : public KivEditClient {
public:
  // The button bar needs an edit client to talk to; this one has no parent and no controls of its
  // own.
  ListClient() : KivEditClient(nullptr) {}
  IWindow* createClientControls() override { return nullptr; }
};

TEST_F(ParmEditorTest, AddAndModifyWaitForANonBlankField) {
  SqlParamInfo item("P");
  ListClient client;
  auto* field = new ItemNamePV(&client, host.get(), &item, ParamText::sqlNameLabel);
  field->populateView();
  auto* bar = new KivEditButtonsWatchingField(host.get(), &client, field);
  // Add depends on the text alone, while Modify needs a selected row as well. Blanks count as no
  // text, so three spaces enable neither, even with a row selected.
  struct Case {
    const char* text;
    bool selected;
    bool add, modify;
  } cases[] = {
      {"   ", false, false, false}, {"   ", true, false, false}, {"A", false, true, false}, {"A", true, true, true},
  };
  for (const Case& c : cases) {
    field->entryField()->setText(c.text);
    if (c.selected)
      bar->itemSelected();
    else
      bar->noSelection();
    EXPECT_EQ(bar->addButton()->isEnabled(), c.add) << "'" << c.text << "' " << c.selected;
    EXPECT_EQ(bar->modifyButton()->isEnabled(), c.modify) << "'" << c.text << "' " << c.selected;
  }
  // Neither selecting nor deselecting touched a real value in the field.
  EXPECT_EQ(field->entryField()->text(), IString("A"));
  field->entryField()->setText("  ");
  bar->noSelection();
  // Losing the selection also tidies the field: text made of blanks alone becomes truly empty.
  EXPECT_EQ(field->entryField()->text(), IString());
  // The field refers to the local item and client, so it is deleted before they go out of scope.
  delete field;
}

// --------------------------------------------------------- the SQL fields

TEST_F(ParmEditorTest, SqlFieldsOfARestrictedParameter) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  auto* length = static_cast<PropertyLabeledField*>(nullptr);
  // The length view is found by its type among the editor's clients. KivClient is named because
  // the editor is also a Qt widget, and QObject has a children() of its own.
  for (KivClient* child : editor->KivClient::children())
    if (auto* view = dynamic_cast<SQLParmLengthPropertyView*>(child)) length = view;
  ASSERT_NE(length, nullptr);

  select(editor, rows[1]);  // CHAR: its type came from the database
  // The one entry is the parameter's present type, so nothing else can be chosen, and its length
  // is locked too.
  EXPECT_EQ(editor->typeView()->comboBox()->count(), 1u);
  EXPECT_EQ(editor->typeView()->comboBox()->itemText(0), IString("CHAR"));
  EXPECT_FALSE(length->entryField()->isEnabled());

  // A parameter whose original type was unknown may be given any type and size.
  rows[1]->sqlParam()->setOriginalTypeUnknown(true);
  // Selecting again reloads the fields, which were set up for the restricted case.
  select(editor, rows[1]);
  // Only a lower bound is checked: the point is that the list opens up, not how many types it
  // holds.
  EXPECT_GT(editor->typeView()->comboBox()->count(), 10u);
  EXPECT_TRUE(length->entryField()->isEnabled());
  // The type is changed on the working parameter with no new selection, so the length field must
  // react to that change itself: INTEGER takes no length, VARCHAR does.
  editor->workingParameter()->setColumnType(columnType(tINTEGER, dbODBC));
  EXPECT_FALSE(length->entryField()->isEnabled());
  editor->workingParameter()->setColumnType(columnType(tVARCHAR, dbODBC));
  EXPECT_TRUE(length->entryField()->isEnabled());
}

TEST_F(ParmEditorTest, SqlNameOfAnotherRowIsRefused) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  select(editor, editor->paramContainer()->rows()[0]);
  // The test builds its own name view on the editor's working parameter, so that it can call
  // setProperty directly and catch the exception.
  auto* name = new SQLParmNamePropertyView(editor, editor, editor->workingParameter());
  name->populateView();
  try {
    // LABEL is the name of row 1, while row 0 is being edited. The call must throw; reaching the
    // next line is the failure.
    name->setProperty("LABEL");
    ADD_FAILURE() << "a duplicate SQL name was taken";
  } catch (const IException& e) {
    EXPECT_EQ(IString(e.text()), resourceText(ParamText::duplicateSqlName));
  }
  // A refused name must leave the old value in place, so the check runs after the exception and
  // before a free name is tried.
  EXPECT_EQ(editor->workingParameter()->getName(), IString("QTY"));
  name->setProperty("COUNT");
  EXPECT_EQ(editor->workingParameter()->getName(), IString("COUNT"));
  delete name;
}

TEST_F(ParmEditorTest, ReturnValueDirectionOfferedToOneParameter) {
  auto* sp = new StoredProcedureInfo("GETSTOCK");
  sp->addParameter(sql("A", tINTEGER, dirInput));
  sp->addParameter(sql("R", tINTEGER, dirReturnValue));
  ModifiedSqlParamInfo working;
  // The editor serves only as parent and client for the view under test, so it needs no method.
  // The cast gives the null pointer a type from which open() can deduce its template argument.
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(static_cast<UserDefinedMethod*>(nullptr));
  auto* direction = new SqlParmDirectionPropertyView(editor, editor, &working, sp);
  direction->populateView();
  working.setObjectToModify(sp->findParameter("A"));
  // R already is the return value, so for A that direction is left out of the five.
  EXPECT_EQ(direction->comboBox()->count(), 4u);
  EXPECT_EQ(direction->comboBox()->locateText(resourceText(ParamText::dirInput + 3)), IIndex::notFound);
  working.setObjectToModify(sp->findParameter("R"));
  // For R itself the direction must stay on offer, otherwise its own current value could not be
  // shown.
  EXPECT_EQ(direction->comboBox()->count(), 5u);
  EXPECT_EQ(direction->comboBox()->text(), resourceText(ParamText::dirInput + 3));
  // The view takes the displayed text and turns it back into a direction, so the choice travels
  // through the resource string.
  direction->setProperty(resourceText(ParamText::dirInput + 2));
  EXPECT_EQ(working.getDirection(), dirInputOutput);
  // The view works on the local parameter and on the procedure, so it goes before both.
  delete direction;
  delete sp;
}

// ------------------------------------------------- the object fields

TEST_F(ParmEditorTest, StyleChoiceMovesTheOtherFields) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  UdmParmEditControl* editor = open<UdmParmEditControl>(method);
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  OOParmStylePropertyView* style = editor->styleView();
  select(editor, rows[0]);  // an input argument

  EXPECT_TRUE(style->button(styleArgument)->isSelected());
  EXPECT_TRUE(style->button(styleAttribute)->isEnabled());
  // An input value cannot be a method's result, and it has to come from somewhere, so only
  // argument and attribute are open.
  EXPECT_FALSE(style->button(styleReturnValue)->isEnabled());
  EXPECT_FALSE(style->button(styleNotMapped)->isEnabled());
  EXPECT_TRUE(editor->ooNameView()->entryField()->isEnabled());
  EXPECT_EQ(editor->ooNameView()->entryField()->text(), IString("qty"));
  EXPECT_FALSE(editor->attrNameView()->comboBox()->isEnabled());

  // To the attribute: the name field empties, the attributes that suit an
  // INTEGER (the class's long and IString mappings) are offered with the
  // parameter's type beside them.
  style->button(styleAttribute)->click();
  // The click goes straight to the working parameter, and the checks that follow show the other
  // fields adjusting to it with no new selection.
  EXPECT_EQ(editor->ooWorkingParameter()->getMappingStyle(), styleAttribute);
  EXPECT_FALSE(editor->ooNameView()->entryField()->isEnabled());
  EXPECT_EQ(editor->ooNameView()->entryField()->text(), IString());
  EXPECT_TRUE(editor->attrNameView()->comboBox()->isEnabled());
  ASSERT_EQ(editor->attrNameView()->comboBox()->count(), 2u);
  EXPECT_EQ(editor->attrNameView()->comboBox()->itemText(0), IString("ID"));
  EXPECT_EQ(editor->attrNameView()->comboBox()->itemText(1), IString("NAME"));
  EXPECT_EQ(editor->attrNameView()->typeField()->text(), editor->ooWorkingParameter()->getType());
  // Once an attribute is chosen, the type follows from the attribute, so it cannot be picked
  // separately.
  EXPECT_FALSE(editor->ooTypeView()->comboBox()->isEnabled());
  // The method itself is untouched until Modify.
  EXPECT_EQ(rows[0]->ooParam()->getMappingStyle(), styleArgument);
  shot("methods-udm-parameters-attribute");

  // An output parameter offers the return value; the type follows the style.
  select(editor, rows[1]);
  editor->ooWorkingParameter()->setDirection(dirOutput);
  style->button(styleReturnValue)->click();
  EXPECT_TRUE(editor->returnTypeView()->comboBox()->isEnabled());
  EXPECT_FALSE(editor->attrNameView()->comboBox()->isEnabled());
  // A return value has no name of its own, so the name left from the attribute is cleared.
  EXPECT_EQ(editor->ooWorkingParameter()->getName(), IString());

  // Back to input: the return value is not allowed and the style moves to 1.
  editor->ooWorkingParameter()->setDirection(dirInput);
  EXPECT_EQ(editor->ooWorkingParameter()->getMappingStyle(), styleArgument);
  EXPECT_TRUE(style->button(styleArgument)->isSelected());
  EXPECT_FALSE(style->button(styleReturnValue)->isEnabled());
  EXPECT_FALSE(editor->returnTypeView()->comboBox()->isEnabled());
  EXPECT_TRUE(editor->ooNameView()->entryField()->isEnabled());
}

TEST_F(ParmEditorTest, ManagerCallsNeverMapAnAttribute) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("LISTSTOCK");
  sp->addParameter(sql("A", tINTEGER, dirInput));
  sp->addParameter(sql("C", tINTEGER, dirResultColumn));
  auto* call = new StoredProcedureCall("listStock", cls, sp, false);
  SpcSetParmEditControl* editor = open<SpcSetParmEditControl>(call);
  shot("methods-spc-set-parameters");
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 2u);
  OOParmStylePropertyView* style = editor->styleView();

  select(editor, rows[0]);
  // Attribute mapping is closed here to the input parameter, which must be an argument.
  EXPECT_TRUE(style->button(styleArgument)->isEnabled());
  EXPECT_FALSE(style->button(styleAttribute)->isEnabled());
  select(editor, rows[1]);
  // A result column is the reverse case: it is delivered by the call, so it may fill an attribute
  // or stay unmapped, but cannot be an argument or the return value.
  EXPECT_FALSE(style->button(styleArgument)->isEnabled());
  EXPECT_TRUE(style->button(styleAttribute)->isEnabled());
  EXPECT_FALSE(style->button(styleReturnValue)->isEnabled());
  EXPECT_TRUE(style->button(styleNotMapped)->isEnabled());
  delete call;
  delete sp;
}

// ------------------------------------------------------- Modify and Cancel

TEST_F(ParmEditorTest, ModifyCommitsBothSidesAndCancelLeavesTheMethod) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  // The working copy stands between editor and method: Modify writes to the copy, and the method
  // changes only on commitChanges().
  auto* copy = new ModifiedUserDefinedMethod(method);
  UdmParmEditControl* editor = open<UdmParmEditControl>(static_cast<UserDefinedMethod*>(copy));
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  QPushButton* modify = editor->modifyButton()->findChild<QPushButton*>();

  // An edit with no row selected neither enables Modify nor marks the page.
  typeAndLeave(editor->ooNameView()->entryField(), "nothing");
  EXPECT_FALSE(modify->isEnabled());
  EXPECT_TRUE(page.reported.empty());

  // Row 1 is mapped to an attribute, so typing into its name field has no effect on Modify.
  select(editor, rows[1]);
  typeAndLeave(editor->ooNameView()->entryField(), "amount");
  EXPECT_FALSE(modify->isEnabled()) << "an attribute parameter has no name field";
  select(editor, rows[0]);
  typeAndLeave(editor->ooNameView()->entryField(), "amount");
  // Going to attribute and back empties the name field, so the name has to be typed once more
  // before Modify is checked.
  editor->styleView()->button(styleAttribute)->click();
  editor->styleView()->button(styleArgument)->click();
  typeAndLeave(editor->ooNameView()->entryField(), "amount");
  EXPECT_TRUE(modify->isEnabled());
  EXPECT_FALSE(page.reported.empty());
  // The edit is still in the working parameter, so the row shows the old name until the button is
  // pressed.
  EXPECT_EQ(rows[0]->ooNameText(), IString("qty"));

  modify->click();
  EXPECT_EQ(rows[0]->ooNameText(), IString("amount"));
  EXPECT_EQ(rows[0]->styleText(), resourceText(ParamText::styleArgument));
  EXPECT_EQ(copy->getParameters()[0]->getName(), IString("amount"));
  // With the change written there is nothing left to modify, so the button goes off again.
  EXPECT_FALSE(modify->isEnabled());
  // The method keeps its parameter until the working copy is committed.
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("qty"));

  // Cancel: the page and the working copy go without a commit.
  host.reset();
  // The editor was opened on the copy, so the copy is deleted only after host has taken the editor
  // away.
  delete copy;
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("qty"));
  EXPECT_EQ(method->getParameters()[0]->getMappingStyle(), styleArgument);
}

// A default method's parameters are its class's: the page shows them, and
// no edit enables Modify or reaches the method.
TEST_F(ParmEditorTest, ADefaultMethodsParametersStayAsTheClassMadeThem) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  // The mark is set before the copy is made, so the copy is taken from a method that is already
  // special.
  method->setSpecial(true);
  auto copy = std::make_unique<ModifiedUserDefinedMethod>(method);
  UdmParmEditControl* editor = open<UdmParmEditControl>(static_cast<UserDefinedMethod*>(copy.get()));
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  QPushButton* modify = editor->modifyButton()->findChild<QPushButton*>();
  select(editor, rows[0]);
  typeAndCommit(editor->ooNameView()->entryField(), "amount");
  EXPECT_FALSE(modify->isEnabled());
  EXPECT_TRUE(page.reported.empty());
  // The action is called directly, past the disabled button, to show that the refusal does not
  // rest on the button state alone.
  editor->modifyAction();
  EXPECT_EQ(copy->getParameters()[0]->getName(), IString("qty"));
  // Committing a copy without changes must be harmless: it does not throw and the name stays qty.
  EXPECT_NO_THROW(copy->commitChanges());
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("qty"));
}

TEST_F(ParmEditorTest, ModifyWritesTheSqlSideOfAnUnknownType) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  SqlParamInfo* label = method->getSqlStatementInfo()->getParameters()[1];
  // Without this the length field would be locked, as for any parameter whose type came from the
  // database. It must be set before the row is selected.
  label->setOriginalTypeUnknown(true);
  UdmSqlParmControl* editor = open<UdmSqlParmControl>(method);
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  select(editor, rows[1]);
  PropertyLabeledField* length = nullptr;
  for (KivClient* child : editor->KivClient::children())
    if (auto* view = dynamic_cast<SQLParmLengthPropertyView*>(child)) length = view;
  ASSERT_NE(length, nullptr);
  typeAndLeave(length->entryField(), "40");
  EXPECT_EQ(editor->workingParameter()->getLength(), 40);
  // The typed 40 is in the working parameter, while the statement's parameter and its row still
  // say 20 until Modify runs.
  EXPECT_EQ(label->getLength(), 20);
  EXPECT_EQ(rows[1]->sqlTypeText(), IString("CHAR[20]"));
  editor->modifyAction();
  // This editor was opened on the method itself, not on a working copy, so Modify reaches the
  // statement's parameter with no commit.
  EXPECT_EQ(label->getLength(), 40);
  EXPECT_EQ(rows[1]->sqlTypeText(), IString("CHAR[40]"));
}

TEST_F(ParmEditorTest, ModifiedMethodCommitsWhatModifyWrote) {
  ClassInfo* cls = cppClass();
  UserDefinedMethod* method = stockMethod(cls);
  {
    // The copy lives in its own block, so the last check sees the method after the copy is gone
    // and the new name must be the method's own.
    ModifiedUserDefinedMethod copy(method);
    UdmParmEditControl* editor = open<UdmParmEditControl>(static_cast<UserDefinedMethod*>(&copy));
    select(editor, editor->paramContainer()->rows()[0]);
    typeAndLeave(editor->ooNameView()->entryField(), "amount");
    editor->modifyAction();
    // The editor refers to the copy, so it is removed before the copy is committed and destroyed.
    host.reset();
    copy.commitChanges();
  }
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("amount"));
}

// ------------------------------------------------------------- rebuilds

TEST_F(ParmEditorTest, QueryEditorLeavesOutTheValueObjectsParameters) {
  auto* vo = new ValueObjectInfo(QualName(dbODBC, "INV", "ADMIN", "Q"), "SELECT ID FROM T WHERE A = ? AND B = ?");
  // A and B match the two markers in the value object's own SELECT. The query adds a third marker
  // in its WHERE clause, and only parameters of that kind belong to the query.
  vo->addSqlParam(sql("A"));
  vo->addSqlParam(sql("B"));
  column(vo, "ID", tINTEGER, "N");
  ColumnSetDictionary::instance()->createVO(vo);
  ClassInfo* cls = GlobClass::instance()->createClass("Found", vo, langCpp, apiODBC);
  auto* query = new PreDefinedQuery("byName", new SqlStatementInfo("byName", "SELECT", "WHERE X = ?"), cls);
  cls->addPDQ(query);
  PdqParmEditControl* editor = open<PdqParmEditControl>(query);

  SqlParamInfoPtrSeq validated =
      seq<SqlParamInfo*>({sql("A"), sql("B"), sql("X"), sql("X"), sql("PRICE", tDECIMAL)});
  // Positions count from 1, so these are A and B. They get no row in the editor, and the test
  // frees them itself.
  std::unique_ptr<SqlParamInfo> a(validated.elementAtPosition(1)), b(validated.elementAtPosition(2));
  editor->refreshAfterValidate(MngColInfoSeq(), validated);
  shot("methods-pdq-parameters");

  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 3u);
  // Five validated parameters less the leading two leave X, X and PRICE. Names on the object side
  // must differ, so the second X becomes X1.
  const char* names[] = {"X", "X1", "PRICE"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i]->iconText(), IString(names[i]));
    EXPECT_EQ(rows[i]->ooParam()->getDirection(), dirInput);
    EXPECT_EQ(rows[i]->ooParam()->getMappingStyle(), styleArgument);
    // A query's rows have their own column order, with SQL type in column 2 and object type in
    // column 3.
    EXPECT_EQ(rows[i]->textForColumn(2), rows[i]->sqlTypeText());
    EXPECT_EQ(rows[i]->textForColumn(3), rows[i]->ooParam()->getType());
  }

  // A query parameter needs a name: an emptied name keeps Modify off.
  select(editor, rows[0]);
  QPushButton* modify = editor->modifyButton()->findChild<QPushButton*>();
  typeAndLeave(editor->ooNameView()->entryField(), "x");
  EXPECT_TRUE(modify->isEnabled());
  editor->ooNameView()->entryField()->setText("");
  // Reporting a change would normally enable Modify; with the name empty the editor must hold it
  // back.
  editor->enableChange(true);
  EXPECT_FALSE(modify->isEnabled());
}

TEST_F(ParmEditorTest, CallEditorNamesTheProceduresParameters) {
  ClassInfo* cls = cppClass();
  auto* sp = new StoredProcedureInfo("GETSTOCK");
  sp->addParameter(sql("A", tINTEGER, dirInput));
  sp->addParameter(sql("R", tINTEGER, dirReturnValue));
  sp->addParameter(sql("C", tINTEGER, dirResultColumn));
  auto* call = new StoredProcedureCall("getStock", cls, sp, true);
  SpcParmEditControl* editor = open<SpcParmEditControl>(call);
  shot("methods-spc-parameters");

  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 3u);
  // The return value and the unmapped result column show a resource text in place of a name, so
  // only the first row shows a real parameter name.
  struct Case {
    IString name;
    unsigned long style;
    unsigned long direction;
  } cases[] = {{"parm", ParamText::styleArgument, ParamText::dirInput},
               {resourceText(ParamText::styleReturnValue), ParamText::styleReturnValue, ParamText::dirInput + 3},
               {resourceText(ParamText::notMapped), ParamText::notMapped, ParamText::dirInput + 4}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i]->ooNameText(), cases[i].name);
    EXPECT_EQ(rows[i]->styleText(), resourceText(cases[i].style));
    EXPECT_EQ(rows[i]->directionText(), resourceText(cases[i].direction));
  }
  const char* names[] = {"parm", "parm1", "parm2"};
  // Beneath those texts the call's parameters do have distinct names: parm, then parm1 and parm2
  // by number.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(call->getParameters()[i]->getName(), IString(names[i]));

  // A procedure that gains a parameter lists the call's own parameters again.
  sp->addParameter(sql("D", tINTEGER, dirInput));
  // The rows are fetched again because the procedure's change rebuilt the list, although nothing
  // was called on the editor itself.
  rows = editor->paramContainer()->rows();
  EXPECT_EQ(rows.size(), call->getParameters().size());
  EXPECT_EQ(rows[0]->ooParam(), call->getParameters()[0]);

  // Another procedure for a call whose parameters were deleted.
  auto* other = new StoredProcedureInfo("PUTSTOCK");
  other->addParameter(sql("X", tINTEGER, dirInput));
  // The call's old parameters go before the new procedure is set, so none of them is left tied to
  // the previous one.
  call->delAllParameters();
  call->setSP(other);
  editor->resetContents(other);
  ASSERT_EQ(editor->paramContainer()->rows().size(), 1u);
  // With the old parameters gone the name parm is free again, so numbering starts afresh instead
  // of going on from parm2.
  EXPECT_EQ(editor->paramContainer()->rows()[0]->ooNameText(), IString("parm"));
  // Teardown runs from user to used: first the editor, then the call, then the procedures it
  // referred to.
  host.reset();
  delete call;
  delete other;
  delete sp;
}

}  // namespace
