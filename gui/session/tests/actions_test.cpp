// The session window's actions: generating one class or all of them in the
// background, the File menu of a session without an IDE host, and the node
// actions that create, map and delete.
#include "sessionfixture.hpp"

#include "core/model/attributemethods.hpp"
#include "core/model/codaenv.hpp"
#include "core/model/dataidkey.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/kivsettings.hpp"
#include "ida/idathrd.hpp"
#include "framework/schemares.hpp"
#include "methods/methodsummary.hpp"
#include "methods/spsummary.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "session/fileactions.hpp"
#include "session/generateactions.hpp"
#include "session/kivaction.hpp"
#include "session/nodeactions.hpp"
#include "session/optionsdialog.hpp"
#include "trellis/iprofile.hpp"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

void chooseMenuItem(SessionView* view, unsigned long id) {
  ICommandEvent event(view, id, ICommandEvent::menu);
  view->dispatchEvent(event);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class Actions : public SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Under /tmp, not TMPDIR: the status line shows this folder's path,
    // and the window's check that its texts fit needs a short one.
    char pattern[] = "/tmp/kivactionsXXXXXX";
    dir_ = ::mkdtemp(pattern);
  }
  void TearDown() override {
    KivSettings::instance()->setConfirmOnDelete(true);
    SessionTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A session without an IDE host whose classes generate into dir_.
  SessionView* openSession() {
    codaModel* model = useModel(Host::none);
    model->setGenToCWD(false);
    model->setGenDirectory(IString(dir_.string()));
    return openView();
  }
  // A session of one class, active, with the keyboard in its tree.
  void openWithTreeFocused(SessionView*& view) {
    view = openSession();
    codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    view->tree()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view->tree(); }, 2000));
  }
  static std::vector<IString> outputsOf(ClassInfo* cls) {
    ISequence<IString> existing(100);
    codaModel::instance()->filesExist(existing, cls);
    std::vector<IString> names;
    for (unsigned long i = 1; i <= existing.numberOfElements(); ++i) names.push_back(existing.elementAtPosition(i));
    return names;
  }
  bool allEnabled(SessionView* view) const {
    return view->tree()->isEnabled() && view->actions()->menuBar()->isItemEnabled(kCmdGenerateAll);
  }
  IString generatedText() const {
    return KivMessages::instance()->loadString(kMsgCodeGenerated, IString(dir_.string()));
  }

  fs::path dir_;
};

struct GenerateCase {
  bool java;
  genLanguage language;
  genDataAPI api;
};

TEST_F(Actions, GeneratingOneClassWritesItsFilesWithEachTemplateSet) {
  for (const GenerateCase& c : {GenerateCase{true, langJava, apiJDBCODBC}, GenerateCase{false, langCpp, apiODBC}}) {
    SCOPED_TRACE(c.java ? "Java" : "C++");
    variant(c.java);
    SessionView* view = openSession();
    ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), c.language, c.api, "");
    ASSERT_TRUE(outputsOf(cls).empty());

    ActGenerate(cls, view).performAction();
    EXPECT_FALSE(allEnabled(view));  // disabled while the worker writes
    EXPECT_TRUE(ActGenerateObserver::instance()->isArmed());
    waitForBackground();
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(allEnabled(view));
    EXPECT_FALSE(ActGenerateObserver::instance()->isArmed());
    EXPECT_EQ(view->infoArea()->text(), generatedText());
    std::vector<IString> outputs = outputsOf(cls);
    ASSERT_FALSE(outputs.empty());
    for (const IString& name : outputs) EXPECT_GT(fs::file_size(dir_ / name.str()), 0u) << name;
    if (c.java) kivtest::saveShot(view, "session-window-generated");

    // The outputs exist now: No to 403 leaves them as they are.
    fs::path first = dir_ / outputs.front().str();
    std::ofstream(first, std::ios::trunc).close();
    boxes.answer(IMessageBox::no);
    ActGenerate(cls, view).performAction();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, 403u);
    EXPECT_EQ(boxes.last().title, cls->getName() + " - " + SchemaRes::instance()->loadString(kTextGenerateCode));
    EXPECT_FALSE(modelIsBusy());
    EXPECT_FALSE(ActGenerateObserver::instance()->isArmed());
    EXPECT_EQ(fs::file_size(first), 0u);
    // Yes replaces them.
    boxes.answer(IMessageBox::yes);
    ActGenerate(cls, view).performAction();
    waitForBackground();
    EXPECT_GT(fs::file_size(first), 0u);
    boxes.clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Actions, ALongCharacterDataIdentifierIsAskedAboutFirst) {
  SessionView* view = openSession();
  auto* t = new tableInfo(QualName(dbODBC, "SALES", "APP", "NOTES"), "", false);
  ColumnSetDictionary::instance()->createTable(t);
  t->addColumn(new colInfo("NOTE", columnType(short(-1), dbODBC, false), "N", 4000, 0, "", 0));
  ISequence<IString> key;
  key.addAsLast("NOTE");
  t->setPrimaryKey(key);
  ClassInfo* cls = codaModel::instance()->mapCreate(t, langJava, apiJDBCODBC, "");
  ASSERT_FALSE(cls->checkDataId());

  boxes.answer(IMessageBox::no);
  ActGenerate(cls, view).performAction();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 323u);
  EXPECT_FALSE(modelIsBusy());
  EXPECT_TRUE(allEnabled(view));
  EXPECT_TRUE(outputsOf(cls).empty());

  // Yes goes on; no output exists yet, so nothing more is asked.
  boxes.answer(IMessageBox::yes);
  ActGenerate(cls, view).performAction();
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_FALSE(outputsOf(cls).empty());
}

