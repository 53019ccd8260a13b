// pointer_test.cpp - the parameter editor under a real X server: the test
// starts an Xvfb of its own, shows the user-defined-method notebook on it
// through Qt's xcb platform and clicks with the X pointer (XTest), so the
// click lands on whatever window the server finds at that spot, as a
// user's click does.
#include "core/model/classinfo.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/kivbuttonbar.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/udmnotebook.hpp"
#include "notebook_fixture.hpp"
#include "../raiseprice.hpp"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "sample_on_x.hpp"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// A press and release of the left button at the middle of w, through the
// X server's input.
void pointerClick(Display* display, QWidget* w) {
  QPoint at = w->mapToGlobal(w->rect().center());
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x(), at.y(), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}


}  // namespace

class PointerOnX : public SampleOnX {};

// A row chosen and a name typed: a pointer click on the enabled Modify
// button writes the name to the row.
TEST_F(PointerOnX, ClickOnModifyAppliesTheTypedName) {
  ClassInfo* products = cls("Products");
  QPointer<UdmNotebook> frame =
      UdmNotebook::open(desktop(), products, "Products", "Method", methodtest::raisePrice(products));
  ASSERT_FALSE(frame.isNull());
  auto* notebook = static_cast<UdmNotebookControl*>(frame->notebook());
  notebook->setCurrentIndex(notebook->indexOf(notebook->parameterPage()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  UdmParmEditControl* editor = notebook->parameterPage()->editor();
  ParamCnrControl* list = editor->paramContainer();
  std::vector<ParamCnrObject*> rows = list->rows();
  ASSERT_EQ(rows.size(), 2u);

  list->setCurrentItem(list->itemOf(rows[0]));
  IEntryField* name = editor->ooNameView()->entryField();
  name->setFocus();
  name->selectAll();
  QTest::keyClick(name, Qt::Key_Delete);
  QTest::keyClicks(name, "amount");
  QPushButton* modify = editor->modifyButton()->button(KivCommand::modify);
  ASSERT_TRUE(modify->isEnabled());

  pointerClick(display_, modify);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows[0]->ooNameText() == IString("amount"); }, 5000))
      << rows[0]->ooNameText().c_str();
  kivtest::saveShot(frame, "udm-parameters-pointer");
}
