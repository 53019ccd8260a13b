// summaries_test.cpp - the method summaries, their method lists and the
// class comments dialog, offscreen, on the classes of the PostgreSQL sample
// mapping (no database is opened): one frame per class and side, copies
// under the next free name, enabling, deleting after the question, rows
// that show validity, and comment fields that follow only their own method.
#include "core/model/classinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "help/ihelpwindow.hpp"
#include "methods/methodcnr.hpp"
#include "methods/methodcomments.hpp"
#include "methods/methodsummary.hpp"
#include "methods/multicommentdlg.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spsummary.hpp"
#include "methods/spnotebook.hpp"
#include "methods/udmnotebook.hpp"
#include "notebook_fixture.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QAbstractButton>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <functional>

using nbtest::framesOf;
using nbtest::onlyFrame;

namespace {

IString text(unsigned long id) { return SchemaRes::instance()->loadString(id); }

std::vector<IString> names(MethodSummaryControl* list) {
  std::vector<IString> result;
  for (MethodCnrObject* row : list->container()->rows()) result.push_back(row->iconText());
  return result;
}

MethodCnrObject* rowOf(MethodSummaryControl* list, const IString& name) {
  for (MethodCnrObject* row : list->container()->rows())
    if (row->iconText() == name) return row;
  return nullptr;
}

// Selects the row as a user's click does.
MethodCnrObject* select(MethodSummaryControl* list, const IString& name) {
  MethodCnrObject* row = rowOf(list, name);
  if (row == nullptr) return nullptr;
  QTreeWidgetItem* item = list->container()->itemOf(row);
  list->container()->setCurrentItem(item);
  return row;
}

MethodCommentMle* fieldOf(MultiCommentDialog* frame, const IString& method) {
  for (MethodCommentMle* field : frame->control()->commentView()->fields())
    if (field->labelControl()->text() == method) return field;
  return nullptr;
}

void retype(MethodCommentMle* field, const char* typed) {
  IMultiLineEdit* mle = field->editControl();
  mle->setFocus();
  mle->selectAll();
  QTest::keyClick(mle, Qt::Key_Backspace);
  if (*typed) QTest::keyClicks(mle, typed);
}

}  // namespace

class MethodSummaries : public nbtest::SampleSession {
protected:
  MethodSummaries() : SampleSession("orders-pg.kiv") {}

  IPOMgrMethodSummaryDlg* managerSummary(ClassInfo* c) {
    IPOMgrMethodSummaryDlg::open(desktop(), c);
    for (auto* frame : framesOf<IPOMgrMethodSummaryDlg>())
      if (frame->classInfo() == c) return frame;
    return nullptr;
  }
  IPOMethodSummaryDlg* objectSummary(ClassInfo* c) {
    IPOMethodSummaryDlg::open(desktop(), c);
    for (auto* frame : framesOf<IPOMethodSummaryDlg>())
      if (frame->classInfo() == c) return frame;
    return nullptr;
  }
};

TEST_F(MethodSummaries, EachClassHasOneSummaryPerSideAndOneCommentsFrame) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  IPOMgrMethodSummaryDlg* manager = managerSummary(orders);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(managerSummary(orders), manager);
  EXPECT_EQ(framesOf<IPOMgrMethodSummaryDlg>().size(), 1u);
  IPOMethodSummaryDlg* object = objectSummary(orders);
  ASSERT_NE(object, nullptr);
  objectSummary(orders);
  EXPECT_EQ(framesOf<IPOMethodSummaryDlg>().size(), 1u);
  // Another class gets its own frame.
  EXPECT_NE(managerSummary(cls("Products")), manager);
  EXPECT_EQ(framesOf<IPOMgrMethodSummaryDlg>().size(), 2u);

  EXPECT_EQ(manager->title(), orders->getName() + "Manager" + " - " + text(kTextManagerMethodsTitle));
  kivtest::saveShot(manager, "method-summary-manager");
  kivtest::saveShot(object, "method-summary-object");

  // The object side's comments open first; the manager's button raises them.
  QTest::mouseClick(object->control()->commentButton(), Qt::LeftButton);
  QTest::mouseClick(manager->control()->commentButton(), Qt::LeftButton);
  MultiCommentDialog::open(desktop(), orders, true);
  ASSERT_EQ(framesOf<MultiCommentDialog>().size(), 1u);
  MultiCommentDialog* comments = onlyFrame<MultiCommentDialog>();
  EXPECT_FALSE(comments->isManagerSide());
  EXPECT_EQ(comments->title(), text(kTextClassCommentsTitle));
  kivtest::saveShot(comments, "method-comments-object");

  // Deleting the class closes every frame of it.
  GlobClass::instance()->deleteClass(orders);
  kivtest::processEvents();
  EXPECT_TRUE(framesOf<MultiCommentDialog>().empty());
  EXPECT_TRUE(framesOf<IPOMethodSummaryDlg>().empty());
  EXPECT_EQ(framesOf<IPOMgrMethodSummaryDlg>().size(), 1u);
}

