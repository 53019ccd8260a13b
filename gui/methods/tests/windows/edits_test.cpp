// edits_test.cpp - every editable field of the property windows, edited as
// a user does and taken with OK, leaves the session changed, so that leaving
// the session asks whether to save the edit; every combo box opens on the
// stored value; the parameter editor of a user-defined method is driven
// from the row click to OK. The classes of the PostgreSQL sample mapping
// (Java) and of the C++ sample are edited; no database is opened.
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/columntype.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "framework/schemares.hpp"
#include "methods/methodcomments.hpp"
#include "methods/multicommentdlg.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/paramrules.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spnotebook.hpp"
#include "methods/udmnotebook.hpp"
#include "notebook_fixture.hpp"
#include "../raiseprice.hpp"
#include "notebooks/attributefields.hpp"
#include "notebooks/attributepage.hpp"
#include "notebooks/classfields.hpp"
#include "notebooks/classpages.hpp"
#include "notebooks/notebookframes.hpp"

#include <QPointer>
#include <QTest>

#include <functional>

using nbtest::onlyFrame;

namespace {

// Works through key events rather than by setting the text, so the field reacts as it does to a
// keyboard. The old text is deleted before the first new character, so the field is empty for a
// moment, whatever it held.
void retype(IEntryField* entry, const char* text) {
  entry->setFocus();
  entry->selectAll();
  QTest::keyClick(entry, Qt::Key_Delete);
  QTest::keyClicks(entry, text);
  // Part of the edit: the field is left before the caller presses OK.
  // ParameterNameTypedThenOkReachesTheMethod types the same keys by hand in order to omit this
  // step.
  kivtest::leaveField(entry);
}

void retype(PropertyLabeledField* field, const char* text) { retype(field->entryField(), text); }

// Unlike the entry-field overload, this one does not leave the editor, so OK is taken straight
// after the last key.
void retype(PropertyLabeledMle* field, const char* text) {
  IMultiLineEdit* mle = field->editControl();
  mle->setFocus();
  mle->selectAll();
  QTest::keyClick(mle, Qt::Key_Backspace);
  QTest::keyClicks(mle, text);
}

// A user's choice of an entry of the list.
void choose(IComboBox* combo, unsigned long index) {
  // Selecting from code is not a user's choice to Qt, which sends activated only for a user's
  // action. The signal is therefore emitted by hand after the selection, so that its handlers find
  // the new entry already in place.
  combo->select(index);
  emit combo->activated(int(index));
}

// Chooses the first entry of the list other than the one shown.
void chooseAnother(PropertyLabeledCombo* field) {
  // Compares texts with the value the field holds, not with an index. With entries A, B, C and the
  // value A, index 0 is passed over and B is chosen; a value missing from the list makes A the
  // choice.
  IComboBox* combo = field->comboBox();
  for (unsigned long i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) != field->property()) {
      choose(combo, i);
      return;
    }
  // Reached when the list is empty or holds nothing but the current value. It records the failure
  // without ending the test, and names the cause before the check for a changed session fails as
  // well.
  ADD_FAILURE() << "nothing else to choose";
}

// A click flips the box, so this is a change whichever state was stored.
void click(PropertyCheckBox* box) { box->checkBox()->click(); }

// Looks the notebook up at each call, so it may be used only while exactly one class notebook is
// open. The edit functions meet this because they run after their row's opener.
ClassNotebookControl* classBook() { return onlyFrame<ClassNotebook>()->control(); }
AttributePage* attributePage() { return onlyFrame<AttributeNotebook>()->control()->attributePage(); }

// One row of a table test. The opener runs on the freshly loaded session and returns the frame,
// which is then handed to the edit. An opener that changes the model must reset the dirty flag
// itself, since the flag is not checked again between opening and editing.
struct Edit {
  const char* what;
  std::function<KivDialog*()> open;
  std::function<void(KivDialog*)> edit;
};

}  // namespace

class EditsBase : public nbtest::SampleSession {
protected:
  EditsBase(const char* file, const char* variant) : SampleSession(file, variant) {}

