// methodnotebooks_test.cpp - the method notebooks and the stored-procedure
// summary and dialogs, offscreen, on the real model objects (no database):
// what OK, Apply and Cancel leave in the class or the database, refused
// names, the delete question, copies, and windows that close when their
// class or database goes. Each window built is saved under gui-shots/.
#include "core/model/columnsetinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/propertyfields.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methodfixture.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spdialogs.hpp"
#include "methods/spnotebook.hpp"
#include "methods/spsummary.hpp"
#include "methods/statementview.hpp"
#include "methods/udmnotebook.hpp"
#include "resources/guiids.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

IString text(unsigned long id) { return SchemaRes::instance()->loadString(id); }

void typeAndCommit(IEntryField* field, const char* typed) {
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
  if (*typed) QTest::keyClicks(field, typed);
  kivtest::leaveField(field);
}

StoredProcedureInfo* procedure(DbInfo* db, const IString& name, std::initializer_list<SqlParamInfo*> params) {
  auto* sp = new StoredProcedureInfo(name);
  for (SqlParamInfo* p : params) sp->addParameter(p);
  db->addSP(sp);
  return sp;
}

}  // namespace

class MethodWindows : public MethodTest {
protected:
  void SetUp() override {
    MethodTest::SetUp();
    // The query notebook shows the fixed part that the class's templates build.
    std::string templates = std::string(std::getenv("KIV_SOURCE_DIR")) + "/core/codegen/tests/templates";
    ::setenv("ZORASNIP", templates.c_str(), 1);
    kivtest::guiApplication();
    cls = cppClass();
    db = cls->getDbInfo();
  }
  void TearDown() override {
    for (IFrameWindow* frame : std::vector<IFrameWindow*>(ViewList::fOpenedViews)) frame->close();
    kivtest::processEvents();
    MethodTest::TearDown();
  }
  static KivButtonBar* bar(KivDialog* frame) { return frame->buttonBar(); }

  kivtest::ScriptedBoxService boxes;
  ClassInfo* cls = nullptr;
  DbInfo* db = nullptr;
};

// ------------------------------------------------------- procedure summary

TEST_F(MethodWindows, SummaryDeletesACalledProcedureOnlyOnYes) {
  struct Case {
    const char* what;
    IMessageBox::Response answer;
    bool deleted;
  } cases[] = {{"yes", IMessageBox::yes, true}, {"no", IMessageBox::no, false},
               {"closed without an answer", IMessageBox::cancel, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoredProcedureInfo* sp = procedure(db, "GETPART", {sql("P1")});
    auto* call = new StoredProcedureCall("getPart", cls, sp, true);
    cls->addSPCPO(call);
    SPSummaryDlg::open(IWindow::desktopWindow(), db);
    SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
    ASSERT_NE(frame, nullptr);
    kivtest::saveShot(frame, "spsummary");
    SpListBox* list = frame->control()->registeredList();
    boxes.clear();
    boxes.answer(c.answer);
    list->deleteAction();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, text(kTextDeleteProcedureInUse));
    EXPECT_EQ(boxes.last().title, IString("GETPART"));
    EXPECT_EQ(db->getSP("GETPART") == nullptr, c.deleted);
    EXPECT_EQ(list->listBox()->count(), c.deleted ? 0u : 1u);
    if (!c.deleted) db->delSP(sp);
    frame->close();
    kivtest::processEvents();
  }
  // A procedure that no call uses goes without a question.
  procedure(db, "FREE", {});
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  boxes.clear();
  SPSummaryDlg::openFrameOf(db)->control()->registeredList()->deleteAction();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(db->getSP("FREE"), nullptr);
}

TEST_F(MethodWindows, SummaryCopiesUnderTheNextFreeNameWithTheParameters) {
  procedure(db, "GETPART", {sql("P1"), sql("P2", tCHAR, dirOutput)});
  procedure(db, "GETPART1", {});
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  SPSummaryDlg::open(IWindow::desktopWindow(), db);  // brought forward, not made again
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
  SpListBox* list = frame->control()->registeredList();
  list->listBox()->select(0);
  list->copyAction();
  StoredProcedureInfo* copy = db->getSP("GETPART2");
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getParameterList().size(), 2u);
  EXPECT_EQ(copy->getParameterList()[1]->getName(), IString("P2"));
  EXPECT_EQ(copy->getParameterList()[1]->getDirection(), dirOutput);
  EXPECT_NE(copy->getParameterList()[0], db->getSP("GETPART")->getParameterList()[0]);
  EXPECT_EQ(list->listBox()->count(), 3u);
}

