// statement_pg_test.cpp - the statement of the method notebooks under a
// real X server, validated against the PostgreSQL sample: Validate is
// clicked and the statement is typed into again afterwards, key by key
// through the server's pointer and keyboard (XTest), as a user goes on
// after a first validation.
#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/viewlist.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "methods/pdqnotebook.hpp"
#include "methods/statementview.hpp"
#include "methods/udmnotebook.hpp"
#include "testing/gui_support.hpp"
#include "xvfb_server.hpp"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "orders_on_x.hpp"
#include "xkeys.hpp"

#include <cstdlib>
#include <functional>

namespace {

class StatementOnX : public OrdersOnX {
protected:
  // Types the first text into the statement, validates it by Validate's
  // letter, then types the second text at its end: every key of both
  // reaches the statement, which keeps the keyboard throughout.
  void typeValidateAndTypeOn(QWidget* frame, MethodStatementView* view, const char* first, const char* more) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QPlainTextEdit* statement = view->editControl();
    statement->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == statement; }, 5000));
    xkeys::type(display_, first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return statement->toPlainText() == first; }, 5000))
        << statement->toPlainText().toStdString();

    // A click gives Validate the keyboard's focus too, where the
    // validation's disabling of the windows finds it.
    QPushButton* validate = view->validateButton();
    pointerClick(validate);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isValidating(); }, 5000)) << "the click validated nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isValidating(); }, 20000));
    kivtest::processEvents();
    ASSERT_TRUE(view->isSqlValid());
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.last().text.c_str();

    // Back in the statement, where the user clicks, at its end.
    pointerClick(statement);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == statement; }, 5000));
    xkeys::press(display_, XK_End, {XK_Control_L});
    kivtest::processEvents();
    xkeys::type(display_, more);
    const QString expected = QString(first) + more;
    EXPECT_TRUE(QTest::qWaitFor([&] { return statement->toPlainText() == expected; }, 5000))
        << statement->toPlainText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), statement)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    EXPECT_FALSE(view->isSqlValid());
    EXPECT_TRUE(view->validateButton()->isEnabled());
  }

  // A press and release of the left button at the middle of w, through
  // the X server's input.
  void pointerClick(QWidget* w) {
    const QPoint at = w->mapToGlobal(w->rect().center());
    XTestFakeMotionEvent(display_, DefaultScreen(display_), at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
  }

};

// A new predefined query: its where clause, and then more of it.
TEST_F(StatementOnX, TheQueryStatementKeepsEveryKeyTypedAfterValidate) {
  QPointer<PdqNotebook> frame = PdqNotebook::open(IWindow::desktopWindow(), cls_, nullptr);
  ASSERT_FALSE(frame.isNull());
  auto* page = static_cast<PdqNotebookControl*>(frame->notebook())->statementPage();
  typeValidateAndTypeOn(frame, page->statementView(), "WHERE status = 'N'", " AND discount > 1");
}

// A new user-defined method: its whole statement, and then a where clause.
TEST_F(StatementOnX, TheMethodStatementKeepsEveryKeyTypedAfterValidate) {
  QPointer<UdmNotebook> frame = UdmNotebook::open(IWindow::desktopWindow(), cls_, "Orders", "Method", nullptr);
  ASSERT_FALSE(frame.isNull());
  auto* page = static_cast<UdmNotebookControl*>(frame->notebook())->statementPage();
  typeValidateAndTypeOn(frame, page->statementView(), "UPDATE orders SET status = 'S'", " WHERE order_id = 1");
}

}  // namespace
