// The GUI foundation: resources by number, boxes through the box service,
// the exception handler that follows the last activated frame, the
// executor on the GUI thread, settings in the profile, and the bookkeeping
// of open frames, which a worker's notification reaches on the GUI thread.
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "core/model/codaenv.hpp"
#include "ida/idathrd.hpp"
#include "resources/guiids.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/icontrols.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own scripted box service, so boxes are recorded and answered without a user
// and no record passes from one test to the next.
class Framework : public ::testing::Test {
protected:
  void SetUp() override { kivtest::guiApplication(); }
  kivtest::ScriptedBoxService boxes;
};

TEST_F(Framework, TextsAndIconsComeFromTheR3ModuleBesideTheGuiLibrary) {
  SchemaRes* res = SchemaRes::instance();
  EXPECT_EQ(res->moduleName(), IString("ZORAR310"));
  // IString positions start at 1 and 0 means not found, so this asks that the path contains the
  // file name.
  EXPECT_NE(res->fileName().indexOf("/zorar310.res"), 0u);
  EXPECT_EQ(res->loadString(kTextOk), IString("OK"));
  // A missing number is visible, never an exception.
  EXPECT_EQ(res->loadString(4242424), IString("[text 4242424]"));
  // An icon without a picture is returned as an invalid one, so callers can test for it instead of
  // catching an exception.
  EXPECT_FALSE(res->loadIcon(4242424).isValid());

  // Icons: <number>.png in the folder named after the catalog.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kivres-" + std::to_string(getpid()));
  // The process id in the folder name keeps test programs running side by side apart.
  std::filesystem::create_directories(dir / "zorax310");
  // A catalog line is a number, a tab and the text.
  std::ofstream(dir / "zorax310.res") << "7\tSeven\n";
  QPixmap pixel(16, 16);
  pixel.fill(Qt::red);
  ASSERT_TRUE(pixel.save(QString::fromStdString((dir / "zorax310" / "5.png").string()), "PNG"));
  // A catalog opened by path works beside the shared instance, so this part does not depend on the
  // installed resources.
  SchemaRes local(IString((dir / "zorax310.res").string()));
  EXPECT_EQ(local.loadString(7), IString("Seven"));
  EXPECT_TRUE(local.loadIcon(5).isValid());
  std::filesystem::remove_all(dir);

  // The counter is static and shared by the whole process. The test expects its starting value, so
  // nothing run earlier in the same process may have drawn a number. Post-increment hands out
  // 20000 and leaves 20001.
  unsigned long first = SchemaRes::fNextResourceId++;
  EXPECT_EQ(first, 20000u);
  EXPECT_EQ(SchemaRes::fNextResourceId, 20001u);
}

TEST_F(Framework, ErrorBoxShowsTheExceptionAndANoAnswerStopsTheCaller) {
  IInvalidRequest failure("The class cannot be generated.", 631);
  // The constructor itself shows the box, so a temporary is enough. Text and number are taken from
  // the exception.
  KivMessageBox(nullptr, failure, "Title", IMessageBox::okButton | IMessageBox::errorIcon, 0);
  const auto& shown = boxes.last();
  EXPECT_EQ(shown.text, IString("The class cannot be generated."));
  EXPECT_EQ(shown.number, 631u);
  EXPECT_EQ(shown.title, IString("Title"));
  EXPECT_TRUE(shown.style.has(IMessageBox::errorIcon));
  // This style was not among those passed in; the class adds it.
  EXPECT_TRUE(shown.style.has(KivMessageBox::fixedStyle));

  // The answer has to be set before the box object is made, because its constructor already asks
  // the question.
  boxes.answer(IMessageBox::no);
  bool applied = false;
  // Just the buttons are passed; the warning icon checked below comes from the class.
  KivWarningBox question(nullptr, kMsgApplyChanges, IString(), IMessageBox::yesNoCancelButton, 0);
  // The pattern callers follow: the change is made on an explicit yes, so a no leaves it undone.
  if (question.isYes()) applied = true;
  EXPECT_TRUE(question.isNo());
  EXPECT_FALSE(applied);
  EXPECT_EQ(boxes.last().number, 524u);
  EXPECT_EQ(boxes.last().text, IString("Apply the changes before closing?"));
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::warningIcon));

  // A message number without a text still gives a box, with a visible text.
  KivMessageBox(nullptr, 99999u, IString(), IMessageBox::okButton, 0);
  EXPECT_EQ(boxes.last().text, IString("[message 99999]"));
}