// Copy by keyboard in a list longer than the window: the copy is the
// selected row and shown, with the buttons of a selection.
TEST_F(MethodWindows, SummarysCopyIsSelectedAndScrolledTo) {
  for (int i = 0; i < 40; ++i) procedure(db, IString("A") + IString(i), {});
  procedure(db, "ZZ", {sql("P1")});
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
  ASSERT_NE(frame, nullptr);
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  SpListBox* list = frame->control()->registeredList();
  IListBox* rows = list->listBox();
  ASSERT_TRUE(rows->isVisible());
  // Chosen as a click does, so that the buttons learn of it.
  rows->setCurrentRow(int(rows->count()) - 1);
  ASSERT_EQ(rows->itemText(rows->count() - 1), IString("ZZ"));
  rows->scrollToTop();
  auto* buttons = static_cast<KivEditButtons*>(list->buttonBar());
  const QChar copy = IKeyboard::mnemonicOf(static_cast<QAbstractButton*>(buttons->copyButton())->text());
  ASSERT_FALSE(copy.isNull());
  // Through the window, as the platform delivers a key.
  QTest::keyClick(frame->windowHandle(), copy.toLatin1(), Qt::AltModifier);
  // The button clicks a moment after its letter, as it shows itself pressed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return db->getSP("ZZ1") != nullptr; }, 3000));
  kivtest::processEvents();
  ASSERT_NE(rows->selection(), IIndex::notFound);
  EXPECT_EQ(rows->itemText(rows->selection()), IString("ZZ1"));
  QListWidgetItem* shown = rows->item(int(rows->selection()));
  EXPECT_TRUE(rows->viewport()->rect().contains(rows->visualItemRect(shown)))
      << "the copy is outside the rows shown";
  for (KivPushButton* button : {buttons->modifyButton(), buttons->deleteButton(), buttons->copyButton()})
    EXPECT_TRUE(button->isEnabled()) << static_cast<QAbstractButton*>(button)->text().toStdString();
}

// ------------------------------------------------------ procedure dialogs

TEST_F(MethodWindows, AddDialogRegistersOnOkLeavesNothingOnCancelAndGoesWithItsDatabase) {
  procedure(db, "TAKEN", {});
  // Cancel: nothing registered.
  QPointer<StoredProcedureAddDlg> cancelled = StoredProcedureAddDlg::open(IWindow::desktopWindow(), db);
  typeAndCommit(cancelled->control()->nameField()->entryField(), "NEWPROC");
  bar(cancelled)->cancel();
  kivtest::processEvents();
  EXPECT_TRUE(cancelled.isNull());
  EXPECT_EQ(db->getSPs().size(), 1u);

  // A registered name is refused with 500 and the dialog stays open.
  QPointer<StoredProcedureAddDlg> added = StoredProcedureAddDlg::open(IWindow::desktopWindow(), db);
  kivtest::saveShot(added, "spadddialog");
  typeAndCommit(added->control()->nameField()->entryField(), "TAKEN");
  auto* basic = static_cast<KivBasicButtons*>(bar(added));
  EXPECT_TRUE(basic->okButton()->isEnabled());
  QTest::mouseClick(basic->okButton(), Qt::LeftButton);
  kivtest::processEvents();
  ASSERT_FALSE(added.isNull());
  EXPECT_EQ(boxes.last().text, message(kMsgProcedureExists));
  typeAndCommit(added->control()->nameField()->entryField(), "NEWPROC");
  QTest::mouseClick(basic->okButton(), Qt::LeftButton);
  kivtest::processEvents();
  EXPECT_TRUE(added.isNull());
  EXPECT_NE(db->getSP("NEWPROC"), nullptr);

  // The database goes while an add dialog is open: the dialog goes too.
  QPointer<StoredProcedureAddDlg> orphan = StoredProcedureAddDlg::open(IWindow::desktopWindow(), db);
  typeAndCommit(orphan->control()->nameField()->entryField(), "LATE");
  clearModel();
  EXPECT_TRUE(orphan.isNull());
  kivtest::processEvents();
}

