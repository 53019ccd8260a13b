// notebook_fixture.hpp - a session holding one of the sample mappings, and
// ways to find the property windows that tests open.
#pragma once

#include "core/model/classinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "framework/viewlist.hpp"
#include "kiv/testing/odbc_world.h"
#include "kiv/testing/scoped_env.h"
#include "testing/gui_support.hpp"

#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace nbtest {

// Every open frame of a kind.
template <class Frame>
std::vector<Frame*> framesOf() {
  std::vector<Frame*> frames;
  for (IFrameWindow* frame : ViewList::fOpenedViews)
    if (auto* f = dynamic_cast<Frame*>(frame))
      frames.push_back(f);
  return frames;
}

template <class Frame>
Frame* onlyFrame() {
  std::vector<Frame*> frames = framesOf<Frame>();
  return frames.size() == 1 ? frames.front() : nullptr;
}

// Brings the tab holding the page to the front, as a click on its tab does.
inline void showPage(QWidget* page) {
  for (QWidget* w = page->parentWidget(); w; w = w->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) tabs->setCurrentWidget(page);
  kivtest::processEvents();
}

inline void closeAllFrames() {
  std::vector<IFrameWindow*> frames = ViewList::fOpenedViews;
  for (IFrameWindow* frame : frames)
    frame->close();
  kivtest::processEvents();
}

// Loads samples/<file> into the session; the C++ sample runs as the C++
// variant. Frames left open are closed first, then the model is reset.
class SampleSession : public ::testing::Test {
protected:
  explicit SampleSession(const char* file = "orders.kiv", const char* variant = "JAVA")
      : lang_("KIVLANG", std::string(variant)), file_(file) {}

  void SetUp() override {
    kivtest::guiApplication();
    closeAllFrames();
    codaModel::instance()->reset();
    std::string path = (kiv::testing::samplesDir() / file_).string();
    ASSERT_EQ(codaModel::instance()->kivLoad(path.c_str(), false), 0) << path;
  }
  void TearDown() override { closeAllFrames(); }

  static ClassInfo* cls(const char* name) { return GlobClass::instance()->findClass(name, false); }
  static IWindow* desktop() { return IWindow::desktopWindow(); }

  kivtest::ScriptedBoxService boxes;

private:
  kiv::testing::ScopedEnv lang_;
  std::string file_;
};

}  // namespace nbtest
