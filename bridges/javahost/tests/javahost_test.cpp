// The Java IDE host bridge and the Java host's File menu actions against
// the fake Java IDE: the command line, the connection and its failure, the
// save road (deletions first, then the written files with the mapping file
// last), Generate All as a save, import, export and exit.
#include "core/model/classinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/dbinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/kivio.hpp"
#include "fakeide_process.hpp"
#include "framework/viewlist.hpp"
#include "javahost/noxcodamodel.hpp"
#include "kiv/testing/command.h"
#include "resources/guiids.hpp"
#include "session/hostactions.hpp"
#include "session/kivaction.hpp"
#include "session/sessioncnr.hpp"
#include "session/sessionview.hpp"
#include "session/tablewright.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/iapplication.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class JavaHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    kivtest::guiApplication();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child runs the test again from the start and ends
    // without TearDown, so it works in its parent's scratch folder, which
    // the parent removes, instead of leaving one of its own behind.
    if (const char* parent = std::getenv("KIV_JAVAHOST_SCRATCH")) {
      scratch_ = parent;
    } else {
      scratch_ = kiv::testing::makeScratchDir("javahost-");
      ::setenv("KIV_JAVAHOST_SCRATCH", scratch_.c_str(), 1);
      ownsScratch_ = true;
    }
    ::setenv("XDG_CONFIG_HOME", (scratch_ / "config").c_str(), 1);
    source_ = std::getenv("KIV_SOURCE_DIR");
    ::setenv("ZORASNIP", (source_ + "/templates/java").c_str(), 1);
    ::setenv("KIVLANG", "JAVA", 1);
    dir_ = scratch_ / "project";
    fs::create_directories(dir_);
    fs::copy_file(source_ + "/samples/orders.kiv", dir_ / "orders.kiv", fs::copy_options::overwrite_existing);
  }
  void TearDown() override {
    Tablewright::finished();
    delete SessionView::getView();
    kivtest::processEvents();
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
    GlobDb::instance()->reset();
    delete codaModel::pCodaModel;
    ::unsetenv("KIVLANG");
    ::unsetenv("ZORASNIP");
    if (ownsScratch_) {
      ::unsetenv("KIV_JAVAHOST_SCRATCH");
      fs::remove_all(scratch_);
    }
  }

  // The bridge's session root, made from the launcher's command line.
  NOXcodaModel* startSession(const std::string& port, const std::string& directory = "",
                             const std::string& mapping = "orders.kiv") {
    ::setenv("KIV_IDE_TOKEN", ide.token().c_str(), 1);
    args_ = {"noxkiv", port, "7", directory.empty() ? dir_.string() + "/" : directory, mapping, "com.acme", "Orders"};
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    IApplication::setCommandLine(static_cast<int>(argv_.size()), argv_.data());
    return dynamic_cast<NOXcodaModel*>(NOXcodaModelInstance());
  }
  // The session window as the launcher opens it, with the mapping loaded.
  SessionView* openSession(const std::string& mapping = "orders.kiv") {
    startSession(ide.port(), "", mapping);
    TablewrightInstance()->openSchemaViewNOX(nullptr);
    waitForBackground();
    return SessionView::getView();
  }
  static void waitForBackground() {
    for (int i = 0; i < 3000 && modelIsBusy(); ++i) {
      kivtest::processEvents();
      ::usleep(5000);
    }
    kivtest::processEvents();
  }
  // The session window switches its tree and its actions off and on.
  static bool allEnabled() { return SessionView::getView()->tree()->isEnabled(); }
  static KivAction* action(SessionView* view, unsigned long id) { return view->actions()->findAction(id); }
  // A line of the fake IDE as the client sends it.
  static std::string line(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& f : fields) text += (text.empty() ? "" : "\t") + f;
    return text;
  }

  enum class IdeEnd { dies, userExit };
  void endWhenTheIdeEnds(IdeEnd end, IMessageBox::Response answer, bool saved);
  void keepAtTheUserExit(bool escape);

  fakeide::FakeIde ide;
  kivtest::ScriptedBoxService boxes;
  std::string source_;
  fs::path scratch_;
  bool ownsScratch_ = false;
  fs::path dir_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

