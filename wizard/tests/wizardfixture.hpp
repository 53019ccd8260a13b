// Scaffolding of the wizard tests: settings in a scratch profile, the
// variant, scripted boxes, and a user's hands on the guide book: choosing
// a product and a database, pressing the guide's and the pages' buttons,
// typing, and selecting list entries as a click does.
#pragma once

#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/codamodel.hpp"
#include "framework/kivsettings.hpp"
#include "kiv/testing/command.h"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "guidebook.hpp"
#include "pages.hpp"
#include "testing/gui_support.hpp"
#include "wfmodel.hpp"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

class WizardTest : public ::testing::Test {
protected:
  void SetUp() override {
    kivtest::guiApplication();
    // The settings folder of every test in this program, removed when it ends.
    static kiv::testing::ScopedScratchDir config("kivwizard");
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    std::string source = std::getenv("KIV_SOURCE_DIR");
    ::setenv("ZORASNIP", (source + "/templates/java").c_str(), 1);
    ::setenv("KIVSNIP", (source + "/templates/cpp").c_str(), 1);
    ::setenv("KIVLANG", "JAVA", 1);
    KivSettings::instance()->setOverview(true);
    KivSettings::instance()->setTableFilter(TableFilter(4));
  }
  void TearDown() override {
    if (KivGuideBook::fKivGuideBookInt) KivGuideBook::fKivGuideBookInt->close();
    kivtest::processEvents();
    delete KivGuideBook::fKivWfModel;
    KivGuideBook::fKivWfModel = nullptr;
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
    codaModel::instance()->reset();
    ::setenv("KIVLANG", "JAVA", 1);
  }

  static KivGuideBook* openBook() {
    KivGuideBook::open(IWindow::desktopWindow());
    return KivGuideBook::fKivGuideBookInt;
  }
  static std::vector<unsigned long> pageIds(const KivGuideBook* book) {
    std::vector<unsigned long> ids;
    for (WFPage* page : book->pages()) ids.push_back(page->pageClient()->id());
    return ids;
  }
  static unsigned long topId(const KivGuideBook* book) { return book->topPage()->pageClient()->id(); }
  static void press(KivGuideBook* book, unsigned long button) {
    QTest::mouseClick(book->button(button), Qt::LeftButton);
    kivtest::processEvents();
  }
  static void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(6, 6)); }
  // The product as the user picks it from the box's list.
  static void chooseProduct(KivGuideBook* book, const IString& product) {
    IComboBox* box = book->pathPage()->productBox();
    int at = box->findText(toQString(product));
    ASSERT_GE(at, 0) << product;
    box->setCurrentIndex(at);
    emit box->activated(at);
  }
  // The first product of that database kind.
  static IString productOfKind(KivGuideBook* book, dbType kind) {
    IComboBox* box = book->pathPage()->productBox();
    for (unsigned long i = 0; i < box->count(); ++i) {
      chooseProduct(book, box->itemText(i));
      if (book->model()->getDbType() == kind) return box->itemText(i);
    }
    return IString();
  }
  static void chooseDatabase(KivGuideBook* book, const IString& name) {
    IListBox* list = book->pathPage()->databaseList();
    auto found = list->findItems(toQString(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    found.first()->setSelected(true);
  }
  // Selects the entries as a user's clicks with Ctrl held do.
  static void selectTables(KivGuideBook* book, std::vector<IString> names) {
    IListBox* list = book->dataBasePage()->tableList();
    for (const IString& name : names) {
      auto found = list->findItems(toQString(name), Qt::MatchEndsWith);
      ASSERT_EQ(found.size(), 1) << name;
      found.first()->setSelected(true);
    }
  }
  static void typeInto(QWidget* control, const char* text) {
    control->setFocus();
    QTest::keyClicks(control, text);
  }
  static IString message(unsigned long number) { return KivMessages::instance()->loadString(number); }
  static IString guiText(unsigned long number) { return SchemaRes::instance()->loadString(number); }

  kivtest::ScriptedBoxService boxes;
};
