// A box service for launchers run by e2e tests, preloaded with LD_PRELOAD:
// every box is appended to $KIV_BOX_LOG as one line
// "<number>\t<title>\t<text>\t<answer>", where the answer is the number of
// the response. A plain box is answered OK at once. A question is shown as
// the real Qt box, and once it is the active modal window the user's press
// that $KIV_BOX_PRESS names is made on it: "Escape" (the key), or the
// button's own text without its letter mark ("Cancel", "No", "Yes"), so
// that the answer is the one the box itself gives for that press.
#include "trellis-gui/imsgbox.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void log(const IBoxRequest& request, int answer) {
  const char* path = std::getenv("KIV_BOX_LOG");
  if (!path) return;
  if (std::FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%lu\t%s\t%s\t%d\n", request.number, request.title.c_str(), request.text.c_str(), answer);
    std::fclose(out);
  }
}

// Makes the press on the active modal message box; false while there is
// none yet.
bool press(const QString& what) {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return false;
  if (what == QLatin1String("Escape")) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &down);
    QApplication::sendEvent(box, &up);
    return true;
  }
  for (QAbstractButton* button : box->buttons())
    if (QString(button->text()).remove(u'&') == what) {
      button->click();
      return true;
    }
  // No such button: the box is closed as the window manager's close button
  // would, so the test does not wait forever.
  box->close();
  return true;
}

class PressingBoxService : public IBoxService {
public:
  IMessageBox::Response messageBox(const IBoxRequest& request) override {
    const bool question = request.style.has(IMessageBox::yesNoButton) ||
                          request.style.has(IMessageBox::yesNoCancelButton) ||
                          request.style.has(IMessageBox::okCancelButton);
    if (!question) {
      log(request, IMessageBox::ok);
      return IMessageBox::ok;
    }
    const char* named = std::getenv("KIV_BOX_PRESS");
    const QString what = QString::fromUtf8(named ? named : "Escape");
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, what] {
      if (press(what)) poll->deleteLater();
    });
    poll->start(20);
    const IMessageBox::Response answer = real_.messageBox(request);
    log(request, answer);
    return answer;
  }
  IString fileDialog(const IBoxRequest& request) override {
    log(request, 0);
    return IString();
  }
  void showWindow(const IBoxRequest& request) override { log(request, 0); }

private:
  IQtBoxService real_;
};

__attribute__((constructor)) void installPressingBoxes() { IBoxService::install(new PressingBoxService); }

}  // namespace