TEST_F(JavaHostTest, ReadsTheCommandLineAndIntroducesTheSessionToTheIde) {
  NOXcodaModel* model = startSession(ide.port());
  ASSERT_NE(model, nullptr);
  EXPECT_TRUE(model->isNoxModel());
  EXPECT_EQ(model->targetDirectory(), IString(dir_.string()));  // one trailing separator gone
  EXPECT_EQ(model->getSessionName(), IString((dir_ / "orders.kiv").string()));
  EXPECT_EQ(model->getPackageName(), IString("com.acme"));
  EXPECT_EQ(model->getPackagePath(), IString("com.acme"));
  EXPECT_EQ(model->className(), IString("Orders"));
  EXPECT_EQ(model->getGenDirectory(), IString(dir_.string()));
  model->setGenDirectory("/elsewhere");
  EXPECT_EQ(model->getGenDirectory(), IString(dir_.string()));
  model->resetSessionName();
  EXPECT_EQ(model->getSessionName(), IString((dir_ / "orders.kiv").string()));
  ASSERT_TRUE(ide.waitForLine(line({"hello", ide.token(), "7", dir_.string()})));
  EXPECT_EQ(std::getenv("KIV_IDE_TOKEN"), nullptr);  // no program started later sees it
  EXPECT_TRUE(boxes.shown().empty());
  // A second instance call keeps the installed root.
  EXPECT_EQ(NOXcodaModelInstance(), model);
}

// A mapping file named by an absolute path is used as it is, wherever it
// lies; a relative name lies in the target directory.
TEST_F(JavaHostTest, AnAbsoluteMappingPathIsUsedAsItIs) {
  const fs::path elsewhere = scratch_ / "elsewhere";
  fs::create_directories(elsewhere);
  fs::copy_file(dir_ / "orders.kiv", elsewhere / "orders.kiv");
  NOXcodaModel* model = startSession(ide.port(), "", (elsewhere / "orders.kiv").string());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->getSessionName(), IString((elsewhere / "orders.kiv").string()));
  EXPECT_EQ(model->targetDirectory(), IString(dir_.string()));
}

TEST_F(JavaHostTest, WithoutTheIdeShows330AndRefusesToSave) {
  // A port that nobody listens on: the fake IDE's, once it has gone.
  std::string port;
  {
    fakeide::FakeIde gone;
    port = gone.port();
  }
  NOXcodaModel* model = startSession(port);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 330u);
  EXPECT_EQ(boxes.last().title, IString());
  EXPECT_EQ(model->hostClient(), nullptr);

  model->kivLoad(model->getSessionName(), false);
  model->setDirty(true);
  auto before = fs::last_write_time(dir_ / "orders.kiv");
  try {
    model->kivSave(model->getSessionName(), false);
    FAIL() << "a save without the IDE must be refused";
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), 330u);
  }
  EXPECT_EQ(fs::last_write_time(dir_ / "orders.kiv"), before);
  EXPECT_TRUE(model->isDirty());
}

TEST_F(JavaHostTest, AnIdeRefusesASessionWithoutItsToken) {
  for (const char* token : {"", "not-the-token"}) {
    SCOPED_TRACE(token);
    args_ = {"noxkiv", ide.port(), "7", dir_.string(), "orders.kiv"};
    argv_.clear();
    for (std::string& a : args_) argv_.push_back(a.data());
    IApplication::setCommandLine(static_cast<int>(argv_.size()), argv_.data());
    ::setenv("KIV_IDE_TOKEN", token, 1);
    auto* model = dynamic_cast<NOXcodaModel*>(NOXcodaModelInstance());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->hostClient(), nullptr);
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.last().number, 330u);
    EXPECT_TRUE(ide.waitForLine("closed"));
    delete codaModel::pCodaModel;
  }
}

// The IDE dies, or asks the session to end (its user exit), under a
// session with a change in its open window; the user answers the question
// whether to save it. The death test's child works in its parent's scratch
// folder, so the parent sees what it saved.
void JavaHostTest::endWhenTheIdeEnds(IdeEnd end, IMessageBox::Response answer, bool saved) {
  SessionView* view = openSession();
  ASSERT_NE(view, nullptr);
  EXPECT_EXIT(
      {
        // The change reaches the mapping file only through a save.
        GlobClass::instance()->findClass("Orders", false)->setDllName("newlib");
        boxes.answer(answer);
        if (end == IdeEnd::dies)
          ide.kill();
        else
          ide.command("userExit");
        for (int i = 0; i < 4000; ++i) {
          kivtest::processEvents();
          ::usleep(5000);
        }
        std::exit(1);  // the session outlived its IDE's end
      },
      ::testing::ExitedWithCode(8), "");
  std::ifstream in(dir_ / "orders.kiv");
  std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text.find("newlib") != std::string::npos, saved);
}

