// orders_on_x.hpp - the fixture the method windows' tests under a real X
// server share: the Java variant, an ODBC world over the PostgreSQL
// sample, the class of its table "orders" mapped afresh for each test, a
// connection to the X server for XTest's keys and clicks, and scripted
// message boxes. Every window a test opened is closed at its end.
#ifndef KIV_GUI_METHODS_TESTS_X_ORDERS_ON_X_HPP
#define KIV_GUI_METHODS_TESTS_X_ORDERS_ON_X_HPP

#include "core/model/classinfo.hpp"
#include "core/services/codamodel.hpp"
#include "framework/viewlist.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/pg_server.h"
#include "testing/gui_support.hpp"
#include "xvfb_server.hpp"
#include "../ordersclass.hpp"

#include <gtest/gtest.h>

// X11's own headers, through xkeys.hpp: include this file after every Qt
// header, since their macros (None, Bool) clash with Qt's names.
#include "xkeys.hpp"

#include <cstdlib>
#include <vector>

class OrdersOnX : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ::setenv("KIVLANG", "JAVA", 1);
    static kiv::testing::OdbcWorld world;
  }
  void SetUp() override {
    ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
    KIV_REQUIRE_PG();
    kivtest::guiApplication();
    display_ = XOpenDisplay(xtest::server().display().c_str());
    ASSERT_NE(display_, nullptr);
    cls_ = methodtest::mapOrdersClass(kiv::testing::OdbcWorld::kPgDsn);
    ASSERT_NE(cls_, nullptr);
  }
  void TearDown() override {
    for (IFrameWindow* frame : std::vector<IFrameWindow*>(ViewList::fOpenedViews)) frame->close();
    kivtest::processEvents();
    codaModel::instance()->reset();
    if (display_) XCloseDisplay(display_);
  }

  Display* display_ = nullptr;
  ClassInfo* cls_ = nullptr;
  kivtest::ScriptedBoxService boxes_;
};

#endif
