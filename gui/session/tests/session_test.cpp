// The GUI library's entry, the session window, its menu bar per host and
// variant, its command routing and the background mapping-file actions.
#include "sessionfixture.hpp"

#include "core/model/codaenv.hpp"
#include "core/model/kivmessages.hpp"
#include "core/services/loadreport.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "resources/guiids.hpp"
#include "session/kivaction.hpp"
#include "session/kivnode.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis-gui/ikeyboard.hpp"
#include "trellis/ithread.hpp"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <sys/stat.h>

namespace {

// The items of a menu as text: ids, "|" for a separator, "*" after a
// checked item.
std::string itemsOf(IMenu* menu) {
  std::string text;
  for (QAction* a : menu->actions()) {
    if (!text.empty()) text += " ";
    if (a->isSeparator()) {
      text += "|";
      continue;
    }
    for (unsigned long id = 11000; id < 18000; ++id)
      if (menu->actionOf(id) == a) {
        text += std::to_string(id);
        break;
      }
    if (a->isChecked()) text += "*";
  }
  return text;
}

// A node action that counts its runs.
struct Counted : KivAction {
  Counted(unsigned long id, int& runs) : KivAction(id, nullptr, false), runs_(runs) {}
  bool performAction() override {
    ++runs_;
    return true;
  }
  int& runs_;
};

void command(SessionView* view, unsigned long id) {
  ICommandEvent event(view, id, ICommandEvent::menu);
  view->dispatchEvent(event);
}

class Session : public SessionTest {};

// A settings profile that is no file to read (a folder, a FIFO, which is
// never waited on) still lets the session window open, with the default
// settings, and a box says why.
TEST_F(Session, AProfileThatCannotBeReadOpensTheWindowWithDefaultsAndABox) {
  const std::filesystem::path profile = IProfile::fileNameFor(codaEnv::getIniFile()).str();
  std::filesystem::create_directories(profile.parent_path());
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(profile); }, "folder"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(profile.c_str(), 0600), 0); }, "FIFO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    delete KivSettings::instance();  // read again, from the profile made
    useModel(Host::java);            // no start-up window
    boxes.clear();
    SessionView* view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.last().text.indexOf(IString(profile.string())), 0u) << boxes.last().text;
    EXPECT_NE(boxes.last().text.indexOf(c.reason), 0u) << boxes.last().text;
    EXPECT_NE(boxes.last().text.indexOf(SchemaRes::instance()->loadString(kTextSettingsDefaults)), 0u);
    EXPECT_TRUE(KivSettings::instance()->confirmOnDelete());
    delete view;
    kivtest::processEvents();
    std::filesystem::remove(profile);
  }
  delete KivSettings::instance();
  KivSettings::instance()->setStartup(false);
}

// The title names the loaded mapping file, and marks it while the session
// holds changes a save has not written.
TEST_F(Session, TheTitleNamesTheMappingFileAndMarksUnsavedChanges) {
  useModel(Host::none);
  SessionView* view = openView(IString(source_ + "/samples/orders.kiv"));
  waitForBackground();
  // The title follows when the program falls idle: the loop runs until it
  // shows the title wanted, or for five seconds.
  auto titleOnceIdle = [&](const IString& wanted) {
    for (int i = 0; i < 250 && view->title() != wanted; ++i) {
      QEventLoop idle;
      QTimer::singleShot(20, &idle, &QEventLoop::quit);
      idle.exec();
    }
    return view->title();
  };
  const IString kiv = SchemaRes::instance()->loadString(kTextSessionTitle);
  EXPECT_EQ(titleOnceIdle("orders.kiv - " + kiv), "orders.kiv - " + kiv);
  GlobClass::instance()->findClass("Orders", false)->setDllName("newlib");
  EXPECT_EQ(titleOnceIdle("*orders.kiv - " + kiv), "*orders.kiv - " + kiv);
  codaModel::instance()->resetDirty();
  EXPECT_EQ(titleOnceIdle("orders.kiv - " + kiv), "orders.kiv - " + kiv);
}