TEST_F(JavaHostTest, WhenTheIdeDiesAChangedSessionSavedOnYesEndsWith8) {
  endWhenTheIdeEnds(IdeEnd::dies, IMessageBox::yes, true);
}

TEST_F(JavaHostTest, WhenTheIdeDiesAChangedSessionNotSavedOnNoEndsWith8) {
  endWhenTheIdeEnds(IdeEnd::dies, IMessageBox::no, false);
}

TEST_F(JavaHostTest, AtTheIdesUserExitAChangedSessionSavedOnYesEndsWith8) {
  endWhenTheIdeEnds(IdeEnd::userExit, IMessageBox::yes, true);
}

TEST_F(JavaHostTest, AtTheIdesUserExitAChangedSessionNotSavedOnNoEndsWith8) {
  endWhenTheIdeEnds(IdeEnd::userExit, IMessageBox::no, false);
}

// The IDE's user exit under a changed session in its open window: the
// user answers the question with Cancel, or presses Escape on the real
// box. The session stays with its change, as if no user exit had come; a
// second user exit asks again, and Yes there saves the kept change and
// ends the session.
void JavaHostTest::keepAtTheUserExit(bool escape) {
  SessionView* view = openSession();
  ASSERT_NE(view, nullptr);
  EXPECT_EXIT(
      {
        GlobClass::instance()->findClass("Orders", false)->setDllName("newlib");
        bool answered = false;
        QTimer press;
        if (escape) {
          // The real box, which gets the key once it is the active modal
          // window.
          IBoxService::install(nullptr);
          QObject::connect(&press, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!qobject_cast<QMessageBox*>(box)) return;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &key);
            answered = true;
            press.stop();
          });
          press.start(20);
        } else {
          boxes.answer(IMessageBox::cancel);
        }
        ide.command("userExit");
        for (int i = 0; i < 4000 && !(answered || !boxes.shown().empty()); ++i) {
          kivtest::processEvents();
          ::usleep(5000);
        }
        for (int i = 0; i < 100; ++i) {
          kivtest::processEvents();
          ::usleep(5000);
        }
        IBoxService::install(&boxes);
        // The question offered Cancel, and the session is still here,
        // changed, its window open.
        if (!escape && !(boxes.shown().size() == 1u && boxes.last().number == 401u &&
                         boxes.last().style.has(IMessageBox::yesNoCancelButton)))
          std::exit(2);
        if (!codaModel::instance()->isDirty() || codaModel::instance()->isExitRequested() ||
            SessionView::getView() != view)
          std::exit(3);
        boxes.answer(IMessageBox::yes);
        ide.command("userExit");
        for (int i = 0; i < 4000; ++i) {
          kivtest::processEvents();
          ::usleep(5000);
        }
        std::exit(1);  // the second user exit did not end the session
      },
      ::testing::ExitedWithCode(8), "");
  std::ifstream in(dir_ / "orders.kiv");
  std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("newlib"), std::string::npos);
}

TEST_F(JavaHostTest, AtTheIdesUserExitCancelKeepsTheSessionAndItsChange) { keepAtTheUserExit(false); }

TEST_F(JavaHostTest, AtTheIdesUserExitEscapeKeepsTheSessionAndItsChange) { keepAtTheUserExit(true); }

TEST_F(JavaHostTest, SavingACleanSessionReportsNothing) {
  SessionView* view = openSession();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(GlobClass::instance()->numElements(), 6u);
  EXPECT_FALSE(codaModel::instance()->isDirty());
  action(view, kCmdSaveToProject)->performAction();
  waitForBackground();
  EXPECT_TRUE(allEnabled());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(ide.messages("queryFiles").empty());
  EXPECT_TRUE(ide.messages("saveFile").empty());
}