TEST_F(Framework, TheLastActivatedFramesHandlerShowsExceptionsOfAnyHandler) {
  // Throws for each command it gets and puts the command id into the text, so the box shows which
  // button led to the failure.
  struct Thrower : ICommandHandler {
    bool command(ICommandEvent& e) override { throw IInvalidRequest(IString("failed in ") + IString(e.commandId())); }
  } thrower;
  auto* first = new IFrameWindow(1);
  auto* second = new IFrameWindow(2);
  first->setTitle("First");
  second->setTitle("Second");
  auto* button1 = new IPushButton(11, first, nullptr, "One");
  auto* button2 = new IPushButton(12, second, nullptr, "Two");
  first->setClient(button1);
  second->setClient(button2);
  auto* handler1 = new IExceptionHandler(first);
  auto* handler2 = new IExceptionHandler(second);
  // One handler serves both frames, so a failure looks the same wherever it starts and only the
  // activation decides who shows it.
  thrower.handleEventsFor(static_cast<IWindow*>(first));
  thrower.handleEventsFor(static_cast<IWindow*>(second));
  first->show();
  second->show();

  // The activation is sent to the frame directly, so the result does not depend on what the window
  // system activates.
  IFrameEvent activated(IEventIds::frameActivated, first);
  first->dispatchEvent(activated);
  EXPECT_EQ(IWindow::exceptionFunction(), handler1);
  // The button is in the second frame while the first was activated last, so the first frame's
  // handler shows the box and the first frame owns it. The text ends in 12, the id of the button
  // clicked.
  QTest::mouseClick(button2, Qt::LeftButton);  // the throwing slot does not end the program
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().text, IString("failed in 12"));
  EXPECT_EQ(boxes.last().owner, static_cast<IWindow*>(first));
  EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
  kivtest::saveShot(first, "gui.framework.exception-first-frame");

  IFrameEvent activated2(IEventIds::frameActivated, second);
  second->dispatchEvent(activated2);
  EXPECT_EQ(IWindow::exceptionFunction(), handler2);
  // Removing the handler in charge leaves none in charge: the function becomes null and does not
  // go back to handler1, which still exists.
  delete handler2;
  EXPECT_EQ(IWindow::exceptionFunction(), nullptr);
  delete handler1;
  delete first;
  delete second;
}

struct Recorded : IDAOnThreadAction {
  std::vector<std::string>* log;
  std::thread::id* where;
  Recorded(std::vector<std::string>* l, std::thread::id* w) : IDAOnThreadAction(nullptr), log(l), where(w) {}
  void execute() override {}
  // The thread id is stored before the log entry, because the waiting test takes a filled log as
  // the sign that both are there. Nothing is locked: the completion is expected on the thread that
  // reads them.
  void executeComplete() override {
    *where = std::this_thread::get_id();
    log->push_back("complete");
  }
};

