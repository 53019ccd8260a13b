// boxpaint_test.cpp - a box opened from a modal dialog is painted: Save on
// a new mapping, the name of a file that is there typed into the file
// dialog, and the question whether to replace it is read pixel by pixel
// from its own X window, both as the X server holds it and as a screen
// capture program (xwd, run on its own) dumps it. A box that is mapped but
// never drawn shows black; so does, in a capture, a box that the capture
// reads through a lower window hiding under it. The folder holds some
// thousands of files, as a home folder does, and the question is asked with
// no window manager and under one (twm) that reparents and stacks the
// windows itself.
#include "sessionfixture.hpp"
#include "xvfb_server.hpp"

#include "framework/schemares.hpp"
#include "notebooks/notebookframes.hpp"
#include "resources/guiids.hpp"
#include "session/optionsdialog.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

// X11 last: its macros (None, Bool) clash with Qt's names.
#include "xkeys.hpp"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>


namespace {

// The share of a window's pixels, as the X server holds them, that are
// those of the widget's own drawing; -1 while the window cannot be read
// (not mapped yet, or gone). A window that was mapped and never drawn
// shows black, or whatever lay under it, never the widget's drawing.
double paintedShare(Display* display, Window window, const QImage& drawn) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return -1;
  XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (!image) return -1;
  const int width = std::min(attributes.width, drawn.width());
  const int height = std::min(attributes.height, drawn.height());
  long same = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if ((XGetPixel(image, x, y) & 0xffffff) == (drawn.pixel(x, y) & 0xffffff)) ++same;
  XDestroyImage(image);
  return double(same) / (double(attributes.width) * attributes.height);
}

// The same share in the window's dump by xwd, the capture program run on
// its own as a user runs it: it reads the window with the regards of other
// windows (their visuals and colormaps) that a plain XGetImage has not.
// Its colours are taken by the dump's masks (a TrueColor dump, or the
// DirectColor one with the identity colormap xwd writes when it composes a
// capture from several windows); -1 while xwd gives no dump. Pixels in
// skipped (another window lying over this one) are left out of the count.
double capturedShare(const std::string& display, Window window, const QImage& drawn, const QRect& skipped = QRect()) {
  const std::string command =
      "xwd -silent -display " + display + " -id " + std::to_string(window) + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  std::vector<unsigned char> dump;
  unsigned char chunk[65536];
  for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) dump.insert(dump.end(), chunk, chunk + n);
  if (pclose(pipe) != 0 || dump.size() < 100) return -1;
  // The header: 25 big-endian words.
  auto word = [&](size_t i) {
    return std::uint32_t(dump[4 * i]) << 24 | std::uint32_t(dump[4 * i + 1]) << 16 |
           std::uint32_t(dump[4 * i + 2]) << 8 | dump[4 * i + 3];
  };
  const std::uint32_t headerSize = word(0), width = word(4), height = word(5), lsbFirst = word(7) == 0,
                      bitsPerPixel = word(11), bytesPerLine = word(12), ncolors = word(19);
  const std::uint32_t masks[3] = {word(14), word(15), word(16)};
  const size_t start = size_t(headerSize) + 12 * size_t(ncolors);  // after the name and the colormap
  const size_t bytesPerPixel = bitsPerPixel / 8;
  if ((bytesPerPixel != 3 && bytesPerPixel != 4) || dump.size() < start + size_t(height) * bytesPerLine) return -1;
  auto channel = [](std::uint32_t pixel, std::uint32_t mask) {
    if (!mask) return 0u;
    while (!(mask & 1)) mask >>= 1, pixel >>= 1;
    return (pixel & mask) * 255 / mask;
  };
  long same = 0, left = 0;
  for (std::uint32_t y = 0; y < std::min<std::uint32_t>(height, drawn.height()); ++y)
    for (std::uint32_t x = 0; x < std::min<std::uint32_t>(width, drawn.width()); ++x) {
      if (skipped.contains(int(x), int(y))) {
        ++left;
        continue;
      }
      const unsigned char* at = &dump[start + size_t(y) * bytesPerLine + x * bytesPerPixel];
      std::uint32_t pixel = 0;
      for (size_t b = 0; b < bytesPerPixel; ++b)
        pixel |= std::uint32_t(at[b]) << (8 * (lsbFirst ? b : bytesPerPixel - 1 - b));
      const QRgb rgb = qRgb(int(channel(pixel, masks[0])), int(channel(pixel, masks[1])), int(channel(pixel, masks[2])));
      if ((rgb & 0xffffff) == (drawn.pixel(int(x), int(y)) & 0xffffff)) ++same;
    }
  return double(same) / (double(width) * height - double(left));
}