// Each list of the stored-procedures window is named by a label whose
// letter leads to it, a letter no other control of the window has.
TEST_F(MethodSummaries, EachListOfTheStoredProceduresWindowHasALetter) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  SPSummaryDlg::open(desktop(), orders->getDbInfo());
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(orders->getDbInfo());
  ASSERT_NE(frame, nullptr);
  kivtest::saveShot(frame, "stored-procedures-letters");  // fails on a letter taken twice
  for (QWidget* list : {static_cast<QWidget*>(frame->control()->catalogList()->listBox()),
                        static_cast<QWidget*>(frame->control()->registeredList()->listBox())}) {
    QLabel* named = nullptr;
    for (QLabel* label : frame->findChildren<QLabel*>())
      if (label->buddy() == list && label->isVisible() && !IKeyboard::mnemonicOf(label->text()).isNull())
        named = label;
    EXPECT_NE(named, nullptr) << "no label leads to the list";
  }
}

// The Help button and F1 in a list show the installed page of the window:
// the stored procedures and both method summaries, whose frames name no
// panel of their own.
TEST_F(MethodSummaries, HelpShowsTheInstalledPageOfEachSummary) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  SPSummaryDlg::open(desktop(), orders->getDbInfo());
  SPSummaryDlg* procedures = SPSummaryDlg::openFrameOf(orders->getDbInfo());
  IPOMgrMethodSummaryDlg* manager = managerSummary(orders);
  IPOMethodSummaryDlg* object = objectSummary(orders);
  ASSERT_TRUE(procedures && manager && object);
  struct Case {
    const char* shot;
    KivDialog* frame;
    QWidget* list;
    const char* page;
  } cases[] = {
      {"help-stored-procedures", procedures, procedures->control()->registeredList()->listBox(),
       "stored-procedures.html"},
      {"help-manager-methods", manager, manager->control()->secondList()->container(), "method-summary.html"},
      {"help-object-methods", object, object->control()->firstList()->container(), "method-summary.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    IHelpWindow* help = IHelpWindow::helpWindow(c.frame);
    ASSERT_NE(help, nullptr);
    auto* bar = dynamic_cast<KivRoPropertyButtons*>(static_cast<KivClient*>(c.frame)->buttonBar());
    ASSERT_NE(bar, nullptr);
    boxes.clear();
    QTest::mouseClick(bar->helpButton(), Qt::LeftButton);
    c.list->setFocus();
    QTest::keyClick(c.list, Qt::Key_F1);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 2u) << "the Help button, then F1";
    for (const auto& shown : boxes.shown()) {
      EXPECT_EQ(shown.kind, IBoxRequest::help);
      EXPECT_TRUE(help->panelFile(shown.number).str().ends_with(std::string("/") + c.page))
          << "panel " << shown.number << ": " << help->panelFile(shown.number);
    }
    kivtest::saveShot(c.frame, c.shot);
  }
}

// Each button of a summary has a letter of its own, though both lists
// have Add, Modify, Delete, Copy and Enable/Disable: the calls' Add can be
// reached by a letter that is not the queries' Add's.
TEST_F(MethodSummaries, EveryButtonOfASummaryHasALetterOfItsOwn) {
  ClassInfo* orders = cls("Orders");
  IPOMgrMethodSummaryDlg* manager = managerSummary(orders);
  IPOMethodSummaryDlg* object = objectSummary(orders);
  for (KivDialog* frame : {static_cast<KivDialog*>(manager), static_cast<KivDialog*>(object)}) {
    SCOPED_TRACE(frame->title().str());
    frame->show();
    kivtest::processEvents();
    QString letters;
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(frame) || button->text().isEmpty()) continue;
      QChar letter = IKeyboard::mnemonicOf(button->text());
      EXPECT_FALSE(letter.isNull()) << button->text().toStdString();
      EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString();
      letters += letter;
    }
  }
}