// The first executor is started on the GUI thread and completes there; the second is started on a
// thread without a dispatcher and has to refuse.
TEST_F(Framework, AnExecutorActionFromTheGuiThreadCompletesThere) {
  IStandardNotifier owner;
  auto* executor = new IDAOnThread(&owner, false);
  std::vector<std::string> log;
  std::thread::id where;
  IDAActionReference(new Recorded(&log, &where)).executeOn(executor);
  // The completion arrives through the event loop, so the loop below must run for it. The limit of
  // 5000 ms turns a lost completion into a failed check instead of a hang.
  QElapsedTimer timer;
  timer.start();
  while (log.empty() && timer.elapsed() < 5000) kivtest::processEvents();
  EXPECT_EQ(log, std::vector<std::string>{"complete"});
  EXPECT_EQ(where, std::this_thread::get_id());

  // A first start from a thread that no dispatcher serves is refused.
  auto* fresh = new IDAOnThread(&owner, false);
  // The exception is caught inside the thread, since one that leaves a thread function ends the
  // program. The missing refusal is reported from there as well.
  std::thread other([&] {
    try {
      IDAActionReference(new Recorded(&log, &where)).executeOn(fresh);
      ADD_FAILURE() << "no exception";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), 1290u);
    }
  });
  // The thread uses fresh, the log and the exception check above, so it must have ended before
  // fresh is deleted.
  other.join();
  delete fresh;
  delete executor;
}

