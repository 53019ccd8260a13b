// Support for GUI tests: one offscreen application per test program, a
// scripted box service that records every box and returns scripted answers,
// and a picture of each window a test builds (gui-shots/<name>.png in the
// build tree) so that a reviewer can look at it without running anything.
#pragma once

#include "trellis-gui/iapplication.hpp"
#include "trellis-gui/imsgbox.hpp"

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace kivtest {

// The test program's application on the offscreen platform (unless
// QT_QPA_PLATFORM says otherwise); made on first call, on the calling
// thread, which becomes the GUI thread.
IApplication& guiApplication();

// Handles waiting events, deferred deletions included.
void processEvents();

// The keyboard leaves the field, as Tab takes it to the next one: the field
// is told it lost the focus, also in a window that is not active. Enter
// would commit the field too, but also press the window's default button.
void leaveField(QWidget* field);

// Saves a picture of the window under gui-shots/<name>.png; returns the
// file's path. The window is shown (offscreen) first when it is hidden.
// The test fails, naming the picture, for each problem textFitProblems or
// mnemonicProblems finds in the window.
std::string saveShot(QWidget* window, const std::string& name);

// What keeps the window from showing its texts whole, one line a widget:
// a visible label, push button, check or radio box, combo box, line edit
// holding text, status line showing a message, tab, column heading or cell
// of a list in sight narrower than
// its text needs with the style's margins (a wrapped label: lower than its
// lines need; a line edit: than a field of the usual width, beyond which it
// scrolls its text), such a
// widget cut off by a window or widget around it (but not by a scroll
// area's viewport, which scrolls to it) or lying partly inside a group box
// drawn around its neighbours, or two such widgets of one parent that
// overlap. Hidden widgets and other windows are left out. Empty when
// the window is sound.
std::vector<std::string> textFitProblems(const QWidget* window);

// What keeps the window's underlined letters from working, one line each:
// a letter that two of its visible buttons, labels, group boxes, tabs or
// menu-bar items underline (Alt with it reaches one of them only), a
// label's letter with no buddy to take the focus to, and a label that
// names a field (the field right of it on its row, else right beneath it;
// not a wrapped instruction) with no letter leading there. Empty when each
// letter is one control's and leads to it and each named field has one.
std::vector<std::string> mnemonicProblems(const QWidget* window);

// Installed for its lifetime in place of the real box service.
class ScriptedBoxService : public IBoxService {
public:
  struct Shown {
    IBoxRequest::Kind kind;
    IWindow* owner;
    unsigned long number;
    std::vector<IString> arguments;
    IString text;
    IString title;
    IMessageBox::Style style;
    unsigned long helpId;
  };

  ScriptedBoxService();
  ~ScriptedBoxService() override;

  // Answers for the next questions and file dialogs, in order. A box with
  // only an OK button needs no answer; an unscripted question fails the
  // test and is answered Cancel.
  ScriptedBoxService& answer(IMessageBox::Response response);
  ScriptedBoxService& answerFile(const IString& path);  // empty: cancelled

  IMessageBox::Response messageBox(const IBoxRequest& request) override;
  IString fileDialog(const IBoxRequest& request) override;
  void showWindow(const IBoxRequest& request) override;

  const std::vector<Shown>& shown() const { return shown_; }
  const Shown& last() const;
  void clear() { shown_.clear(); }

private:
  std::vector<Shown> shown_;
  std::deque<IMessageBox::Response> answers_;
  std::deque<IString> files_;
  IBoxService* previous_;
};

}  // namespace kivtest