// F1 in the session window shows the help of its mapping tree, with the
// keyboard in the tree or nowhere in particular.
TEST_F(Session, F1ShowsTheHelpOfTheMappingTree) {
  useModel(Host::none);
  SessionView* view = openView();
  for (QWidget* target : {static_cast<QWidget*>(view->tree()), static_cast<QWidget*>(view)}) {
    SCOPED_TRACE(target->metaObject()->className());
    boxes.clear();
    QTest::keyClick(target, Qt::Key_F1);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
    EXPECT_EQ(boxes.last().number, SessionCnr::helpPanel);
  }
}

TEST_F(Session, TheBuilderIsUpFromItsFirstUseToFinishedAndOpensOneWindow) {
  useModel(Host::none);
  EXPECT_FALSE(Tablewright::isGUIup());
  Tablewright* builder = TablewrightInstance();
  EXPECT_TRUE(Tablewright::isGUIup());
  EXPECT_EQ(TablewrightInstance(), builder);
  EXPECT_EQ(IThread::defaultQueueSize(), 2000u);
  EXPECT_EQ(IThread::defaultStackSize(), 131072u);

  builder->openSchemaView(nullptr, IString());
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(ViewList::isUp());
  EXPECT_EQ(view->title(), SchemaRes::instance()->loadString(kTextSessionTitle));
  EXPECT_EQ(view->tree()->objects().size(), 1u);  // the root alone
  builder->openSchemaView(nullptr, IString("/no/such/file.kiv"));
  EXPECT_EQ(SessionView::getView(), view);  // raised, the name ignored
  EXPECT_TRUE(boxes.shown().empty());
  kivtest::saveShot(view, "session-window-empty");

  Tablewright::finished();
  EXPECT_FALSE(Tablewright::isGUIup());
  EXPECT_EQ(SessionView::getView(), nullptr);
  EXPECT_FALSE(ViewList::isUp());
  Tablewright::finished();  // a second call finds nothing to do
  EXPECT_FALSE(Tablewright::isGUIup());
}