// A parameter added by keyboard: Alt and Add's letter, then Enter. The
// Enter is the dialog's OK, not a second Add of the same name; a name
// added twice is refused naming it.
TEST_F(MethodWindows, EnterAfterAddingAParameterIsOkAndARepeatedNameIsNamed) {
  QPointer<StoredProcedureAddDlg> dialog = StoredProcedureAddDlg::open(IWindow::desktopWindow(), db);
  ASSERT_FALSE(dialog.isNull());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  typeAndCommit(dialog->control()->nameField()->entryField(), "NEWPROC");
  SPParmEditControl* editor = dialog->control()->parameterEditor();
  IEntryField* parameter = static_cast<PropertyLabeledField*>(editor->nameView())->entryField();
  auto* add = static_cast<QAbstractButton*>(editor->editButtons()->button(KivCommand::add));
  parameter->setFocus();
  QTest::keyClicks(parameter, "P1");
  const QChar letter = IKeyboard::mnemonicOf(add->text());
  ASSERT_FALSE(letter.isNull());
  ASSERT_TRUE(add->isEnabled());
  boxes.clear();
  // Through the window, as the platform delivers a key.
  QTest::keyClick(dialog->windowHandle(), letter.toLatin1(), Qt::AltModifier);
  // The button clicks a moment after its letter, as it shows itself pressed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->control()->procedure()->getParameterList().size() == 1u; }, 3000));
  EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(parameter));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  kivtest::processEvents();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.last().text;
  EXPECT_TRUE(dialog.isNull()) << "Enter pressed OK";
  StoredProcedureInfo* added = db->getSP("NEWPROC");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->getParameterList().size(), 1u);

  // Add pressed twice on one name: the second is refused, naming it.
  QPointer<StoredProcedureAddDlg> twice = StoredProcedureAddDlg::open(IWindow::desktopWindow(), db);
  editor = twice->control()->parameterEditor();
  parameter = static_cast<PropertyLabeledField*>(editor->nameView())->entryField();
  add = static_cast<QAbstractButton*>(editor->editButtons()->button(KivCommand::add));
  typeAndCommit(parameter, "AMOUNT");
  QTest::mouseClick(add, Qt::LeftButton);
  boxes.clear();
  QTest::mouseClick(add, Qt::LeftButton);
  kivtest::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, message(KIV_MSG_NAME_IN_USE));
  EXPECT_EQ(boxes.last().title, IString("AMOUNT"));
  EXPECT_EQ(twice->control()->procedure()->getParameterList().size(), 1u);
  bar(twice)->cancel();
  kivtest::processEvents();
}

TEST_F(MethodWindows, EditDialogCommitsOnOkOnlyAndRefusesASecondReturnValue) {
  StoredProcedureInfo* sp = procedure(db, "GETPART", {sql("RC", tINTEGER, dirReturnValue), sql("P1")});
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    StoredProcedureEditDlg::open(IWindow::desktopWindow(), db, sp);
    auto* frame = dynamic_cast<StoredProcedureEditDlg*>(ViewList::fOpenedViews.back());
    ASSERT_NE(frame, nullptr);
    kivtest::saveShot(frame, "speditdialog");
    SPParmEditControl* editor = frame->control()->parameterEditor();
    std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
    ASSERT_EQ(rows.size(), 2u);
    // The working parameter takes the return value's direction: no Add.
    editor->paramContainer()->setSelected(rows[0]);
    editor->listSelectionChanged(rows[0]);
    editor->enableChange(true);
    EXPECT_FALSE(editor->editButtons()->addButton()->isEnabled());

    editor->paramContainer()->setSelected(rows[1]);
    editor->deleteAction();
    EXPECT_EQ(frame->workingCopy()->getParameterList().size(), 1u);
    if (ok)
      bar(frame)->applyClose();
    else
      bar(frame)->cancel();
    kivtest::processEvents();
    EXPECT_EQ(sp->getParameterList().size(), ok ? 1u : 2u);
  }
}

// --------------------------------------------------------- method notebooks

