// register_pg_test.cpp - the stored-procedures window on the PostgreSQL
// sample under a real X server: the catalog is read and its procedure
// registered by Alt and the letters the buttons show, pressed through the
// server's keyboard (XTest), and the registration itself is what is
// looked for, not a key event reaching a button.
#include "core/model/classinfo.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "framework/kivsettings.hpp"
#include "framework/viewlist.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "methods/spsummary.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "xvfb_server.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "orders_on_x.hpp"
#include "xkeys.hpp"

#include <cstdlib>

namespace {

// The stored-procedures window of the orders class's database.
using RegisterOnX = OrdersOnX;

// Read catalog by its letter lists the database's function; the letter of
// Register then registers it, with the list's entry focused (where the
// read leaves the keyboard) and again with the focus on the registered
// list, the way a user comes back to the window.
TEST_F(RegisterOnX, TheLettersOfReadCatalogAndRegisterRunTheirActions) {
  KivSettings::instance()->setTableFilter(TableFilter(4));
  DbInfo* db = cls_->getDbInfo();
  SPSummaryDlg::open(IWindow::desktopWindow(), db);
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(db);
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  auto letterOf = [&](const char* text) {
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
      if (IKeyboard::withoutMnemonic(button->text()) == text) return IKeyboard::mnemonicOf(button->text());
    return QChar();
  };
  const QChar read = letterOf("Read catalog");
  const QChar doRegister = letterOf("Register");
  ASSERT_FALSE(read.isNull());
  ASSERT_FALSE(doRegister.isNull());
  // A letter whose underline reads as its own: one under the "e" ran into
  // the tail of the "g" and was pressed as Alt+G; one under the "g" hides
  // in that tail.
  EXPECT_EQ(doRegister, QChar('i'));
  IListBox* catalog = frame->control()->catalogList()->listBox();
  IListBox* registered = frame->control()->registeredList()->listBox();

  xkeys::pressAlt(display_, read);
  ASSERT_TRUE(QTest::qWaitFor([&] { return catalog->count() == 1; }, 20000)) << "Alt+" << read.toLatin1();
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isEnabledWindow(); }, 20000));

  for (bool focusOnRegistered : {false, true}) {
    SCOPED_TRACE(focusOnRegistered ? "focus on the registered list" : "focus where the read left it");
    if (StoredProcedureInfo* done = db->getSP("order_summary")) db->delSP(done);
    kivtest::processEvents();
    if (focusOnRegistered) {
      registered->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == registered; }, 5000));
    }
    ASSERT_TRUE(catalog->isSelected(0));
    xkeys::pressAlt(display_, doRegister);
    EXPECT_TRUE(QTest::qWaitFor([&] { return db->getSP("order_summary") != nullptr; }, 20000))
        << "Alt+" << doRegister.toLatin1() << " registered nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return registered->count() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->isEnabledWindow(); }, 20000));
  }
  EXPECT_TRUE(boxes_.shown().empty());
}

}  // namespace