// A taller window gives its height to the method lists, so that more rows
// show, a new one too; a wider one its width.
TEST_F(MethodSummaries, TheListsTakeTheHeightAndWidthTheWindowGains) {
  for (MethodSummaryDlg* frame : {static_cast<MethodSummaryDlg*>(objectSummary(cls("Orders"))),
                                  static_cast<MethodSummaryDlg*>(managerSummary(cls("Orders")))}) {
    SCOPED_TRACE(frame->title().str());
    MethodSummaryDlgControl* control = frame->control();
    frame->show();
    kivtest::processEvents();
    QWidget* first = control->firstList()->container();
    QWidget* second = control->secondList()->container();
    const QSize before[] = {first->size(), second->size()};
    frame->resize(frame->width() + 200, frame->height() + 300);
    kivtest::processEvents();
    EXPECT_GE(first->height() + second->height(), before[0].height() + before[1].height() + 290);
    EXPECT_GE(first->height(), before[0].height() + 100);
    EXPECT_GE(second->height(), before[1].height() + 100);
    EXPECT_GE(first->width(), before[0].width() + 190);
  }
  kivtest::saveShot(framesOf<IPOMethodSummaryDlg>().front(), "method-summary-object-taller");
}

TEST_F(MethodSummaries, RowsShowTheSidesMethodsTheirValidityAndTheEnabledFlag) {
  ClassInfo* orders = cls("Orders");
  IPOMethodSummaryDlg* object = objectSummary(orders);
  std::vector<IString> expected;
  for (const MethodList* list : {&orders->getPredefinedUDMList(), &orders->getUDMList()})
    for (MethodObject* m : *list) expected.push_back(m->getName());
  EXPECT_EQ(names(object->control()->firstList()), expected);
  EXPECT_TRUE(names(object->control()->secondList()).empty());
  EXPECT_EQ(names(managerSummary(orders)->control()->secondList()), std::vector<IString>{"orderSummary"});

  MethodCnrControl* cnr = object->control()->firstList()->container();
  ASSERT_EQ(cnr->columnCount(), 4);
  EXPECT_EQ(fromQString(cnr->headerItem()->text(0)), IString());
  EXPECT_EQ(fromQString(cnr->headerItem()->text(1)), text(kTextMethod));
  EXPECT_EQ(fromQString(cnr->headerItem()->text(2)), text(kTextReturns));
  EXPECT_EQ(fromQString(cnr->headerItem()->text(3)), text(kTextParameters));

  IPOMgrMethodSummaryDlg* manager = managerSummary(cls("Products"));
  MethodSummaryControl* queries = manager->control()->firstList();
  auto* bar = dynamic_cast<KivEditToggleButtons*>(queries->buttonBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->toggleButton()->isEnabled());
  MethodCnrObject* row = select(queries, "lowStock");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(bar->toggleButton()->isEnabled());
  MethodObject* query = row->method();
  // The query's Java method returns the objects it read.
  EXPECT_EQ(row->textForColumn(3), IString("List<Products>"));
  EXPECT_EQ(row->textForColumn(4), query->getPrototypeParamList(true));
  ASSERT_TRUE(query->isValid() && query->isEnabled());
  EXPECT_EQ(row->iconId(), MethodCnrObject::enabledIcon);

  queries->toggleAction();
  EXPECT_FALSE(query->isEnabled());
  EXPECT_EQ(row->iconId(), MethodCnrObject::disabledIcon);
  query->setValid(false);  // validity is told by the method itself
  EXPECT_EQ(row->iconId(), MethodCnrObject::invalidIcon);
  queries->toggleAction();
  EXPECT_TRUE(query->isEnabled());
  EXPECT_EQ(row->iconId(), MethodCnrObject::invalidIcon);
  query->setValid(true);
  EXPECT_EQ(row->iconId(), MethodCnrObject::enabledIcon);
  queries->toggleAction();
  EXPECT_EQ(row->iconId(), MethodCnrObject::disabledIcon);
  kivtest::saveShot(manager, "method-summary-disabled-query");

  // A rename shows at once.
  query->setName("lowOnStock");
  EXPECT_EQ(row->textForColumn(2), IString("lowOnStock"));

  // Losing the selection puts the bar back.
  cnr = queries->container();
  cnr->clearSelection();
  EXPECT_FALSE(bar->toggleButton()->isEnabled());
  EXPECT_FALSE(bar->modifyButton()->isEnabled());
}

