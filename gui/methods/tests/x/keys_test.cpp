// keys_test.cpp - the Alt letters of the stored-procedure window and the
// method summaries under a real X server: Alt and each underlined
// letter are pressed through the server's keyboard (XTest), so the keys
// reach Qt's shortcut map as a user's do, and the button that the letter
// belongs to must be the one, alone, that gets it.
#include "core/model/classinfo.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivmsgbox.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "framework/kivbuttonbar.hpp"
#include "methods/methodcnr.hpp"
#include "methods/methodsummary.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spdialogs.hpp"
#include "methods/spsummary.hpp"
#include "methods/statementview.hpp"
#include "resources/guiids.hpp"
#include "notebook_fixture.hpp"
#include "trellis-gui/ikeyboard.hpp"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTest>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "sample_on_x.hpp"
#include "xkeys.hpp"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Notes which buttons a shortcut reaches and stops it there, so that the
// commands (a copy, a catalog read, closing) do not run under the test.
class ShortcutCatcher : public QObject {
public:
  struct Hit {
    QPushButton* button;
    bool ambiguous;
  };
  std::vector<Hit> hits;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Shortcut) return false;
    hits.push_back({static_cast<QPushButton*>(watched), static_cast<QShortcutEvent*>(event)->isAmbiguous()});
    return true;
  }
};

// Alt held down while the letter is pressed and released, through the X
// server's input.
void pressAlt(Display* display, QChar letter) {
  const KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
  const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(QString(letter).toLatin1().constData()));
  XTestFakeKeyEvent(display, alt, True, CurrentTime);
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XTestFakeKeyEvent(display, alt, False, CurrentTime);
  XFlush(display);
}

// Every button of the frame, each enabled, gets its own letter's key
// press, and it alone answers it.
void expectEachButtonAnswersItsOwnLetter(Display* display, QWidget* frame, int atLeast) {
  ShortcutCatcher catcher;
  const QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();
  std::map<QChar, std::vector<QString>> byLetter;
  std::vector<QPushButton*> lettered;
  for (QPushButton* button : buttons) {
    // An icon button has no text, so no letter.
    if (button->text().isEmpty() || !button->isVisibleTo(frame)) continue;
    // A button waits for a selection; enabled, its letter can reach it.
    button->setEnabled(true);
    button->installEventFilter(&catcher);
    byLetter[IKeyboard::mnemonicOf(button->text())].push_back(button->text());
    lettered.push_back(button);
  }
  ASSERT_GE(int(lettered.size()), atLeast);
  for (const auto& [letter, texts] : byLetter)
    EXPECT_EQ(texts.size(), 1u) << "letter '" << QString(letter).toStdString() << "' on "
                                << texts.front().toStdString() << " and " << texts.back().toStdString();

  for (QPushButton* button : lettered) {
    SCOPED_TRACE(button->text().toStdString());
    const QChar letter = IKeyboard::mnemonicOf(button->text());
    ASSERT_FALSE(letter.isNull()) << "no letter";
    catcher.hits.clear();
    pressAlt(display, letter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.hits.empty(); }, 5000)) << "Alt+" << letter.toLatin1()
                                                                                << " reached no button";
    kivtest::processEvents();
    ASSERT_EQ(catcher.hits.size(), 1u);
    EXPECT_EQ(catcher.hits[0].button, button) << catcher.hits[0].button->text().toStdString();
    EXPECT_FALSE(catcher.hits[0].ambiguous);
  }
  for (QPushButton* button : lettered) button->removeEventFilter(&catcher);
}

}  // namespace

class KeysOnX : public SampleOnX {};

// Every button of the stored-procedures window answers its own letter:
// Read catalog, Register, the registered list's Add, Modify, Delete and
// Copy, Close and Help.
TEST_F(KeysOnX, EachButtonOfTheStoredProceduresWindowAnswersItsOwnLetter) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  SPSummaryDlg::open(desktop(), orders->getDbInfo());
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(orders->getDbInfo());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  kivtest::saveShot(frame, "stored-procedures-keys");
  expectEachButtonAnswersItsOwnLetter(display_, frame, 8);
  const QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();

  // Let through, Close's letter closes the window.
  QPushButton* close = nullptr;
  for (QPushButton* button : buttons)
    if (IKeyboard::withoutMnemonic(button->text()) == "Close") close = button;
  ASSERT_NE(close, nullptr);
  QPointer<SPSummaryDlg> closing(frame);
  pressAlt(display_, IKeyboard::mnemonicOf(close->text()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull() || !closing->isVisible(); }, 5000));
}