namespace {

// One kind of method notebook: how to open it, find its held method and
// name field, and the method the class then lists.
struct Kind {
  const char* name;
  unsigned long refusal;
  std::function<MethodNotebookFrame*(ClassInfo*, MethodObject*)> open;
  std::function<MethodObject*(ClassInfo*, const IString&)> find;
  std::function<MethodObject*(ClassInfo*, const IString&)> make;  // an existing method, added to the class
  std::function<ItemNamePV*(MethodNotebookControl*)> nameField;
};

std::vector<Kind> kinds() {
  return {
      {"pdq", 503,
       [](ClassInfo* c, MethodObject* m) {
         return PdqNotebook::open(IWindow::desktopWindow(), c, static_cast<PreDefinedQuery*>(m));
       },
       [](ClassInfo* c, const IString& n) -> MethodObject* { return c->getPDQ(n); },
       [](ClassInfo* c, const IString& n) -> MethodObject* {
         auto* q = new PreDefinedQuery(n, new SqlStatementInfo(n, "SELECT", "WHERE ID = ?"), c);
         c->addPDQ(q);
         return q;
       },
       [](MethodNotebookControl* nb) { return static_cast<PdqNotebookControl*>(nb)->statementPage()->nameField(); }},
      {"udm", 502,
       [](ClassInfo* c, MethodObject* m) {
         return UdmNotebook::open(IWindow::desktopWindow(), c, "Stock", "Method", static_cast<UserDefinedMethod*>(m));
       },
       [](ClassInfo* c, const IString& n) -> MethodObject* { return c->getUDM(n); },
       [](ClassInfo* c, const IString& n) -> MethodObject* {
         auto* u = new UserDefinedMethod(n, new SqlStatementInfo(n, "UPDATE T SET A = ?", ""), c);
         c->addUDM(u);
         return u;
       },
       [](MethodNotebookControl* nb) { return static_cast<UdmNotebookControl*>(nb)->statementPage()->nameField(); }},
      {"spm", 501,
       [](ClassInfo* c, MethodObject* m) {
         return SpmNotebook::open(IWindow::desktopWindow(), c, "Stock", "Call", static_cast<StoredProcedureCall*>(m));
       },
       [](ClassInfo* c, const IString& n) -> MethodObject* { return c->getMgrSP(n); },
       [](ClassInfo* c, const IString& n) -> MethodObject* {
         auto* s = new StoredProcedureCall(n, c, c->getDbInfo()->getSP("GETPART"), false);
         c->addSPCManager(s);
         return s;
       },
       [](MethodNotebookControl* nb) { return static_cast<SpNbCtrl*>(nb)->namePage()->nameField(); }},
      {"spc", 501,
       [](ClassInfo* c, MethodObject* m) {
         return SpcNotebook::open(IWindow::desktopWindow(), c, "Stock", "Call", static_cast<StoredProcedureCall*>(m));
       },
       [](ClassInfo* c, const IString& n) -> MethodObject* { return c->getSP(n); },
       [](ClassInfo* c, const IString& n) -> MethodObject* {
         auto* s = new StoredProcedureCall(n, c, c->getDbInfo()->getSP("GETPART"), true);
         c->addSPCPO(s);
         return s;
       },
       [](MethodNotebookControl* nb) { return static_cast<SpNbCtrl*>(nb)->namePage()->nameField(); }},
  };
}

}  // namespace

TEST_F(MethodWindows, EachNotebookCommitsThroughItsObjectAndCancelLeavesTheClass) {
  procedure(db, "GETPART", {sql("P1")});
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    MethodObject* existing = kind.make(cls, IString(kind.name) + "Old");

    // Add mode: the name typed reaches only the new object; Apply hands it
    // to the class, and the notebook closes.
    QPointer<MethodNotebookFrame> adder = kind.open(cls, nullptr);
    ASSERT_FALSE(adder.isNull());
    kivtest::saveShot(adder, std::string("notebook-add-") + kind.name);
    typeAndCommit(kind.nameField(adder->notebook())->entryField(), (std::string(kind.name) + "New").c_str());
    EXPECT_EQ(kind.find(cls, IString(kind.name) + "New"), nullptr);
    bar(adder)->apply();
    kivtest::processEvents();
    EXPECT_NE(kind.find(cls, IString(kind.name) + "New"), nullptr);
    EXPECT_TRUE(adder.isNull());

    // A name the class has is refused; the notebook keeps the user's input.
    QPointer<MethodNotebookFrame> duplicate = kind.open(cls, nullptr);
    typeAndCommit(kind.nameField(duplicate->notebook())->entryField(), (std::string(kind.name) + "Old").c_str());
    boxes.clear();
    QTest::mouseClick(static_cast<KivPropertyButtons*>(bar(duplicate))->applyButton(), Qt::LeftButton);
    bar(duplicate)->enableChange(true);
    QTest::mouseClick(static_cast<KivPropertyButtons*>(bar(duplicate))->applyButton(), Qt::LeftButton);
    kivtest::processEvents();
    ASSERT_FALSE(duplicate.isNull());
    EXPECT_EQ(boxes.last().text, message(kind.refusal));
    EXPECT_EQ(kind.nameField(duplicate->notebook())->entryField()->text(), IString(kind.name) + "Old");
    bar(duplicate)->cancel();

    // Modify mode: a second open brings the first forward; Cancel leaves the
    // method, Apply commits the working copy.
    QPointer<MethodNotebookFrame> modifier = kind.open(cls, existing);
    EXPECT_EQ(kind.open(cls, existing), nullptr);
    kivtest::saveShot(modifier, std::string("notebook-modify-") + kind.name);
    // Each further page, in the notebook's own size.
    QTabWidget* pages = modifier->notebook();
    for (int page = 1; page < pages->count(); ++page) {
      pages->setCurrentIndex(page);
      kivtest::processEvents();
      std::string tab = IKeyboard::withoutMnemonic(pages->tabText(page)).toLower().replace(' ', '-').toStdString();
      kivtest::saveShot(modifier, std::string("notebook-modify-") + kind.name + "-" + tab);
    }
    pages->setCurrentIndex(0);
    kivtest::processEvents();
    typeAndCommit(kind.nameField(modifier->notebook())->entryField(), (std::string(kind.name) + "Renamed").c_str());
    EXPECT_EQ(existing->getName(), IString(kind.name) + "Old");
    bar(modifier)->apply();
    EXPECT_EQ(existing->getName(), IString(kind.name) + "Renamed");
    typeAndCommit(kind.nameField(modifier->notebook())->entryField(), "again");
    boxes.answer(IMessageBox::no);  // drop the unapplied change
    bar(modifier)->cancel();
    kivtest::processEvents();
    EXPECT_TRUE(modifier.isNull());
    EXPECT_EQ(existing->getName(), IString(kind.name) + "Renamed");
  }
}