TEST_F(Session, TheSampleMappingLoadsInTheBackgroundWithTheWindowsDisabled) {
  useModel(Host::none);
  SessionView* view = openView(IString(source_ + "/samples/orders.kiv"));
  ASSERT_NE(view, nullptr);
  // The load runs; its end has not been delivered yet.
  IMenuBar* bar = view->actions()->menuBar();
  EXPECT_FALSE(bar->isItemEnabled(kCmdOpen));
  EXPECT_FALSE(bar->isItemEnabled(kCmdExit));
  EXPECT_TRUE(bar->isItemEnabled(kTextHelpContents));  // help stays usable
  EXPECT_TRUE(bar->isItemEnabled(kTextAboutJava));
  EXPECT_FALSE(view->tree()->isEnabled());
  EXPECT_FALSE(view->isSystemCloseEnabled());

  waitForBackground();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(bar->isItemEnabled(kCmdOpen));
  EXPECT_TRUE(view->tree()->isEnabled());
  EXPECT_TRUE(view->isSystemCloseEnabled());
  EXPECT_EQ(view->infoArea()->text(), KivMessages::instance()->loadString(kMsgMappingLoaded));
  // Every table, view and query and every class has its node.
  SessionCnr* tree = view->tree();
  EXPECT_EQ(tree->root()->iconText(), IString(source_ + "/samples/orders.kiv"));
  ASSERT_FALSE(ColumnSetDictionary::instance()->getRdbDict().empty());
  for (const auto& entry : ColumnSetDictionary::instance()->getRdbDict()) {
    EXPECT_NE(tree->findColumnSetNode(entry.second), nullptr) << entry.first;
    for (ClassInfo* cls : entry.second->getAllClasses()) {
      ASSERT_NE(tree->findClassNode(cls), nullptr) << cls->getName();
      for (attrInfo* a : cls->getAttributes()) EXPECT_NE(tree->findAttributeNode(a), nullptr);
    }
  }
  view->resize(520, 640);
  for (IContainerObject* o : tree->childrenOf(tree->root()))
    for (IContainerObject* c : tree->childrenOf(o)) tree->expand(c);
  kivtest::saveShot(view, "session-window-sample");

  // While the windows are off (a model operation runs, a message box is
  // up) the names in the tree stay readable: dimmer, with the contrast
  // that text needs.
  ViewList::instance()->enableAllViews(false);
  auto luminance = [](const QColor& c) {
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const QPalette& colours = tree->palette();
  double text = luminance(colours.color(QPalette::Disabled, QPalette::Text));
  double base = luminance(colours.color(QPalette::Disabled, QPalette::Base));
  EXPECT_GE((std::max(text, base) + 0.05) / (std::min(text, base) + 0.05), 4.5);
  kivtest::saveShot(view, "session-window-disabled");
  ViewList::instance()->enableAllViews(true);
}

struct MenuCase {
  Host host;
  bool java;
  std::string file, options, help;
};

TEST_F(Session, TheMenuBarOfEachHostAndVariant) {
  const std::string javaHelp = "11669 | 11681 11670 11680 11672 | 11701 11704 11702 | 11706 | 11663";
  const std::string cppHelp = "11669 | 11670 11680 11672 11705 | 11673 11704 11703 | 11706 | 11665";
  const std::string plainFile = "11396 11201 11395 | 11397 11398 | 11223 | 11394";
  const std::string noxFile = "11201 | 11217 | 11223 | 11218 11219 | 11394";
  const std::string kstFile = "11201 | 11217 | 11223 | 11218 11219 | 11394";
  const MenuCase cases[] = {
      {Host::none, true, plainFile, "11392* 11226 11216", javaHelp},
      {Host::none, false, plainFile, "11392* 11226 11216", cppHelp},
      {Host::java, true, noxFile, "11392*", javaHelp},
      {Host::java, false, noxFile, "11392*", cppHelp},
      {Host::cpp, true, kstFile, "11392*", javaHelp},
      {Host::cpp, false, kstFile, "11392*", cppHelp},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.host)) + (c.java ? " Java" : " C++"));
    variant(c.java);
    useModel(c.host);
    SessionView* view = openView();
    IMenuBar* bar = view->actions()->menuBar();
    std::vector<unsigned long> menus;
    for (QAction* a : bar->actions())
      for (unsigned long id : {11391UL, 11390UL, 11389UL, 11388UL, 11387UL})
        if (a->menu() == bar->submenu(id)) menus.push_back(id);
    EXPECT_EQ(menus, (std::vector<unsigned long>{KivActions::fileMenu, KivActions::nodeMenu, KivActions::viewMenu,
                                                 KivActions::optionsMenu, KivActions::helpMenu}));
    EXPECT_EQ(itemsOf(bar->submenu(KivActions::fileMenu)), c.file);
    EXPECT_EQ(itemsOf(bar->submenu(KivActions::viewMenu)), "11393*");
    EXPECT_EQ(itemsOf(bar->submenu(KivActions::optionsMenu)), c.options);
    EXPECT_EQ(itemsOf(bar->submenu(KivActions::helpMenu)), c.help);
    // The exit action is the File menu's last; texts come by number.
    KivActions* actions = view->actions();
    EXPECT_EQ(actions->exitAction(), actions->findAction(kCmdExit));
    EXPECT_EQ(actions->findAction(kCmdExit)->text(), SchemaRes::instance()->loadString(kTextExit));
    EXPECT_EQ(actions->findAction(kCmdGenerateAll)->text(),
              SchemaRes::instance()->loadString(c.host == Host::java  ? kTextGenerateAllToProject
                                                : c.host == Host::cpp ? kTextGenerate
                                                                      : kTextGenerateAll));
    if (c.host == Host::none && c.java) kivtest::saveShot(view, "session-window-menus");
    delete view;
  }
}