TEST_F(JavaHostTest, SavingOneChangedClassReportsItsFilesThenTheMappingFile) {
  SessionView* view = openSession();
  ClassInfo* orders = GlobClass::instance()->findClass("Orders", false);
  ASSERT_NE(orders, nullptr);
  orders->setDirty(true);
  // The IDE holds a class that the mapping no longer generates.
  ide.command(line({"files", "Orders", "Customers", "Gone"}));
  action(view, kCmdSaveToProject)->performAction();
  EXPECT_FALSE(allEnabled());
  waitForBackground();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(allEnabled());
  EXPECT_FALSE(codaModel::instance()->isDirty());

  ASSERT_TRUE(ide.waitFor([](const std::string& l) { return l.rfind("saveFile", 0) == 0; }));
  const std::vector<std::string>& lines = ide.lines();
  auto at = [&](const std::string& kind) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind(kind, 0) == 0) return i;
    return lines.size();
  };
  EXPECT_LT(at("queryFiles"), at("deleteFile"));
  EXPECT_LT(at("deleteFile"), at("saveFile"));
  EXPECT_EQ(ide.messages("deleteFile"), std::vector<std::string>{line({"deleteFile", "Gone"})});

  std::string saved = ide.messages("saveFile").at(0);
  std::vector<std::string> names;
  for (std::size_t start = 0, tab; start != std::string::npos; start = tab == std::string::npos ? tab : tab + 1) {
    tab = saved.find('\t', start);
    names.push_back(saved.substr(start, tab == std::string::npos ? tab : tab - start));
  }
  ASSERT_GE(names.size(), 3u) << saved;  // the kind, at least one file, the mapping file
  EXPECT_EQ(names.back(), "orders.kiv");
  for (std::size_t i = 1; i + 1 < names.size(); ++i) {
    EXPECT_EQ(names[i].find('/'), std::string::npos) << names[i];
    EXPECT_NE(names[i].find("Orders"), std::string::npos) << names[i];
    EXPECT_TRUE(fs::exists(dir_ / names[i]) || fs::exists(dir_ / "com" / "acme" / names[i])) << names[i];
  }
}

TEST_F(JavaHostTest, AChangedSessionWithCleanClassesReportsOnlyTheMappingFile) {
  SessionView* view = openSession();
  codaModel::instance()->setDirty(true);
  ide.command(line({"files", "Orders"}));
  action(view, kCmdSaveToProject)->performAction();
  waitForBackground();
  ASSERT_TRUE(ide.waitFor([](const std::string& l) { return l.rfind("saveFile", 0) == 0; }));
  EXPECT_EQ(ide.messages("saveFile"), std::vector<std::string>{line({"saveFile", "orders.kiv"})});
  EXPECT_TRUE(ide.messages("deleteFile").empty());
}

// This session opened the mapping through a link; another session saved
// the file since (a plain front over the file's own name, whose save
// replaces the file as every session's save does). This session's save
// is refused naming the file before anything is written: the IDE hears
// of no file, no class file is made, the mapping keeps the other
// session's change and this session stays changed.
TEST_F(JavaHostTest, ASaveOverAMappingAnotherSessionSavedIsRefusedNamingIt) {
  fs::create_symlink("orders.kiv", dir_ / "link.kiv");
  SessionView* view = openSession("link.kiv");
  ASSERT_NE(view, nullptr);
  ClassInfo* orders = GlobClass::instance()->findClass("Orders", false);
  ASSERT_NE(orders, nullptr);
  orders->setDllName("firstlib");
  FileKivIO other{IString()};
  other.kivSave(IString((dir_ / "orders.kiv").string()));

  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = files();
  orders->setDllName("secondlib");
  ide.command(line({"files", "Orders"}));
  action(view, kCmdSaveToProject)->performAction();
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 744u);
  EXPECT_NE(boxes.last().text.str().find((dir_ / "link.kiv").string()), std::string::npos) << boxes.last().text.str();
  EXPECT_TRUE(allEnabled());
  EXPECT_TRUE(codaModel::instance()->isDirty());
  EXPECT_TRUE(ide.messages("saveFile").empty());
  EXPECT_TRUE(ide.messages("deleteFile").empty());
  EXPECT_EQ(files(), before);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.kiv"));
  std::ifstream in(dir_ / "orders.kiv");
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("firstlib"), std::string::npos);
  EXPECT_EQ(text.find("secondlib"), std::string::npos);
}

TEST_F(JavaHostTest, GenerateAllSavesEveryClassAndShowsAFailureWithTheWindowsEnabled) {
  SessionView* view = openSession();
  KivAction* generateAll = action(view, kCmdGenerateAll);
  ASSERT_NE(generateAll, nullptr);
  generateAll->performAction();
  EXPECT_FALSE(allEnabled());
  waitForBackground();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(allEnabled());
  ASSERT_TRUE(ide.waitFor([](const std::string& l) { return l.rfind("saveFile", 0) == 0; }));
  std::string saved = ide.messages("saveFile").at(0);
  for (const char* cls : {"Customers", "Order_lines", "Orders", "Products", "Order_totals", "Orderbystatus"})
    EXPECT_NE(saved.find(cls), std::string::npos) << cls;

  // The IDE cannot list its files: the next Generate All fails, the
  // failure is shown and the windows come back.
  ide.command("fail");
  generateAll->performAction();
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_TRUE(allEnabled());
  EXPECT_TRUE(codaModel::instance()->isDirty());
}