TEST_F(MethodSummaries, CopiesTakeTheNextNameFreeInEveryListOfTheClass) {
  ClassInfo* products = cls("Products");
  MethodSummaryControl* queries = managerSummary(products)->control()->firstList();
  select(queries, "lowStock")->method()->setEnabled(false);
  queries->copyAction();
  select(queries, "lowStock");
  queries->copyAction();
  EXPECT_EQ(names(queries), (std::vector<IString>{"lowStock", "lowStock1", "lowStock2"}));
  EXPECT_TRUE(products->getPDQ("lowStock1")->isEnabled());  // a copy starts enabled

  // A user-defined method named lowStock3 takes that name from the queries.
  MethodSummaryControl* udms = objectSummary(products)->control()->firstList();
  select(udms, "retrieve");
  udms->copyAction();
  ASSERT_NE(rowOf(udms, "retrieve1"), nullptr);
  products->getUDM("retrieve1")->setName("lowStock3");
  select(queries, "lowStock");
  queries->copyAction();
  EXPECT_NE(products->getPDQ("lowStock4"), nullptr);
  EXPECT_EQ(products->getPDQ("lowStock3"), nullptr);

  // A manager call's copy goes to the manager list with its procedure.
  ClassInfo* orders = cls("Orders");
  MethodSummaryControl* calls = managerSummary(orders)->control()->secondList();
  select(calls, "orderSummary");
  calls->copyAction();
  EXPECT_EQ(names(calls), (std::vector<IString>{"orderSummary", "orderSummary1"}));
  StoredProcedureCall* original = orders->getMgrSP("orderSummary");
  StoredProcedureCall* copy = orders->getMgrSP("orderSummary1");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSP(), original->getSP());
  EXPECT_EQ(copy->getParameters().size(), original->getParameters().size());
  EXPECT_TRUE(orders->getSPCPOList().isEmpty());
}

TEST_F(MethodSummaries, DeleteAsksAndRemovesOnlyOnYesAndPredefinedMethodsStay) {
  ClassInfo* orders = cls("Orders");
  MethodSummaryControl* udms = objectSummary(orders)->control()->firstList();
  // The sample's methods are predefined: Delete refuses them with the
  // model's message naming the method; Modify and Enter open them, as their
  // display name and comment may change.
  ASSERT_TRUE(orders->getUDMList().isEmpty());
  select(udms, "updateAll");
  boxes.clear();
  udms->deleteAction();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(599, "updateAll"));
  EXPECT_EQ(boxes.last().title, IString("updateAll"));
  EXPECT_NE(orders->getPredefinedUDMList().find("updateAll"), nullptr);
  boxes.clear();
  QTest::keyClick(udms->container(), Qt::Key_Return);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(framesOf<UdmNotebook>().size(), 1u);

  // Its copy is an ordinary method, listed after the predefined ones.
  udms->copyAction();
  ASSERT_FALSE(names(udms).empty());
  EXPECT_EQ(names(udms).back(), IString("updateAll1"));
  for (IMessageBox::Response answer : {IMessageBox::no, IMessageBox::cancel}) {
    boxes.clear();
    boxes.answer(answer);
    select(udms, "updateAll1");
    udms->deleteAction();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, text(kTextDeleteMethodQuestion));
    EXPECT_EQ(boxes.last().title, text(kTextDeleteMethod));
    EXPECT_NE(orders->getUDM("updateAll1"), nullptr);
    EXPECT_NE(rowOf(udms, "updateAll1"), nullptr);
  }
  boxes.answer(IMessageBox::yes);
  select(udms, "updateAll1");
  udms->deleteAction();
  EXPECT_EQ(orders->getUDM("updateAll1"), nullptr);
  EXPECT_EQ(rowOf(udms, "updateAll1"), nullptr);
  // Nothing selected: nothing asked.
  boxes.clear();
  udms->deleteAction();
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MethodSummaries, AddAndModifyOpenTheNotebooks) {
  ClassInfo* products = cls("Products");
  MethodSummaryControl* queries = managerSummary(products)->control()->firstList();
  select(queries, "lowStock");
  QTest::keyClick(queries->container(), Qt::Key_Return);  // Enter modifies
  ASSERT_EQ(framesOf<PdqNotebook>().size(), 1u);
  queries->modifyAction();
  EXPECT_EQ(framesOf<PdqNotebook>().size(), 1u);

  MethodSummaryControl* udms = objectSummary(products)->control()->firstList();
  std::vector<IString> before = names(udms);
  udms->addAction();
  EXPECT_EQ(framesOf<UdmNotebook>().size(), 1u);
  EXPECT_EQ(names(udms), before);  // listed only once the notebook commits

  MethodSummaryControl* calls = managerSummary(cls("Orders"))->control()->secondList();
  select(calls, "orderSummary");
  calls->modifyAction();
  ASSERT_EQ(framesOf<SpmNotebook>().size(), 1u);
  IString title = onlyFrame<SpmNotebook>()->title();
  EXPECT_EQ(title.indexOf("orderSummary - "), 1u) << title;
  EXPECT_TRUE(title.includes(text(kTextStoredProcedure).c_str())) << title;
}

