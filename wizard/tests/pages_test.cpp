// The guide book without a database: the pages of each variant and path,
// the start page and the overview setting, the path page's leave check,
// the access page, and Escape.
#include "wizardfixture.hpp"

#include "resources/guiids.hpp"
#include "trellis-gui/icontainer.hpp"

#include <QApplication>

#include <string>

namespace {

using Ids = std::vector<unsigned long>;
constexpr unsigned long overview = OverviewPage::pageId, path = PathPage::pageId, database = DataBasePage::pageId,
                        query = QueryClausePage::pageId, comment = CommentClausePage::pageId,
                        access = AccessPage::pageId;

TEST_F(WizardTest, JavaBookHasNoAccessPageAndTheQueryPageFollowsThePath) {
  KivGuideBook* book = openBook();
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, comment}));
  EXPECT_EQ(topId(book), overview);
  EXPECT_EQ(book->title(), guiText(kTextGuideTitle));
  EXPECT_EQ(book->button(Wayfarer::doneId)->toolTip(), toQString(guiText(kTextGuideDoneHint)));
  kivtest::saveShot(book, "wizard-overview");
  // The welcome text reads as two paragraphs, wrapped to the page, and
  // speaks of the buttons the guide has.
  const std::vector<IStaticText*>& paragraphs = book->overviewPage()->paragraphs();
  ASSERT_EQ(paragraphs.size(), 2u);
  for (IStaticText* paragraph : paragraphs) {
    EXPECT_TRUE(paragraph->wordWrap());
    EXPECT_GT(paragraph->height(), 2 * paragraph->fontMetrics().lineSpacing()) << "wrapped over lines";
  }
  EXPECT_TRUE(paragraphs[1]->text().includes(guiText(kTextGuideWelcomeMove)));
  EXPECT_FALSE(paragraphs[1]->text().includes("tab"));
  EXPECT_TRUE(book->button(Wayfarer::nextId)->isVisible());

  book->turnToPage(book->pathPage());
  click(book->pathPage()->voButton());
  EXPECT_TRUE(book->model()->isVO());
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, query, comment}));
  EXPECT_EQ(book->queryClausePage()->pageTitle(), guiText(kTextGuideQueryTab))
      << "adding a page titles it with its tab";
  click(book->pathPage()->poButton());
  EXPECT_TRUE(book->model()->isPO());
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, comment}));
  click(book->pathPage()->voButton());
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, query, comment}));

  // No product choice brings the access page into the Java book.
  chooseProduct(book, productOfKind(book, dbSkarn));
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, query, comment}));
}

TEST_F(WizardTest, CppBookHasTheAccessPageExceptForAnOdbcDatabase) {
  ::setenv("KIVLANG", "CPP", 1);
  KivGuideBook* book = openBook();
  IString skarn = productOfKind(book, dbSkarn);
  ASSERT_FALSE(skarn.isEmpty());
  EXPECT_EQ(pageIds(book), (Ids{overview, path, access, database, comment}));
  AccessPage* page = book->accessPage();
  EXPECT_TRUE(page->esqlButton()->isSelected());
  EXPECT_EQ(book->model()->accessMethod(), apiESQL);
  click(page->cliButton());
  EXPECT_EQ(book->model()->accessMethod(), apiCLI);
  book->turnToPage(page);
  kivtest::saveShot(book, "wizard-access");

  chooseProduct(book, "ODBC");
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, comment}));
  EXPECT_FALSE(page->esqlButton()->isEnabled());
  EXPECT_EQ(book->model()->accessMethod(), apiODBC);
  click(book->pathPage()->voButton());
  EXPECT_EQ(pageIds(book), (Ids{overview, path, database, query, comment}));

  // Back to a Skarn product: the page returns after the path page and the
  // method starts again at embedded SQL.
  chooseProduct(book, skarn);
  EXPECT_EQ(pageIds(book), (Ids{overview, path, access, database, query, comment}));
  EXPECT_TRUE(page->esqlButton()->isEnabled());
  EXPECT_TRUE(page->esqlButton()->isSelected());
  EXPECT_EQ(book->model()->accessMethod(), apiESQL);
}

