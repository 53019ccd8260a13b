// Keyboard use of windows: mnemonics chosen without clashes, menus with
// their letters and shortcuts, and a tab order that follows the layout
// whatever order the controls were made in.
#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis-gui/imsgbox.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>

namespace {

class Keyboard : public ::testing::Test {
protected:
  void SetUp() override { kivtest::guiApplication(); }
};

TEST_F(Keyboard, MnemonicsTakeTheFirstFreeLetterPreferringWordStarts) {
  struct Case {
    const char* text;
    const char* usedBefore;
    const char* marked;
    const char* usedAfter;
    const char* shown;  // the text without its mark
  };
  const Case cases[] = {
      {"File", "", "&File", "f", "File"},
      {"Save as", "s", "Save &as", "sa", "Save as"},  // a word start before any other letter
      {"Save", "s", "S&ave", "sa", "Save"},
      {"Next >", "", "&Next >", "n", "Next >"},
      {"< Back", "", "< &Back", "b", "< Back"},
      {"Tables & views", "t", "Tables && &views", "tv", "Tables & views"},  // a literal "&" stays one
      {"&Open", "", "&Open", "o", "Open"},            // a given mark is kept
      // An underline under a letter's tail, or just before it, reads
      // poorly: "e" before "g" and the "g" are passed over, and a letter
      // that also stands clear is marked there.
      {"Register", "r", "Reg&ister", "ri", "Register"},
      {"Register", "rist", "Regist&er", "riste", "Register"},
      {"Copy", "c", "C&opy", "co", "Copy"},  // no clear place: the first free letter
      // A word's first letter in a tail of its own (a capital J or Q, a
      // small p) gives way to a clear letter of the text.
      {"Java methods and queries", "", "Java &methods and queries", "m", "Java methods and queries"},
      {"Messages and problems", "ma", "M&essages and problems", "mae", "Messages and problems"},
      {"Jump", "", "J&ump", "u", "Jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QString used = c.usedBefore;
    QString marked = IKeyboard::withMnemonic(c.text, used);
    EXPECT_EQ(marked, QString(c.marked));
    EXPECT_EQ(used, QString(c.usedAfter));
    EXPECT_EQ(IKeyboard::withoutMnemonic(marked), QString(c.shown));
  }
}

TEST_F(Keyboard, TabOrderFollowsTheLayoutAndEveryButtonGetsItsOwnLetter) {
  auto* frame = new IFrameWindow(300);
  frame->setAutoDeleteObject();
  frame->setTitle("Keyboard");
  auto* canvas = new IMultiCellCanvas(301, frame);
  // Made bottom-up and right to left, on purpose.
  auto* ok = new IPushButton(302, canvas, nullptr, "OK");
  auto* cancel = new IPushButton(303, canvas, nullptr, "Cancel");
  auto* list = new IListBox(304, canvas);
  auto* name = new IEntryField(305, canvas);
  auto* check = new ICheckBox(306, canvas, "Overwrite");
  auto* owner = new IEntryField(307, canvas);
  auto* connect = new IPushButton(308, canvas, nullptr, "Connect");
  for (IWindow* w : std::initializer_list<IWindow*>{ok, cancel, list, name, check, owner, connect})
    w->enableTabStop();
  canvas->addToCell(connect, 1, 1).addToCell(owner, 2, 1);
  canvas->addToCell(check, 1, 2).addToCell(name, 2, 2);
  canvas->addToCell(list, 1, 3, 2, 1);
  canvas->addToCell(ok, 1, 4).addToCell(cancel, 2, 4);
  // A page area: its pages share the letters around them, not each
  // other's.
  auto* pages = new QStackedWidget(canvas);
  auto* first = new IWindowOn<QWidget>(pages);
  auto* second = new IWindowOn<QWidget>(pages);
  auto* onFirst = new IPushButton(309, first, nullptr, "Copy");
  auto* onSecond = new IPushButton(310, second, nullptr, "Copy");
  // Laid out on their pages, which take their height from them.
  (new QVBoxLayout(first))->addWidget(onFirst);
  (new QVBoxLayout(second))->addWidget(onSecond);
  pages->addWidget(first);
  pages->addWidget(second);
  canvas->grid()->addWidget(pages, 4, 0, 1, 2);
  frame->setClient(canvas);
  frame->show();  // arranges the frame
  kivtest::processEvents();

  std::vector<QWidget*> chain;
  for (QWidget* w = connect->nextInFocusChain(); w != connect && chain.size() < 20; w = w->nextInFocusChain())
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
  std::vector<QWidget*> expected{owner, check, name, list, ok, cancel, onFirst, onSecond};
  chain.resize(std::min(chain.size(), expected.size()));
  EXPECT_EQ(chain, expected);

  QString letters;
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{connect, check, ok, cancel}) {
    QChar letter = IKeyboard::mnemonicOf(b->text());
    ASSERT_FALSE(letter.isNull()) << b->text().toStdString();
    EXPECT_FALSE(letters.contains(letter)) << b->text().toStdString();
    letters += letter;
  }
  EXPECT_EQ(IKeyboard::mnemonicOf(connect->QPushButton::text()), QChar('c'));  // top left first
  EXPECT_EQ(IKeyboard::mnemonicOf(cancel->QPushButton::text()), QChar('a'));
  EXPECT_EQ(cancel->text(), IString("Cancel")) << "the class library's text has no mark";
  EXPECT_EQ(onFirst->QPushButton::text(), onSecond->QPushButton::text());
  EXPECT_FALSE(letters.contains(IKeyboard::mnemonicOf(onFirst->QPushButton::text())));

  // Arranging again changes nothing.
  QString before = ok->QPushButton::text();
  IKeyboard::arrange(frame);
  EXPECT_EQ(ok->QPushButton::text(), before);

  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  // The focused button looks focused, before any Tab was pressed.
  ok->setFocus();
  ASSERT_TRUE(ok->hasFocus());
  QImage focused = ok->grab().toImage();
  cancel->setFocus();
  EXPECT_NE(ok->grab().toImage(), focused);

  kivtest::saveShot(frame, "keyboard-arranged");
  frame->close();
  kivtest::processEvents();
}

// Two rows of the same list buttons and a bar below them, as a window with
// two lists has: the greedy choice runs out of letters for the second
// "Add", so earlier buttons move to other letters of theirs and every
// button has a letter of its own.
TEST_F(Keyboard, RepeatedButtonTextsEachGetALetterOfTheirOwn) {
  auto* frame = new IFrameWindow(320);
  frame->setAutoDeleteObject();
  frame->setTitle("Two lists");
  auto* canvas = new IMultiCellCanvas(321, frame);
  const char* const row[] = {"Add", "Modify", "Delete", "Copy", "Enable/Disable"};
  std::vector<IPushButton*> buttons;
  unsigned long id = 322;
  for (unsigned long line = 1; line <= 2; ++line)
    for (unsigned long column = 1; column <= 5; ++column) {
      buttons.push_back(new IPushButton(id++, canvas, nullptr, row[column - 1]));
      canvas->addToCell(buttons.back(), column, line);
    }
  for (const char* text : {"Close", "Help"}) {
    buttons.push_back(new IPushButton(id++, canvas, nullptr, text));
    canvas->addToCell(buttons.back(), buttons.size() - 10, 3);
  }
  frame->setClient(canvas);
  frame->show();
  kivtest::processEvents();

  QString letters;
  for (IPushButton* b : buttons) {
    QChar letter = IKeyboard::mnemonicOf(b->QPushButton::text());
    ASSERT_FALSE(letter.isNull()) << b->QPushButton::text().toStdString();
    EXPECT_FALSE(letters.contains(letter)) << b->QPushButton::text().toStdString();
    letters += letter;
  }
  // The first row keeps the first letters where the second could do
  // without them.
  EXPECT_EQ(buttons[0]->QPushButton::text(), QString("&Add"));
  EXPECT_EQ(buttons[1]->QPushButton::text(), QString("&Modify"));
  kivtest::saveShot(frame, "keyboard-two-lists");
  frame->close();
  kivtest::processEvents();
}

// Marks that buttons already carry when the window is arranged (a text
// relabelled with a mark, a letter given in another scope) may repeat one
// another: the first in layout order keeps its letter, the later one is
// lettered anew, and a literal "&" stays one.
TEST_F(Keyboard, AMarkThatRepeatsAnEarlierOneIsLetteredAnew) {
  auto* frame = new IFrameWindow(340);
  frame->setAutoDeleteObject();
  frame->setTitle("Marked twice");
  auto* canvas = new IMultiCellCanvas(341, frame);
  auto* copy = new IPushButton(342, canvas, nullptr, "Copy");
  auto* ampersand = new IPushButton(343, canvas, nullptr, "R&D");
  auto* close = new IPushButton(344, canvas, nullptr, "Close");
  canvas->addToCell(copy, 1, 1);
  canvas->addToCell(ampersand, 2, 1);
  canvas->addToCell(close, 1, 2);
  copy->QPushButton::setText("&Copy");
  ampersand->QPushButton::setText("R&&&D");  // "R&D" marked at its D
  close->QPushButton::setText("&Close");
  frame->setClient(canvas);
  frame->show();
  kivtest::processEvents();

  EXPECT_EQ(copy->QPushButton::text(), QString("&Copy"));
  EXPECT_EQ(ampersand->QPushButton::text(), QString("R&&&D"));
  EXPECT_EQ(close->QPushButton::text(), QString("C&lose"));
  // Qt binds the letter it underlines.
  EXPECT_EQ(close->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));