TEST_F(Session, MenusHaveMnemonicsAndTheUsualShortcuts) {
  struct Case {
    Host host;
    std::vector<std::pair<unsigned long, QKeySequence::StandardKey>> shortcuts;
  };
  const Case cases[] = {
      {Host::none, {{kCmdNew, QKeySequence::New}, {kCmdOpen, QKeySequence::Open}, {kCmdSave, QKeySequence::Save},
                    {kCmdExit, QKeySequence::Quit}}},
      {Host::java, {{kCmdSaveToProject, QKeySequence::Save}, {kCmdExit, QKeySequence::Quit}}},
      {Host::cpp, {{kCmdSaveToProject, QKeySequence::Save}, {kCmdExit, QKeySequence::Quit}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.host));
    useModel(c.host);
    SessionView* view = openView();
    IMenuBar* bar = view->actions()->menuBar();
    // Alt+F opens File; within each menu no two items share a letter.
    EXPECT_EQ(IKeyboard::mnemonicOf(bar->actionOf(KivActions::fileMenu)->text()), QChar('f'));
    auto uniqueLetters = [](const QList<QAction*>& items) {
      QString letters;
      for (QAction* a : items) {
        if (a->isSeparator()) continue;
        QChar letter = IKeyboard::mnemonicOf(a->text());
        ASSERT_FALSE(letter.isNull()) << a->text().toStdString();
        EXPECT_FALSE(letters.contains(letter)) << a->text().toStdString();
        letters += letter;
      }
    };
    uniqueLetters(bar->actions());
    for (unsigned long id : {11391UL, 11389UL, 11388UL, 11387UL}) uniqueLetters(bar->submenu(id)->actions());
    for (const auto& [id, keys] : c.shortcuts)
      EXPECT_EQ(bar->actionOf(id)->shortcut(), QKeySequence(keys)) << id;
    delete view;
  }
}

TEST_F(Session, DisableSparesHelpAndACheckItemTogglesBack) {
  useModel(Host::none);
  SessionView* view = openView();
  ViewList::instance()->enableAllViews(false);
  for (const auto& a : view->actions()->actions())
    EXPECT_EQ(view->actions()->menuBar()->isItemEnabled(a->commandId()), a->isThreadSafe()) << a->commandId();
  ViewList::instance()->enableAllViews(true);
  for (const auto& a : view->actions()->actions())
    EXPECT_TRUE(view->actions()->menuBar()->isItemEnabled(a->commandId())) << a->commandId();

  KivAction* infoArea = view->actions()->findAction(kCmdInfoArea);
  ASSERT_TRUE(infoArea->isDown());
  infoArea->toggle();
  EXPECT_FALSE(view->actions()->menuBar()->isItemChecked(kCmdInfoArea));
  infoArea->toggle();
  EXPECT_TRUE(infoArea->isDown());
  EXPECT_TRUE(view->actions()->menuBar()->isItemChecked(kCmdInfoArea));
}

TEST_F(Session, StatusTextsFromAWorkerReachTheStatusLineInOrder) {
  codaModel* model = useModel(Host::none);
  SessionView* view = openView();
  std::atomic<bool> done{false};
  std::vector<IString> shown;
  QObject::connect(view->infoArea(), &QStatusBar::messageChanged,
                   [&](const QString& text) { shown.push_back(IString(text.toUtf8().constData())); });
  std::thread worker([&] {
    model->setStatus(kMsgLoadingMapping);
    model->setStatus(kMsgSavingMapping);
    model->setStatus(kMsgMappingLoaded);
    done = true;
  });
  while (!done) kivtest::processEvents();
  worker.join();
  KivMessages* messages = KivMessages::instance();
  EXPECT_EQ(shown,
            (std::vector<IString>{messages->loadString(kMsgLoadingMapping), messages->loadString(kMsgSavingMapping),
                                  messages->loadString(kMsgMappingLoaded)}));
}

TEST_F(Session, AFailedLoadIsShownAndTheWindowsComeBack) {
  useModel(Host::none);
  SessionView* view = openView(IString("/no/such/mapping.kiv"));
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().title, IString());
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_EQ(boxes.last().owner, view);
  EXPECT_TRUE(view->actions()->menuBar()->isItemEnabled(kCmdOpen));
  EXPECT_TRUE(view->tree()->isEnabled());
  EXPECT_EQ(view->tree()->objects().size(), 1u);
  EXPECT_FALSE(ActKivLoadObserver::instance()->isPending());
}