  // Each edit on a freshly loaded session: OK takes it, and the session is
  // changed.
  void expectEachEditChangesTheSession(const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.what);
      // Called in addition to the call the test framework makes before the test body. It is
      // virtual, so a derived fixture's preparation is repeated for each row too.
      SetUp();
      // The final check proves something only if the session starts unchanged. A failed assertion
      // leaves this function, so the remaining rows are not run.
      ASSERT_FALSE(codaModel::instance()->isDirty());
      KivDialog* frame = e.open();
      ASSERT_NE(frame, nullptr);
      e.edit(frame);
      frame->buttonBar()->applyClose();
      kivtest::processEvents();
      // A message box here would mean that OK refused the value or asked something. The text of
      // the last box is read only when the check fails, that is, when there is at least one.
      EXPECT_TRUE(boxes.shown().empty()) << boxes.last().text;
      EXPECT_TRUE(codaModel::instance()->isDirty());
      // The next row finds its window by type, so none of this row's windows may stay open.
      nbtest::closeAllFrames();
    }
  }

  static KivDialog* classNotebook(const char* name) {
    ClassNotebook::open(desktop(), cls(name));
    return onlyFrame<ClassNotebook>();
  }
  // The attribute is looked up in the class just found, and the notebook is given both, so they
  // belong to the same loaded model.
  static KivDialog* attributeNotebook(const char* className, const char* attribute) {
    ClassInfo* c = cls(className);
    AttributeNotebook::open(desktop(), c->findAttribute(attribute, true), c);
    return onlyFrame<AttributeNotebook>();
  }
};

class Edits : public EditsBase {
protected:
  Edits() : EditsBase("orders-pg.kiv", "JAVA") {}
};