// Gives each test an empty configuration folder of its own, so that the profile read and written
// is not the user's.
class Settings : public Framework {
protected:
  void SetUp() override {
    // The base set-up comes first to provide the application object. The folder is then emptied,
    // in case an earlier run left something there, and named in the environment before a profile
    // is opened.
    Framework::SetUp();
    dir = std::filesystem::temp_directory_path() / ("kivsettings-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Puts raw keys into the section that KivSettings reads. The profile object ends with the call,
  // before the settings under test are made.
  void store(const std::vector<std::pair<const char*, const char*>>& keys) {
    IProfile profile(codaEnv::getIniFile());
    for (auto& [k, v] : keys) profile.addOrReplaceElementWithKey(k, v, "KIV1");
  }
  std::filesystem::path dir;
};

TEST_F(Settings, AnEmptyProfileGivesTheDefaults) {
  KivSettings settings;
  // Only the size of the default rectangle is checked, not its position.
  EXPECT_EQ(settings.schemaCoordinates().width(), 475);
  EXPECT_EQ(settings.schemaCoordinates().height(), 500);
  EXPECT_TRUE(settings.confirmOnDelete() && settings.hasInfoArea() && settings.hasStartup() && settings.hasOverview());
  EXPECT_EQ(settings.tableFilter().tableOwner(), IString("*"));
  EXPECT_EQ(settings.tableFilter().tableName(), IString("*"));
  EXPECT_EQ(settings.tableFilter().tableType(), 4u);
  EXPECT_FALSE(std::filesystem::exists(IProfile::fileNameFor(codaEnv::getIniFile()).str()));  // reading writes nothing
}

TEST_F(Settings, SavedSettingsGoToTheProfileInKeyOrderAndReadBack) {
  {
    KivSettings settings;
    // A rectangle is given by its two corners, and these go to the profile as they are: 10, 20,
    // 610 and 720, not a width of 600 and a height of 700.
    settings.setSchemaCoordinates(IRectangle(10, 20, 610, 720));
    settings.setConfirmOnDelete(false);
    settings.setOverview(false);
    settings.setTableFilter(TableFilter("SALES", "ORD%", 2));
    // Writes the complete set of keys, not just the changed ones: KIV_INFO_AREA and STARTUP appear
    // below with their default of 1.
    settings.saveToProfile();
  }
  // The file is read as plain text because the order of the keys is part of the check. Lines
  // without an equals sign, such as the section header, are left out.
  std::ifstream in(IProfile::fileNameFor(codaEnv::getIniFile()).str());
  std::vector<std::string> keys;
  for (std::string line; std::getline(in, line);)
    if (line.find('=') != std::string::npos) keys.push_back(line);
  EXPECT_EQ(keys, (std::vector<std::string>{"KIV_SCH_MINX=10", "KIV_SCH_MINY=20", "KIV_SCH_MAXX=610",
                                            "KIV_SCH_MAXY=720", "KIV_CONF_DEL=0", "KIV_INFO_AREA=1", "STARTUP=1",
                                            "OVERVIEW=0", "TABLE_NAME=ORD%", "TABLE_OWNER=SALES",
                                            "TABLE_TYPE_INDEX=2"}));
  KivSettings again;
  EXPECT_EQ(again.schemaCoordinates(), IRectangle(10, 20, 610, 720));
  EXPECT_FALSE(again.confirmOnDelete());
  EXPECT_FALSE(again.hasOverview());
  EXPECT_EQ(again.tableFilter().tableOwner(), IString("SALES"));
  EXPECT_EQ(again.tableFilter().tableName(), IString("ORD%"));
  EXPECT_EQ(again.tableFilter().tableType(), 2u);

  // Changes in memory alone never reach the profile.
  again.setConfirmOnDelete(true);
  // Made after the change in memory and still false, because that change was not saved.
  KivSettings third;
  EXPECT_FALSE(third.confirmOnDelete());
}

// Four zero coordinates count as no rectangle, but one that is not zero is enough: (0, 0, 0, 1) is
// taken although it has no width. For the filter, a blank name or a missing type index sets owner
// and name both back to "*". A stored type stays in force on its own, as the 3 does beside the
// blank name.
TEST_F(Settings, StoredValuesThatDoNotCountFallBackToDefaults) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> keys;
    IRectangle rect;  // empty: the default size
    const char *owner, *name;
    unsigned long type;
  } cases[] = {
      {{{"KIV_SCH_MINX", "0"}, {"KIV_SCH_MINY", "0"}, {"KIV_SCH_MAXX", "0"}, {"KIV_SCH_MAXY", "0"}}, {}, "*", "*", 4},
      {{{"KIV_SCH_MINX", "0"}, {"KIV_SCH_MINY", "0"}, {"KIV_SCH_MAXX", "0"}, {"KIV_SCH_MAXY", "1"}},
       IRectangle(0, 0, 0, 1), "*", "*", 4},
      {{{"TABLE_OWNER", "SALES"}, {"TABLE_NAME", "  "}, {"TABLE_TYPE_INDEX", "3"}}, {}, "*", "*", 3},
      {{{"TABLE_OWNER", "SALES"}, {"TABLE_NAME", "ORD"}}, {}, "*", "*", 4},
  };
  for (const auto& c : cases) {
    // Removes the profile of the case before. Keys are added or replaced, so one that the new case
    // does not name would otherwise remain.
    std::filesystem::remove_all(dir / "kiv");
    store(c.keys);
    KivSettings s;
    // An empty rectangle in the table stands for the default, for which the size alone is
    // compared.
    if (c.rect == IRectangle())
      EXPECT_EQ(s.schemaCoordinates().size(), ISize(475, 500));
    else
      EXPECT_EQ(s.schemaCoordinates(), c.rect);
    EXPECT_EQ(s.tableFilter().tableOwner(), IString(c.owner));
    EXPECT_EQ(s.tableFilter().tableName(), IString(c.name));
    EXPECT_EQ(s.tableFilter().tableType(), c.type);
  }
}

TEST_F(Settings, TheFormerProfileIsReadUntilTheCurrentOneIsWritten) {
  const std::string current = IProfile::fileNameFor(codaEnv::getIniFile()).str();
  const std::string former = IProfile::fileNameFor(codaEnv::getFormerIniFile()).str();
  EXPECT_EQ(current.find("Windows"), std::string::npos);
  EXPECT_NE(current, former);
  {
    // The inner block ends this profile object before its file is read back below.
    IProfile old(codaEnv::getFormerIniFile());
    old.addOrReplaceElementWithKey("KIV_CONF_DEL", "0", "KIV1");
    old.addOrReplaceElementWithKey("OVERVIEW", "0", "KIV1");
  }
  // A snapshot of the former file, compared with the file again after the save. The lambda closes
  // the stream at once and lets the text be const.
  const std::string formerText = [&] {
    std::ifstream in(former);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();

  KivSettings settings;
  EXPECT_FALSE(settings.confirmOnDelete());
  EXPECT_FALSE(settings.hasOverview());
  EXPECT_FALSE(std::filesystem::exists(current));  // reading writes nothing

  // The save goes under the current name and leaves the former file alone;
  // from then on only the current file counts.
  settings.setConfirmOnDelete(true);
  settings.saveToProfile();
  EXPECT_TRUE(std::filesystem::exists(current));
  std::ifstream in(former);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), formerText);
  KivSettings again;
  // The new value and the one taken over come from the current file now. OVERVIEW was not touched
  // after reading, so the save carried the 0 of the former profile across.
  EXPECT_TRUE(again.confirmOnDelete());
  EXPECT_FALSE(again.hasOverview());
}

