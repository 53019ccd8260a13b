// keys_test.cpp - the stored-procedure window's Alt letters under a real X
// server: Alt and each underlined letter are pressed through the server's
// keyboard (XTest), so the keys reach Qt's shortcut map as a user's do, and
// the button that the letter belongs to must be the one, alone, that gets it.
#include "core/model/classinfo.hpp"
#include "methods/spsummary.hpp"
#include "notebook_fixture.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "xvfb_server.hpp"

#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcutEvent>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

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

}  // namespace

class KeysOnX : public nbtest::SampleSession {
protected:
  KeysOnX() : SampleSession("orders-pg.kiv", "JAVA") {}
  void SetUp() override {
    ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
    SampleSession::SetUp();
    display_ = XOpenDisplay(xtest::server().display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    SampleSession::TearDown();
    if (display_) XCloseDisplay(display_);
  }
  Display* display_ = nullptr;
};

// Every button of the window, each enabled, gets its own letter's key
// press: Read catalog, Register, the registered list's Add, Modify, Delete
// and Copy, Close and Help.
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

  ShortcutCatcher catcher;
  const QList<QPushButton*> buttons = frame->findChildren<QPushButton*>();
  std::map<QChar, std::vector<QString>> byLetter;
  for (QPushButton* button : buttons) {
    // A button waits for a selection; enabled, its letter can reach it.
    button->setEnabled(true);
    button->installEventFilter(&catcher);
    byLetter[IKeyboard::mnemonicOf(button->text())].push_back(button->text());
  }
  ASSERT_GE(buttons.size(), 8);
  for (const auto& [letter, texts] : byLetter)
    EXPECT_EQ(texts.size(), 1u) << "letter '" << QString(letter).toStdString() << "' on "
                                << texts.front().toStdString() << " and " << texts.back().toStdString();

  for (QPushButton* button : buttons) {
    SCOPED_TRACE(button->text().toStdString());
    const QChar letter = IKeyboard::mnemonicOf(button->text());
    ASSERT_FALSE(letter.isNull()) << "no letter";
    catcher.hits.clear();
    pressAlt(display_, letter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !catcher.hits.empty(); }, 5000)) << "Alt+" << letter.toLatin1()
                                                                                << " reached no button";
    kivtest::processEvents();
    ASSERT_EQ(catcher.hits.size(), 1u);
    EXPECT_EQ(catcher.hits[0].button, button) << catcher.hits[0].button->text().toStdString();
    EXPECT_FALSE(catcher.hits[0].ambiguous);
  }

  // Let through, Close's letter closes the window.
  QPushButton* close = nullptr;
  for (QPushButton* button : buttons)
    if (IKeyboard::withoutMnemonic(button->text()) == "Close") close = button;
  ASSERT_NE(close, nullptr);
  for (QPushButton* button : buttons) button->removeEventFilter(&catcher);
  QPointer<SPSummaryDlg> closing(frame);
  pressAlt(display_, IKeyboard::mnemonicOf(close->text()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return closing.isNull() || !closing->isVisible(); }, 5000));
}