TEST_F(Edits, EveryEditableFieldMarksTheSessionChanged) {
  // The openers are functions so that their lookups happen after the row's SetUp. Class or
  // attribute pointers fetched here would belong to the session loaded before the first row.
  auto orders = [] { return classNotebook("Orders"); };
  auto status = [] { return attributeNotebook("Orders", "status"); };
  auto shippedAt = [] { return attributeNotebook("Orders", "shipped_at"); };
  auto picture = [] {
    // The stream type is offered only for a picture kept as a stream.
    cls("Products")->findAttribute("picture", true)->setType("DAIOStream");
    // Preparing the type is itself a change to the model. Without the reset the row could pass
    // even if the edit of the stream type did nothing.
    codaModel::instance()->resetDirty();
    return attributeNotebook("Products", "picture");
  };
  // The false asks for the object side of the class, whose fields belong to its own methods, not
  // for the manager side.
  auto comments = [] {
    MultiCommentDialog::open(desktop(), cls("Orders"), false);
    return static_cast<KivDialog*>(onlyFrame<MultiCommentDialog>());
  };
  auto query = [] {
    return static_cast<KivDialog*>(PdqNotebook::open(desktop(), cls("Products"), cls("Products")->getPDQ("lowStock")));
  };
  auto call = [] {
    ClassInfo* c = cls("Orders");
    return static_cast<KivDialog*>(SpmNotebook::open(desktop(), c, "Orders", "Call", c->getMgrSP("orderSummary")));
  };
  // These two casts are unchecked: pdq fits only rows opened by query, and spc only rows opened by
  // call. The rows capture both by reference, which holds because the table is used up within the
  // call below.
  auto pdq = [](KivDialog* f) { return static_cast<PdqNotebookControl*>(static_cast<PdqNotebook*>(f)->notebook()); };
  auto spc = [](KivDialog* f) { return static_cast<SpNbCtrl*>(static_cast<SpmNotebook*>(f)->notebook()); };

  expectEachEditChangesTheSession({
      {"class name", orders, [](KivDialog*) { retype(classBook()->sourcePage()->nameField(), "Purchases"); }},
      {"class display name", orders,
       [](KivDialog*) { retype(classBook()->sourcePage()->displayNameField(), "Purchase orders"); }},
      {"package", orders, [](KivDialog*) { retype(classBook()->sourcePage()->packageField(), "com.acme"); }},
      {"table qualifier", orders, [](KivDialog*) { retype(classBook()->sourcePage()->qualifierField(), "sales"); }},
      {"read-only", orders, [](KivDialog*) { click(classBook()->sourcePage()->readOnlyBox()); }},
      {"driver", orders, [](KivDialog*) { chooseAnother(classBook()->accessPage()->driverField()); }},
      {"url", orders, [](KivDialog*) { retype(classBook()->accessPage()->urlField(), "jdbc:postgresql:other"); }},
      {"class comment", orders, [](KivDialog*) { retype(classBook()->commentPage()->commentField(), "Orders."); }},
      {"attribute name", status, [](KivDialog*) { retype(attributePage()->nameField(), "state"); }},
      {"attribute display name", status, [](KivDialog*) { retype(attributePage()->displayNameField(), "State"); }},
      {"attribute type", status, [](KivDialog*) { chooseAnother(attributePage()->typeField()); }},
      {"update method", shippedAt, [](KivDialog*) { chooseAnother(attributePage()->methodField()); }},
      {"data identifier", status, [](KivDialog*) { click(attributePage()->dataIdBox()); }},
      {"shown in text", status, [](KivDialog*) { click(attributePage()->displayBox()); }},
      {"attribute comment", status,
       [](KivDialog*) {
         retype(onlyFrame<AttributeNotebook>()->control()->commentPage()->commentField(), "State of the order.");
       }},
      {"stream type", picture, [](KivDialog*) { chooseAnother(attributePage()->streamTypeField()); }},
      {"method comment", comments,
       [](KivDialog*) {
         // Takes the first field, whichever method it belongs to, so the sample class must have at
         // least one method on the object side.
         retype(onlyFrame<MultiCommentDialog>()->control()->commentView()->fields().front(), "Reads the order.");
       }},
      {"query name", query, [&](KivDialog* f) { retype(pdq(f)->statementPage()->nameField(), "fewLeft"); }},
      {"query display name", query,
       [&](KivDialog* f) { retype(pdq(f)->statementPage()->displayNameField(), "Few left"); }},
      {"query comment", query, [&](KivDialog* f) { retype(pdq(f)->commentPage()->commentField(), "Few left."); }},
      {"call name", call, [&](KivDialog* f) { retype(spc(f)->namePage()->nameField(), "summary"); }},
      {"call display name", call,
       [&](KivDialog* f) { retype(spc(f)->namePage()->displayNameField(), "Summary"); }},
      {"call comment", call, [&](KivDialog* f) { retype(spc(f)->commentPage()->commentField(), "Sums up."); }},
  });
}

class CppEdits : public EditsBase {
protected:
  CppEdits() : EditsBase("orders-cpp.kiv", "CPP") {}
  // Runs again for each row through the virtual call in expectEachEditChangesTheSession, so each
  // freshly loaded session is switched to embedded SQL before its window opens.
  void SetUp() override {
    EditsBase::SetUp();
    // The cursor count is offered for embedded SQL only.
    cls("Orders")->setGenDataAPI(apiESQL);
    // The switch of the data API is a change too. The reset lets the row start from the unchanged
    // session that the loop asserts.
    codaModel::instance()->resetDirty();
  }
};

TEST_F(CppEdits, EveryEditableFieldOfACppClassMarksTheSessionChanged) {
  auto orders = [] { return classNotebook("Orders"); };
  auto cpp = [] { return classBook()->sourcePageCpp(); };
  expectEachEditChangesTheSession({
      {"file stem", orders, [&](KivDialog*) { retype(cpp()->stemField(), "Ord"); }},
      {"notification thread", orders, [&](KivDialog*) { click(cpp()->threadBox()); }},
      {"cursors", orders, [&](KivDialog*) { retype(cpp()->cursorField(), "4"); }},
  });
}

// ------------------------------------------------------------ combo boxes

