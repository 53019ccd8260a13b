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

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// An Xvfb on a display number it chooses itself (-displayfd), so that
// parallel tests never race for one; DISPLAY names it while the object
// lives, and the server ends (removing its lock files) when it goes.
class XvfbServer {
public:
  XvfbServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number and its newline in two writes and dies
    // if the pipe is closed between them, so read up to the newline.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (c == '\n' && !number.empty()) {
      display_ = ":" + number;
      setenv("DISPLAY", display_.c_str(), 1);
      // The application made after this shows its windows on this server.
      setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

private:
  pid_t pid_ = -1;
  std::string display_;
};

XvfbServer& server() {
  // Up before the application connects to it, down when the program ends.
  static XvfbServer xvfb;
  return xvfb;
}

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

class PointerOnX : public nbtest::SampleSession {
protected:
  PointerOnX() : SampleSession("orders-pg.kiv", "JAVA") {}
  void SetUp() override {
    ASSERT_FALSE(server().display().empty()) << "Xvfb did not start";
    SampleSession::SetUp();
    display_ = XOpenDisplay(server().display().c_str());
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    SampleSession::TearDown();
    if (display_) XCloseDisplay(display_);
  }
  Display* display_ = nullptr;
};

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
