// The guide frame: page order, navigation that asks the top page, Done and
// Cancel, and pages that survive their removal.
#include "wayfarer/wayfarer.hpp"

#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real guide frame with small test pages, by direct calls and by simulated clicks and
// keys. The pages record when they are selected or asked for help and can claim to be incomplete,
// the guide counts calls of done(), and message boxes are captured, so each test can tell how far
// a press got. The guide is made on the heap and the pages on the stack, so the guide is deleted
// while its pages still live.
class TestPage : public WFPage {
public:
  TestPage(Wayfarer& guide, const char* name) : WFPage(guide) {
    setPageClient(new ICanvas(0, clientOwner()));
    setPageTitle(name);
  }
  IBoolean isComplete(IString& message) override {
    if (!complete) message = "not yet";
    return complete;
  }
  void pageSelected() override { ++selected; }
  void displayHelp() override { ++helped; }
  bool complete = true;
  int selected = 0;
  int helped = 0;
};

class Guide : public Wayfarer {
public:
  Guide() : Wayfarer(1, nullptr) {}
  // Reached only when the top page has said it is complete, so an unchanged count proves that the
  // page stopped the press. The answer decides whether the guide closes.
  IBoolean done() override {
    ++doneCalls;
    return answer;
  }
  int doneCalls = 0;
  bool answer = true;
};

std::vector<IString> titles(const Wayfarer& guide) {
  std::vector<IString> result;
  for (WFPage* page : guide.pages()) result.push_back(page->pageTitle());
  return result;
}

class WayfarerTest : public ::testing::Test {
protected:
  void SetUp() override { kivtest::guiApplication(); }
  // Keeps the boxes the guide puts up, so that a test can count them and read their text.
  kivtest::ScriptedBoxService boxes;
};

TEST_F(WayfarerTest, PagesKeepTheOrderTheyAreGivenAndSurviveRemoval) {
  auto* guide = new Guide;
  TestPage a(*guide, "a"), b(*guide, "b"), c(*guide, "c"), d(*guide, "d");
  guide->addLastPage(&b);
  guide->addFirstPage(&a);
  guide->addLastPage(&d);
  // The order grows from b to a b, then a b d, and with c put after b to a b c d.
  guide->addPageAfter(&c, &b);
  EXPECT_EQ(titles(*guide), (std::vector<IString>{"a", "b", "c", "d"}));
  EXPECT_EQ(guide->topPage(), &b) << "the first page added comes on top";
  guide->removePage(&c);
  EXPECT_FALSE(c.isAdded());
  guide->addPageBefore(&c, &b);
  EXPECT_TRUE(c.isAdded());
  EXPECT_EQ(titles(*guide), (std::vector<IString>{"a", "c", "b", "d"}));
  guide->turnToPage(&c);
  EXPECT_EQ(guide->previousPage(), &a);
  EXPECT_EQ(guide->nextPage(), &b);
  EXPECT_EQ(guide->shownTitle(), "c");
  // c stood at index 1 of a c b d; once it is gone, index 1 holds b.
  guide->removePage(&c);
  EXPECT_EQ(guide->topPage(), &b) << "the page that took its place comes on top";
  delete guide;
  // The deleted guide has cleared the flag, so the pages' destructors at the end of the test do
  // not call into it.
  EXPECT_FALSE(a.isAdded());
}

TEST_F(WayfarerTest, NextAndDoneStayOnAPageThatIsNotComplete) {
  auto* guide = new Guide;
  TestPage a(*guide, "a"), b(*guide, "b");
  // Back and Next are hidden until showNavButton is called, and the clicks below need them
  // visible.
  guide->addLastPage(&a).addLastPage(&b).showNavButton(0);
  guide->setDoneFlyOverText("finish");
  guide->show();
  a.complete = false;
  QTest::mouseClick(guide->button(Wayfarer::nextId), Qt::LeftButton);
  EXPECT_EQ(guide->topPage(), &a);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, "not yet");
  QTest::mouseClick(guide->button(Wayfarer::doneId), Qt::LeftButton);
  // Done asks the page first, so done() was not even called, and a second box appeared.
  EXPECT_EQ(guide->doneCalls, 0);
  EXPECT_EQ(boxes.shown().size(), 2u);

  a.complete = true;
  QTest::mouseClick(guide->button(Wayfarer::nextId), Qt::LeftButton);
  EXPECT_EQ(guide->topPage(), &b);
  // Page a came on top when it was added, so only the press of Next has selected b.
  EXPECT_EQ(b.selected, 1);
  EXPECT_FALSE(guide->button(Wayfarer::nextId)->isEnabled());
  QTest::mouseClick(guide->button(Wayfarer::helpId), Qt::LeftButton);
  EXPECT_EQ(b.helped, 1);
  kivtest::saveShot(guide, "wayfarer-guide");
  QTest::mouseClick(guide->button(Wayfarer::backId), Qt::LeftButton);
  EXPECT_EQ(guide->topPage(), &a) << "Back asks nothing";

  guide->answer = false;
  QTest::mouseClick(guide->button(Wayfarer::doneId), Qt::LeftButton);
  EXPECT_EQ(guide->doneCalls, 1);
  EXPECT_TRUE(guide->isVisible()) << "done() answered false";
  guide->answer = true;
  QTest::mouseClick(guide->button(Wayfarer::doneId), Qt::LeftButton);
  EXPECT_FALSE(guide->isVisible());
  EXPECT_EQ(guide->button(Wayfarer::doneId)->toolTip(), "finish");
  delete guide;
}

TEST_F(WayfarerTest, CancelClosesTheGuide) {
  auto* guide = new Guide;
  TestPage a(*guide, "a");
  guide->addFirstPage(&a);
  guide->show();
  QTest::mouseClick(guide->button(Wayfarer::cancelId), Qt::LeftButton);
  EXPECT_FALSE(guide->isVisible());
  // Cancel neither asks the page nor calls done().
  EXPECT_EQ(guide->doneCalls, 0);
  delete guide;
}

// Enter that the field typed into does not take turns to the next page,
// and on the last page presses Done; the button Enter presses is the one
// drawn as the default.
TEST_F(WayfarerTest, EnterTurnsToTheNextPageAndOnTheLastPressesDone) {
  auto* guide = new Guide;
  TestPage a(*guide, "a"), b(*guide, "b");
  guide->addLastPage(&a).addLastPage(&b).showNavButton(0);
  // The field is a child of the page's client, so an unused key travels up from it to the guide.
  auto* field = new QLineEdit(a.pageClient()->widget());
  guide->show();
  kivtest::processEvents();
  EXPECT_TRUE(guide->button(Wayfarer::nextId)->isDefault());
  // A line edit does not keep Return for itself, so the guide's own key handling sees it and
  // presses Next.
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(guide->topPage(), &b);
  EXPECT_TRUE(guide->button(Wayfarer::doneId)->isDefault());
  EXPECT_FALSE(guide->button(Wayfarer::nextId)->isDefault());
  EXPECT_EQ(guide->doneCalls, 0);
  // b is the last page, where Next is disabled, so Enter falls to Done; done() answers true and
  // the guide closes.
  QTest::keyClick(guide, Qt::Key_Return);
  EXPECT_EQ(guide->doneCalls, 1);
  EXPECT_FALSE(guide->isVisible());
  delete guide;
}

}  // namespace