namespace {

// The members are used in a fixed order: store, stored, open, field, touchOther, then stored once
// more after OK. The text in what also goes into the name of the screenshot, so it should differ
// from row to row.
struct ComboCase {
  const char* what;
  std::function<void()> store;  // puts the value to show into the model
  // Gives the value as text so that one comparison serves all rows; enumerations are turned into
  // their number first.
  std::function<IString()> stored;
  std::function<KivDialog*()> open;
  std::function<PropertyLabeledCombo*()> field;
  std::function<void()> touchOther;  // an edit of another field of the window
};

// Searches the loaded model anew at each call, so the result is right after a reload. Both names
// must exist, as the class found is used without a check.
attrInfo* attribute(const char* className, const char* name) {
  return GlobClass::instance()->findClass(className, false)->findAttribute(name, true);
}

// The last entry a list offers: never the one a box shows by default.
template <class T>
T lastOf(const ISequence<T>& list) {
  // Entries A, B, C give C. An empty list gives a default-constructed T, such as an empty string.
  T last{};
  for (const T& item : list) last = item;
  return last;
}

}  // namespace

// Each box opens showing the model's value, in its list or added to it, and
// OK after an edit of another field leaves that value as it was.
TEST_F(Edits, EveryComboBoxShowsTheStoredValueAndOkKeepsIt) {
  auto orders = [] { return classNotebook("Orders"); };
  auto status = [] { return attributeNotebook("Orders", "status"); };
  auto shippedAt = [] { return attributeNotebook("Orders", "shipped_at"); };
  auto picture = [] { return attributeNotebook("Products", "picture"); };
  auto driver = [] { return static_cast<PropertyLabeledCombo*>(classBook()->accessPage()->driverField()); };
  auto classComment = [] { retype(classBook()->commentPage()->commentField(), "Orders."); };
  auto attrComment = [] {
    retype(onlyFrame<AttributeNotebook>()->control()->commentPage()->commentField(), "Noted.");
  };
  // Returns a function instead of setting the driver at once, because the class must be looked up
  // after the row's SetUp.
  auto setDriver = [](const char* name) { return [name] { cls("Orders")->setDriverName(name); }; };
  auto driverName = [] { return cls("Orders")->getDriverName(); };
  // The inner function copies the two name pointers, since the parameters they come from are gone
  // when it runs. The names are literals and outlive it.
  auto typeOf = [](const char* c, const char* a) { return [=] { return attribute(c, a)->getType(); }; };
  auto methodOf = [] { return IString(long(attribute("Orders", "shipped_at")->getUpdateMethod())); };
  auto streamOf = [] { return IString(long(attribute("Products", "picture")->getDatabaseAccessType())); };

  const ComboCase cases[] = {
      {"driver of the list, not its first", setDriver("sun.jdbc.odbc.JdbcOdbcDriver"), driverName, orders, driver,
       classComment},
      {"driver the sample stores", [] {}, driverName, orders, driver, classComment},
      {"attribute type of the list, not its first",
       [] {
         attrInfo* a = attribute("Orders", "status");
         ISequence<IString> types;
         a->typeList(types, true);
         a->setType(lastOf(types));
       },
       typeOf("Orders", "status"), status,
       [] { return static_cast<PropertyLabeledCombo*>(attributePage()->typeField()); }, attrComment},
      {"attribute kept as a stream", [] { attribute("Products", "picture")->setType("DAIOStream"); },
       typeOf("Products", "picture"), picture,
       [] { return static_cast<PropertyLabeledCombo*>(attributePage()->typeField()); }, attrComment},
      {"update method not the first",
       [] {
         attrInfo* a = attribute("Orders", "shipped_at");
         ISequence<attrInfo::UpdateMethod> methods;
         a->getUpdateMethodList(methods);
         a->setUpdateMethod(lastOf(methods));
       },
       methodOf, shippedAt, [] { return static_cast<PropertyLabeledCombo*>(attributePage()->methodField()); },
       attrComment},
      {"stream type not the first",
       [] {
         attrInfo* a = attribute("Products", "picture");
         // The type comes first: stream types are offered for a picture kept as a stream, so the
         // list is asked for only after that.
         a->setType("DAIOStream");
         ISequence<attrInfo::DbAccessType> types;
         a->getDatabaseAccessTypeList(types);
         a->setDatabaseAccessType(lastOf(types));
       },
       streamOf, picture, [] { return static_cast<PropertyLabeledCombo*>(attributePage()->streamTypeField()); },
       attrComment},
  };
  for (const ComboCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.store();
    // Read back from the model before the window opens, so a value altered by opening the window
    // is noticed as well as one altered by OK.
    const IString before = c.stored();
    KivDialog* frame = c.open();
    ASSERT_NE(frame, nullptr);
    PropertyLabeledCombo* field = c.field();
    EXPECT_EQ(field->comboBox()->text(), field->property());
    kivtest::saveShot(frame, std::string("combo-") + c.what);
    // Gives OK a real change to write while the combo box stays untouched, so the comparison below
    // covers the writing of the window and not just its closing.
    c.touchOther();
    frame->buttonBar()->applyClose();
    kivtest::processEvents();
    EXPECT_EQ(c.stored(), before);
    nbtest::closeAllFrames();
  }
}