// A file the reader refuses is named in the box with the line where reading
// stopped, and the tree stays empty: the sample cut halfway through its first
// key record, with its lines ended in carriage returns alone, and under a
// header with more after it. Lines ended in "\r\n" load as the sample does.
TEST_F(Session, ADamagedFileIsNamedInTheBoxWithTheLineWhereReadingStopped) {
  std::ifstream sample(source_ + "/samples/orders.kiv", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  std::string cut, crOnly = text, crlf;
  int cutLine = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    ++cutLine;
    if (line.starts_with("PKEY ")) {
      cut += line.substr(0, line.size() / 2);
      break;
    }
    cut += line + "\n";
    at = end + 1;
  }
  std::replace(crOnly.begin(), crOnly.end(), '\n', '\r');
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const std::string header = "KIV103 GA 1.1xyz" + text.substr(text.find('\n'));

  kiv::testing::ScopedScratchDir dir("kivdamaged");
  KivMessages* messages = KivMessages::instance();
  struct Case {
    const char* file;
    const std::string& content;
    IString refusal;
    int line;
  } cases[] = {
      {"cut.kiv", cut, messages->loadString(408), cutLine},
      {"cr.kiv", crOnly, messages->loadString(568), 1},
      {"header.kiv", header, messages->loadString(567, "KIV103 GA 1.1xyz"), 1},
  };
  useModel(Host::none);
  SessionView* view = openView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = (dir.path() / c.file).string();
    std::ofstream(file, std::ios::binary) << c.content;
    const std::size_t shown = boxes.shown().size();
    ActKivLoad(view, IString(file)).performAction();
    waitForBackground();
    ASSERT_EQ(boxes.shown().size(), shown + 1);
    EXPECT_EQ(boxes.last().text, c.refusal + " " + messages->loadString(332, IString(c.line)) + " " +
                                     messages->loadString(333, IString(file)));
    EXPECT_EQ(view->tree()->objects().size(), 1u);
    EXPECT_NE(view->infoArea()->text(), messages->loadString(kMsgMappingLoaded));
  }

  const std::string file = (dir.path() / "crlf.kiv").string();
  std::ofstream(file, std::ios::binary) << crlf;
  const std::size_t shown = boxes.shown().size();
  ActKivLoad(view, IString(file)).performAction();
  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), shown);
  EXPECT_EQ(view->infoArea()->text(), messages->loadString(kMsgMappingLoaded));
  EXPECT_GT(view->tree()->objects().size(), 1u);
  EXPECT_FALSE(GlobClass::instance()->getClsDict().empty());
}

TEST_F(Session, ABusyExecutorRefusesASecondActionAndNodeActions) {
  useModel(Host::none);
  SessionView* view = openView();
  int runs = 0;
  view->nodeActions().push_back(std::make_unique<Counted>(kCmdDeleteClass, runs));

  ActKivLoad(view, IString(source_ + "/samples/orders.kiv")).performAction();
  ASSERT_TRUE(modelIsBusy());
  ActKivSave(view, IString("/tmp/never-written.kiv")).performAction();
  // Refused at once: the box, the windows back, the save observer not armed.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  EXPECT_FALSE(ActKivSaveObserver::instance()->isPending());
  EXPECT_TRUE(ActKivLoadObserver::instance()->isPending());
  // A node action waits for the model.
  command(view, kCmdDeleteClass);
  EXPECT_EQ(runs, 0);

  waitForBackground();
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(ActKivLoadObserver::instance()->isPending());
  command(view, kCmdDeleteClass);
  EXPECT_EQ(runs, 1);
}

TEST_F(Session, CommandsGoToTheMenuBarFirstAndTheNodeMenuIsRefilled) {
  useModel(Host::none);
  SessionView* view = openView();
  int runs = 0;
  view->nodeActions().push_back(std::make_unique<Counted>(kTextHelpContents, runs));  // also a Help item
  command(view, kTextHelpContents);
  EXPECT_EQ(runs, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
  EXPECT_EQ(boxes.last().number, kHelpTopicContents);

  IMenu* nodeMenu = view->actions()->menuBar()->submenu(KivActions::nodeMenu);
  auto showNodeMenu = [&] {
    nodeMenu->popup(QPoint(0, 0));
    kivtest::processEvents();
    nodeMenu->hide();
    kivtest::processEvents();
  };
  showNodeMenu();  // nothing selected
  EXPECT_EQ(itemsOf(nodeMenu), "11386");
  EXPECT_FALSE(nodeMenu->isItemEnabled(SessionView::noSelectionId));
  EXPECT_EQ(view->nodeActions().size(), 1u);  // kept

  SessionCnr* tree = view->tree();
  tree->setSelected(tree->root());
  showNodeMenu();
  showNodeMenu();
  EXPECT_EQ(itemsOf(nodeMenu), "11201 | 11397 11398 | 11223");
  EXPECT_EQ(view->nodeActions().size(), 4u);
}

}  // namespace