// The C++ manager writes its methods (queries and calls on the manager)
// with an upper-case first letter: the windows check that form. It may not
// meet another method's ("ById" beside "byId"), the class's or a name of the
// runtime ("iString", "nULL"); the manager's own members begin in lower
// case, so "selectAll", "item" and "clear" are free.
TEST_F(MethodWindows, AManagerMethodIsCheckedAsTheCppManagerWritesIt) {
  procedure(db, "GETPART", {sql("P1")});
  const KivMessages* messages = KivMessages::instance();
  const IString reserved = messages->loadString(KIV_MSG_WHY_KEYWORD);
  for (const Kind& kind : kinds()) {
    if (IString(kind.name) != "pdq" && IString(kind.name) != "spm") continue;
    SCOPED_TRACE(kind.name);
    // Each kind in a class of its own, with a method byId.
    ClassInfo* owner = IString(kind.name) == "pdq" ? cls : cppClass("Part");
    kind.make(owner, "byId");
    const struct {
      std::string typed;
      IString why;  // empty: taken
    } cases[] = {
        {"ById", messages->loadString(680, "byId")},
        {IString(owner->getName()).lowerCase().str(), messages->loadString(633, owner->getName())},
        {"iString", messages->loadString(683, "IString", reserved)},
        {"nULL", messages->loadString(683, "NULL", reserved)},
        {"sQL_NTS", messages->loadString(683, "SQL_NTS", reserved)},
        {"selectAll", IString()},
        {"item", IString()},
        {"clear", IString()},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      QPointer<MethodNotebookFrame> adder = kind.open(owner, nullptr);
      ASSERT_FALSE(adder.isNull());
      typeAndCommit(kind.nameField(adder->notebook())->entryField(), c.typed.c_str());
      boxes.clear();
      if (c.why.isEmpty()) {
        bar(adder)->apply();
        kivtest::processEvents();
        EXPECT_NE(kind.find(owner, c.typed.c_str()), nullptr);
        EXPECT_TRUE(adder.isNull());
        continue;
      }
      QTest::mouseClick(static_cast<KivPropertyButtons*>(bar(adder))->applyButton(), Qt::LeftButton);
      bar(adder)->enableChange(true);
      QTest::mouseClick(static_cast<KivPropertyButtons*>(bar(adder))->applyButton(), Qt::LeftButton);
      kivtest::processEvents();
      EXPECT_EQ(kind.find(owner, c.typed.c_str()), nullptr);
      ASSERT_FALSE(adder.isNull());
      ASSERT_FALSE(boxes.shown().empty());
      EXPECT_TRUE(boxes.last().text.includes(c.why)) << boxes.last().text;
      bar(adder)->cancel();
      kivtest::processEvents();
    }
  }
}

TEST_F(MethodWindows, NotebooksCloseWhenTheirClassIsDeleted) {
  procedure(db, "GETPART", {sql("P1")});
  std::vector<QPointer<MethodNotebookFrame>> open;
  for (const Kind& kind : kinds()) {
    open.emplace_back(kind.open(cls, nullptr));
    open.emplace_back(kind.open(cls, kind.make(cls, kind.name)));
  }
  GlobClass::instance()->deleteClass(cls);
  for (const auto& frame : open) EXPECT_TRUE(frame.isNull());
  kivtest::processEvents();
}

// The session's reset announced on a worker: each notebook goes on the GUI
// thread while the worker waits.
TEST_F(MethodWindows, NotebooksGoOnTheGuiThreadWhenAWorkerAnnouncesTheReset) {
  procedure(db, "GETPART", {sql("P1")});
  std::vector<QPointer<MethodNotebookFrame>> open;
  std::vector<QThread*> deletedOn;
  for (const Kind& kind : kinds()) {
    open.emplace_back(kind.open(cls, nullptr));
    QObject::connect(open.back(), &QObject::destroyed, [&] { deletedOn.push_back(QThread::currentThread()); });
  }
  std::atomic<bool> announced = false;
  std::thread worker([&] {
    codaModel::instance()->notifyObservers(codaModel::modelResetPendingId);
    announced = true;
  });
  while (!announced) kivtest::processEvents();
  worker.join();
  for (const auto& frame : open) EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(deletedOn, std::vector<QThread*>(open.size(), QThread::currentThread()));
}

