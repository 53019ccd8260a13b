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

#include <QGroupBox>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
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

// The empty bands of a page from its top down: the space above its first
// row of controls, then the space between each row and the next. Frames
// are not rows; controls side by side make one row.
inline std::vector<int> emptyBands(QWidget* page) {
  std::vector<std::pair<int, int>> rows;
  for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control->isVisible() && !qobject_cast<QGroupBox*>(control))
      rows.push_back({control->geometry().top(), control->geometry().bottom()});
  std::sort(rows.begin(), rows.end());
  std::vector<int> bands;
  int bottom = -1;
  for (const auto& [top, lowest] : rows) {
    if (top > bottom) bands.push_back(top - bottom - 1);
    bottom = std::max(bottom, lowest);
  }
  return bands;
}

// A page reads as a form: its rows start within two lines of text of the
// top and follow one another with less than a line between them.
inline void expectFormFromTop(QWidget* page) {
  showPage(page);
  const int line = page->fontMetrics().height();
  std::vector<int> bands = emptyBands(page);
  ASSERT_FALSE(bands.empty());
  EXPECT_LE(bands.front(), 2 * line) << "space above the first row";
  for (std::size_t i = 1; i < bands.size(); ++i) EXPECT_LT(bands[i], line) << "space above row " << i + 1;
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