// A window manager on the test's server while the object lives: twm, once
// it holds the root window's redirection. It places a window that names no
// place of its own itself, where by default it waits for a click to place it.
class WindowManager {
public:
  explicit WindowManager(Display* display) : folder_("kivtwm") {
    const std::string rc = (folder_.path() / "twmrc").string();
    std::ofstream(rc) << "RandomPlacement\n";
    pid_ = fork();
    if (pid_ == 0) {
      // Under a UTF-8 locale twm asks for a font set of its default font,
      // which Xvfb's fonts cannot make, and exits.
      setenv("LC_ALL", "C", 1);
      execlp("twm", "twm", "-display", DisplayString(display), "-f", rc.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (pid_ > 0 && std::chrono::steady_clock::now() < giveUp && !managed(display) && alive())
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    running_ = pid_ > 0 && managed(display) && alive();
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return running_; }

private:
  // Whether some client holds the root window's redirection, read from the
  // union of every client's event masks. Selecting the redirection to see
  // whether it is refused would race with twm: holding it for a moment makes
  // a twm that starts in that moment give up ("another window manager").
  static bool managed(Display* display) {
    XWindowAttributes root{};
    return XGetWindowAttributes(display, DefaultRootWindow(display), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
  }
  bool alive() {
    if (pid_ <= 0) return false;
    if (waitpid(pid_, nullptr, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
  }
  kiv::testing::ScopedScratchDir folder_;
  pid_t pid_ = -1;
  bool running_ = false;
};

class BoxPaintOnX : public SessionTest, public ::testing::WithParamInterface<bool> {
protected:
  void SetUp() override {
    ASSERT_FALSE(xtest::server().display().empty()) << "Xvfb did not start";
    display_ = XOpenDisplay(xtest::server().display().c_str());
    ASSERT_NE(display_, nullptr);
    if (GetParam()) {
      manager_ = std::make_unique<WindowManager>(display_);
      ASSERT_TRUE(manager_->running()) << "twm did not start";
    }
    SessionTest::SetUp();
    // Reading a window that goes away meanwhile is no failure of the test.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  void TearDown() override {
    SessionTest::TearDown();
    if (display_) XCloseDisplay(display_);
    manager_.reset();
  }

  // What was read of the box's window: the share of its pixels as the
  // server holds them and as xwd dumps them, and whether the dialogs ended.
  struct Reading {
    double held = -1;
    double captured = -1;
    double under = -1;  // the window under the box, outside the box, in xwd's capture
    bool finished = false;
    std::string text;  // the box's
  };

  // Runs the GUI thread, calling towardsBox with the active modal widget
  // every 20 ms until a message box shows; a thread of its own, over a
  // connection of its own and through xwd, then reads the box's window in
  // the second after the box is seen, so that a GUI thread that stopped
  // would not stop the reading. The box is then closed without a yes, and
  // away is called until it says the windows that led to the box are gone.
  // With under, the window that asked (a dialog), that window is read
  // too, as xwd dumps it while the box is up, outside the box's place.
  Reading readTheBox(const std::function<void(QWidget*)>& towardsBox, const std::function<bool(QWidget*)>& away,
                     const std::function<QWidget*()>& under = {}) {
    std::atomic<Window> boxWindow{0};
    QImage drawn;  // the box as it draws itself, set before boxWindow
    Window underWindow = 0;
    QImage underDrawn;  // the window under the box as it draws itself
    QRect boxOnUnder;   // the box's place on it, frame and all
    std::atomic<bool> read{false};
    std::atomic<double> held{-1}, captured{-1}, underCaptured{-1};
    std::thread reader([&] {
      Display* own = XOpenDisplay(xtest::server().display().c_str());
      if (!own) return;
      const auto waitForBox = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!boxWindow && !read && std::chrono::steady_clock::now() < waitForBox)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (Window w = boxWindow) {
        held = paintedShare(own, w, drawn);
        captured = capturedShare(xtest::server().display(), w, drawn);
        if (underWindow) underCaptured = capturedShare(xtest::server().display(), underWindow, underDrawn, boxOnUnder);
        const bool underRead = !underWindow || underCaptured > 0.9;
        if ((held > 0.9 && captured > 0.9 && underRead) || read || std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      read = true;
      XCloseDisplay(own);
    });

    Reading reading;
    int step = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (step == 0) {
        if (!box || !box->isVisible()) return towardsBox(modal);
        drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        reading.text = box->text().toStdString();
        if (QWidget* asked = under ? under() : nullptr) {
          underDrawn = asked->grab().toImage().convertToFormat(QImage::Format_RGB32);
          underWindow = Window(asked->winId());
          // A few pixels more on each side: the box's shadow or border.
          boxOnUnder = QRect(asked->mapFromGlobal(box->frameGeometry().topLeft()), box->frameGeometry().size())
                           .adjusted(-4, -4, 4, 4);
        }
        boxWindow = Window(box->winId());
        step = 1;
      } else if (step == 1 && read) {
        if (box) box->reject();
        step = 2;
      } else if (step == 2 && !box && away(modal)) {
        step = 3;
      }
    });
    poll.start(20);
    reading.finished = QTest::qWaitFor([&] { return step == 3; }, 60000);
    read = true;
    reader.join();
    poll.stop();
    waitForBackground();
    reading.held = held;
    reading.captured = captured;
    reading.under = underCaptured;
    return reading;
  }

  Display* display_ = nullptr;
  std::unique_ptr<WindowManager> manager_;
};

TEST_P(BoxPaintOnX, TheQuestionToReplaceAFileIsPaintedOverTheFileDialog) {
  codaModel* model = useModel(Host::none);
  SessionView* view = openView();
  model->mapCreate(table("BOOKS"), langJava, apiJDBCODBC, "");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  view->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));

  kiv::testing::ScopedScratchDir folder("kivboxpaint");
  std::ofstream(folder.path() / "lending.kiv") << "not a mapping\n";
  for (int i = 0; i < 3000; ++i) std::ofstream(folder.path() / ("loan" + std::to_string(i) + ".kiv"));
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  IBoxService* scripted = IBoxService::install(nullptr);  // the real dialogs

  xkeys::press(display_, XK_s, {XK_Control_L});
  bool typed = false;
  const Reading reading = readTheBox(
      [&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (typed || !name || !dialog->isActiveWindow() || QApplication::focusWidget() != name) return;
        xkeys::type(display_, "lending");
        xkeys::press(display_, XK_Return);
        typed = true;
      },
      [](QWidget* modal) {
        // The file stays; the dialog is left as Escape leaves it.
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) dialog->reject();
        return !modal;
      });
  IBoxService::install(scripted);
  std::filesystem::current_path(was);
  ASSERT_TRUE(reading.finished) << "the dialogs did not end";
  EXPECT_GT(reading.held, 0.9) << "the box's window does not show the box";
  EXPECT_GT(reading.captured, 0.9) << "a capture of the box's window does not show the box";
  EXPECT_EQ(model->getSessionName(), IString());
}

// The guide's own box: Next on the page that asks for a database, with
// none chosen, says so over the guide.
TEST_P(BoxPaintOnX, TheGuidesBoxIsPaintedOverTheGuide) {
  useModel(Host::none);
  SessionView* view = openView();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  IBoxService* scripted = IBoxService::install(nullptr);  // the real boxes
  ICommandEvent guide(view, kCmdGuide, ICommandEvent::menu);
  view->dispatchEvent(guide);

  auto book = [] {
    for (IFrameWindow* frame : ViewList::fOpenedViews)
      if (frame->title() == SchemaRes::instance()->loadString(kTextGuideTitle)) return frame;
    return static_cast<IFrameWindow*>(nullptr);
  };
  int presses = 0;
  auto lastPress = std::chrono::steady_clock::now();
  const Reading reading = readTheBox(
      [&](QWidget*) {
        // Next, page after page, once the last press has been taken.
        IFrameWindow* frame = book();
        if (!frame || !frame->widget()->isActiveWindow() || presses >= 6 ||
            std::chrono::steady_clock::now() - lastPress < std::chrono::milliseconds(300))
          return;
        xkeys::pressAlt(display_, u'N');
        lastPress = std::chrono::steady_clock::now();
        ++presses;
      },
      [&](QWidget*) {
        if (IFrameWindow* frame = book()) frame->close();
        return book() == nullptr;
      });
  IBoxService::install(scripted);
  ASSERT_TRUE(reading.finished) << "the guide's box did not show and end, after " << presses << " presses of Next";
  EXPECT_GT(reading.held, 0.9) << "the box's window does not show the box: " << reading.text;
  EXPECT_GT(reading.captured, 0.9) << "a capture of the box's window does not show the box: " << reading.text;
}

// A dialog stays drawn under its own box: the options dialog under what
// it says of a generation folder that is not there, and a class's
// notebook under Escape's question whether to apply a change. The box is
// read, and the dialog around it as xwd captures it while the box is up.
TEST_P(BoxPaintOnX, TheOptionsDialogShowsUnderItsBox) {
  useModel(Host::none);
  SessionView* view = openView();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  kiv::testing::ScopedScratchDir folder("kivboxpaint");
  OptionsDialog::open(view, KivSettings::instance());
  QPointer<OptionsDialog> dialog = OptionsDialog::openDialogOf(KivSettings::instance());
  ASSERT_FALSE(dialog.isNull());
  OptionsDialogControl* control = dialog->control();
  IRadioButton* own = control->typeView()->userDirectoryButton();
  QTest::mouseClick(own, Qt::LeftButton, {}, QPoint(6, own->height() / 2));
  control->directoryView()->entryField()->setText(IString((folder.path() / "out").string()));
  control->directoryView()->controlChanged();
  control->directoryView()->entryField()->setFocus();
  IBoxService* scripted = IBoxService::install(nullptr);  // the real boxes

  bool pressed = false;
  const Reading reading = readTheBox(
      [&](QWidget*) {
        if (pressed || dialog.isNull() || !dialog->isActiveWindow()) return;
        xkeys::press(display_, XK_Return);  // OK, from the field
        pressed = true;
      },
      [&](QWidget*) {
        delete dialog.data();
        return true;
      },
      [&] { return static_cast<QWidget*>(dialog.data()); });
  IBoxService::install(scripted);
  ASSERT_TRUE(reading.finished) << "the dialog's box did not show and end";
  EXPECT_GT(reading.held, 0.9) << "the box's window does not show the box: " << reading.text;
  EXPECT_GT(reading.captured, 0.9) << "a capture of the box's window does not show the box: " << reading.text;
  EXPECT_GT(reading.under, 0.9) << "a capture of the dialog under the box does not show the dialog";
}

TEST_P(BoxPaintOnX, AClassNotebookShowsUnderItsQuestionToApply) {
  codaModel* model = useModel(Host::none);
  SessionView* view = openView();
  ClassInfo* cls = model->mapCreate(table("BOOKS"), langJava, apiJDBCODBC, "");
  ASSERT_NE(cls, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  ClassNotebook::open(view, cls);
  QPointer<QWidget> notebook;
  for (IFrameWindow* frame : ViewList::fOpenedViews)
    if (dynamic_cast<ClassNotebook*>(frame)) notebook = frame;
  ASSERT_FALSE(notebook.isNull());
  auto* client = dynamic_cast<KivClient*>(notebook.data());
  ASSERT_NE(client, nullptr);
  IBoxService* scripted = IBoxService::install(nullptr);

  bool typed = false, escaped = false;
  const Reading reading = readTheBox(
      [&](QWidget*) {
        if (notebook.isNull() || escaped) return;
        if (!notebook->isActiveWindow()) return notebook->activateWindow();
        QWidget* focus = QApplication::focusWidget();
        if (!typed && focus && focus->window() == notebook && qobject_cast<QLineEdit*>(focus)) {
          xkeys::type(display_, "x");
          typed = true;
        } else if (typed && client->isChanged()) {
          xkeys::press(display_, XK_Escape);
          escaped = true;
        }
      },
      [&](QWidget*) {
        delete notebook.data();
        return true;
      },
      [&] { return notebook.data(); });
  IBoxService::install(scripted);
  ASSERT_TRUE(reading.finished) << "the question did not show and end; typed " << typed << ", escaped " << escaped;
  EXPECT_GT(reading.held, 0.9) << "the box's window does not show the box: " << reading.text;
  EXPECT_GT(reading.captured, 0.9) << "a capture of the box's window does not show the box: " << reading.text;
  EXPECT_GT(reading.under, 0.9) << "a capture of the notebook under the box does not show the notebook";
}

INSTANTIATE_TEST_SUITE_P(Desktops, BoxPaintOnX, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UnderTwm" : "Bare"; });

}  // namespace