TEST_F(MethodSummaries, CommentFieldsFollowOnlyTheirOwnMethod) {
  ClassInfo* orders = cls("Orders");
  for (const char* name : {"purge", "archive"})
    orders->addUDM(new UserDefinedMethod(name, new SqlStatementInfo(name, "DELETE FROM ORDERS", ""), orders));
  MultiCommentDialog::open(desktop(), orders, false);
  MultiCommentDialog* frame = onlyFrame<MultiCommentDialog>();
  ASSERT_NE(frame, nullptr);
  size_t methods = orders->getUDMList().numberOfElements() + orders->getPredefinedUDMList().numberOfElements() +
                   orders->getSPCPOList().numberOfElements();
  EXPECT_EQ(frame->control()->commentView()->fields().size(), methods);
  kivtest::saveShot(frame, "method-comments");

  MethodCommentMle* retrieve = fieldOf(frame, "retrieve");
  MethodCommentMle* purge = fieldOf(frame, "purge");
  MethodCommentMle* del = fieldOf(frame, "delete");
  MethodCommentMle* archive = fieldOf(frame, "archive");
  ASSERT_TRUE(retrieve && purge && del && archive);
  retype(retrieve, "draft of retrieve");

  // A notebook commits another method: renamed, with a new comment.
  auto* copy = new ModifiedUserDefinedMethod(orders->getUDM("purge"));
  copy->setName("purgeAll");
  copy->setComment("Deletes every order.");
  copy->commitChanges();
  delete copy;
  EXPECT_EQ(purge->labelControl()->text(), IString("purgeAll"));
  EXPECT_EQ(purge->editControl()->text(), IString("Deletes every order."));
  EXPECT_EQ(retrieve->editControl()->text(), IString("draft of retrieve"));

  // Another method goes: its field is disabled, the others stay as they are.
  orders->deleteUDM(orders->getUDM("archive"));
  EXPECT_TRUE(archive->isDeleted());
  EXPECT_FALSE(archive->editControl()->isEnabled());
  EXPECT_TRUE(retrieve->editControl()->isEnabled());
  EXPECT_EQ(retrieve->editControl()->text(), IString("draft of retrieve"));

  // An emptied comment is stored by OK like any other.
  ASSERT_FALSE(orders->getUDM("delete")->getComment().isEmpty());
  retype(del, "");
  auto* bar = dynamic_cast<KivBasicButtons*>(frame->buttonBar());
  ASSERT_TRUE(bar && bar->okButton()->isEnabled());
  QTest::mouseClick(bar->okButton(), Qt::LeftButton);
  kivtest::processEvents();
  EXPECT_TRUE(framesOf<MultiCommentDialog>().empty());
  EXPECT_EQ(orders->getUDM("delete")->getComment(), IString());
  EXPECT_EQ(orders->getUDM("retrieve")->getComment(), IString("draft of retrieve"));
  EXPECT_EQ(orders->getUDM("purgeAll")->getComment(), IString("Deletes every order."));
}