// ------------------------------------------------------ parameter editors

namespace {

// Selects the row as a user's click does.
void clickRow(ParamCnrControl* container, ParamCnrObject* row) {
  // Makes the row current in the tree without a mouse event. The events are then processed so that
  // the editor has caught up with the row before a caller types into it.
  container->setCurrentItem(container->itemOf(row));
  kivtest::processEvents();
}

}  // namespace

TEST_F(Edits, ModifiedMethodParametersReachTheMethodOnOk) {
  ClassInfo* products = cls("Products");
  UserDefinedMethod* method = methodtest::raisePrice(products);
  // Setting up the method may have marked the session changed. After the reset, the last check of
  // the test speaks only for the edits and OK.
  codaModel::instance()->resetDirty();
  // Fixes the starting point, so that the names found after OK are known to come from the edits.
  ASSERT_EQ(method->getPrototypeParamList(true), IString("(BigDecimal param1, String param2)"));

  QPointer<UdmNotebook> frame = UdmNotebook::open(desktop(), products, "Products", "Method", method);
  auto* notebook = static_cast<UdmNotebookControl*>(frame->notebook());
  UdmParmEditControl* editor = notebook->parameterPage()->editor();
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 2u);
  // The editor hands out a widget that holds the button, so the push button itself is searched for
  // inside it.
  QPushButton* modify = editor->modifyButton()->findChild<QPushButton*>();

  clickRow(editor->paramContainer(), rows[0]);
  retype(editor->ooNameView(), "amount");
  // A disabled button ignores the click, so this tells a Modify that was never enabled from one
  // that did not work.
  ASSERT_TRUE(modify->isEnabled());
  QTest::mouseClick(modify, Qt::LeftButton);
  // Modify is checked on the row of the list; the method itself is looked at only after OK.
  EXPECT_EQ(rows[0]->ooNameText(), IString("amount"));

  clickRow(editor->paramContainer(), rows[1]);
  // The style is switched before an attribute is chosen, and the entry is checked to exist so that
  // choose never receives notFound as an index.
  editor->styleView()->button(styleAttribute)->click();
  OOAttrNamePropertyView* attributes = editor->attrNameView();
  ASSERT_NE(attributes->comboBox()->locateText("name"), IIndex::notFound);
  choose(attributes->comboBox(), attributes->comboBox()->locateText("name"));
  ASSERT_TRUE(modify->isEnabled());
  QTest::mouseClick(modify, Qt::LeftButton);
  EXPECT_EQ(rows[1]->styleText(), SchemaRes::instance()->loadString(ParamText::styleAttribute));
  kivtest::saveShot(frame, "udm-parameters-modified");

  frame->buttonBar()->applyClose();
  kivtest::processEvents();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.last().text;
  // Guards the indexing below. The method pointer dates from before the notebook opened, so these
  // checks also require that OK wrote into that same object.
  ASSERT_EQ(method->getParameters().size(), 2u);
  EXPECT_EQ(method->getParameters()[0]->getName(), IString("amount"));
  EXPECT_EQ(method->getParameters()[1]->getMappingStyle(), styleAttribute);
  EXPECT_EQ(method->getParameters()[1]->getName(), IString("name"));
  // A parameter mapped to an attribute is no longer passed by the caller. Of "(BigDecimal param1,
  // String param2)" the first remains under its new name and the second drops out, though the
  // method still has two parameters.
  EXPECT_EQ(method->getPrototypeParamList(true), IString("(BigDecimal amount)"));
  EXPECT_TRUE(codaModel::instance()->isDirty());
}