// Opens the method summary of the Orders class of the given side, selects
// the first row of each list that has one (so that its bar is live as a
// user's click leaves it) and holds each lettered button to its own letter.
template <class Summary>
void expectEachSummaryButtonAnswersItsOwnLetter(Display* display, ClassInfo* orders, const char* shot) {
  ASSERT_NE(orders, nullptr);
  Summary::open(IWindow::desktopWindow(), orders);
  Summary* frame = nullptr;
  for (QWidget* open : QApplication::topLevelWidgets())
    if (auto* summary = dynamic_cast<Summary*>(open); summary && summary->isVisible()) frame = summary;
  ASSERT_NE(frame, nullptr);
  for (MethodSummaryControl* list : {frame->control()->firstList(), frame->control()->secondList()}) {
    if (list->container()->rows().empty()) continue;
    MethodCnrObject* row = list->container()->rows().front();
    list->container()->setCursoredObject(row);
    list->container()->setSelected(row);
    list->buttonBar()->itemSelected();
  }
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  kivtest::saveShot(frame, shot);
  expectEachButtonAnswersItsOwnLetter(display, frame, 12);
  frame->close();
  kivtest::processEvents();
}

// The manager's methods: two lists, each with Add, Modify, Delete, Copy
// and Enable/Disable, above Close and Help. Each of the twelve buttons has
// a letter of its own, the stored-procedure calls' Add too.
TEST_F(KeysOnX, EachButtonOfTheManagerMethodsAnswersItsOwnLetter) {
  expectEachSummaryButtonAnswersItsOwnLetter<IPOMgrMethodSummaryDlg>(display_, cls("Orders"), "manager-methods-keys");
}

// The class's own methods: the user-defined methods' list and the
// object's stored-procedure calls, with the same twelve buttons.
TEST_F(KeysOnX, EachButtonOfTheClassMethodsAnswersItsOwnLetter) {
  expectEachSummaryButtonAnswersItsOwnLetter<IPOMethodSummaryDlg>(display_, cls("Orders"), "class-methods-keys");
}

// The C++ sample, with a registered procedure that Orders calls on each
// side and a row selected in every list: both button bars are live, so
// each list's Add, Modify, Delete and Copy stand beside the other's.
class CppKeysOnX : public SampleOnX {
protected:
  CppKeysOnX() : SampleOnX("orders-cpp.kiv", "CPP") {}
  void SetUp() override {
    SampleOnX::SetUp();
    ClassInfo* orders = cls("Orders");
    ASSERT_NE(orders, nullptr);
    auto* procedure = new StoredProcedureInfo("ORDER_SUMMARY");
    orders->getDbInfo()->addSP(procedure);
    orders->addSPCManager(new StoredProcedureCall("orderSummary", orders, procedure, false));
    orders->addSPCPO(new StoredProcedureCall("summary", orders, procedure, true));
  }
};

TEST_F(CppKeysOnX, EachButtonOfBothLiveBarsOfTheManagerMethodsAnswersItsOwnLetter) {
  expectEachSummaryButtonAnswersItsOwnLetter<IPOMgrMethodSummaryDlg>(display_, cls("Orders"),
                                                                     "cpp-manager-methods-keys");
}

TEST_F(CppKeysOnX, EachButtonOfBothLiveBarsOfTheClassMethodsAnswersItsOwnLetter) {
  expectEachSummaryButtonAnswersItsOwnLetter<IPOMethodSummaryDlg>(display_, cls("Orders"), "cpp-class-methods-keys");
}

// Alt with the letter of a disabled button is no text: a new query's OK
// and Apply wait for a change, and their letters pressed in its statement
// type nothing there; the key typed after them does.
TEST_F(KeysOnX, AltWithADisabledButtonsLetterTypesNothingInTheStatement) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  PdqNotebook* frame = PdqNotebook::open(desktop(), orders, nullptr);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  PdqStatementPage* page = static_cast<PdqNotebookControl*>(frame->notebook())->statementPage();
  QWidget* statement = page->statementView()->editControl();
  statement->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == statement; }, 5000));
  QString letters;
  for (QPushButton* button : frame->findChildren<QPushButton*>())
    if (!button->isEnabled() && button->isVisibleTo(frame) && !IKeyboard::mnemonicOf(button->text()).isNull())
      letters += IKeyboard::mnemonicOf(button->text());
  ASSERT_FALSE(letters.isEmpty()) << "no disabled button has a letter";

  for (QChar letter : letters) xkeys::pressAlt(display_, letter);
  xkeys::type(display_, "q");
  EXPECT_TRUE(QTest::qWaitFor([&] { return page->statementView()->controlValue().includes("q"); }, 5000));
  EXPECT_EQ(page->statementView()->controlValue(), IString("q")) << "Alt+" << letters.toStdString();
  boxes.answer(IMessageBox::no);
  delete frame;
  kivtest::processEvents();
}

