// The C++ IDE host's File menu: save, import, export and generate run in
// the background; exit closes the session window and leaves the process
// running; the host's shutdown saves a changed mapping before it returns.
#include "sessionfixture.hpp"

#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "session/actkivload.hpp"
#include "session/hostactions.hpp"
#include "session/kivaction.hpp"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class KstActions : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "kivkstXXXXXX").string();
    scratch = ::mkdtemp(pattern.data());
    fs::copy_file(source_ + "/samples/orders.kiv", scratch / "orders.kiv");
    useModel(Host::cpp);
    view = openView(IString((scratch / "orders.kiv").string()));
    waitForBackground();
  }
  void TearDown() override {
    SessionTest::TearDown();
    fs::remove_all(scratch);
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  KivAction* action(unsigned long id) { return view->actions()->findAction(id); }

  fs::path scratch;
  SessionView* view = nullptr;
};

TEST_F(KstActions, SaveExportImportAndGenerate) {
  codaModel* model = codaModel::instance();
  ASSERT_EQ(GlobClass::instance()->numElements(), 6u);
  IString name = model->getSessionName();
  fs::remove(scratch / "orders.kiv");

  // Export leaves the session's name and its dirty state alone.
  model->setDirty(true);
  IString other((scratch / "copy.kiv").string());
  boxes.answerFile(other);
  action(kCmdExport)->performAction();
  waitForBackground();
  EXPECT_TRUE(fs::exists(scratch / "copy.kiv"));
  EXPECT_EQ(model->getSessionName(), name);
  EXPECT_TRUE(model->isDirty());

  // Save writes the session under its name, in the background.
  EXPECT_TRUE(action(kCmdSaveToProject)->performAction());
  waitForBackground();
  EXPECT_TRUE(fs::exists(scratch / "orders.kiv"));
  EXPECT_FALSE(model->isDirty());
  EXPECT_TRUE(view->tree()->isEnabled());

  // Import over a changed model asks 411; Cancel changes nothing, OK
  // drops the changes and imports.
  GlobClass::instance()->getClsDict().begin()->second->setDirty(true);
  boxes.answerFile(other).answer(IMessageBox::cancel);
  action(kCmdImport)->performAction();
  EXPECT_EQ(boxes.last().number, 411u);
  EXPECT_EQ(boxes.last().title, other);
  EXPECT_EQ(GlobClass::instance()->numElements(), 6u);
  EXPECT_TRUE(model->isDirty());
  boxes.answerFile(other).answer(IMessageBox::ok);
  action(kCmdImport)->performAction();
  waitForBackground();
  EXPECT_EQ(GlobClass::instance()->numElements(), 6u);
  EXPECT_TRUE(model->isDirty());

  KivAction* generate = action(kCmdGenerateAll);
  ASSERT_NE(dynamic_cast<ActKstGenerate*>(generate), nullptr);
  EXPECT_EQ(generate->text(), SchemaRes::instance()->loadString(kTextGenerate));
  EXPECT_EQ(generate->flyOverHelpText(), SchemaRes::instance()->loadString(kTextGenerateHint));
  kivtest::saveShot(view, "kst-session");
}

// Import resets the model before its background load starts: with the
// executor busy it is refused first, and the session stays whole.
TEST_F(KstActions, ImportRefusesWhileTheExecutorIsBusyBeforeItResets) {
  std::size_t classes = GlobClass::instance()->numElements();
  ASSERT_GT(classes, 0u);
  ActKivExport(view, IString((scratch / "export.kiv").string())).performAction();
  ASSERT_TRUE(modelIsBusy());
  boxes.clear();
  boxes.answerFile(IString((scratch / "orders.kiv").string()));
  action(kCmdImport)->performAction();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_EQ(GlobClass::instance()->numElements(), classes);
  waitForBackground();
}

TEST_F(KstActions, ExitClosesTheWindowAndTheProcessGoesOn) {
  // Clean: the exit action's false closes the window.
  KivAction* exit = view->actions()->exitAction();
  ASSERT_NE(dynamic_cast<ActKstExit*>(exit), nullptr);
  EXPECT_FALSE(exit->performAction());
  EXPECT_TRUE(boxes.shown().empty());

  // Changed, Yes: the window closes once the save has completed.
  codaModel::instance()->setDirty(true);
  fs::remove(scratch / "orders.kiv");
  boxes.answer(IMessageBox::yes);
  EXPECT_TRUE(exit->performAction());
  EXPECT_EQ(boxes.last().number, 401u);
  waitForBackground();
  kivtest::processEvents();
  EXPECT_EQ(SessionView::getView(), nullptr);
  EXPECT_TRUE(fs::exists(scratch / "orders.kiv"));
}

TEST_F(KstActions, TheHostsShutdownSavesAChangedMappingBeforeItReturns) {
  codaModel::instance()->setDirty(true);
  fs::remove(scratch / "orders.kiv");
  boxes.answer(IMessageBox::yes);
  TablewrightInstance();
  Tablewright::finished();
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().front().number, 401u) << boxes.last().text;
  std::string text = read(scratch / "orders.kiv");
  EXPECT_EQ(text.rfind("KIV103", 0), 0u);
  EXPECT_FALSE(codaModel::instance()->isDirty());
  EXPECT_FALSE(modelIsBusy());
}

}  // namespace