  // A relabelled button that repeats a letter is moved off it on the next
  // showing, with its literal "&" kept.
  frame->hide();
  ampersand->QPushButton::setText("&R&&D");
  copy->QPushButton::setText("&Read");
  frame->show();
  kivtest::processEvents();
  EXPECT_EQ(copy->QPushButton::text(), QString("&Read"));
  EXPECT_EQ(ampersand->QPushButton::text(), QString("R&&&D"));
  frame->close();
  kivtest::processEvents();
}

TEST_F(Keyboard, MenusGetLettersPerMenuAndKeepThemWhenTheirTextChanges) {
  auto* frame = new IFrameWindow(400);
  auto* bar = new IMenuBar(frame);
  IMenu* file = bar->addSubmenu(401, "File");
  IMenu* view = bar->addSubmenu(402, "View");
  file->addItem(411, "New").addItem(412, "Open").addItem(413, "Save").addItem(414, "Save as").addItem(415, "Exit");
  view->addItem(421, "Status line");
  bar->setItemShortcut(413, QKeySequence::Save);
  auto text = [&](unsigned long id) { return bar->actionOf(id)->text(); };
  EXPECT_EQ(bar->actionOf(401)->text(), QString("&File"));
  EXPECT_EQ(bar->actionOf(402)->text(), QString("&View"));
  EXPECT_EQ(text(411), QString("&New"));
  EXPECT_EQ(text(412), QString("&Open"));
  EXPECT_EQ(text(413), QString("&Save"));
  EXPECT_EQ(text(414), QString("Save &as"));
  EXPECT_EQ(text(415), QString("&Exit"));
  EXPECT_EQ(text(421), QString("&Status line"));  // another menu: "s" is free there
  EXPECT_EQ(bar->actionOf(413)->shortcut(), QKeySequence(QKeySequence::Save));

  bar->setItemText(415, "Exit and save");
  EXPECT_EQ(text(415), QString("&Exit and save"));
  bar->setItemText(415, "Quit");
  EXPECT_EQ(text(415), QString("&Quit"));
  delete frame;
}


