// walk_test.cpp - the windows that the session window's menus open, walked
// from the keyboard under a real X server: each opens with the keyboard's
// focus where typing belongs, each field that a label names has a letter,
// and each underlined letter of each page is one control's alone and Alt
// with it, pressed through the server's keyboard (XTest), reaches that
// control.
#include "sessionfixture.hpp"
#include "resources/guiids.hpp"
#include "session/kivnode.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spdialogs.hpp"
#include "methods/udmnotebook.hpp"
#include "notebooks/columnsetpages.hpp"
#include "notebooks/notebookframes.hpp"
#include "session/nodeactions.hpp"
#include "session/optionsdialog.hpp"
#include "session/startupwindow.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "xvfb_server.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPlainTextEdit>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "xkeys.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A control the user types into or chooses in.
bool takesTyping(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return !line->isReadOnly();
  if (auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->isCheckable();
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w);
}

QString describe(const QWidget* w) {
  if (!w) return "nothing";
  QString text;
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
  return QString(w->metaObject()->className()) + (text.isEmpty() ? "" : " '" + text + "'");
}

// One underlined letter and the control that Alt with it must reach.
struct Letter {
  QChar letter;
  QWidget* owner;
  QString what;
  QWidget* buddy;  // a label's field, which its letter gives the focus
};

// The letters Alt can press in the window as it shows now: enabled
// buttons, labels, group boxes, tabs and menu-bar items in sight.
std::vector<Letter> lettersOf(QWidget* window) {
  std::vector<Letter> letters;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      if (QChar c = IKeyboard::mnemonicOf(button->text()); !c.isNull()) letters.push_back({c, w, describe(w), nullptr});
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (QChar c = IKeyboard::mnemonicOf(label->text()); !c.isNull() && label->buddy())
        letters.push_back({c, w, describe(w), label->buddy()});
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (QChar c = IKeyboard::mnemonicOf(box->title()); !c.isNull()) letters.push_back({c, w, "group " + box->title(), nullptr});
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (QChar c = IKeyboard::mnemonicOf(tabs->tabText(i)); !c.isNull() && tabs->isTabEnabled(i))
          letters.push_back({c, w, "tab " + tabs->tabText(i), nullptr});
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      for (QAction* action : bar->actions())
        if (QChar c = IKeyboard::mnemonicOf(action->text()); !c.isNull() && action->isVisible() && action->isEnabled())
          letters.push_back({c, w, "menu " + action->text(), nullptr});
    }
  }
  return letters;
}

// Notes where each shortcut event goes. It stops those of buttons, tabs
// and menus, so that no command runs under the test, and lets a label's
// through, whose buddy then takes the focus.
class ShortcutCatcher : public QObject {
public:
  struct Hit {
    QObject* receiver;
    bool ambiguous;
  };
  std::vector<Hit> hits;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    hits.push_back({watched, static_cast<QShortcutEvent*>(event)->isAmbiguous()});
    return !qobject_cast<QLabel*>(watched);
  }
};