// A user's choice in the list of procedures is the call's at once: its
// parameters are there and OK is offered without the Parameters page ever
// opened, and a second choice builds them again, so OK adds the call of the
// procedure last chosen with that procedure's parameters.
TEST_F(MethodWindows, AProcedureChosenInTheListIsTheCallsAtOnce) {
  procedure(db, "LOANS_OF",
            {sql("MEMBER"), sql("LOAN_ID", tINTEGER, dirResultColumn), sql("NAME", tCHAR, dirResultColumn)});
  procedure(db, "RETURN_COPY", {sql("COPY_ID")});
  QPointer<MethodNotebookFrame> frame = SpmNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
  auto* notebook = static_cast<SpNbCtrl*>(frame->notebook());
  QPushButton* ok = static_cast<KivPropertyButtons*>(bar(frame))->okButton();
  typeAndCommit(notebook->namePage()->nameField()->entryField(), "returnCopy");
  IComboBox* list = notebook->namePage()->prProcName()->comboBox();
  auto choose = [&](const char* name) {
    const unsigned long index = list->locateText(name);
    ASSERT_NE(index, IIndex::notFound) << name;
    list->select(index);
    emit list->activated(int(index));
  };

  choose("LOANS_OF");
  ASSERT_EQ(notebook->getSpc()->getParameters().size(), 3u);
  // A result column of an attribute's name maps it; another maps nothing.
  EXPECT_EQ(notebook->getSpc()->getParameters()[1]->getMappingStyle(), styleNotMapped);
  EXPECT_EQ(notebook->getSpc()->getParameters()[2]->getAttribute(), cls->findAttribute("NAME", true));
  EXPECT_EQ(notebook->parameterPage()->editor()->paramContainer()->rows().size(), 3u);
  EXPECT_TRUE(ok->isEnabled());
  choose("RETURN_COPY");
  ok->click();
  kivtest::processEvents();

  StoredProcedureCall* added = cls->getMgrSP("returnCopy");
  ASSERT_NE(added, nullptr);
  StoredProcedureInfo* returnCopy = db->getSP("RETURN_COPY");
  EXPECT_EQ(added->getSP(), returnCopy);
  ASSERT_EQ(added->getParameters().size(), 1u);
  EXPECT_EQ(added->getParameters()[0]->getSqlParam(), returnCopy->getParameterList()[0]);
}

// An output of a call on the object mapped as the method's return value in
// the Parameters page: the call returns it, with the type the page shows.
TEST_F(MethodWindows, AnOutputBecomesTheCallsReturnValueOnTheParametersPage) {
  procedure(db, "MEMBER_FINES", {sql("MEMBER"), sql("TOTAL_FINE", tDECIMAL, dirOutput)});
  QPointer<MethodNotebookFrame> frame = SpcNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
  auto* notebook = static_cast<SpNbCtrl*>(frame->notebook());
  typeAndCommit(notebook->namePage()->nameField()->entryField(), "memberFines");
  IComboBox* list = notebook->namePage()->prProcName()->comboBox();
  list->select(list->locateText("MEMBER_FINES"));
  emit list->activated(int(list->locateText("MEMBER_FINES")));

  SpcParmEditControl* editor = notebook->parameterPage()->editor();
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 2u);
  editor->paramContainer()->setSelected(rows[1]);
  editor->listSelectionChanged(rows[1]);
  ASSERT_TRUE(editor->styleView()->button(styleReturnValue)->isEnabled());
  editor->styleView()->button(styleReturnValue)->click();
  IComboBox* types = editor->returnTypeView()->comboBox();
  ASSERT_GT(types->count(), 0u);
  const IString chosen = types->itemText(0);
  types->select(0);
  emit types->activated(0);
  editor->modifyButton()->findChild<QPushButton*>()->click();
  static_cast<KivPropertyButtons*>(bar(frame))->okButton()->click();
  kivtest::processEvents();

  StoredProcedureCall* added = cls->getSP("memberFines");
  ASSERT_NE(added, nullptr);
  ASSERT_EQ(added->getParameters().size(), 2u);
  OOParamInfo* total = added->getParameters()[1];
  EXPECT_EQ(total->getMappingStyle(), styleReturnValue);
  EXPECT_EQ(total->getType(), chosen);
  EXPECT_EQ(added->getReturnType(), chosen);
  EXPECT_TRUE(added->isValid());
}