struct Model : IStandardNotifier {
  // Notification has to be switched on, or the observers would not hear of the object's deletion.
  Model() { enableNotification(); }
};

TEST_F(Framework, OneFramePerObjectAndDeletingTheObjectClosesItsFrames) {
  ObjectViewObserver views;
  auto model = std::make_unique<Model>();
  // Follows the path of a real caller: showViews() brings up the frames an object already has and
  // returns true; only otherwise is a new frame made and registered.
  auto open = [&]() -> IFrameWindow* {
    if (views.showViews(model.get())) return nullptr;
    auto* frame = new IFrameWindow(77);
    // The frame deletes itself once closed, so the test holds it in a QPointer and does not delete
    // it.
    frame->setAutoDeleteObject();
    frame->setTitle("Object view");
    frame->setClient(new IStaticText(0, frame, "One frame per object"));
    views.addView(model.get(), frame);
    frame->show();
    return frame;
  };
  // The list is shared by the whole process, so the counts are compared with the value found here
  // and not with zero.
  unsigned long before = ViewList::instance()->numberOfViews();
  QPointer<IFrameWindow> frame = open();
  ASSERT_TRUE(frame);
  EXPECT_EQ(open(), nullptr);  // shown again, not made again
  EXPECT_EQ(ViewList::instance()->numberOfViews(), before + 1);
  kivtest::saveShot(frame, "gui.framework.object-view");

  // Disabling the views also gives them the wait pointer, and enabling them brings back the arrow.
  ViewList::instance()->enableAllViews(false);
  EXPECT_FALSE(frame->isEnabledWindow());
  EXPECT_EQ(frame->mousePointer(), IWindow::waitPointer);
  ViewList::instance()->enableAllViews(true);
  EXPECT_TRUE(frame->isEnabledWindow());
  EXPECT_EQ(frame->mousePointer(), IWindow::arrowPointer);

  model.reset();  // the object goes: its frame closes and leaves the lists
  kivtest::processEvents();
  EXPECT_FALSE(frame);
  EXPECT_EQ(ViewList::instance()->numberOfViews(), before);
}

// Records the thread on which a window is closed.
struct CloseWatch : QObject {
  QThread* thread = nullptr;
  // Returns false so that the event goes on to the window; the watch must not stop the close it
  // records.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Close) thread = QThread::currentThread();
    return false;
  }
};

// A model tells its observers on the thread that works: an object deleted
// on a worker still has its frames closed on the GUI thread, the worker
// waiting meanwhile.
TEST_F(Framework, AnObjectDeletedOnAWorkerHasItsFramesClosedOnTheGuiThread) {
  ObjectViewObserver views;
  // A plain pointer, because the worker deletes the model.
  auto* model = new Model;
  QPointer<IFrameWindow> frame = new IFrameWindow(78);
  frame->setAutoDeleteObject();
  views.addView(model, frame);
  frame->show();
  CloseWatch watch;
  frame->installEventFilter(&watch);

  // The worker waits inside the delete until the GUI thread has closed the frame, so this thread
  // must process events before it joins.
  std::atomic<bool> deleted = false;
  std::thread worker([&] {
    delete model;
    deleted = true;
  });
  while (!deleted) kivtest::processEvents();
  worker.join();
  // Another round of events after the worker has ended, so that the closed frame is deleted before
  // the QPointer is checked.
  kivtest::processEvents();
  // The thread stays null if no close was seen, so this also fails when the frame was never
  // closed.
  EXPECT_EQ(watch.thread, QThread::currentThread());
  EXPECT_FALSE(frame);
}