class WindowWalkOnX : public SessionTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
    SessionTest::SetUp();
    display_ = XOpenDisplay(xtest::server().display().c_str());
    ASSERT_NE(display_, nullptr);
    qApp->installEventFilter(&catcher_);
  }
  void TearDown() override {
    qApp->removeEventFilter(&catcher_);
    for (IFrameWindow* frame : std::vector<IFrameWindow*>(ViewList::fOpenedViews))
      if (frame != SessionView::getView()) frame->close();
    kivtest::processEvents();
    SessionTest::TearDown();
    if (display_) XCloseDisplay(display_);
  }

  // Opens the window by the opener and walks it: focus at opening, then
  // each page of its notebook, if it has one, in turn.
  void walk(const std::string& name, const std::function<void()>& opener, QWidget* window = nullptr) {
    SCOPED_TRACE(name);
    std::set<QWidget*> before;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before.insert(w);
    opener();
    kivtest::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && !before.count(w) && !qobject_cast<QMenu*>(w)) window = w;
    ASSERT_NE(window, nullptr) << "no window opened";
    auto* opened = dynamic_cast<KivClient*>(window);
    const bool openedChanged = opened && opened->isChanged();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // A window with a field opens in one; one without (a choice of
    // buttons, a check box) may open on a button.
    bool typingThere = false;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (w->isVisibleTo(window) && w->isEnabled() && takesTyping(w) && !qobject_cast<QAbstractButton*>(w))
        typingThere = true;
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == window; }, 2000);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && focus->window() == window && (!typingThere || takesTyping(focus)))
        << "opens with the focus on " << describe(focus).toStdString();

    QTabWidget* notebook = window->findChild<QTabWidget*>();
    const int pages = notebook ? notebook->count() : 1;
    for (int page = 0; page < pages; ++page) {
      std::string shot = "walk-" + name;
      if (notebook) {
        notebook->setCurrentIndex(page);
        kivtest::processEvents();
        shot += "-" + std::to_string(page + 1);
      }
      SCOPED_TRACE(shot);
      // The picture's check names clashing letters, letters that lead
      // nowhere and fields that a label names without a letter.
      kivtest::saveShot(window, shot);
      pressEachLetter(window);
    }
    if (window != SessionView::getView()) {
      // Moving between fields is no edit: a window that opened unchanged
      // is still unchanged and closes without a question.
      if (auto* client = dynamic_cast<KivClient*>(window)) {
        EXPECT_EQ(client->isChanged(), openedChanged) << "the walk marked the window changed";
        if (openedChanged) boxes.answer(IMessageBox::no);
      }
      window->close();
    }
    kivtest::processEvents();
  }

  // Alt with each letter reaches its control alone; a label's gives the
  // focus to its field.
  void pressEachLetter(QWidget* window) {
    for (const Letter& each : lettersOf(window)) {
      SCOPED_TRACE("Alt+" + QString(each.letter).toStdString() + " of " + each.what.toStdString());
      catcher_.hits.clear();
      xkeys::pressAlt(display_, each.letter);
      const bool reached = QTest::qWaitFor([&] { return !catcher_.hits.empty(); }, 3000);
      kivtest::processEvents();
      EXPECT_TRUE(reached) << "the letter does nothing";
      if (!reached) continue;
      EXPECT_EQ(catcher_.hits.size(), 1u);
      EXPECT_EQ(catcher_.hits[0].receiver, each.owner)
          << "reached " << describe(qobject_cast<QWidget*>(catcher_.hits[0].receiver)).toStdString();
      EXPECT_FALSE(catcher_.hits[0].ambiguous) << "the letter is another control's too";
      if (each.buddy) {
        QWidget* field = each.buddy->focusProxy() ? each.buddy->focusProxy() : each.buddy;
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, 3000))
            << "focus on " << describe(QApplication::focusWidget()).toStdString();
      }
    }
  }

  Display* display_ = nullptr;
  ShortcutCatcher catcher_;
};

// The session window with a mapping, and the windows its menus and its
// tree's pop-up menus open on the sample mapping's class, table, column
// and attribute; the methods windows' Add buttons open the new query and
// method notebooks, the stored-procedure windows' Add the new procedure.
TEST_F(WindowWalkOnX, EveryWindowOpensFocusedAndEachLetterReachesItsOwnControl) {
  useModel(Host::none);
  const std::string file = source_ + "/samples/orders.kiv";
  TablewrightInstance()->openSchemaView(nullptr, file.c_str());
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  waitForBackground();
  ClassInfo* cls = GlobClass::instance()->findClass("Orders", false);
  ASSERT_NE(cls, nullptr);
  columnSetInfo* table = cls->getColumnSet();
  ASSERT_NE(table, nullptr);
  ASSERT_FALSE(table->getColumns().empty());
  ASSERT_FALSE(cls->getAttributes().empty());
  IWindow* desktop = IWindow::desktopWindow();

  // The session window is open already: it is walked where it stands.
  walk("session", [] {}, view);
  const std::vector<std::pair<std::string, std::function<void()>>> openers = {
      {"table", [&] { ActColumnSetProperties(table, view).performAction(); }},
      {"column", [&] { ActColumnProperties(table->getColumns().front(), view).performAction(); }},
      {"class", [&] { ActClassProperties(cls, view).performAction(); }},
      {"attribute", [&] { ActAttrProperties(cls->getAttributes().front(), cls, view).performAction(); }},
      {"attributes", [&] { ActAttributeView(cls, view).performAction(); }},
      {"methods", [&] { ActIPOMeth(cls, view).performAction(); }},
      {"manager-methods", [&] { ActIPOMgrMeth(cls, view).performAction(); }},
      {"new-query", [&] { PdqNotebook::open(desktop, cls, nullptr); }},
      {"new-method", [&] { UdmNotebook::open(desktop, cls, cls->getName(), "Method", nullptr); }},
      {"stored-procedures", [&] { ActSpSummary(cls->getDbInfo(), view).performAction(); }},
      {"new-stored-procedure", [&] { StoredProcedureAddDlg::open(desktop, cls->getDbInfo()); }},
      {"options", [&] { OptionsDialog::open(view, KivSettings::instance()); }},
      {"start-up", [&] { StartupWindow::open(view, KivSettings::instance()); }},
  };
  for (const auto& [name, opener] : openers) {
    // Close the session window's pop-ups and leave it in front.
    view->activateWindow();
    walk(name, opener);
  }
  for (const auto& shown : boxes.shown()) EXPECT_EQ(shown.number, kMsgApplyChanges) << shown.text.c_str();
}