// A call whose result columns all map to nothing reads its rows into
// objects without values, with success: its Parameters page says so while
// that holds, and no longer once a column maps to an attribute.
TEST_F(MethodWindows, TheParametersPageSaysWhenNoResultColumnMapsAnAttribute) {
  procedure(db, "PET_HISTORY", {sql("P"), sql("VISIT_DAY", tCHAR, dirResultColumn), sql("REASON", tCHAR, dirResultColumn)});
  procedure(db, "LOANS_OF", {sql("MEMBER"), sql("NAME", tCHAR, dirResultColumn)});
  procedure(db, "RETURN_COPY", {sql("COPY_ID")});
  QPointer<MethodNotebookFrame> frame = SpmNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
  auto* notebook = static_cast<SpNbCtrl*>(frame->notebook());
  SpcParmEditControl* editor = notebook->parameterPage()->editor();
  frame->findChild<QTabWidget*>()->setCurrentWidget(notebook->parameterPage());
  SPNameListPropertyView* chooser = notebook->namePage()->prProcName();
  struct Case {
    const char* procedure;
    bool said;
  };
  for (const Case& c : {Case{"PET_HISTORY", true}, Case{"LOANS_OF", false}, Case{"RETURN_COPY", false}}) {
    SCOPED_TRACE(c.procedure);
    chooser->setProperty(c.procedure);
    kivtest::processEvents();
    EXPECT_EQ(editor->unmappedNote()->isVisibleTo(frame), c.said);
  }

  chooser->setProperty("PET_HISTORY");
  kivtest::processEvents();
  ASSERT_TRUE(editor->unmappedNote()->isVisibleTo(frame));
  EXPECT_EQ(editor->unmappedNote()->text(), SchemaRes::instance()->loadString(ParamText::resultColumnsNotMapped));
  kivtest::saveShot(frame, "notebook-spc-columns-not-mapped");
  // The second column, mapped to an attribute on the page, is enough.
  std::vector<ParamCnrObject*> rows = editor->paramContainer()->rows();
  ASSERT_EQ(rows.size(), 3u);
  editor->paramContainer()->setSelected(rows[2]);
  editor->listSelectionChanged(rows[2]);
  ASSERT_TRUE(editor->styleView()->button(styleAttribute)->isEnabled());
  editor->styleView()->button(styleAttribute)->click();
  IComboBox* attributes = editor->attrNameView()->comboBox();
  const unsigned long name = attributes->locateText("NAME");
  ASSERT_NE(name, IIndex::notFound);
  attributes->select(name);
  emit attributes->activated(int(name));
  editor->modifyButton()->findChild<QPushButton*>()->click();
  kivtest::processEvents();
  EXPECT_EQ(notebook->getSpc()->getParameters()[2]->getMappingStyle(), styleAttribute);
  EXPECT_FALSE(editor->unmappedNote()->isVisibleTo(frame));
}

// The call page keeps its three fields together from the top, one under
// the other, with the spare space below them.
TEST_F(MethodWindows, TheCallPageKeepsItsFieldsTogetherFromTheTop) {
  procedure(db, "ONE", {sql("A")});
  QPointer<MethodNotebookFrame> frame = SpcNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
  auto* page = static_cast<SpNbCtrl*>(frame->notebook())->namePage();
  kivtest::processEvents();
  QWidget* fields[] = {page->nameField()->entryField(), page->prProcName()->comboBox(),
                       page->displayNameField()->entryField()};
  const int line = fields[0]->height();
  for (int i = 1; i < 3; ++i) {
    int gap = fields[i]->mapTo(page, QPoint(0, 0)).y() - fields[i - 1]->mapTo(page, QPoint(0, fields[i - 1]->height())).y();
    EXPECT_LE(gap, 2 * line) << "field " << i;
  }
  int below = page->height() - fields[2]->mapTo(page, QPoint(0, fields[2]->height())).y();
  EXPECT_GT(below, 2 * line) << "the spare space lies below the fields";
}