TEST_F(MethodSummaries, CancelKeepsTheCommentsAndAClassWithoutMethodsShowsAnEmptyView) {
  ClassInfo* products = cls("Products");
  IString before = products->getPDQ("lowStock")->getComment();
  MultiCommentDialog::open(desktop(), products, true);
  MultiCommentDialog* frame = onlyFrame<MultiCommentDialog>();
  ASSERT_EQ(frame->control()->commentView()->fields().size(), 1u);
  EXPECT_EQ(frame->title(), text(kTextManagerCommentsTitle));
  kivtest::saveShot(frame, "method-comments-manager");
  retype(fieldOf(frame, "lowStock"), "never applied");
  QTest::mouseClick(dynamic_cast<KivBasicButtons*>(frame->buttonBar())->cancelButton(), Qt::LeftButton);
  kivtest::processEvents();
  EXPECT_EQ(products->getPDQ("lowStock")->getComment(), before);

  MultiCommentDialog::open(desktop(), cls("Customers"), true);
  EXPECT_TRUE(onlyFrame<MultiCommentDialog>()->control()->commentView()->fields().empty());
}

// A method added to a summary is selected and scrolled into sight, with a
// scroll bar once the rows no longer fit; the window stays within the
// screen's free area, though it stood at its right edge.
TEST_F(MethodSummaries, AnAddedMethodIsSelectedInSightAndTheWindowStaysOnTheScreen) {
  ClassInfo* orders = cls("Orders");
  IPOMethodSummaryDlg* frame = objectSummary(orders);
  ASSERT_NE(frame, nullptr);
  frame->show();
  kivtest::processEvents();
  const QRect area = frame->screen()->availableGeometry();
  frame->move(area.right() - frame->frameGeometry().width() + 1, area.top());
  kivtest::processEvents();
  MethodSummaryControl* list = nullptr;
  for (MethodSummaryControl* side : {frame->control()->firstList(), frame->control()->secondList()})
    if (rowOf(side, "retrieve")) list = side;
  ASSERT_NE(list, nullptr);
  MethodCnrControl* rows = list->container();

  for (int i = 1; i <= 12; ++i) {
    // The last one's name is longer than the window is wide.
    const IString name = i < 12 ? "raisePrice" + IString(i) : "raisePriceOfEveryOrderOfTheCustomerAndTheirLinesAndTheirProducts";
    SCOPED_TRACE(name.str());
    orders->addUDM(new UserDefinedMethod(name, new SqlStatementInfo(name, "DELETE FROM ORDERS", ""), orders));
    kivtest::processEvents();
    MethodCnrObject* selected = rows->selectedRow();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->iconText(), name);
    const QRect shown = rows->visualItemRect(rows->itemOf(selected));
    // In sight from top to bottom; a row longer than the list is read by
    // scrolling sideways.
    const QRect view = rows->viewport()->rect();
    EXPECT_TRUE(shown.top() >= view.top() && shown.bottom() <= view.bottom() && shown.intersects(view))
        << "the new row lies out of sight";
    const int rowsHigh = shown.height() * static_cast<int>(rows->rows().size());
    EXPECT_EQ(rows->verticalScrollBar()->isVisible(), rowsHigh > rows->viewport()->height());
    EXPECT_TRUE(area.contains(frame->frameGeometry()))
        << frame->frameGeometry().x() << "," << frame->frameGeometry().y() << " " << frame->frameGeometry().width()
        << "x" << frame->frameGeometry().height();
  }
  EXPECT_TRUE(rows->verticalScrollBar()->isVisible());
  kivtest::saveShot(frame, "method-summary-object-added");
}

