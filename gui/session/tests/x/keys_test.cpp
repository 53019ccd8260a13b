// keys_test.cpp - the session tree's pop-up menu from the keyboard under a
// real X server: Shift+F10 is pressed through the server's keyboard
// (XTest), so the key reaches Qt as a user's does, not as an event sent to
// the tree.
#include "sessionfixture.hpp"
#include "session/kivnode.hpp"
#include "xvfb_server.hpp"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace {

class TreeKeysOnX : public SessionTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
    SessionTest::SetUp();
    display_ = XOpenDisplay(xtest::server().display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    SessionTest::TearDown();
    if (display_) XCloseDisplay(display_);
  }
  // The key pressed and released with those modifier keys held.
  void press(KeySym key, std::vector<KeySym> held) {
    for (KeySym h : held) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, h), True, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), True, CurrentTime);
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
    for (KeySym h : held) XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, h), False, CurrentTime);
    XFlush(display_);
  }
  Display* display_ = nullptr;
};

// Shift+F10 and the Menu key each open the pop-up menu of the focused
// node, the class node here, not of the row under the middle of the list.
TEST_F(TreeKeysOnX, ShiftF10AndTheMenuKeyOpenTheFocusedNodesPopUpMenu) {
  codaModel* model = useModel(Host::none);
  SessionView* view = openView();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  SessionCnr* tree = view->tree();
  ClassNode* node = tree->findClassNode(cls);
  ASSERT_NE(node, nullptr);
  tree->setFocus();
  tree->setCurrentItem(tree->itemOf(node));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 5000));

  // The menus the tree builds for the class node: the items of the first.
  std::vector<QString> expected;
  for (const auto& [key, held] : std::vector<std::pair<KeySym, std::vector<KeySym>>>{
           {XK_F10, {XK_Shift_L}}, {XK_Menu, {}}}) {
    SCOPED_TRACE(key == XK_F10 ? "Shift+F10" : "Menu");
    // The menu runs its own loop: it is read and closed from inside it.
    std::vector<QString> items;
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu || shown) return;
      shown = true;
      for (QAction* a : menu->actions()) items.push_back(a->isSeparator() ? "|" : a->text());
      menu->close();
    });
    poll.start(20);
    press(key, held);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 5000)) << "no pop-up menu";
    poll.stop();
    kivtest::processEvents();
    EXPECT_GT(items.size(), 3u);
    if (expected.empty())
      expected = items;
    else
      EXPECT_EQ(items, expected) << "the two keys open different menus";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 5000));
  }
}

}  // namespace