TEST_F(WizardTest, ThePathPageCannotBeLeftWithoutADatabase) {
  KivGuideBook* book = openBook();
  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), path);
  chooseProduct(book, "ODBC");
  kivtest::saveShot(book, "wizard-path");
  book->pathPage()->databaseList()->clearSelection();
  press(book, Wayfarer::nextId);
  EXPECT_EQ(topId(book), path);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.last().text, message(kMsgSelectDatabase));
  press(book, Wayfarer::doneId);
  EXPECT_TRUE(book->isVisible()) << "Done asks the page too";
  press(book, Wayfarer::backId);
  EXPECT_EQ(topId(book), overview);
}

TEST_F(WizardTest, TheOverviewChoiceIsStoredOnlyByDone) {
  KivSettings::instance()->setOverview(true);
  KivGuideBook* book = openBook();
  OverviewPage* page = book->overviewPage();
  EXPECT_TRUE(page->checkBox()->isSelected());
  click(page->checkBox());
  EXPECT_FALSE(book->model()->isOverviewSelected());
  press(book, Wayfarer::cancelId);
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr);
  EXPECT_TRUE(KivSettings::instance()->hasOverview()) << "Cancel stores nothing";

  book = openBook();
  EXPECT_EQ(topId(book), overview);
  click(book->overviewPage()->checkBox());
  book->turnToPage(book->pathPage());
  click(book->pathPage()->voButton());  // an empty query list creates nothing
  book->turnToPage(book->overviewPage());
  press(book, Wayfarer::doneId);
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr);
  EXPECT_FALSE(KivSettings::instance()->hasOverview());
  book = openBook();
  EXPECT_EQ(topId(book), path) << "the next guide starts on the path page";
  EXPECT_FALSE(book->overviewPage()->checkBox()->isSelected());
}

// The guide opens with the focus on the first control of its first page,
// not on Help: the overview's check box, or the path page's first control
// (its product box) when the overview is left out; a turned page takes the
// focus too.
TEST_F(WizardTest, TheGuideOpensWithTheFocusOnItsFirstField) {
  KivSettings::instance()->setOverview(true);
  KivGuideBook* book = openBook();
  kivtest::processEvents();
  EXPECT_EQ(book->focusWidget(), static_cast<QWidget*>(book->overviewPage()->checkBox()));
  book->turnToPage(book->pathPage());
  EXPECT_EQ(book->focusWidget(), static_cast<QWidget*>(book->pathPage()->productBox()));
  press(book, Wayfarer::cancelId);

  KivSettings::instance()->setOverview(false);
  book = openBook();
  kivtest::processEvents();
  ASSERT_EQ(topId(book), path);
  EXPECT_EQ(book->focusWidget(), static_cast<QWidget*>(book->pathPage()->productBox()));
  press(book, Wayfarer::cancelId);
}

TEST_F(WizardTest, ASecondOpenRaisesTheBookAndEscapeClosesIt) {
  KivGuideBook* book = openBook();
  WFModel* model = KivGuideBook::fKivWfModel;
  EXPECT_EQ(openBook(), book);
  EXPECT_EQ(KivGuideBook::fKivWfModel, model);
  book->commentPage()->commentBox()->setFocus();
  QTest::keyClick(book->commentPage()->commentBox(), Qt::Key_Escape);
  kivtest::processEvents();
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr);
}

// F1 on a page shows what the guide's Help button shows: the top page's
// help.
TEST_F(WizardTest, F1ShowsTheHelpOfThePageOnTop) {
  KivGuideBook* book = openBook();
  struct Case {
    WFPage* page;
    QWidget* control;
  };
  const Case cases[] = {{book->overviewPage(), book->overviewPage()->checkBox()},
                        {book->pathPage(), book->pathPage()->databaseList()},
                        {book->commentPage(), book->commentPage()->commentBox()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page->pageTitle());
    book->turnToPage(c.page);
    boxes.clear();
    press(book, Wayfarer::helpId);
    ASSERT_EQ(boxes.shown().size(), 1u);
    ASSERT_EQ(boxes.last().kind, IBoxRequest::help);
    const unsigned long panel = boxes.last().number;
    boxes.clear();
    c.control->setFocus();
    QTest::keyClick(c.control, Qt::Key_F1);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
    EXPECT_EQ(boxes.last().number, panel);
  }
}