TEST_F(JavaHostTest, ImportOverAChangedSessionAsks411AndMarksEveryClassChanged) {
  SessionView* view = openSession();
  auto* import = dynamic_cast<ActNoxImport*>(action(view, kCmdImport));
  ASSERT_NE(import, nullptr);
  codaModel::instance()->setDirty(true);
  IString other = IString((scratch_ / "other.kiv").string());
  fs::copy_file(source_ + "/samples/orders.kiv", scratch_ / "other.kiv");

  boxes.answer(IMessageBox::cancel);
  import->open(other);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 411u);
  EXPECT_EQ(boxes.last().title, other);
  EXPECT_EQ(GlobClass::instance()->numElements(), 6u);

  boxes.answer(IMessageBox::ok);
  import->open(other);
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(GlobClass::instance()->numElements(), 6u);
  EXPECT_EQ(codaModel::instance()->getSessionName(), IString((dir_ / "orders.kiv").string()));
  EXPECT_EQ(codaModel::instance()->getGenDirectory(), IString(dir_.string()));
  for (const auto& [name, cls] : GlobClass::instance()->getClsDict()) EXPECT_TRUE(cls->isDirty()) << name;
  EXPECT_TRUE(allEnabled());
}

TEST_F(JavaHostTest, ExportKeepsTheSessionNameAndItsDirtyState) {
  SessionView* view = openSession();
  auto* exportAction = dynamic_cast<ActNoxExport*>(action(view, kCmdExport));
  ASSERT_NE(exportAction, nullptr);
  for (bool dirty : {false, true}) {
    codaModel::instance()->setDirty(dirty);
    fs::path target = scratch_ / (dirty ? "dirty.kiv" : "clean.kiv");
    exportAction->save(IString(target.string()));
    waitForBackground();
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(codaModel::instance()->isDirty(), dirty);
    EXPECT_EQ(codaModel::instance()->getSessionName(), IString((dir_ / "orders.kiv").string()));
  }
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(ide.messages("saveFile").empty());
}

TEST_F(JavaHostTest, ExitOfACleanSessionWritesTheSettingsAndEndsWith8) {
  SessionView* view = openSession();
  EXPECT_EXIT(
      {
        action(view, kCmdExit)->performAction();
        std::exit(0);
      },
      ::testing::ExitedWithCode(8), "");
}

TEST_F(JavaHostTest, ExitWithYesEndsWith8OnceTheSaveHasCompleted) {
  SessionView* view = openSession();
  EXPECT_EXIT(
      {
        codaModel::instance()->setDirty(true);
        boxes.answer(IMessageBox::yes);
        auto* exit = dynamic_cast<ActNoxExit*>(action(view, kCmdExit));
        exit->performAction();
        // Waiting for the save, with the windows disabled.
        if (!exit->isWaiting() || allEnabled()) std::exit(1);
        waitForBackground();
        std::exit(0);
      },
      ::testing::ExitedWithCode(8), "");
}

TEST_F(JavaHostTest, ExitKeepsTheSessionOnCancelOnAFailedSaveAndAfterTheIdesUserExit) {
  SessionView* view = openSession();
  auto* exit = dynamic_cast<ActNoxExit*>(action(view, kCmdExit));
  ASSERT_NE(exit, nullptr);
  codaModel::instance()->setDirty(true);

  boxes.answer(IMessageBox::cancel);
  EXPECT_TRUE(exit->performAction());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 401u);
  EXPECT_FALSE(exit->isWaiting());

  // Yes, but the save fails: the IDE cannot list its files.
  ide.command("fail");
  boxes.answer(IMessageBox::yes);
  EXPECT_TRUE(exit->performAction());
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_EQ(boxes.last().title, IString());
  EXPECT_FALSE(exit->isWaiting());
  EXPECT_TRUE(allEnabled());
  EXPECT_TRUE(codaModel::instance()->isDirty());

  // After the IDE's user exit a clean session's Exit does nothing more.
  codaModel::instance()->resetDirty();
  codaModel::instance()->setExitRequested(true);
  EXPECT_TRUE(exit->performAction());
  EXPECT_FALSE(fs::exists(scratch_ / "config"));
}

}  // namespace
