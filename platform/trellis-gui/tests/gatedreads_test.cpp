// Qt's readers fed through the file gate: a text browser's pages, the pages
// its links lead to, and icons are read from plain files, and a FIFO in
// their place is refused at once instead of holding the GUI thread in open().
#include "testing/gui_support.hpp"
#include "trellis-gui/gatedreads.hpp"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class GatedReads : public ::testing::Test {
protected:
  void SetUp() override {
    kivtest::guiApplication();
    ASSERT_TRUE(folder_.isValid());
  }
  std::string path(const char* name) const { return folder_.filePath(name).toStdString(); }
  void write(const char* name, const std::string& text) const { std::ofstream(path(name)) << text; }

  // A FIFO at name. After three seconds a writer opens it now and then, so
  // that a reader that did wait in open() is let go and the test fails on
  // its time instead of hanging.
  std::string fifo(const char* name) {
    std::string at = path(name);
    EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
    releaser_ = std::thread([this, at] {
      auto start = std::chrono::steady_clock::now();
      while (!done_) {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(3)) {
          int fd = ::open(at.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    });
    return at;
  }
  void TearDown() override {
    done_ = true;
    if (releaser_.joinable()) releaser_.join();
  }

  QTemporaryDir folder_;
  std::atomic<bool> done_{false};
  std::thread releaser_;
};

template <class F>
double secondsOf(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(GatedReads, ShowsAPageAndFollowsItsRelativeLinksThroughTheGate) {
  write("first.html", "<p>First page</p><a href=\"second.html\">next</a>");
  write("second.html", "<p>Second page</p>");
  GatedTextBrowser browser;
  ASSERT_TRUE(browser.showFile(path("first.html")));
  EXPECT_NE(browser.toPlainText().indexOf("First page"), -1);
  browser.setSource(QUrl("second.html"));
  EXPECT_NE(browser.toPlainText().indexOf("Second page"), -1);
  EXPECT_FALSE(browser.showFile(path("missing.html")));
  EXPECT_NE(browser.toPlainText().indexOf("Second page"), -1) << "a page that cannot be read leaves the one shown";
}

TEST_F(GatedReads, AFifoPageIsRefusedWithoutWaiting) {
  std::string page = fifo("page.html");
  GatedTextBrowser browser;
  bool shown = true;
  EXPECT_LT(secondsOf([&] { shown = browser.showFile(page); }), 1.0);
  EXPECT_FALSE(shown);
  // A link to it, followed inside the browser, reads nothing either.
  write("index.html", "<p>Index</p>");
  ASSERT_TRUE(browser.showFile(path("index.html")));
  QVariant read;
  EXPECT_LT(secondsOf([&] { read = browser.loadResource(QTextDocument::HtmlResource, QUrl("page.html")); }), 1.0);
  EXPECT_FALSE(read.isValid());
}

TEST_F(GatedReads, IconsAreReadFromPlainFilesOnly) {
  QPixmap square(4, 4);
  square.fill(Qt::red);
  ASSERT_TRUE(square.save(QString::fromStdString(path("icon.png")), "PNG"));
  EXPECT_FALSE(iconFromFile(path("icon.png")).isNull());
  write("broken.png", "no image");
  EXPECT_TRUE(iconFromFile(path("broken.png")).isNull());
  std::string pipe = fifo("pipe.png");
  QIcon icon;
  EXPECT_LT(secondsOf([&] { icon = iconFromFile(pipe); }), 1.0);
  EXPECT_TRUE(icon.isNull());
}

}  // namespace
