// The check every window picture goes through: a window whose texts all fit
// passes, and each way of cutting or hiding a text is reported, naming the
// widget and the width its text needs.
#include "testing/gui_support.hpp"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// A window with one widget of each kind the check judges, each at the size
// it asks for, one under the other.
struct Window {
  // Must stay the first member: the initialisers below pass it as parent. It owns the widgets, so
  // the plain pointers are valid only as long as this object lives.
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QLabel* label = new QLabel("Method &name", window.get());
  QComboBox* combo = new QComboBox(window.get());
  QPushButton* button = new QPushButton("&Modify", window.get());
  QCheckBox* check = new QCheckBox("Returns more than one row", window.get());
  QLineEdit* edit = new QLineEdit("amount", window.get());
  QTreeWidget* list = new QTreeWidget(window.get());
  QStatusBar* status = new QStatusBar(window.get());

  Window() {
    combo->addItems({"BigDecimal", "NUMERIC(10,2)"});
    label->setBuddy(combo);
    list->setHeaderLabels({"Name", "Passed as"});
    new QTreeWidgetItem(list, QStringList{"amount", "Parameter of the method"});
    int y = 10;
    // Placed by hand without a layout, so nothing undoes the size or position a case sets later.
    // The size hints are read after the combo box has its items, as its hint depends on them.
    for (QWidget* widget : std::initializer_list<QWidget*>{label, combo, button, check, edit}) {
      widget->setGeometry(10, y, widget->sizeHint().width(), widget->sizeHint().height());
      y += widget->height() + 6;
    }
    list->setGeometry(10, y, 320, 120);
    // The list is 120 high and 6 more pixels separate it from the status line, hence y + 126. The
    // status line is as wide as the window, which gives the 340 pixels expected in its report.
    status->setGeometry(0, y + 126, 340, status->sizeHint().height());
    status->showMessage("Ready.");
    window->resize(340, y + 126 + status->height());
    window->show();
    kivtest::processEvents();
    for (int column = 0; column < list->columnCount(); ++column) list->resizeColumnToContents(column);
  }
  // The height of the list that shows exactly rows rows under its heading.
  int wholeRows(int rows) const {
    // List height less viewport height is what the heading and frame take up. If that were 26
    // pixels and a row 18, four rows would need 26 + 4 * 18 = 98.
    return list->height() - list->viewport()->height() + rows * list->visualItemRect(list->topLevelItem(0)).height();
  }
};