// New stored procedure opens with the keyboard in the Name field, and the
// Name label's letter leads back to it from anywhere in the window.
TEST_F(KeysOnX, NewStoredProcedureOpensInItsNameWhichItsLabelsLetterReaches) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  StoredProcedureAddDlg* frame = StoredProcedureAddDlg::open(desktop(), orders->getDbInfo());
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QLabel* label = nullptr;
  for (QLabel* each : frame->findChildren<QLabel*>())
    if (IKeyboard::withoutMnemonic(each->text()).startsWith("Name") && qobject_cast<QLineEdit*>(each->buddy()))
      label = each;
  ASSERT_NE(label, nullptr) << "the Name label names no field";
  auto* name = qobject_cast<QLineEdit*>(label->buddy());
  kivtest::saveShot(frame, "new-stored-procedure-keys");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000))
      << "focus on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
  xkeys::type(display_, "ab");
  EXPECT_TRUE(QTest::qWaitFor([&] { return name->text() == "ab"; }, 5000)) << name->text().toStdString();

  const QChar letter = IKeyboard::mnemonicOf(label->text());
  ASSERT_FALSE(letter.isNull()) << label->text().toStdString();
  for (QPushButton* button : frame->findChildren<QPushButton*>())
    EXPECT_NE(IKeyboard::mnemonicOf(button->text()), letter) << button->text().toStdString();
  xkeys::press(display_, XK_Tab);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() != name; }, 5000));
  xkeys::pressAlt(display_, letter);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000)) << "Alt+" << letter.toLatin1();
  frame->close();
  kivtest::processEvents();
}

// Escape in a new predefined query's notebook: with nothing typed it
// closes; with a name and a statement typed (not yet validated, so that OK
// cannot take them) it asks first, as the other notebooks ask about their
// changes. No closes, Cancel stays, Yes stays and says what OK waits for.
TEST_F(KeysOnX, EscapeInANewQueryAsksBeforeTypingIsLost) {
  ClassInfo* orders = cls("Orders");
  ASSERT_NE(orders, nullptr);
  const struct {
    const char* name;
    bool typed;
    IMessageBox::Response answer;  // unknown: no question
    bool closes;
  } cases[] = {{"nothing typed", false, IMessageBox::unknown, true},
               {"typed, Cancel", true, IMessageBox::cancel, false},
               {"typed, Yes", true, IMessageBox::yes, false},
               {"typed, No", true, IMessageBox::no, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.clear();
    PdqNotebook* frame = PdqNotebook::open(desktop(), orders, nullptr);
    ASSERT_NE(frame, nullptr);
    QPointer<PdqNotebook> open(frame);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    PdqStatementPage* page = static_cast<PdqNotebookControl*>(frame->notebook())->statementPage();
    QWidget* name = page->nameField()->entryField();
    QWidget* statement = page->statementView()->editControl();
    if (c.typed) {
      name->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == name; }, 5000));
      xkeys::type(display_, "cheap");
      ASSERT_TRUE(QTest::qWaitFor([&] { return page->nameField()->controlValue() == "cheap"; }, 5000));
      statement->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == statement; }, 5000));
      xkeys::type(display_, "WHERE id = 3");
      ASSERT_TRUE(QTest::qWaitFor([&] { return page->statementView()->controlValue() == "WHERE id = 3"; }, 5000))
          << page->statementView()->controlValue();
      boxes.answer(c.answer);
    }
    xkeys::press(display_, XK_Escape);
    if (c.closes)
      EXPECT_TRUE(QTest::qWaitFor([&] { return open.isNull() || !open->isVisible(); }, 5000));
    else
      EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.shown().empty(); }, 5000));
    kivtest::processEvents();
    if (c.answer == IMessageBox::unknown) {
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      ASSERT_FALSE(boxes.shown().empty()) << "Escape asked nothing";
      EXPECT_EQ(boxes.shown().front().number, kMsgApplyChanges);
    }
    if (c.answer == IMessageBox::yes) {
      ASSERT_EQ(boxes.shown().size(), 2u);
      EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(kMsgValidateClause));
      EXPECT_EQ(QApplication::focusWidget(), statement);
    }
    EXPECT_EQ(open.isNull() || !open->isVisible(), c.closes);
    if (!open.isNull()) delete open.data();
    kivtest::processEvents();
  }
}
