// saveas_test.cpp - two session windows, each in a process of its own on
// one X server, Save as one new name at the same instant: both file
// dialogs take the name while it is free, and one save then finds the
// other's file there. That file is kept, and the later save is refused
// naming it; nothing says saved that was not. The two processes press
// Enter in their dialogs together; the test then lets the first save run
// to its end before the second one starts, the order in which the second
// finds the first's file.
#include "sessionfixture.hpp"
#include "xvfb_server.hpp"

#include "resources/guiids.hpp"
#include "trellis-gui/imsgbox.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a window's process says in one byte to the test, and hears back.
constexpr char kTyped = 't', kGo = 'g', kChosen = 'c', kSave = 's';

// Reads one byte from fd within the limit; 0 when none came.
char readByte(int fd, std::chrono::seconds limit) {
  pollfd wait{fd, POLLIN, 0};
  char c = 0;
  if (::poll(&wait, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) != 1 || ::read(fd, &c, 1) != 1)
    return 0;
  return c;
}

// The real boxes of a window's process, with the test's turns around the
// file dialog: once the dialog took a name, the process says so and waits
// to be let on. Message boxes are answered OK, their numbers kept.
class RealDialogsInTurn : public IBoxService {
public:
  RealDialogsInTurn(int toTest, int fromTest) : toTest_(toTest), fromTest_(fromTest) {}
  IMessageBox::Response messageBox(const IBoxRequest& request) override {
    numbers.push_back(request.number);
    return IMessageBox::ok;
  }
  IString fileDialog(const IBoxRequest& request) override {
    const IString chosen = IQtBoxService().fileDialog(request);
    (void)!::write(toTest_, &kChosen, 1);
    if (readByte(fromTest_, std::chrono::seconds(60)) != kSave) ::_exit(5);
    return chosen;
  }
  void showWindow(const IBoxRequest&) override {}
  std::vector<unsigned long> numbers;

private:
  int toTest_, fromTest_;
};

// One session window with a database named session in its mapping: Save
// as from the File menu, the name typed into the real file dialog, Enter
// once the test says go. Ends the process: 0 saved, 1 refused with 749, 2
// anything else.
[[noreturn]] void saveAsInAWindow(const std::string& session, const std::string& name, int toTest, int fromTest) {
  kivtest::guiApplication();
  KivSettings::instance()->setStartup(false);
  codaModel* model = codaModel::instance();
  GlobDb::instance()->createDb(new DbInfo(IString(session), dbSkarn));
  model->setDirty(true);
  SessionView::open(nullptr, IString());
  SessionView* view = SessionView::getView();
  RealDialogsInTurn boxes(toTest, fromTest);
  IBoxService::install(&boxes);

  bool typed = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (typed || !edit || !dialog->isVisible()) return;
    typed = true;
    edit->setText(QString::fromStdString(name));
    (void)!::write(toTest, &kTyped, 1);
    if (readByte(fromTest, std::chrono::seconds(60)) != kGo) ::_exit(5);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  poll.start(20);
  view->actions()->findAction(kCmdSaveAs)->performAction();
  // Saved: the session is named after the file and unchanged; refused: it
  // keeps no name and its changes, and the box said why.
  const bool saved = model->getSessionName() == IString(name) && !model->isDirty();
  const bool kept = model->getSessionName().isEmpty() && model->isDirty();
  int code = 2;
  if (saved && boxes.numbers.empty())
    code = 0;
  else if (kept && boxes.numbers == std::vector<unsigned long>{749})
    code = 1;
  ::_exit(code);
}

// Waits for the child to end, killing it after the limit: its exit code, or
// -1 where it had to be killed or ended by a signal.
int exitCodeWithin(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(10000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// No window of the test's own process: each window is in a child made
// before any connection to the server.
TEST(SaveAsOnX, TwoWindowsSavingAsOneNewNameAtOneInstantNeverReplaceEachOther) {
  ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
  kiv::testing::ScopedScratchDir folder("kivsaveas");
  kiv::testing::ScopedScratchDir settings("kivsaveasprofile");
  ::setenv("XDG_CONFIG_HOME", settings.path().c_str(), 1);
  const std::string stage = std::getenv("KIV_STAGE_DIR");
  ::setenv("ZORASNIP", (stage + "/share/kiv/java").c_str(), 1);
  ::setenv("KIVSNIP", (stage + "/share/kiv/cpp").c_str(), 1);
  ::setenv("KIVLANG", "JAVA", 1);

  const std::vector<std::string> sessions = {"FIRSTWINDOW", "SECONDWINDOW"};
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const std::filesystem::path name = folder.path() / ("new" + std::to_string(round) + ".kiv");
    int toTest[2];
    ASSERT_EQ(::pipe(toTest), 0);
    std::vector<pid_t> windows;
    std::vector<int> toWindow;
    for (const std::string& session : sessions) {
      int fromTest[2];
      ASSERT_EQ(::pipe(fromTest), 0);
      const pid_t child = ::fork();
      if (child == 0) {
        ::close(toTest[0]);
        ::close(fromTest[1]);
        for (int fd : toWindow) ::close(fd);
        saveAsInAWindow(session, name.string(), toTest[1], fromTest[0]);
      }
      ::close(fromTest[0]);
      windows.push_back(child);
      toWindow.push_back(fromTest[1]);
    }
    ::close(toTest[1]);
    auto hearFromBoth = [&](char what) {
      return readByte(toTest[0], std::chrono::seconds(60)) == what &&
             readByte(toTest[0], std::chrono::seconds(60)) == what;
    };
    auto tell = [](int fd, char what) { (void)!::write(fd, &what, 1); };
    // Both names typed: Enter in both dialogs at once.
    const bool typed = hearFromBoth(kTyped);
    EXPECT_TRUE(typed) << "the file dialogs did not show";
    if (typed) {
      for (int fd : toWindow) tell(fd, kGo);
      EXPECT_TRUE(hearFromBoth(kChosen)) << "a file dialog did not take the name";
      EXPECT_FALSE(std::filesystem::exists(name)) << "a save ran before both dialogs took the name";
    }
    // The first window's save runs to its end, then the second's.
    tell(toWindow[0], kSave);
    const int first = exitCodeWithin(windows[0], std::chrono::seconds(60));
    tell(toWindow[1], kSave);
    const int second = exitCodeWithin(windows[1], std::chrono::seconds(60));
    for (int fd : toWindow) ::close(fd);
    ::close(toTest[0]);
    EXPECT_EQ(first, 0) << "0: saved, 1: refused with 749, 2: another end, -1: hung";
    EXPECT_EQ(second, 1) << "0: saved, 1: refused with 749, 2: another end, -1: hung";
    const std::string saved = contents(name);
    EXPECT_NE(saved.find(sessions[0]), std::string::npos) << saved;
    EXPECT_EQ(saved.find(sessions[1]), std::string::npos) << saved;
  }
}

}  // namespace