// A number that becomes free is not used again while another view of the object is open: with a
// gone and b still there, c gets 3. With b and c gone as well, d starts at 1.
TEST_F(Framework, ViewNumbersGrowWhileViewsAreOpenAndRestartAtOne) {
  ObjectViewMap map;
  Model object;
  IFrameWindow a(1), b(2), c(3), d(4);
  EXPECT_EQ(map.addView(&object, &a), 1u);
  EXPECT_EQ(map.addView(&object, &b), 2u);
  map.removeView(&a);
  EXPECT_EQ(map.addView(&object, &c), 3u);
  map.removeView(&b);
  map.removeView(&c);
  EXPECT_EQ(map.addView(&object, &d), 1u);
  // Frame a was removed above; removing a view that is not registered is an error and is not
  // ignored.
  EXPECT_THROW(map.removeView(&a), IAssertionFailure);
}

// The counter runs in nanoseconds: from 1000000000 to 3000000000 is 2.0 seconds. With a start of 0
// the result is 0.0.
TEST_F(Framework, TimingHelpersMeasureSeconds) {
  std::uint64_t start = readPerformanceCounter();
  EXPECT_NE(start, 0u);
  EXPECT_DOUBLE_EQ(elapsedSeconds(0, start), 0.0);
  EXPECT_DOUBLE_EQ(elapsedSeconds(1000000000ull, 3000000000ull), 2.0);
  // The start is the largest 64-bit value, so the counter passes zero after one step. The unsigned
  // difference is 999999999 + 1 = 1000000000, one second.
  EXPECT_GT(elapsedSeconds(~std::uint64_t(0), 999999999ull), 0.99);  // the counter wrapped
}