TEST_F(Actions, AFailedGenerationIsShownAndEveryWindowComesBack) {
  SessionView* view = openSession();
  ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ActGenerate(cls, view).performAction();
  waitForBackground();
  // An output that cannot be written: a directory holds its name.
  std::vector<IString> outputs = outputsOf(cls);
  ASSERT_FALSE(outputs.empty());
  fs::remove(dir_ / outputs.front().str());
  fs::create_directory(dir_ / outputs.front().str());

  boxes.answer(IMessageBox::yes);  // 403: the other outputs exist
  ActGenerate(cls, view).performAction();
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_EQ(boxes.last().title, IString());
  EXPECT_EQ(boxes.last().owner, view);
  EXPECT_TRUE(allEnabled(view));
  EXPECT_FALSE(ActGenerateObserver::instance()->isArmed());
  EXPECT_NE(view->infoArea()->text(), generatedText());
}

TEST_F(Actions, ABusyExecutorRefusesAGenerationAndDisarmsItsObserver) {
  SessionView* view = openSession();
  ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ActKivSave(view, IString((dir_ / "busy.kiv").string())).performAction();
  ASSERT_TRUE(modelIsBusy());
  ActGenerate(cls, view).performAction();
  ActGenerateAll(view).performAction();
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_FALSE(ActGenerateObserver::instance()->isArmed());
  EXPECT_FALSE(ActGenerateAllObserver::instance()->isArmed());
  // The save's completion is not taken for a generation.
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(outputsOf(cls).empty());
  EXPECT_NE(view->infoArea()->text(), generatedText());
}

TEST_F(Actions, GenerateAllWritesEveryClass) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  std::vector<ClassInfo*> classes = {model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, ""),
                                     model->mapCreate(table("CUSTOMERS"), langJava, apiJDBCODBC, "")};
  chooseMenuItem(view, kCmdGenerateAll);
  EXPECT_TRUE(ActGenerateAllObserver::instance()->isArmed());
  waitForBackground();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(ActGenerateAllObserver::instance()->isArmed());
  EXPECT_TRUE(allEnabled(view));
  EXPECT_EQ(view->infoArea()->text(), generatedText());
  for (ClassInfo* cls : classes) {
    EXPECT_FALSE(outputsOf(cls).empty()) << cls->getName();
    EXPECT_TRUE(cls->isGenerated());
  }
}

// The tree keeps the keyboard after Generate all, which disables it while
// the worker writes.
TEST_F(Actions, TheTreeHasTheKeyboardAgainAfterGenerateAll) {
  SessionView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithTreeFocused(view));
  QWidget* tree = view->tree();

  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_TRUE(allEnabled(view));
  EXPECT_EQ(QApplication::focusWidget(), tree) << "after Generate all";
}

// Escape closes the Generation directory dialog and the keyboard is the
// tree's again, as it was when the dialog opened.
TEST_F(Actions, TheTreeHasTheKeyboardAgainAfterEscapeInGenerationDirectory) {
  SessionView* view = nullptr;
  ASSERT_NO_FATAL_FAILURE(openWithTreeFocused(view));
  QWidget* tree = view->tree();

  chooseMenuItem(view, kCmdGenerateOptions);
  OptionsDialog* dialog = OptionsDialog::openDialogOf(KivSettings::instance());
  ASSERT_NE(dialog, nullptr);
  // The session window stays active in Qt's eyes until the dialog's own
  // activation has come through, so wait for the dialog itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }, 2000));
  // The key goes where the keyboard is, a control of the dialog.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus && focus->window() == dialog);
  QTest::keyClick(focus, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([] { return OptionsDialog::openDialogOf(KivSettings::instance()) == nullptr; }, 2000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }, 2000))
      << "active window: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

// Generating again from an unchanged mapping changes nothing in it: a
// mapping saved after the first generation stays clean through Generate
// all and one class's generation, saves the same bytes, and Exit asks
// nothing. A change made after that still counts.
TEST_F(Actions, GeneratingAgainLeavesASavedMappingUnchanged) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_TRUE(cls->isGenerated());
  const fs::path file = dir_ / "again.kiv";
  model->kivSave(IString(file.string()), false);
  const std::string saved = readFile(file);
  ASSERT_FALSE(model->isDirty());

  boxes.answer(IMessageBox::yes);  // to 403: replace the class's files
  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  EXPECT_FALSE(model->isDirty()) << "after Generate all";
  boxes.answer(IMessageBox::yes);  // to 403 again
  ActGenerate(cls, view).performAction();
  waitForBackground();
  EXPECT_FALSE(model->isDirty()) << "after generating the class";
  EXPECT_TRUE(cls->isGenerated());
  boxes.clear();
  EXPECT_FALSE(view->actions()->exitAction()->performAction());
  for (const auto& box : boxes.shown()) ADD_FAILURE() << "Exit showed message " << box.number;
  model->kivSave(IString(file.string()), false);
  EXPECT_EQ(readFile(file), saved);

  cls->setPackageName("shop");
  EXPECT_TRUE(model->isDirty());
  EXPECT_FALSE(cls->isGenerated());
}

