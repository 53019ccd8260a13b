// keys_test.cpp - the session window from the keyboard under a real X
// server: the tree's pop-up menu, the focus after a mapping loads, and the
// Save as dialog's name field. Keys are pressed through the server's
// keyboard (XTest), so they reach Qt as a user's do, not as events sent to
// a widget.
#include "sessionfixture.hpp"
#include "session/kivnode.hpp"
#include "xvfb_server.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "xkeys.hpp"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Runs step on the GUI thread every 20 ms until it answers true, also
// inside the loop of a modal dialog or a menu the keys opened.
class Poll {
public:
  explicit Poll(std::function<bool()> step) {
    QObject::connect(&timer_, &QTimer::timeout, [this, step] {
      if (!done_ && step()) done_ = true;
    });
    timer_.start(20);
  }
  bool done() const { return done_; }

private:
  QTimer timer_;
  bool done_ = false;
};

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

// kiv started with a mapping: once it has loaded, the tree has the focus
// without a Tab, so that Down moves to the next node and Shift+F10 opens
// the current node's menu at once.
TEST_F(TreeKeysOnX, AfterAMappingLoadsTheTreeHasTheKeyboard) {
  useModel(Host::none);
  const std::string file = source_ + "/samples/orders.kiv";
  TablewrightInstance()->openSchemaView(nullptr, file.c_str());
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  waitForBackground();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  SessionCnr* tree = view->tree();
  ASSERT_GT(tree->topLevelItemCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 5000))
      << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  QTreeWidgetItem* first = tree->currentItem();
  ASSERT_NE(first, nullptr);

  press(XK_Down, {});
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree->currentItem() && tree->currentItem() != first; }, 5000))
      << "Down did not move";

  bool shown = false;
  Poll menu([&] {
    auto* popUp = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popUp) return false;
    shown = !popUp->actions().isEmpty();
    popUp->close();
    return true;
  });
  press(XK_F10, {XK_Shift_L});
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu.done(); }, 5000)) << "Shift+F10 opened no menu";
  EXPECT_TRUE(shown);
}

// File > Save (Ctrl+S) on a new mapping asks for a name in a field that
// holds none. A pattern typed there filters the names shown and is never a
// file name: Return with "*.kiv" writes nothing and the dialog stays; a
// name then saves the mapping under it, with the filter's extension.
TEST_F(TreeKeysOnX, SaveOnANewMappingTakesNoPatternForAName) {
  codaModel* model = useModel(Host::none);
  SessionView* view = openView();
  model->mapCreate(table("BOOKS"), langJava, apiJDBCODBC, "");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  ASSERT_TRUE(model->getSessionName().isEmpty());

  kiv::testing::ScopedScratchDir folder("kivsaveas");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  IBoxService* scripted = IBoxService::install(nullptr);  // the real dialogs

  QString nameAtOpen = "(not seen)";
  QString filterAfterPattern;
  bool stayedOpen = false;
  int step = 0;
  Poll dialog([&] {
    auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* name = shown ? shown->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!name || !shown->isActiveWindow() || QApplication::focusWidget() != name) return false;
    if (step == 0) {
      nameAtOpen = name->text();
      name->clear();
      xkeys::type(display_, "*.kiv");
      xkeys::press(display_, XK_Return);
      step = 1;
      return false;
    }
    if (step == 1) {
      // The pattern went from the field into the filter.
      if (name->text() == "*.kiv" || !name->text().isEmpty()) return false;
      stayedOpen = shown->isVisible();
      filterAfterPattern = shown->selectedNameFilter();
      xkeys::type(display_, "lending");
      xkeys::press(display_, XK_Return);
      step = 2;
    }
    return step == 2;
  });
  press(XK_s, {XK_Control_L});
  const bool finished = QTest::qWaitFor([&] { return dialog.done() && !QApplication::activeModalWidget(); }, 20000);
  waitForBackground();
  IBoxService::install(scripted);
  std::filesystem::current_path(was);
  ASSERT_TRUE(finished) << "the save dialog did not end at step " << step;

  EXPECT_EQ(nameAtOpen, QString()) << "the name field held " << nameAtOpen.toStdString();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(filterAfterPattern, "*.kiv");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "*.kiv"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "lending.kiv"));
  EXPECT_EQ(std::filesystem::path(model->getSessionName().c_str()).filename(), "lending.kiv");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"lending.kiv"});
}

}  // namespace