// Esc closes the guide at once while it holds nothing of the user's; with
// a comment, a query's name or statement typed, it asks first, naming
// them, as a property window does: Cancel stays, No closes, Yes is Done.
TEST_F(WizardTest, EscapeAsksFirstWhenTheUserTypedSomething) {
  KivGuideBook* book = openBook();
  book->turnToPage(book->commentPage());
  typeInto(book->commentPage()->commentBox(), "Kept");
  boxes.answer(IMessageBox::cancel);
  QTest::keyClick(book->commentPage()->commentBox(), Qt::Key_Escape);
  kivtest::processEvents();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, kMsgApplyGuideChanges);
  EXPECT_EQ(boxes.last().text,
            message(kMsgApplyGuideChanges) + "\n" + book->commentPage()->pageTitle() + ": Kept");
  ASSERT_EQ(KivGuideBook::fKivGuideBookInt, book) << "Cancel keeps the guide";
  boxes.answer(IMessageBox::no);
  QTest::keyClick(book->commentPage()->commentBox(), Qt::Key_Escape);
  kivtest::processEvents();
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, nullptr) << "No closes it";

  // Yes is Done, which the query page refuses while its statement is
  // not validated: the guide stays, with the work.
  book = openBook();
  book->turnToPage(book->pathPage());
  click(book->pathPage()->voButton());
  book->turnToPage(book->queryClausePage());
  QueryClausePage* page = book->queryClausePage();
  page->nameField()->selectAll();
  typeInto(page->nameField(), "Openorders");
  typeInto(page->clauseBox(), "select order_id from orders");
  boxes.clear();
  boxes.answer(IMessageBox::yes);
  QTest::keyClick(page->clauseBox(), Qt::Key_Escape);
  kivtest::processEvents();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].number, kMsgApplyGuideChanges);
  EXPECT_TRUE(boxes.shown()[0].text.includes(book->queryClausePage()->pageTitle() + ": Openorders"))
      << boxes.shown()[0].text;
  EXPECT_EQ(boxes.last().text, message(kMsgValidateClause));
  EXPECT_EQ(KivGuideBook::fKivGuideBookInt, book);
  EXPECT_EQ(page->clauseBox()->text(), "select order_id from orders");
}

TEST_F(WizardTest, TheCommentGoesToTheModelAsTyped) {
  KivGuideBook* book = openBook();
  book->turnToPage(book->commentPage());
  typeInto(book->commentPage()->commentBox(), "From the guide");
  EXPECT_EQ(book->model()->getClassComment(), "From the guide");
  kivtest::saveShot(book, "wizard-comment");
}

TEST_F(WizardTest, DisabledViewsKeepTheFrameButNotItsContentOrClose) {
  KivGuideBook* book = openBook();
  ViewList::instance()->enableAllViews(false);
  EXPECT_TRUE(book->isEnabled());
  EXPECT_FALSE(book->client()->widget()->isEnabled());
  EXPECT_FALSE(book->isSystemCloseEnabled());
  ViewList::instance()->enableAllViews(true);
  EXPECT_TRUE(book->client()->widget()->isEnabled());
  EXPECT_TRUE(book->isSystemCloseEnabled());
}

}  // namespace

// Done and Escape give the keyboard back to the window the guide was
// opened over, at the control it had focused (the session's tree), not to
// the window's frame, which answers no key.
TEST_F(WizardTest, DoneAndEscapeGiveTheKeyboardBackToTheOwnersControl) {
  auto* owner = new IFrameWindow(17150);
  auto* tree = new IContainerControl(17151, owner);
  owner->setClient(tree);
  owner->show();
  for (const char* how : {"Done", "Escape"}) {
    SCOPED_TRACE(how);
    owner->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(owner));
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 2000));
    KivGuideBook::open(owner);
    KivGuideBook* book = KivGuideBook::fKivGuideBookInt;
    ASSERT_NE(book, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(book));
    if (std::string(how) == "Done") {
      book->turnToPage(book->pathPage());
      click(book->pathPage()->voButton());  // an empty query list creates nothing
      book->turnToPage(book->overviewPage());
      press(book, Wayfarer::doneId);
    } else {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus && focus->window() == book ? focus : static_cast<QWidget*>(book), Qt::Key_Escape);
      kivtest::processEvents();
    }
    ASSERT_EQ(KivGuideBook::fKivGuideBookInt, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 2000))
        << (QApplication::focusWidget() == owner ? "the frame has the focus" : "the tree has not the focus");
  }
  delete owner;
}