// Generate all asks about each class whose files exist, as Generate asks
// about one: No keeps that class's files, edited ones too, while the others
// are written; Cancel writes nothing.
TEST_F(Actions, GenerateAllAsksBeforeReplacingEachClassesFiles) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* customers = model->mapCreate(table("CUSTOMERS"), langJava, apiJDBCODBC, "");
  ClassInfo* orders = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ASSERT_LT(customers->getName(), orders->getName());  // the order of the questions
  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_TRUE(boxes.shown().empty());
  auto edit = [&](ClassInfo* cls) {
    const fs::path file = dir_ / outputsOf(cls).front().str();
    std::ofstream(file, std::ios::trunc) << "// edited\n";
    return file;
  };
  const std::string title = " - " + SchemaRes::instance()->loadString(kTextGenerateCode).str();

  const fs::path customersFile = edit(customers), ordersFile = edit(orders);
  boxes.answer(IMessageBox::no).answer(IMessageBox::yes);
  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 2u);
  for (std::size_t at = 0; at < 2; ++at) {
    EXPECT_EQ(boxes.shown()[at].number, 403u);
    EXPECT_EQ(boxes.shown()[at].title.str(), (at == 0 ? customers : orders)->getName().str() + title);
  }
  EXPECT_EQ(readFile(customersFile), "// edited\n");
  EXPECT_NE(readFile(ordersFile), "// edited\n");
  EXPECT_TRUE(orders->isGenerated());
  EXPECT_TRUE(allEnabled(view));

  boxes.clear();
  edit(orders);
  boxes.answer(IMessageBox::yes).answer(IMessageBox::cancel);
  chooseMenuItem(view, kCmdGenerateAll);
  EXPECT_FALSE(modelIsBusy());
  EXPECT_FALSE(ActGenerateAllObserver::instance()->isArmed());
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(readFile(customersFile), "// edited\n");
  EXPECT_EQ(readFile(ordersFile), "// edited\n");
  EXPECT_TRUE(allEnabled(view));
}

// Classes that generation refuses are each named, in one box after the
// run, and every other class is written: the console's behaviour. Here two
// classes that would write one file (a class named like another's
// manager, in one package) are refused, naming each other.
TEST_F(Actions, GenerateAllNamesEachRefusedClassAndWritesTheOthers) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* orders = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ClassInfo* customers = model->mapCreate(table("CUSTOMERS"), langJava, apiJDBCODBC, "");
  ClassInfo* items = model->mapCreate(table("ITEMS"), langJava, apiJDBCODBC, "");
  // As a hand-edited mapping file may hold them.
  items->setName(orders->getName() + "Manager");
  for (ClassInfo* cls : {orders, items}) cls->setPackageName("sales");
  command(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  const std::string text = boxes.last().text.str();
  for (ClassInfo* cls : {orders, items}) {
    EXPECT_NE(text.find("Class " + cls->getName().str() + " was not generated"), std::string::npos) << text;
    EXPECT_FALSE(cls->isGenerated());
  }
  EXPECT_TRUE(customers->isGenerated());
  EXPECT_FALSE(outputsOf(customers).empty());
  EXPECT_TRUE(allEnabled(view));
}

// A file of a class's earlier package that was changed by hand stays, and
// a box after the generation names it, relative to the generation folder,
// with why it stayed: one class or all of them. The status line keeps its
// one sentence.
TEST_F(Actions, TheGeneratedMessageNamesTheChangedFilesThatWereKept) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all ? "Generate all" : "Generate");
    SessionView* view = openSession();
    ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    cls->setPackageName("sales");
    ActGenerate(cls, view).performAction();
    waitForBackground();
    ASSERT_EQ(view->infoArea()->text(), generatedText());
    const std::vector<IString> outputs = outputsOf(cls);
    ASSERT_GT(outputs.size(), 1u);
    std::ofstream(dir_ / outputs.front().str(), std::ios::app) << "// changed\n";

    cls->setPackageName("orders");
    const std::size_t boxesBefore = boxes.shown().size();
    if (all)
      chooseMenuItem(view, kCmdGenerateAll);
    else
      ActGenerate(cls, view).performAction();
    waitForBackground();
    EXPECT_EQ(view->infoArea()->text(), generatedText());
    ASSERT_EQ(boxes.shown().size(), boxesBefore + 1);
    EXPECT_EQ(boxes.last().text, generatedText() + "\n" + KivMessages::instance()->loadString(596, outputs.front()));
    EXPECT_TRUE(fs::exists(dir_ / outputs.front().str()));
    EXPECT_FALSE(fs::exists(dir_ / outputs.back().str()));
    if (!all) kivtest::saveShot(view, "session-window-generated-kept");
    TearDown();
    SetUp();
  }
}