// Every button of a question has a letter of its own, Cancel and OK too
// (the platform's texts mark only Yes and No), and Alt with the letter
// answers with that button.
TEST_F(Keyboard, EveryButtonOfAMessageBoxAnswersItsOwnLetter) {
  struct Case {
    const char* name;
    IMessageBox::Style style;
    QMessageBox::StandardButton pressed;
    IMessageBox::Response answer;
  };
  const Case cases[] = {
      {"yes/no/cancel, Cancel", IMessageBox::yesNoCancelButton, QMessageBox::Cancel, IMessageBox::cancel},
      {"yes/no/cancel, No", IMessageBox::yesNoCancelButton, QMessageBox::No, IMessageBox::no},
      {"OK/cancel, Cancel", IMessageBox::okCancelButton, QMessageBox::Cancel, IMessageBox::cancel},
      {"OK/cancel, OK", IMessageBox::okCancelButton, QMessageBox::Ok, IMessageBox::ok},
      {"retry/cancel, Retry", IMessageBox::retryCancelButton, QMessageBox::Retry, IMessageBox::retry},
  };
  auto* frame = new IFrameWindow(360);
  frame->show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString letters;
    bool pressed = false;
    // The box runs its own loop: it is read and answered from inside it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      for (QAbstractButton* button : box->buttons()) {
        const QChar letter = IKeyboard::mnemonicOf(button->text());
        EXPECT_FALSE(letter.isNull()) << button->text().toStdString();
        EXPECT_FALSE(letters.contains(letter)) << button->text().toStdString();
        letters += letter;
      }
      QAbstractButton* target = box->button(c.pressed);
      // Letters reach the buttons of the active window only.
      if (!target || !QTest::qWaitForWindowActive(box)) return;
      // Through the window, as the platform delivers a key.
      QTest::keyClick(box->windowHandle(), IKeyboard::mnemonicOf(target->text()).toLatin1(), Qt::AltModifier);
      pressed = true;
      // The button clicks a moment after its letter, as it shows itself
      // pressed; a letter that reached no button leaves the box open: end it.
      QTimer::singleShot(3000, box, [box] { box->done(QMessageBox::Abort); });
    });
    IMessageBox box(frame);
    const IMessageBox::Response answer = box.show("Save the changes?", c.style, 0);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(answer, c.answer);
  }
  delete frame;
}

}  // namespace
