// cancel_test.cpp - Cancel in the property notebooks under a real X server:
// text typed into every field of every page, each page left for the next
// by a click on its tab (so that each field loses the focus, as a user's
// do), then a click on Cancel. The mapping is as it was: no value written,
// nothing for a save to take. Keys and clicks go through the server's
// input (XTest).
#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivbuttonbar.hpp"
#include "methods/pdqnotebook.hpp"
#include "methods/spnotebook.hpp"
#include "methods/udmnotebook.hpp"
#include "notebook_fixture.hpp"
#include "notebooks/notebookframes.hpp"
#include "../raiseprice.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "sample_on_x.hpp"
#include "xkeys.hpp"
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// A press and release of the left button at a point, through the server.
void clickAt(Display* display, QPoint at) {
  XTestFakeMotionEvent(display, DefaultScreen(display), at.x(), at.y(), CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

void clickAt(Display* display, QWidget* w) { clickAt(display, w->mapToGlobal(w->rect().center())); }

// The fields of a page that take typing.
std::vector<QWidget*> fieldsToTypeIn(QWidget* page) {
  std::vector<QWidget*> fields;
  for (QLineEdit* line : page->findChildren<QLineEdit*>())
    if (line->isVisible() && line->isEnabled() && !line->isReadOnly()) fields.push_back(line);
  for (QPlainTextEdit* text : page->findChildren<QPlainTextEdit*>())
    if (text->isVisible() && text->isEnabled() && !text->isReadOnly()) fields.push_back(text);
  return fields;
}

QString typedText(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
  return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

struct Notebook {
  const char* name;
  std::function<KivDialog*()> open;
  // The values the notebook shows, read from the model.
  std::function<std::vector<IString>()> values;
  bool asks = false;  // Cancel asks whether to drop typing OK has not taken
};

}  // namespace

class CancelOnX : public SampleOnX {
protected:
  // Types into each field of each page, the pages in turn, each left by a
  // click on the next page's tab, the last for the first page again.
  void typeOnEveryPage(KivDialog* frame) {
    auto* tabs = frame->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    int typedInto = 0;
    for (int page = 0; page <= tabs->count(); ++page) {
      const int index = page % tabs->count();
      SCOPED_TRACE(tabs->tabText(index).toStdString());
      clickAt(display_, tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(index).center()));
      ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->currentIndex() == index; }, 5000));
      if (page == tabs->count()) break;
      for (QWidget* field : fieldsToTypeIn(tabs->widget(index))) {
        clickAt(display_, field);
        // The line of a combo box passes its focus on to the box. A field
        // whose value was refused as it was left keeps the focus: the
        // next field is then passed over.
        QWidget* focus = field->focusProxy() ? field->focusProxy() : field;
        if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == focus; }, 3000)) continue;
        const QString before = typedText(field);
        xkeys::press(display_, XK_End);
        // A digit: some fields take nothing else.
        xkeys::type(display_, "7");
        ASSERT_TRUE(QTest::qWaitFor([&] { return typedText(field) == before + "7"; }, 5000))
            << typedText(field).toStdString();
        ++typedInto;
      }
    }
    EXPECT_GT(typedInto, 0);
  }

};

TEST_F(CancelOnX, CancelLeavesTheMappingAsItWasAfterEveryPageWasTypedIntoAndLeft) {
  ClassInfo* orders = cls("Orders");
  ClassInfo* products = cls("Products");
  ASSERT_TRUE(orders && products);
  attrInfo* status = orders->findAttribute("status", true);
  PreDefinedQuery* lowStock = products->getPDQ("lowStock");
  StoredProcedureCall* summary = orders->getMgrSP("orderSummary");
  ASSERT_TRUE(status && lowStock && summary);
  UserDefinedMethod* raise = methodtest::raisePrice(products);
  codaModel::instance()->resetDirty();

  const Notebook notebooks[] = {
      {"class",
       [&] {
         ClassNotebook::open(desktop(), orders);
         return static_cast<KivDialog*>(nbtest::onlyFrame<ClassNotebook>());
       },
       [&] {
         return std::vector<IString>{orders->getName(), orders->getPackageName(), orders->getUrl(),
                                     orders->getDriverName(), orders->getClassComment()};
       }},
      {"attribute",
       [&] {
         AttributeNotebook::open(desktop(), status, orders);
         return static_cast<KivDialog*>(nbtest::onlyFrame<AttributeNotebook>());
       },
       [&] { return std::vector<IString>{status->getName(), status->getComment()}; }},
      {"predefined query", [&] { return static_cast<KivDialog*>(PdqNotebook::open(desktop(), products, lowStock)); },
       [&] { return std::vector<IString>{lowStock->getName(), lowStock->getComment()}; }, true},
      {"user-defined method",
       [&] { return static_cast<KivDialog*>(UdmNotebook::open(desktop(), products, "Products", "Method", raise)); },
       [&] { return std::vector<IString>{raise->getName(), raise->getComment()}; }, true},
      {"stored-procedure call",
       [&] {
         return static_cast<KivDialog*>(SpmNotebook::open(desktop(), orders, "Orders", "Call", summary));
       },
       [&] { return std::vector<IString>{summary->getName(), summary->getComment()}; }},
  };
  for (const Notebook& n : notebooks) {
    SCOPED_TRACE(n.name);
    const std::vector<IString> before = n.values();
    QPointer<KivDialog> frame = n.open();
    ASSERT_FALSE(frame.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    typeOnEveryPage(frame);
    // A method notebook asks about typing that OK has not taken: No.
    if (n.asks) boxes.answer(IMessageBox::no);
    auto* bar = static_cast<KivPropertyButtons*>(frame->buttonBar());
    clickAt(display_, bar->cancelButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull() || !frame->isVisible(); }, 5000)) << "Cancel kept it";
    kivtest::processEvents();
    EXPECT_EQ(n.values(), before);
    EXPECT_FALSE(codaModel::instance()->isDirty()) << "a save would write what Cancel dropped";
    nbtest::closeAllFrames();
    codaModel::instance()->resetDirty();
  }
}