// A template helper that calls itself without end, a slip made while
// editing the templates, fails Generate all with a box that names the
// template, the line and the call; the window and its unsaved mapping stay.
TEST_F(Actions, GenerateAllWithAHelperCallingItselfShowsTheTemplateAndKeepsTheWindow) {
  const fs::path set = dir_ / "templates";
  fs::copy(std::getenv("ZORASNIP"), set);
  std::string object = readFile(set / "aobject.java");
  const std::string entry = "object(class) {";
  ASSERT_NE(object.find(entry), std::string::npos);
  object.replace(object.find(entry), entry.size(), entry + " loopy(&class)");
  std::ofstream(set / "aobject.java", std::ios::binary) << "loopy(x) { loopy(&x) }\n" << object;
  ::setenv("ZORASNIP", set.c_str(), 1);

  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ASSERT_TRUE(model->isDirty());
  chooseMenuItem(view, kCmdGenerateAll);
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_EQ(boxes.last().text,
            KivMessages::instance()->loadString(
                903, cls->getName(),
                IString((set / "aobject.java").string()) +
                    " (1,12) Snippet calls nest more than 1000 deep (does a snippet call itself without end?): loopy"));
  EXPECT_EQ(SessionView::getView(), view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(allEnabled(view));
  EXPECT_TRUE(model->isDirty());
  EXPECT_FALSE(cls->isGenerated());
}

// ---- File menu

// What a run of New, Open or Exit on a dirty session did.
struct FileCase {
  const char* name;
  unsigned long command;
  IMessageBox::Response answer;  // to 401
  bool named;                    // the session has a file name
  IString saveAs;                // the Save As dialog's answer when unnamed
  bool saved, reset;
};

TEST_F(Actions, NewOpenAndExitAskBeforeDroppingChanges) {
  const FileCase cases[] = {
      {"new, cancel", kCmdNew, IMessageBox::cancel, true, "", false, false},
      {"new, no", kCmdNew, IMessageBox::no, true, "", false, true},
      {"new, yes", kCmdNew, IMessageBox::yes, true, "", true, true},
      {"new, yes, save as", kCmdNew, IMessageBox::yes, false, "saved-as.kiv", true, true},
      {"new, yes, save as cancelled", kCmdNew, IMessageBox::yes, false, "", false, false},
      {"open, cancel", kCmdOpen, IMessageBox::cancel, true, "", false, false},
      {"open, yes", kCmdOpen, IMessageBox::yes, true, "", true, false},
      {"exit, cancel", kCmdExit, IMessageBox::cancel, true, "", false, false},
      {"exit, no", kCmdExit, IMessageBox::no, true, "", false, false},
      {"exit, yes", kCmdExit, IMessageBox::yes, false, "saved-as.kiv", true, false},
      {"exit, yes, save as cancelled", kCmdExit, IMessageBox::yes, false, "", false, false},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    SessionView* view = openSession();
    codaModel* model = codaModel::instance();
    ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    fs::path file = dir_ / (c.named ? "named.kiv" : c.saveAs.str());
    if (c.named) {
      model->kivSave(IString(file.string()), false);
      model->setDirty(true);
    }
    ASSERT_TRUE(model->isDirty());
    boxes.answer(c.answer);
    if (!c.named && c.answer == IMessageBox::yes)
      boxes.answerFile(c.saveAs.length() ? IString(file.string()) : IString());
    if (c.command == kCmdOpen && c.answer != IMessageBox::cancel) boxes.answerFile(IString());  // Open's dialog

    IString className = cls->getName();
    bool closed = false;
    KivAction* action = view->actions()->findAction(c.command);
    bool result = action->performAction();
    if (c.command == kCmdExit) closed = !result;

    EXPECT_EQ(boxes.shown().front().number, 401u);
    EXPECT_EQ(!model->isDirty(), c.saved || c.reset);
    EXPECT_EQ(GlobClass::instance()->findClass(className, false) == nullptr, c.reset);
    if (c.saved) {
      if (!c.reset) {
        EXPECT_EQ(model->getSessionName(), IString(file.string()));
      }
      // The whole mapping is in the file: it loads into an empty session.
      EXPECT_EQ(readFile(file).substr(0, 6), "KIV103");
      model->reset();
      EXPECT_EQ(model->kivLoad(IString(file.string()), false), 0);
      ClassInfo* loaded = GlobClass::instance()->findClass(className, false);
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(loaded->getAttributes().size(), 2u);
    }
    bool ends = c.command == kCmdExit && (c.answer == IMessageBox::no || c.saved);
    EXPECT_EQ(closed, ends);
    boxes.clear();
    TearDown();
    SetUp();
  }
}

// After New the session holds no file: a Save As onto the file the old
// session saved, which another session changed since, replaces it once
// the dialog has asked, as any file; only a session that read or saved
// the file refuses to save over another's change of it.
TEST_F(Actions, AfterNewASaveAsOntoTheOldSessionsChangedFileIsNoSaveOverIt) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  const fs::path file = dir_ / "old.kiv";
  model->kivSave(IString(file.string()), false);
  std::ofstream(file, std::ios::app) << "\n";  // another session's change
  ASSERT_FALSE(model->isDirty());
  view->actions()->findAction(kCmdNew)->performAction();
  EXPECT_EQ(model->getSessionName(), IString());
  boxes.clear();
  model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  // Save of the unnamed session: the Save As dialog, answered with the file.
  boxes.answerFile(IString(file.string()));
  EXPECT_TRUE(view->actions()->findAction(kCmdSave)->performAction());
  for (const auto& shown : boxes.shown()) EXPECT_EQ(shown.kind, IBoxRequest::saveFile) << shown.text.str();
  EXPECT_EQ(model->getSessionName(), IString(file.string()));
  EXPECT_FALSE(model->isDirty());
}