// Enter on the class's node in the tree opens its notebook in front, with
// the keyboard in a field of it: typed keys go there at once.
TEST_F(WindowWalkOnX, EnterOnAClassNodeOpensItsNotebookReadyForTyping) {
  useModel(Host::none);
  const std::string file = source_ + "/samples/orders.kiv";
  TablewrightInstance()->openSchemaView(nullptr, file.c_str());
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  waitForBackground();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  ClassInfo* cls = GlobClass::instance()->findClass("Orders", false);
  ASSERT_NE(cls, nullptr);
  SessionCnr* tree = view->tree();
  ClassNode* node = tree->findClassNode(cls);
  ASSERT_NE(node, nullptr);
  tree->setFocus();
  tree->setCurrentItem(tree->itemOf(node));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 5000));

  xkeys::press(display_, XK_Return);
  QWidget* notebook = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        notebook = QApplication::activeWindow();
        return notebook && notebook != view;
      },
      5000))
      << "no window came to the front";
  QWidget* focus = nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        focus = QApplication::focusWidget();
        return focus && focus->window() == notebook && takesTyping(focus);
      },
      3000))
      << "focus on " << describe(focus).toStdString();
  kivtest::saveShot(notebook, "class-notebook-by-enter");
}

// Enter on a row of the table notebook's column list opens that column's
// notebook, as the keyboard help says of a row; the table's notebook stays.
TEST_F(WindowWalkOnX, EnterOnAColumnRowOfTheTableNotebookOpensTheColumn) {
  useModel(Host::none);
  const std::string file = source_ + "/samples/orders.kiv";
  TablewrightInstance()->openSchemaView(nullptr, file.c_str());
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  waitForBackground();
  ClassInfo* cls = GlobClass::instance()->findClass("Orders", false);
  ASSERT_NE(cls, nullptr);
  auto* table = dynamic_cast<tableInfo*>(cls->getColumnSet());
  ASSERT_NE(table, nullptr);
  ASSERT_GE(table->getColumns().size(), 2u);
  TableNotebook::open(view, table);
  QPointer<TableNotebook> notebook;
  for (IFrameWindow* frame : ViewList::fOpenedViews)
    if (auto* each = dynamic_cast<TableNotebook*>(frame)) notebook = each;
  ASSERT_FALSE(notebook.isNull());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(notebook));
  notebook->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(notebook));
  ViewColumnPage* page = notebook->control()->columnPage();
  ASSERT_NE(page, nullptr);
  QTabWidget* tabs = notebook->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->widget(i)->isAncestorOf(page) || tabs->widget(i) == page) tabs->setCurrentIndex(i);
  IContainerControl* list = page->container();
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 3000));
  // The second row: a row that is not the one the list starts on.
  const std::vector<ColumnContainerObject*> rows = page->rows();
  ASSERT_GE(rows.size(), 2u);
  list->setFocus();
  list->setCurrentItem(list->itemOf(rows[1]));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list; }, 3000));

  xkeys::press(display_, XK_Return);
  ColumnNotebook* opened = nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        for (IFrameWindow* frame : ViewList::fOpenedViews)
          if (auto* each = dynamic_cast<ColumnNotebook*>(frame); each && each->isVisible()) opened = each;
        return opened != nullptr;
      },
      5000))
      << "Enter opened no column";
  kivtest::processEvents();
  EXPECT_FALSE(notebook.isNull() || !notebook->isVisible()) << "Enter closed the table's notebook";
  // The column of that row: its name shows in the opened notebook.
  const QString name = QString::fromUtf8(rows[1]->column()->getName().c_str());
  bool named = false;
  if (opened) {
    for (QLabel* label : opened->findChildren<QLabel*>()) named = named || label->text() == name;
    for (QLineEdit* field : opened->findChildren<QLineEdit*>()) named = named || field->text() == name;
  }
  EXPECT_TRUE(named) << "the notebook opened is not the row's column";
}

}  // namespace
