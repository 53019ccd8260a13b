// Qt's readers fed through the file gate: a text browser's pages, the pages
// its links lead to, and icons are read from plain files, and a FIFO in
// their place is refused at once instead of holding the GUI thread in open().
#include "testing/gui_support.hpp"
#include "trellis-gui/gatedreads.hpp"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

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

  // A FIFO at name, which no writer ever opens.
  std::string fifo(const char* name) {
    std::string at = path(name);
    EXPECT_EQ(::mkfifo(at.c_str(), 0600), 0);
    return at;
  }

  QTemporaryDir folder_;
};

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

// No writer ever opens these FIFOs: a read that waited in open() for one
// would hang the test until its limit instead of returning.
TEST_F(GatedReads, AFifoPageIsRefusedWithoutWaiting) {
  std::string page = fifo("page.html");
  GatedTextBrowser browser;
  EXPECT_FALSE(browser.showFile(page));
  // A link to it, followed inside the browser, reads nothing either.
  write("index.html", "<p>Index</p>");
  ASSERT_TRUE(browser.showFile(path("index.html")));
  EXPECT_FALSE(browser.loadResource(QTextDocument::HtmlResource, QUrl("page.html")).isValid());
}

TEST_F(GatedReads, IconsAreReadFromPlainFilesOnly) {
  QPixmap square(4, 4);
  square.fill(Qt::red);
  ASSERT_TRUE(square.save(QString::fromStdString(path("icon.png")), "PNG"));
  EXPECT_FALSE(iconFromFile(path("icon.png")).isNull());
  write("broken.png", "no image");
  EXPECT_TRUE(iconFromFile(path("broken.png")).isNull());
  std::string pipe = fifo("pipe.png");
  EXPECT_TRUE(iconFromFile(pipe).isNull());
}

}  // namespace