// A sample mapping installed with kiv is every user's: a session opened on
// it and changed (here a generation folder chosen) saves under a name the
// user gives, from Exit's question and from Save alike, and the installed
// file stays as it was.
TEST_F(Actions, AChangedInstalledSampleIsSavedUnderANewName) {
  const fs::path installed = fs::path(std::getenv("KIV_STAGE_DIR")) / "share/kiv/samples/orders.kiv";
  const std::string before = readFile(installed);
  ASSERT_FALSE(before.empty());
  // The staged installation is the other tests' too: a save over it is
  // undone when the test ends, however it ends.
  struct PutBack {
    const fs::path& file;
    const std::string& text;
    ~PutBack() {
      if (readFile(file) != text) std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
  } putBack{installed, before};
  for (unsigned long command : {kCmdExit, kCmdSave}) {
    SCOPED_TRACE(command);
    SessionView* view = openSession();
    codaModel* model = codaModel::instance();
    ASSERT_EQ(model->kivLoad(IString(installed.string()), false), 0);
    ASSERT_EQ(model->getSessionName(), IString(installed.string()));
    model->setGenDirectory(IString(dir_.string()));
    ASSERT_TRUE(model->isDirty());
    const fs::path mine = dir_ / ("mine" + std::to_string(command) + ".kiv");
    boxes.clear();
    if (command == kCmdExit) boxes.answer(IMessageBox::yes);
    boxes.answerFile(IString(mine.string()));
    view->actions()->findAction(command)->performAction();

    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.last().kind, IBoxRequest::saveFile) << "no name was asked for";
    EXPECT_EQ(readFile(installed), before) << "the installed sample was written";
    EXPECT_EQ(model->getSessionName(), IString(mine.string()));
    EXPECT_FALSE(model->isDirty());
    EXPECT_EQ(readFile(mine).substr(0, 6), "KIV103");
    boxes.clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Actions, AFailedSaveStopsNewOpenAndExitAndKeepsTheSession) {
  for (unsigned long commandId : {11396UL, 11395UL, 11394UL}) {
    SCOPED_TRACE(commandId);
    SessionView* view = openSession();
    codaModel* model = codaModel::instance();
    model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    model->kivSave(IString((dir_ / "named.kiv").string()), false);
    model->setDirty(true);
    // The file's place has gone: the save fails with message 313.
    fs::remove_all(dir_);
    boxes.answer(IMessageBox::yes);
    bool result = view->actions()->findAction(commandId)->performAction();
    ASSERT_EQ(boxes.shown().size(), 2u);  // 401, then the failure; no file dialog
    EXPECT_EQ(boxes.last().number, 313u);
    if (commandId == kCmdExit) {
      EXPECT_TRUE(result);  // the session does not end
    }
    EXPECT_TRUE(model->isDirty());
    EXPECT_FALSE(GlobClass::instance()->getClsDict().empty());
    fs::create_directory(dir_);
    boxes.clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Actions, OpenRefusesWhileTheExecutorIsBusyBeforeItAsksOrResets) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  ActKivExport(view, IString((dir_ / "export.kiv").string())).performAction();
  ASSERT_TRUE(modelIsBusy());
  chooseMenuItem(view, kCmdOpen);
  ASSERT_EQ(boxes.shown().size(), 1u);  // the refusal, not 401
  EXPECT_EQ(boxes.last().kind, IBoxRequest::message);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  // The dialog's choice arrives while the executor is still busy.
  boxes.clear();
  ActFileOpen(view).open(IString(source_ + "/samples/orders.kiv"));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_FALSE(GlobClass::instance()->getClsDict().empty());
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 1u);

  // Idle, clean: Open asks nothing and loads the chosen file.
  boxes.clear();
  model->resetDirty();
  boxes.answerFile(IString(source_ + "/samples/orders.kiv"));
  chooseMenuItem(view, kCmdOpen);
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 1u);  // the file dialog alone
  EXPECT_EQ(model->getSessionName(), IString(source_ + "/samples/orders.kiv"));
}