namespace {

TEST_F(Session, TheCppHostsRefreshFillsTheTreeAndEnablesTheWindows) {
  codaModel* model = useModel(Host::cpp);
  // The host bridge loaded the mapping before the window opened.
  tableInfo* orders = table("ORDERS");
  ClassInfo* cls = model->mapCreate(orders, langJava, apiJDBCODBC, "");
  refreshDelay = 50;
  Tablewright* builder = TablewrightInstance();
  builder->openSchemaViewKST(nullptr);
  SessionView* view = SessionView::getView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->tree()->objects().size(), 1u);
  ViewList::instance()->enableAllViews(false);

  while (view->tree()->findClassNode(cls) == nullptr || !view->tree()->isEnabled()) kivtest::processEvents();
  waitForRefresh();
  kivtest::processEvents();
  EXPECT_NE(view->tree()->findColumnSetNode(orders), nullptr);
  EXPECT_TRUE(view->actions()->menuBar()->isItemEnabled(kCmdSaveToProject));
  refreshDelay = 2000;

  builder->selectClass(cls);
  EXPECT_TRUE(view->tree()->isSelected(view->tree()->findClassNode(cls)));
  // The host's exit at tear-down would offer to save the mapped class.
  model->resetDirty();
}

// A mapping of the other language: the box names its classes and the
// KIVLANG that generates them, and says why the session has no name; the
// status line says the load left them out.
TEST_F(Session, AMappingOfTheOtherLanguageSaysWhichKivlangGeneratesItsClasses) {
  variant(false);
  useModel(Host::none);
  const IString file(source_ + "/samples/orders.kiv");
  SessionView* view = openView(file);
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  std::vector<IString> left;
  for (const loadReport::LeftOutClass& cls : loadReport::leftOutClasses()) left.push_back(cls.name);
  ASSERT_FALSE(left.empty());
  IString names;
  for (const IString& name : left) names += (names.isEmpty() ? "" : ", ") + name;
  KivMessages* messages = KivMessages::instance();
  EXPECT_EQ(boxes.last().text, messages->loadString(kMsgLanguagesLeftOut) + "\n" +
                                   messages->loadString(334, "Java", names, "C++", "JAVA") + "\n" +
                                   messages->loadString(kMsgUnnamedToKeepLeftOut, file));
  EXPECT_EQ(view->infoArea()->text(),
            messages->loadString(kMsgLoadedWithLeftOut, IString(static_cast<unsigned long>(left.size()))));
  // The status line shows it whole in a window of the size a new session
  // window gets.
  view->resize(int(KivSettings::defaultWidth), int(KivSettings::defaultHeight));
  kivtest::saveShot(view, "session-window-other-language");
}

// An old file whose conversion could not keep a class: the converted
// file's box names the class and its columns left out and why, and the
// status line says the load left something out.
TEST_F(Session, AConvertedMappingNamesWhatItsConversionLeftOut) {
  useModel(Host::none);
  const IString file(source_ + "/mappingfile/fuzz/corpus2/damaged-type1.kiv");
  SessionView* view = openView(file);
  waitForBackground();
  ASSERT_EQ(boxes.shown().size(), 1u);
  KivMessages* messages = KivMessages::instance();
  EXPECT_EQ(boxes.last().text, messages->loadString(kMsgMappingConverted) + "\n" +
                                   messages->loadString(588, "ORD", "Order", "\"ORDNO\"") + " " +
                                   messages->loadString(587, "Order") + "\n" + messages->loadString(627, "Order"));
  EXPECT_EQ(view->infoArea()->text(), messages->loadString(kMsgConvertedWithLeftOut));
  codaModel::instance()->resetDirty();
}

}  // namespace