// A name typed into the Name field of a parameter and OK pressed at once,
// with neither Enter nor Modify: OK writes the name to the method, as Modify
// would, on each notebook with a parameter page.
TEST_F(Edits, ParameterNameTypedThenOkReachesTheMethod) {
  struct Case {
    const char* what;
    std::function<MethodNotebookFrame*()> open;
    std::function<OOParmEditControl*(MethodNotebookFrame*)> editor;
    // Finds the method by lookup at each call, so the checks after OK read what the class then
    // holds and not a pointer kept from before.
    std::function<MethodObject*()> method;
  };
  auto query = [] { return cls("Products")->getPDQ("lowStock"); };
  auto call = [] { return static_cast<StoredProcedureCall*>(cls("Orders")->getSPCManagerList().methods().front()); };
  // The first row's opener also calls the helper that supplies its method, which is why the loop
  // asks for the method only after opening the window.
  const Case cases[] = {
      {"user-defined method",
       [] { return UdmNotebook::open(desktop(), cls("Products"), "Products", "Method", methodtest::raisePrice(cls("Products"))); },
       [](MethodNotebookFrame* f) {
         return static_cast<UdmNotebookControl*>(f->notebook())->parameterPage()->editor();
       },
       [] { return static_cast<MethodObject*>(cls("Products")->getUDM("raisePrice")); }},
      {"predefined query", [&] { return PdqNotebook::open(desktop(), cls("Products"), query()); },
       [](MethodNotebookFrame* f) {
         return static_cast<PdqNotebookControl*>(f->notebook())->parameterPage()->editor();
       },
       [&] { return static_cast<MethodObject*>(query()); }},
      {"stored-procedure call", [&] { return SpmNotebook::open(desktop(), cls("Orders"), "Orders", "Call", call()); },
       [](MethodNotebookFrame* f) { return static_cast<SpNbCtrl*>(f->notebook())->parameterPage()->editor(); },
       [&] { return static_cast<MethodObject*>(call()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    QPointer<MethodNotebookFrame> frame = c.open();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(c.method(), nullptr);
    // Must follow the opener, which may change the model, and precede the typing, whose effect the
    // dirty flag is to show.
    codaModel::instance()->resetDirty();
    OOParmEditControl* editor = c.editor(frame);
    std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
    ASSERT_FALSE(rows.empty());
    clickRow(editor->paramContainer(), rows[0]);
    IEntryField* name = editor->ooNameView()->entryField();
    // The same keys as in retype but without leaving the field, so the name exists only in the
    // field when OK is pressed.
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, "typedName");

    // Clicks the real button where the table tests call applyClose directly. OK must therefore
    // already be enabled by a name that was only typed.
    QPushButton* ok = static_cast<KivPropertyButtons*>(frame->buttonBar())->okButton();
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    kivtest::processEvents();
    // The guarded pointer becomes null when the frame is destroyed, so this shows that OK really
    // closed the window.
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(boxes.shown().empty()) << boxes.last().text;
    ASSERT_FALSE(c.method()->getParameters().empty());
    EXPECT_EQ(c.method()->getParameters()[0]->getName(), IString("typedName"));
    EXPECT_TRUE(codaModel::instance()->isDirty());
    nbtest::closeAllFrames();
  }
}