TEST_F(Actions, ExitWritesTheWindowRectangleAndEverySetting) {
  SessionView* view = openSession();
  codaModel::instance()->resetDirty();
  view->moveSizeTo(IRectangle(IPoint(30, 40), ISize(500, 420)));
  IString profile = IProfile::fileNameFor(codaEnv::getIniFile());
  std::error_code ec;
  fs::remove(profile.str(), ec);
  EXPECT_FALSE(view->actions()->exitAction()->performAction());  // clean: nothing asked
  EXPECT_TRUE(boxes.shown().empty());
  std::string text = readFile(profile.str());
  for (const char* key : {"KIV_SCH_MINX", "KIV_SCH_MINY", "KIV_SCH_MAXX", "KIV_SCH_MAXY", "KIV_CONF_DEL",
                          "KIV_INFO_AREA", "STARTUP", "OVERVIEW", "TABLE_OWNER", "TABLE_NAME", "TABLE_TYPE_INDEX"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
  EXPECT_NE(text.find("KIV1"), std::string::npos);
  EXPECT_EQ(KivSettings::instance()->schemaCoordinates(), view->rectangle());
}

// A profile that cannot be written (here a folder in its place) costs the
// settings, not the exit: the failure is shown once and the session ends,
// every time it is tried.
TEST_F(Actions, ExitEndsTheSessionWhenTheProfileCannotBeWritten) {
  SessionView* view = openSession();
  codaModel::instance()->resetDirty();
  const fs::path profile = IProfile::fileNameFor(codaEnv::getIniFile()).str();
  std::error_code ec;
  fs::remove(profile, ec);
  fs::create_directories(profile);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_FALSE(view->actions()->exitAction()->performAction());  // ends
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
    EXPECT_NE(boxes.last().text.str().find(profile.string()), std::string::npos) << boxes.last().text.str();
    boxes.clear();
  }
  fs::remove_all(profile);
}

// ---- node actions

struct DeleteCase {
  const char* what;
  bool confirm;
  IMessageBox::Response answer;  // unknown: nothing is asked
  bool deleted;
};

TEST_F(Actions, DeletesAskAsTheSettingSays) {
  const DeleteCase cases[] = {
      {"table", true, IMessageBox::no, false},   {"table", true, IMessageBox::yes, true},
      {"table", false, IMessageBox::unknown, true}, {"class", true, IMessageBox::no, false},
      {"class", true, IMessageBox::yes, true},   {"class", false, IMessageBox::unknown, true},
      {"attribute", true, IMessageBox::no, false}, {"attribute", true, IMessageBox::yes, true},
      {"attribute", false, IMessageBox::unknown, true},
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.confirm ? " confirmed" : " unconfirmed"));
    SessionView* view = openSession();
    KivSettings::instance()->setConfirmOnDelete(c.confirm);
    tableInfo* orders = table("ORDERS");
    ClassInfo* cls = codaModel::instance()->mapCreate(orders, langJava, apiJDBCODBC, "");
    attrInfo* name = cls->findAttribute("name", true);
    ASSERT_NE(name, nullptr);
    if (c.answer != IMessageBox::unknown) boxes.answer(c.answer);

    std::string what = c.what;
    IString title;
    bool gone = false;
    if (what == "table") {
      title = "APP.ORDERS";  // as the tree names it, not by the model's key
      EXPECT_TRUE(ActDeleteTable(orders, view).performAction());
      gone = !ColumnSetDictionary::instance()->containsTableOrView("SALES.APP.ORDERS") &&
             ColumnSetDictionary::instance()->getRdbDict().empty();
      if (gone) {
        EXPECT_EQ(view->tree()->findClassNode(cls), nullptr);
      }
    } else if (what == "class") {
      title = cls->getName();
      EXPECT_TRUE(ActDeleteClass(cls, view).performAction());
      gone = GlobClass::instance()->getClsDict().empty();
    } else {
      title = "name";
      EXPECT_TRUE(ActAttrDelete(name, cls, view).performAction());
      gone = cls->findAttribute("name", true) == nullptr;
    }
    EXPECT_EQ(gone, c.deleted);
    if (c.answer == IMessageBox::unknown) {
      EXPECT_TRUE(boxes.shown().empty());
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.last().number, 515u);
      EXPECT_EQ(boxes.last().title, title);
    }
    boxes.clear();
    TearDown();
    SetUp();
  }
}

TEST_F(Actions, TheLastDataIdentifierIsAlwaysAskedAboutAndTheLastAttributeStays) {
  SessionView* view = openSession();
  KivSettings::instance()->setConfirmOnDelete(false);
  ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  attrInfo* id = cls->findAttribute("id", true);
  ASSERT_TRUE(id && id->isDataId() && cls->isLastDataId());

  boxes.answer(IMessageBox::no);
  ActAttrDelete(id, cls, view).performAction();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, 409u);
  EXPECT_EQ(boxes.last().title, IString("id"));
  EXPECT_EQ(cls->findAttribute("id", true), id);

  boxes.answer(IMessageBox::yes);
  ActAttrDelete(id, cls, view).performAction();
  EXPECT_EQ(cls->findAttribute("id", true), nullptr);
  EXPECT_EQ(boxes.shown().size(), 2u);  // no 515 after the 409

  // The class's only attribute: the model refuses, the box names the class.
  ActAttrDelete(cls->findAttribute("name", true), cls, view).performAction();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(kMsgLastAttribute));
  EXPECT_EQ(boxes.last().title, cls->getName());
  EXPECT_NE(cls->findAttribute("name", true), nullptr);
}

TEST_F(Actions, DeletingPartOfTheKeyIsAlwaysAskedAbout) {
  SessionView* view = openSession();
  KivSettings::instance()->setConfirmOnDelete(false);
  tableInfo* lines = table("LINES");
  ISequence<IString> second;
  second.addAsLast("NAME");
  lines->setPrimaryKey(second);  // the key is (ID, NAME)
  ClassInfo* cls = codaModel::instance()->mapCreate(lines, langJava, apiJDBCODBC, "");
  attrInfo* name = cls->findAttribute("name", true);
  ASSERT_TRUE(name && name->isDataId() && !cls->isLastDataId());

  boxes.answer(IMessageBox::no);
  ActAttrDelete(name, cls, view).performAction();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().number, kDataIdShortOfKeyQuestion);
  EXPECT_EQ(boxes.last().title, IString("name"));
  EXPECT_EQ(cls->findAttribute("name", true), name);

  boxes.answer(IMessageBox::yes);
  ActAttrDelete(name, cls, view).performAction();
  EXPECT_EQ(cls->findAttribute("name", true), nullptr);
  EXPECT_EQ(boxes.shown().size(), 2u);  // no 515 after the 414
}

