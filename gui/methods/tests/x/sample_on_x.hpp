// sample_on_x.hpp - the fixture the method windows' tests on the sample
// session under a real X server share: the Java sample mapping over
// PostgreSQL (nbtest::SampleSession) and a connection to the X server for
// XTest's keys and clicks, closed after the session.
#ifndef KIV_GUI_METHODS_TESTS_X_SAMPLE_ON_X_HPP
#define KIV_GUI_METHODS_TESTS_X_SAMPLE_ON_X_HPP

#include "notebook_fixture.hpp"
#include "xvfb_server.hpp"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool) clash with Qt's names; include this
// file after every Qt header.
#include <X11/Xlib.h>

class SampleOnX : public nbtest::SampleSession {
protected:
  SampleOnX() : SampleSession("orders-pg.kiv", "JAVA") {}
  SampleOnX(const char* file, const char* variant) : SampleSession(file, variant) {}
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

#endif