// The window keeps the width it opened with as methods are added, however
// long their rows: a longer row scrolls sideways. Opened on such methods,
// it takes no more than half the screen for its lists.
TEST_F(MethodSummaries, TheWindowKeepsItsWidthAsMethodsAreAdded) {
  ClassInfo* orders = cls("Orders");
  IPOMethodSummaryDlg* frame = objectSummary(orders);
  ASSERT_NE(frame, nullptr);
  frame->show();
  kivtest::processEvents();
  const int opened = frame->width();
  const QRect area = frame->screen()->availableGeometry();
  MethodSummaryControl* list = nullptr;
  for (MethodSummaryControl* side : {frame->control()->firstList(), frame->control()->secondList()})
    if (rowOf(side, "retrieve")) list = side;
  ASSERT_NE(list, nullptr);

  IString name = "raisePrice";
  for (int i = 1; i <= 4; ++i) {
    name += "OfEveryOrderOfTheCustomer";
    SCOPED_TRACE(name.str());
    orders->addUDM(new UserDefinedMethod(name, new SqlStatementInfo(name, "DELETE FROM ORDERS", ""), orders));
    kivtest::processEvents();
    EXPECT_EQ(frame->width(), opened);
  }
  EXPECT_TRUE(list->container()->horizontalScrollBar()->isVisible()) << "the longest row cannot be read";

  frame->close();
  kivtest::processEvents();
  ASSERT_TRUE(framesOf<IPOMethodSummaryDlg>().empty());
  frame = objectSummary(orders);
  ASSERT_NE(frame, nullptr);
  frame->show();
  kivtest::processEvents();
  EXPECT_LE(frame->control()->firstList()->container()->minimumSizeHint().width(), area.width() / 2);
  EXPECT_LE(frame->frameGeometry().width(), area.width());
  kivtest::saveShot(frame, "method-summary-object-long-rows");
}

// A row added to a summary, by the model or by Copy, is selected as a
// click selects it: Modify, Delete and Copy act on it at once, and Alt
// with Modify's letter opens it.
TEST_F(MethodSummaries, AnAddedRowIsReadyForTheButtonsAndTheirLetters) {
  ClassInfo* orders = cls("Orders");
  IPOMethodSummaryDlg* object = objectSummary(orders);
  MethodSummaryControl* udms = nullptr;
  for (MethodSummaryControl* side : {object->control()->firstList(), object->control()->secondList()})
    if (rowOf(side, "retrieve")) udms = side;
  ASSERT_NE(udms, nullptr);
  IPOMgrMethodSummaryDlg* manager = managerSummary(orders);
  MethodSummaryControl* calls = manager->control()->secondList();

  struct Case {
    const char* name;
    KivDialog* frame;
    MethodSummaryControl* list;
    std::function<void()> add;
    const char* added;
  };
  const Case cases[] = {
      {"a method the model adds", object, udms,
       [&] { orders->addUDM(new UserDefinedMethod("raisePrice", new SqlStatementInfo("raisePrice", "DELETE FROM ORDERS", ""), orders)); },
       "raisePrice"},
      {"a call's copy", manager, calls,
       [&] {
         select(calls, "orderSummary");
         calls->copyAction();
       },
       "orderSummary1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.frame->show();
    c.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.frame));
    c.add();
    kivtest::processEvents();
    MethodCnrObject* selected = c.list->container()->selectedRow();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->iconText(), IString(c.added));
    auto* bar = dynamic_cast<KivEditButtons*>(c.list->buttonBar());
    ASSERT_NE(bar, nullptr);
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(bar->modifyButton()),
                                    static_cast<QAbstractButton*>(bar->deleteButton()),
                                    static_cast<QAbstractButton*>(bar->copyButton())})
      EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();

    const QChar modify = IKeyboard::mnemonicOf(static_cast<QAbstractButton*>(bar->modifyButton())->text());
    ASSERT_FALSE(modify.isNull());
    QTest::keyClick(c.frame, modify.toLower().toLatin1(), Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !framesOf<UdmNotebook>().empty() || !framesOf<SpmNotebook>().empty(); }))
        << "Alt+" << modify.toLatin1() << " opened nothing";
    IString title = !framesOf<UdmNotebook>().empty() ? onlyFrame<UdmNotebook>()->title() : onlyFrame<SpmNotebook>()->title();
    EXPECT_EQ(title.indexOf(IString(c.added) + " - "), 1u) << title;
    for (UdmNotebook* notebook : framesOf<UdmNotebook>()) notebook->close();
    for (SpmNotebook* notebook : framesOf<SpmNotebook>()) notebook->close();
    kivtest::processEvents();
  }
}