// An attribute that a user-defined method maps: deleting it is asked about,
// whatever the delete confirmation says, naming the method, which no
// longer generates once the attribute is gone; No keeps both. Generating
// the class then names the method it leaves out.
TEST_F(Actions, DeletingAnAttributeThatAMethodMapsNamesTheMethod) {
  SessionView* view = openSession();
  for (const bool confirmOnDelete : {true, false}) {
    SCOPED_TRACE(confirmOnDelete ? "confirm on delete" : "no confirmation");
    KivSettings::instance()->setConfirmOnDelete(confirmOnDelete);
    ClassInfo* cls = codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    attrInfo* name = cls->findAttribute("name", true);
    auto* statement = new SqlStatementInfo("markName", "UPDATE ORDERS SET NAME = ?", "");
    auto* marker = new SqlParamInfo("NAME", columnType(short(12), dbODBC, false), 30, 0, "Y");
    statement->addParameter(marker);
    auto* markName = new UserDefinedMethod("markName", statement, cls);
    markName->addParameter(new OOParamInfo(name, marker, markName, dirInput));
    cls->addUDM(markName);
    ASSERT_TRUE(markName->isValid());

    boxes.answer(IMessageBox::no);
    ActAttrDelete(name, cls, view).performAction();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, kAttributeMappedByMethodsQuestion);
    EXPECT_EQ(boxes.last().arguments, std::vector<IString>{"markName"});
    EXPECT_EQ(boxes.last().title, IString("name"));
    EXPECT_EQ(cls->findAttribute("name", true), name);
    EXPECT_TRUE(markName->isValid());

    boxes.answer(IMessageBox::yes);
    ActAttrDelete(name, cls, view).performAction();
    EXPECT_EQ(boxes.shown().size(), 2u);  // no 515 beside it
    EXPECT_EQ(cls->findAttribute("name", true), nullptr);
    EXPECT_FALSE(markName->isValid());

    // Generating the class names the method it leaves out.
    ActGenerate(cls, view).performAction();
    waitForBackground();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(kMethodLeftOutNotice, "markName", cls->getName()));
    boxes.clear();
    TearDown();
    SetUp();
    view = openSession();
  }
}

TEST_F(Actions, CreateClassAndMapColumnChangeTheMapping) {
  variant(false);
  SessionView* view = openSession();
  tableInfo* orders = table("ORDERS", dbSkarn);
  ActCreateClass(orders, kCmdCreateClassCli, langCpp, apiCLI, view).performAction();
  ASSERT_EQ(orders->getAllClasses().size(), 1u);
  ClassInfo* cls = orders->getAllClasses().front();
  EXPECT_EQ(cls->getGenLanguage(), langCpp);
  EXPECT_EQ(cls->getGenDataAPI(), apiCLI);
  EXPECT_NE(view->tree()->findClassNode(cls), nullptr);
  EXPECT_TRUE(boxes.shown().empty());

  // A second attribute for a column that is mapped already.
  size_t before = cls->getAttributes().size();
  ActColumnMap(orders->findColumn("NAME"), cls, orders, view).performAction();
  EXPECT_EQ(cls->getAttributes().size(), before + 1);
  EXPECT_TRUE(boxes.shown().empty());
}

// A column of a type no attribute holds (a GUID) gets no attribute: the
// class is made of the others, and a notice names the column left out and
// says that the class has no data identifier, as it was the key.
TEST_F(Actions, CreateClassNamesTheColumnsNoAttributeTypeHolds) {
  SessionView* view = openSession();
  tableInfo* tagged = table("TAGGED");
  const columnType guid(short(-11), dbODBC, false);
  ASSERT_FALSE(guid.isSupported());
  tagged->addColumn(new colInfo("TAG", guid, "Y", 36, 0, "", 0));
  ActCreateClass(tagged, kCmdCreateClass, langJava, apiJDBCODBC, view).performAction();
  ASSERT_EQ(tagged->getAllClasses().size(), 1u);
  ClassInfo* cls = tagged->getAllClasses().front();
  EXPECT_EQ(cls->getAttributes().size(), 2u);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(588, "TAGGED", cls->getName(), "\"TAG\""));
  EXPECT_EQ(boxes.last().title, IString("TAGGED"));
  EXPECT_FALSE(boxes.last().style.has(IMessageBox::errorIcon));

  // A GUID key: the class has no data identifier, and the notice says so.
  auto* keyed = new tableInfo(QualName(dbODBC, "SALES", "APP", "KEYED"), "", false);
  ColumnSetDictionary::instance()->createTable(keyed);
  keyed->addColumn(new colInfo("ID", guid, "N", 36, 0, "", 0));
  keyed->addColumn(new colInfo("NAME", columnType(short(12), dbODBC, false), "Y", 30, 0, "", 0));
  ISequence<IString> key;
  key.addAsLast("ID");
  keyed->setPrimaryKey(key);
  boxes.clear();
  ActCreateClass(keyed, kCmdCreateClass, langJava, apiJDBCODBC, view).performAction();
  ASSERT_EQ(keyed->getAllClasses().size(), 1u);
  const IString name = keyed->getAllClasses().front()->getName();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, KivMessages::instance()->loadString(588, "KEYED", name, "\"ID\"") + " " +
                                   KivMessages::instance()->loadString(587, name));
}