TEST_F(MethodWindows, ChoosingAnotherProcedureRebuildsTheCallsParameters) {
  procedure(db, "ONE", {sql("A")});
  procedure(db, "TWO", {sql("B"), sql("C", tCHAR, dirOutput), sql("R", tINTEGER, dirReturnValue)});
  QPointer<MethodNotebookFrame> frame = SpcNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
  auto* notebook = static_cast<SpNbCtrl*>(frame->notebook());
  SPNameListPropertyView* chooser = notebook->namePage()->prProcName();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->comboBox()->count(), 2u);
  // A new call starts with the first procedure.
  EXPECT_EQ(chooser->property(), "ONE");

  chooser->setProperty("ONE");
  StoredProcedureCall* call = notebook->getSpc();
  ASSERT_EQ(call->getParameters().size(), 1u);
  OOParamInfo* kept = call->getParameters()[0];
  chooser->setProperty("ONE");  // the same procedure: nothing changes
  EXPECT_EQ(call->getParameters()[0], kept);

  chooser->setProperty("TWO");
  ASSERT_EQ(call->getParameters().size(), 3u);
  EXPECT_EQ(call->getParameters()[0]->getSqlParam()->getName(), IString("B"));
  EXPECT_EQ(call->getParameters()[2]->getMappingStyle(), styleReturnValue);
  EXPECT_EQ(notebook->parameterPage()->editor()->paramContainer()->rows().size(), 3u);
  kivtest::saveShot(frame, "notebook-spc-chosen");
  // Without a name the call cannot be applied even with a procedure.
  notebook->enableChange(true);
  EXPECT_FALSE(static_cast<KivPropertyButtons*>(bar(frame))->okButton()->isEnabled());
  typeAndCommit(notebook->namePage()->nameField()->entryField(), "   ");
  EXPECT_FALSE(static_cast<KivPropertyButtons*>(bar(frame))->okButton()->isEnabled());
  typeAndCommit(notebook->namePage()->nameField()->entryField(), "callTwo");
  EXPECT_TRUE(static_cast<KivPropertyButtons*>(bar(frame))->okButton()->isEnabled());
}

// Every new call starts with the database's first procedure, the first
// call of the class as well as a later one, and Enter on its Parameters
// page, after a click on the page's tab, presses OK.
// Tab and Shift+Tab in the statement box of a query and of a user-defined
// method lead out of it and leave the statement as it was: no tab typed,
// Validate still grey, OK still lit after an earlier change.
TEST_F(MethodWindows, TabLeavesTheStatementBoxWithoutTypingIntoIt) {
  for (const Kind& kind : kinds()) {
    if (std::string(kind.name) != "pdq" && std::string(kind.name) != "udm") continue;
    SCOPED_TRACE(kind.name);
    MethodObject* existing = kind.make(cls, IString(kind.name) + "Tabbed");
    QPointer<MethodNotebookFrame> frame = kind.open(cls, existing);
    ASSERT_FALSE(frame.isNull());
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    typeAndCommit(kind.nameField(frame->notebook())->entryField(), (std::string(kind.name) + "Renamed").c_str());
    MethodStatementView* statement =
        std::string(kind.name) == "pdq"
            ? static_cast<PdqNotebookControl*>(frame->notebook())->statementPage()->statementView()
            : static_cast<UdmNotebookControl*>(frame->notebook())->statementPage()->statementView();
    IMultiLineEdit* box = statement->editControl();
    KivPushButton* ok = static_cast<KivPropertyButtons*>(bar(frame))->okButton();
    ASSERT_TRUE(ok->isEnabled());
    const QString before = box->toPlainText();

    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
      box->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 2000));
      QTest::keyClick(box, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
      kivtest::processEvents();
      EXPECT_FALSE(box->hasFocus()) << "focus stayed in the box after " << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
      EXPECT_EQ(box->toPlainText(), before);
      EXPECT_FALSE(statement->validateButton()->isEnabled());
      EXPECT_TRUE(statement->isSqlValid());
      EXPECT_TRUE(ok->isEnabled());
    }
    boxes.answer(IMessageBox::no);
    bar(frame)->cancel();
    kivtest::processEvents();
  }
}

TEST_F(MethodWindows, EveryNewCallStartsWithAProcedureAndEnterOnItsParametersPageAddsIt) {
  procedure(db, "MEMBER_FINES", {sql("MEMBER"), sql("TOTAL_FINE", tDECIMAL, dirOutput)});
  procedure(db, "PART_COUNT", {sql("PART")});
  for (const char* name : {"firstCall", "secondCall"}) {
    SCOPED_TRACE(name);
    QPointer<MethodNotebookFrame> frame = SpcNotebook::open(IWindow::desktopWindow(), cls, "Stock", "Call", nullptr);
    auto* notebook = static_cast<SpNbCtrl*>(frame->notebook());
    EXPECT_EQ(notebook->namePage()->prProcName()->comboBox()->text(), "MEMBER_FINES");
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    IEntryField* field = notebook->namePage()->nameField()->entryField();
    field->setFocus();
    QTest::keyClicks(field, name);
    auto* tabs = frame->findChild<QTabWidget*>();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    kivtest::processEvents();
    ASSERT_EQ(tabs->currentWidget(), static_cast<QWidget*>(notebook->parameterPage()));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == frame ? focus : frame.data(), Qt::Key_Return);
    kivtest::processEvents();
    EXPECT_TRUE(frame.isNull()) << "Enter on the Parameters page closes the window with OK";
    StoredProcedureCall* added = cls->getSP(name);
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->getSP(), nullptr);
    EXPECT_EQ(added->getSP()->getName(), "MEMBER_FINES");
    EXPECT_EQ(added->getParameters().size(), 2u);
  }
}
