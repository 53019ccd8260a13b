// GUI test support: offscreen application, scripted boxes, window pictures.
#include "testing/gui_support.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace kivtest {

// Drives GUI tests without a screen or a user. A test first gets the application, then installs a
// ScriptedBoxService and queues its answers; boxes the code under test opens are recorded and
// answered from those queues at once, so no test waits for a click. Running out of file paths, or
// of answers for a question, fails the test but still returns a value, so the test goes on.
// Pictures of windows also run the text and mnemonic checks.
IApplication& guiApplication() {
  // Static because QApplication keeps references to argc and argv as long as it lives.
  static int argc = 1;
  static char name[] = "kiv-gui-test";
  static char* argv[] = {name, nullptr};
  // Kept to the end of the process and never destroyed: a QApplication
  // destroyed among the static destructors would outlive Qt's own statics.
  static IApplication* app = nullptr;
  if (!app) {
    // Must come before the constructor, which picks the platform; the 0 leaves a value already set
    // alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new IApplication(argc, argv);
  }
  return *app;
}

void processEvents() { IApplication::processEvents(); }

std::string saveShot(QWidget* window, const std::string& name) {
  QDir().mkpath(KIV_GUI_SHOTS_DIR);
  // Appended in place: optimised, GCC 12 sees a copy out of bounds in
  // std::string(<literal>) + "/" (array-bounds, depending on the literal's length).
  std::string path = std::string(KIV_GUI_SHOTS_DIR).append("/").append(name).append(".png");
  if (!window) return path;
  if (!window->isVisible()) window->show();
  processEvents();
  QPixmap picture = window->grab();
  // EXPECT rather than ASSERT, so the text checks below still run when saving fails.
  EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG")) << "could not save " << path;
  std::vector<std::string> problems = textFitProblems(window);
  for (std::string& problem : mnemonicProblems(window)) problems.push_back(std::move(problem));
  for (const std::string& problem : problems)
    ADD_FAILURE() << "window " << name << " (" << window->metaObject()->className() << " \""
                  << window->windowTitle().toStdString() << "\", " << window->width() << "x" << window->height()
                  << "): " << problem;
  return path;
}

void leaveField(QWidget* field) {
  // sendEvent delivers before it returns and takes no ownership, so the event can live on the
  // stack.
  QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(field, &left);
}

// Nested services must end in reverse order, since each destructor reinstalls the one it replaced.
ScriptedBoxService::ScriptedBoxService() : previous_(IBoxService::install(this)) {}

ScriptedBoxService::~ScriptedBoxService() { IBoxService::install(previous_); }

ScriptedBoxService& ScriptedBoxService::answer(IMessageBox::Response response) {
  answers_.push_back(response);
  return *this;
}

ScriptedBoxService& ScriptedBoxService::answerFile(const IString& path) {
  files_.push_back(path);
  return *this;
}

namespace {
ScriptedBoxService::Shown record(const IBoxRequest& r) {
  return {r.kind, r.owner, r.number, r.arguments, r.text, r.title, r.style, r.helpId};
}

bool isQuestion(const IMessageBox::Style& s) {
  return s.has(IMessageBox::okCancelButton) || s.has(IMessageBox::yesNoButton) ||
         s.has(IMessageBox::yesNoCancelButton) || s.has(IMessageBox::retryCancelButton) ||
         s.has(IMessageBox::abortRetryIgnoreButton);
}
}  // namespace

IMessageBox::Response ScriptedBoxService::messageBox(const IBoxRequest& request) {
  shown_.push_back(record(request));
  // Any box takes the front answer, even one with only OK: with just yes queued, a notice shown
  // before a question uses it up and the question then fails.
  if (!answers_.empty()) {
    IMessageBox::Response r = answers_.front();
    answers_.pop_front();
    return r;
  }
  if (isQuestion(request.style)) {
    ADD_FAILURE() << "unscripted question: " << request.text.c_str();
    return IMessageBox::cancel;
  }
  return IMessageBox::ok;
}

IString ScriptedBoxService::fileDialog(const IBoxRequest& request) {
  shown_.push_back(record(request));
  if (files_.empty()) {
    ADD_FAILURE() << "unscripted file dialog: " << request.title.c_str();
    return IString();
  }
  IString path = files_.front();
  files_.pop_front();
  // As the real dialog tells it: whether the name was free when it was taken.
  if (request.nameWasFree) {
    // symlink_status does not follow links, so a dangling link counts as a taken name.
    std::error_code ignored;
    *request.nameWasFree = std::filesystem::symlink_status(path.str(), ignored).type() == std::filesystem::file_type::not_found;
  }
  return path;
}

void ScriptedBoxService::showWindow(const IBoxRequest& request) { shown_.push_back(record(request)); }

// The reference points into shown_, so the next box or clear() can invalidate it; copy what must
// outlast that.
const ScriptedBoxService::Shown& ScriptedBoxService::last() const {
  static const Shown none{};
  if (shown_.empty()) {
    ADD_FAILURE() << "no box was shown";
    return none;
  }
  return shown_.back();
}

}  // namespace kivtest