TEST_F(Actions, PropertyActionsOpenOneWindowPerObjectAndKind) {
  SessionView* view = openSession();
  tableInfo* orders = table("ORDERS");
  ClassInfo* cls = codaModel::instance()->mapCreate(orders, langJava, apiJDBCODBC, "");
  attrInfo* id = cls->findAttribute("id", true);
  colInfo* column = orders->findColumn("ID");
  for (int round = 0; round < 2; ++round) {  // the second raises the first
    ActColumnSetProperties(orders, view).performAction();
    ActClassProperties(cls, view).performAction();
    ActAttrProperties(id, cls, view).performAction();
    ActColumnProperties(column, view).performAction();
    ActAttributeView(cls, view).performAction();
    ActIPOMeth(cls, view).performAction();
    ActIPOMgrMeth(cls, view).performAction();
    EXPECT_EQ(ViewList::instance()->numberOfViews(), 8u);
  }
  EXPECT_TRUE(TableNotebook::registry().showViews(orders));
  EXPECT_TRUE(ClassNotebook::registry().showViews(cls));
  EXPECT_TRUE(AttributeNotebook::registry().showViews(id));
  EXPECT_TRUE(ColumnNotebook::registry().showViews(column));
  EXPECT_TRUE(ClassAttrViewDialog::registry().showViews(cls));
  EXPECT_TRUE(boxes.shown().empty());
  // The windows of a deleted table go with it, without a question.
  KivSettings::instance()->setConfirmOnDelete(false);
  ActDeleteTable(orders, view).performAction();
  kivtest::processEvents();
  EXPECT_EQ(ViewList::instance()->numberOfViews(), 1u);
}

TEST_F(Actions, TheStoredProcedureSummaryOpensOncePerDatabase) {
  SessionView* view = openSession();
  tableInfo* orders = table("ORDERS");
  ActSpSummary(orders->getDbInfo(), view).performAction();
  SPSummaryDlg* frame = SPSummaryDlg::openFrameOf(orders->getDbInfo());
  ASSERT_NE(frame, nullptr);
  ActSpSummary(orders->getDbInfo(), view).performAction();
  EXPECT_EQ(SPSummaryDlg::openFrameOf(orders->getDbInfo()), frame);
  EXPECT_EQ(ViewList::instance()->numberOfViews(), 2u);
  delete frame;
  kivtest::processEvents();
}

// Save As through the real file dialog, as a user types a name: a name
// without an extension gets the filter's ".kiv", so Open's filter shows
// the file; a name with one keeps it.
TEST_F(Actions, SaveAsAddsTheExtensionToANameTypedWithoutOne) {
  struct Case {
    const char* typed;
    const char* saved;
  } const cases[] = {{"library", "library.kiv"}, {"shop.kiv", "shop.kiv"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SessionView* view = openSession();
    codaModel::instance()->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
    // The user's answer, typed into the dialog once it is up.
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      typist.stop();
      dialog->setDirectory(QString::fromStdString(dir_.string()));
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      QTest::keyClicks(name, c.typed);
      QTest::keyClick(name, Qt::Key_Return);
    });
    typist.start(20);
    IBoxService* scripted = IBoxService::install(nullptr);
    view->actions()->findAction(kCmdSaveAs)->performAction();
    IBoxService::install(scripted);
    waitForBackground();

    EXPECT_TRUE(fs::exists(dir_ / c.saved));
    EXPECT_EQ(fs::path(codaModel::instance()->getSessionName().str()).filename(), c.saved);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    fs::remove(dir_ / c.saved);
    delete SessionView::getView();
    kivtest::processEvents();
    GlobClass::instance()->reset();
    ColumnSetDictionary::instance()->reset();
  }
}

// After a save the status says so until the mapping changes again, however
// the change is made.
TEST_F(Actions, TheSavedStatusGoesOnceTheMappingChangesAgain) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  model->kivSave(IString((dir_ / "status.kiv").string()), true);
  waitForBackground();
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(KIV_MSG_MAPPING_SAVED));
  // The program falls idle as a user's session does between edits: its
  // event loop waits for the next event.
  auto idle = [] {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    kivtest::processEvents();
  };
  idle();
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(KIV_MSG_MAPPING_SAVED))
      << "nothing changed yet";

  cls->setPackageName("shop");
  idle();
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(KIV_MSG_CHANGED_SINCE_SAVE));
}

// Work under way in the background (an import, a generation) changes the
// mapping on the executor's thread: falling idle meanwhile reads nothing of
// the mapping, whose maps the work may be changing, until the work's end
// has been delivered; then the change is found.
TEST_F(Actions, FallingIdleReadsNothingOfTheMappingWhileWorkIsUnderWay) {
  SessionView* view = openSession();
  codaModel* model = codaModel::instance();
  ClassInfo* cls = model->mapCreate(table("ORDERS"), langJava, apiJDBCODBC, "");
  model->kivSave(IString((dir_ / "status.kiv").string()), true);
  waitForBackground();
  auto idle = [] {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    kivtest::processEvents();
  };
  // Changes the class on the worker, then holds the worker until let go.
  struct Changing : IDAOnThreadAction {
    Changing(codaModel* model, ClassInfo* cls, std::atomic<bool>& changed, std::atomic<bool>& go)
        : IDAOnThreadAction(model), cls_(cls), changed_(changed), go_(go) {}
    void execute() override {
      cls_->setPackageName("shop");
      changed_ = true;
      while (!go_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ClassInfo* cls_;
    std::atomic<bool>& changed_;
    std::atomic<bool>& go_;
  };
  std::atomic<bool> changed{false}, go{false};
  IDAActionReference(new Changing(model, cls, changed, go)).executeOn(model->getExecutor());
  while (!changed) kivtest::processEvents();
  idle();
  idle();
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(KIV_MSG_MAPPING_SAVED));
  go = true;
  waitForBackground();
  idle();
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(KIV_MSG_CHANGED_SINCE_SAVE));
}

}  // namespace