TEST(TextFit, ASoundWindowPassesAndEachCutTextIsNamedWithTheWidthItNeeds) {
  kivtest::guiApplication();
  {
    // The untouched window must give no problems at all; otherwise a report in the cases below
    // could not be put down to their cut.
    Window sound;
    EXPECT_EQ(kivtest::textFitProblems(sound.window.get()), std::vector<std::string>());
  }
  struct Case {
    const char* what;
    std::function<void(Window&)> cut;
    // Searched for as part of a problem's text. Several entries stop before the width needed, as
    // that number depends on the font and style.
    const char* reported;
  };
  // The narrow combo box is named after NUMERIC(10,2) although it shows BigDecimal, its first
  // item: the widest choice decides the width it needs.
  const Case cases[] = {
      {"narrow label", [](Window& w) { w.label->resize(30, w.label->height()); },
       "QLabel 'Method &name': 30 pixels wide, its text needs"},
      {"narrow combo box", [](Window& w) { w.combo->resize(50, w.combo->height()); },
       "QComboBox 'NUMERIC(10,2)': 50 pixels wide, its text needs"},
      // The user may pick any choice, and the box then shows it.
      {"a choice wider than its box", [](Window& w) { w.combo->addItem("LONGVARCHAR FOR BIT DATA"); },
       "QComboBox 'LONGVARCHAR FOR BIT DATA': "},
      {"narrow button", [](Window& w) { w.button->resize(20, w.button->height()); },
       "QPushButton '&Modify': 20 pixels wide"},
      {"narrow check box", [](Window& w) { w.check->resize(60, w.check->height()); },
       "QCheckBox 'Returns more than one row': 60 pixels wide"},
      {"narrow field", [](Window& w) { w.edit->resize(12, w.edit->height()); },
       "QLineEdit 'amount': 12 pixels wide"},
      // The header keeps a column at its smallest section size.
      {"narrow heading", [](Window& w) { w.list->setColumnWidth(0, 1); }, "QHeaderView 'Name': column"},
      {"cut cell", [](Window& w) { w.list->setColumnWidth(0, 60); },
       "QTreeWidget 'Name': column 60 pixels wide, its cells need"},
      {"past the window's edge", [](Window& w) { w.button->move(w.window->width() - 20, w.button->y()); },
       "QPushButton '&Modify': runs outside its window"},
      {"over a sibling", [](Window& w) { w.check->move(w.label->pos()); },
       "QLabel 'Method &name': overlaps QCheckBox 'Returns more than one row'"},
      {"across a frame's border",
       [](Window& w) {
         // The frame's right edge falls in the middle of the field: at x 10 and width 100 it lies
         // at 10 + 50 = 60. lower() puts the frame behind the widgets it covers, and show() is
         // needed because a child added to a visible window starts hidden.
         auto* frame = new QGroupBox("Parameters", w.window.get());
         frame->setGeometry(0, 0, w.edit->x() + w.edit->width() / 2, w.window->height());
         frame->lower();
         frame->show();
       },
       "QLineEdit 'amount': runs across the border of QGroupBox 'Parameters'"},
      {"a row cut by a list's bottom edge",
       [](Window& w) {
         // Forty more rows overflow the list, and a height of four and a half rows leaves the
         // fifth cut through its middle.
         for (int row = 0; row < 40; ++row) new QTreeWidgetItem(w.list, QStringList{"p", "input"});
         w.list->resize(w.list->width(), w.wholeRows(4) + w.list->visualItemRect(w.list->topLevelItem(0)).height() / 2);
       },
       "QTreeWidget 'Name': shows "},
      {"a message longer than its status line",
       [](Window& w) { w.status->showMessage("Mapping file loaded without some of its classes, as they are of another language."); },
       "QStatusBar 'Mapping file loaded without some of its classes, as they are of another language.': 340 pixels wide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh window for each case keeps one cut from showing up in the next.
    Window window;
    c.cut(window);
    kivtest::processEvents();
    std::vector<std::string> problems = kivtest::textFitProblems(window.window.get());
    // One matching problem is enough, since a single change may cause others: a widget moved over
    // one sibling may touch another as well.
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                            [&](const std::string& p) { return p.find(c.reported) != std::string::npos; }))
        << ::testing::PrintToString(problems);
  }
}

TEST(TextFit, APictureOfACutWindowFailsTheTestNamingThePicture) {
  kivtest::guiApplication();
  Window window;
  window.combo->resize(50, window.combo->height());
  std::string path;
  // saveShot itself runs the check and reports a non-fatal failure; the macro expects exactly one,
  // containing this text. The path is assigned inside the macro's statement, so it is declared
  // before it to be at hand for the removal.
  EXPECT_NONFATAL_FAILURE(path = kivtest::saveShot(window.window.get(), "textfit-narrow-combo"),
                          "window textfit-narrow-combo");
  // Not a picture of the program's own windows: it does not stay.
  QFile::remove(QString::fromStdString(path));
}

// Hidden widgets and the rows a list scrolls to are not judged.
TEST(TextFit, HiddenWidgetsAndRowsOutOfSightAreLeftOut) {
  kivtest::guiApplication();
  Window window;
  // Narrowed just as in the first case above, where it is reported; only hiding it makes the
  // difference here.
  window.label->resize(30, window.label->height());
  window.label->hide();
  for (int row = 0; row < 40; ++row) new QTreeWidgetItem(window.list, QStringList{"p", "input"});
  // Added last, after the 41 other rows, so it lies far below the part of the list that shows.
  new QTreeWidgetItem(window.list, QStringList{"a name far longer than any column of the list is", "input"});
  kivtest::processEvents();
  window.list->resizeColumnToContents(0);
  kivtest::processEvents();
  // Exactly five whole rows, so that the bottom edge cuts none and the list gives no report of its
  // own.
  window.list->resize(window.list->width(), window.wholeRows(5));
  kivtest::processEvents();
  EXPECT_EQ(kivtest::textFitProblems(window.window.get()), std::vector<std::string>());
}

}  // namespace