TEST_F(Framework, NotebookPageHelpShowsThePagesPanel) {
  auto* frame = new IFrameWindow(90);
  auto* book = new INotebook(91, frame);
  // The last argument is the number of the page's help panel; 0 means that the page has none.
  book->addLastPage(new IStaticText(0, book, "No help"), "Plain", 0);
  book->addLastPage(new IStaticText(0, book, "With help"), "Helped", 100);
  frame->setClient(book);
  KivHelpWindow help(1, frame);
  EXPECT_TRUE(boxes.shown().empty());  // the help library zorahl10.hlp was found beside the GUI library
  EXPECT_EQ(KivHelpWindow::helpLibraryName(), IString("zorahl10.hlp"));
  EXPECT_TRUE(help.hasPanel(100));
  EXPECT_EQ(help.title(), SchemaRes::instance()->loadString(kTextHelpWindowTitle));
  NbPageHandler pages;
  // The handler sits on the frame, while the key goes to the notebook inside it.
  pages.handleEventsFor(static_cast<IWindow*>(frame));
  frame->show();
  // Clears the record so that the boxes counted from here on come from the F1 key.
  boxes.clear();
  QTest::keyClick(book, Qt::Key_F1);  // page 1: no panel, passed on
  EXPECT_TRUE(boxes.shown().empty());
  // Pages count from 1, so this is the page with panel 100.
  book->turnToPage(2);
  QTest::keyClick(book, Qt::Key_F1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
  EXPECT_EQ(boxes.last().number, 100u);
  kivtest::saveShot(frame, "gui.framework.notebook-help");
  delete frame;
}

TEST_F(Framework, AHelpPanelShowsItsPageInAWindowOfItsOwn) {
  auto* frame = new IFrameWindow(92);
  KivHelpWindow help(1, frame);
  ASSERT_TRUE(help.hasPanel(100));
  // The real service this time: the page is shown, not recorded.
  IBoxService* scripted = IBoxService::install(nullptr);
  help.show(IResourceId(100));
  IBoxService::install(scripted);
  ASSERT_NE(help.browser(), nullptr);
  EXPECT_TRUE(help.browser()->isVisible());
  EXPECT_FALSE(help.browser()->toPlainText().isEmpty());
  // The page must be the very file the library names for panel 100, not merely some text.
  EXPECT_EQ(help.browser()->source().toLocalFile(), QString::fromUtf8(help.panelFile(100).c_str()));
  kivtest::saveShot(help.browser(), "gui.framework.help-window");
  help.browser()->close();
  delete frame;
}

// A help page that is a FIFO is refused at once: "no help" is shown, and
// the GUI thread never waits in open() for a writer. No writer ever opens
// the FIFO, so a reader that waited would hang the test until its limit.
TEST_F(Framework, AHelpPageThatIsAFifoIsRefusedWithoutWaiting) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string base = folder.path().toStdString();
  std::filesystem::create_directory(base + "/fifohelp");
  // A library line holds the panel number, the page file and the title, divided by tabs. The pages
  // lie in a folder named after the library.
  std::ofstream(base + "/fifohelp.hlp") << "100\tpage.html\tA page\n";
  const std::string page = base + "/fifohelp/page.html";
  ASSERT_EQ(::mkfifo(page.c_str(), 0600), 0);
  auto* frame = new IFrameWindow(95);
  {
    IHelpWindow help(IResourceId(100), frame);
    help.addLibraries(IString((base + "/fifohelp.hlp").c_str()));
    // The panel counts as present because the library lists it; what kind of file the page is
    // matters only when it is shown.
    ASSERT_TRUE(help.hasPanel(100));
    IBoxService* scripted = IBoxService::install(nullptr);
    help.show(IResourceId(100));
    IBoxService::install(scripted);
    ASSERT_NE(IHelpWindow::browser(), nullptr);
    // This is a QString, whose positions start at 0, so here -1 means not found.
    EXPECT_NE(IHelpWindow::browser()->toPlainText().indexOf("There is no help"), -1);
    IHelpWindow::browser()->close();
  }
  delete frame;
}

// Every frame's help goes to one help window: a further panel, from the
// same frame or another, shows there rather than in a window of its own,
// and Esc closes it.
TEST_F(Framework, HelpOfEveryFrameGoesToOneWindowThatEscCloses) {
  // Counts the visible text browsers among the top-level windows, which would reveal a second help
  // window even if browser() did not return it.
  auto shownHelpWindows = [] {
    int shown = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<QTextBrowser*>(window) && window->isVisible()) ++shown;
    return shown;
  };
  auto* first = new IFrameWindow(93);
  auto* second = new IFrameWindow(94);
  {
    KivHelpWindow firstHelp(1, first);
    KivHelpWindow secondHelp(1, second);
    IBoxService* scripted = IBoxService::install(nullptr);
    firstHelp.show(IResourceId(100));
    QTextBrowser* browser = IHelpWindow::browser();
    ASSERT_NE(browser, nullptr);
    secondHelp.show(IResourceId(16257));
    firstHelp.show(IResourceId(100));
    IBoxService::install(scripted);
    EXPECT_EQ(IHelpWindow::browser(), browser);
    EXPECT_EQ(shownHelpWindows(), 1);
    EXPECT_EQ(browser->source().toLocalFile(), QString::fromUtf8(firstHelp.panelFile(100).c_str()));
    kivtest::saveShot(browser, "gui.framework.help-window-shared");
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_EQ(shownHelpWindows(), 0);
  }
  EXPECT_EQ(IHelpWindow::browser(), nullptr) << "the window goes with the last frame's help";
  delete first;
  delete second;
}

}  // namespace
