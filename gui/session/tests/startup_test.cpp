// The View and Options toggles, the start-up window and the Guide class
// action, in a stand-alone session and under the IDE hosts.
#include "sessionfixture.hpp"

#include "core/model/kivmessages.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "help/ihelpwindow.hpp"
#include "session/kivaction.hpp"
#include "session/optionsdialog.hpp"
#include "session/startupwindow.hpp"

#include <QTest>

#include <filesystem>
#include <functional>

namespace {

// Drives the session window by menu commands, mouse clicks and key presses, then compares the
// settings, the open windows and the message boxes asked for. A test installs its model first,
// opens the view on it, and only then sends commands, since the view works on the model in place
// at that moment. The start-up window and the guide book are looked up afresh after each step,
// because a step may open or close them. Answers to message boxes are queued before the step that
// raises the box.
void chooseMenuItemAndWait(SessionView* view, unsigned long id) {
  ICommandEvent event(view, id, ICommandEvent::menu);
  view->dispatchEvent(event);
  kivtest::processEvents();
}

// The open guide book, found among the registered frames by its title.
IFrameWindow* guideBook() {
  // Compares with the title loaded from the resources, so the match does not depend on its
  // wording. The first match wins, and callers take a null result to mean that no guide is open.
  for (IFrameWindow* frame : ViewList::fOpenedViews)
    if (frame->title() == SchemaRes::instance()->loadString(kTextGuideTitle)) return frame;
  return nullptr;
}

class Startup : public SessionTest {
protected:
  // The settings object and its scratch profile live as long as the program, so a switch changed
  // by one test would reach the next. The base runs first because it points the profile folder at
  // the scratch directory before the settings are asked for.
  void SetUp() override {
    SessionTest::SetUp();
    KivSettings::instance()->setStartup(false);
    KivSettings::instance()->setInfoArea(true);
    KivSettings::instance()->setConfirmOnDelete(true);
  }
  // Windows a failed or finished test left open are closed while the session view and the model
  // still exist. The events are handled before the base deletes both.
  void TearDown() override {
    if (IFrameWindow* book = guideBook()) book->close();
    if (StartupWindow* window = StartupWindow::current()) window->close();
    kivtest::processEvents();
    SessionTest::TearDown();
  }
  static void clickBox() {
    // QTest clicks the centre of a widget when given no position, and in a check box wider than
    // its label the centre can miss the part that reacts. A point near the corner avoids that. The
    // start-up window must be open, as it is not checked here.
    QTest::mouseClick(StartupWindow::current()->control()->checkBox()->checkBox(), Qt::LeftButton, {},
                      QPoint(5, 5));
  }
  static void pressButton(unsigned long commandId) {
    StartupDialogControl* control = StartupWindow::current()->control();
    // The qualified call takes Qt's own list of direct children, whatever the control class
    // declares under that name.
    for (QObject* child : control->QWidget::children())
      if (auto* button = dynamic_cast<IPushButton*>(child); button && button->id() == commandId) {
        QTest::mouseClick(button, Qt::LeftButton);
        kivtest::processEvents();
        // The click may close the window and destroy the control with its children, so the loop
        // must not go on after it.
        return;
      }
    // Ends this helper only; the calling test runs on with the failure recorded.
    FAIL() << "no button " << commandId;
  }
};

TEST_F(Startup, TheTogglesSwitchTheirSettingAndTheirCheckMark) {
  useModel(Host::none);
  SessionView* view = openView();
  IMenuBar* bar = view->actions()->menuBar();
  EXPECT_TRUE(bar->isItemChecked(kCmdInfoArea));
  chooseMenuItemAndWait(view, kCmdInfoArea);
  EXPECT_FALSE(view->infoArea()->isVisible());
  EXPECT_FALSE(KivSettings::instance()->hasInfoArea());
  EXPECT_FALSE(bar->isItemChecked(kCmdInfoArea));
  chooseMenuItemAndWait(view, kCmdInfoArea);
  EXPECT_TRUE(view->infoArea()->isVisible());
  EXPECT_TRUE(KivSettings::instance()->hasInfoArea());

  // Each toggle is sent twice, so both directions are covered and the setting ends as SetUp left
  // it.
  chooseMenuItemAndWait(view, kCmdConfirmDelete);
  EXPECT_FALSE(KivSettings::instance()->confirmOnDelete());
  EXPECT_FALSE(bar->isItemChecked(kCmdConfirmDelete));
  chooseMenuItemAndWait(view, kCmdConfirmDelete);
  EXPECT_TRUE(KivSettings::instance()->confirmOnDelete());
}

TEST_F(Startup, TheWindowGreetsOnlyAStandAloneSessionWithTheSettingOn) {
  struct Case {
    Host host;
    bool setting;
    bool shown;
  };
  for (Case c : {Case{Host::none, true, true}, Case{Host::none, false, false}, Case{Host::java, true, false},
                 Case{Host::cpp, true, false}}) {
    // Whether to greet is decided while the session opens, so the setting and the host must both
    // be in place before openView.
    KivSettings::instance()->setStartup(c.setting);
    useModel(c.host);
    openView();
    EXPECT_EQ(StartupWindow::current() != nullptr, c.shown) << int(c.host) << c.setting;
    if (StartupWindow::current()) {
      kivtest::saveShot(StartupWindow::current(), "startup-window");
      StartupWindow::current()->close();
    }
    // The view goes before the next round's useModel deletes the model it was opened on, and
    // openView then starts from no view at all.
    Tablewright::finished();
    delete SessionView::getView();
    kivtest::processEvents();
  }
}

TEST_F(Startup, TheOptionsMenuOpensItAtAnyTimeAndOnceOnly) {
  useModel(Host::none);
  SessionView* view = openView();
  EXPECT_EQ(StartupWindow::current(), nullptr);
  chooseMenuItemAndWait(view, kCmdStartupWindow);
  StartupWindow* window = StartupWindow::current();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->control()->checkBox()->checkBox()->isSelected()) << "the setting is off";
  chooseMenuItemAndWait(view, kCmdStartupWindow);
  // The same pointer shows that the second command kept the open window instead of replacing it.
  EXPECT_EQ(StartupWindow::current(), window);
}

TEST_F(Startup, ClosingAsksOnlyWhenTheBoxWasChangedAndYesStoresIt) {
  useModel(Host::none);
  SessionView* view = openView();
  chooseMenuItemAndWait(view, kCmdStartupWindow);
  clickBox();
  // The second click brings the box back to the stored value, so closing finds no difference to
  // ask about.
  clickBox();
  StartupWindow::current()->closeDialog();
  kivtest::processEvents();
  EXPECT_EQ(StartupWindow::current(), nullptr);
  EXPECT_TRUE(boxes.shown().empty()) << "clicked twice: nothing to ask";

  chooseMenuItemAndWait(view, kCmdStartupWindow);
  clickBox();
  // The answer has to be queued first, as closeDialog raises the box before it returns.
  boxes.answer(IMessageBox::no);
  StartupWindow::current()->closeDialog();
  kivtest::processEvents();
  EXPECT_EQ(boxes.last().number, 524u);
  EXPECT_FALSE(KivSettings::instance()->hasStartup()) << "No keeps the setting";

  chooseMenuItemAndWait(view, kCmdStartupWindow);
  clickBox();
  boxes.answer(IMessageBox::cancel);
  StartupWindow::current()->closeDialog();
  EXPECT_NE(StartupWindow::current(), nullptr) << "Cancel keeps the window";
  // After Cancel the box still differs from the setting, so the second closeDialog asks again and
  // takes this new answer.
  boxes.answer(IMessageBox::yes);
  StartupWindow::current()->closeDialog();
  kivtest::processEvents();
  EXPECT_EQ(StartupWindow::current(), nullptr);
  EXPECT_TRUE(KivSettings::instance()->hasStartup()) << "Yes stores it";
}

TEST_F(Startup, TheWizardButtonStoresTheBoxStartsTheGuideAndCloses) {
  KivSettings::instance()->setStartup(true);
  useModel(Host::none);
  openView();
  ASSERT_NE(StartupWindow::current(), nullptr);
  // The box starts ticked because the setting is on, so one click clears it, and the button stores
  // false without asking.
  clickBox();
  pressButton(StartupDialogControl::wizardCommand);
  EXPECT_EQ(StartupWindow::current(), nullptr);
  EXPECT_FALSE(KivSettings::instance()->hasStartup());
  EXPECT_NE(guideBook(), nullptr) << "the guide is open over the session";
  EXPECT_TRUE(boxes.shown().empty());
}

// The first choice, the guide, is chosen from the start: OK or Enter
// starts it, as its button does.
TEST_F(Startup, OkAndEnterStartTheGuideChosenFromTheStart) {
  KivSettings::instance()->setStartup(true);
  useModel(Host::none);
  for (bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "OK");
    // Only the first round opens the session, which greets by itself. The second finds the window
    // that the menu command at the end of the first round opened.
    if (!StartupWindow::current()) openView();
    StartupWindow* window = StartupWindow::current();
    ASSERT_NE(window, nullptr);
    // The chosen button has the keyboard.
    ASSERT_EQ(window->focusWidget(), static_cast<QWidget*>(window->control()->wizardButton()));
    if (enter) {
      QTest::keyClick(window->focusWidget(), Qt::Key_Return);
    } else {
      auto* bar = static_cast<KivBasicButtons*>(static_cast<KivClient*>(window)->buttonBar());
      QTest::mouseClick(bar->okButton(), Qt::LeftButton);
    }
    kivtest::processEvents();
    EXPECT_EQ(StartupWindow::current(), nullptr);
    IFrameWindow* book = guideBook();
    ASSERT_NE(book, nullptr) << "the guide is open over the session";
    // A book left open would be found by the next round's guideBook() and hide a guide that did
    // not start.
    book->close();
    kivtest::processEvents();
    chooseMenuItemAndWait(SessionView::getView(), kCmdStartupWindow);
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Startup, TheOpenButtonAsksBeforeDroppingChanges) {
  KivSettings::instance()->setStartup(true);
  useModel(Host::none);
  openView();
  table("CUSTOMERS");
  // Marks the mapping as changed, which is what makes the open command ask at all.
  codaModel::instance()->setDirty(true);
  boxes.answer(IMessageBox::cancel);
  pressButton(StartupDialogControl::openCommand);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.last().number, 401u);
  EXPECT_TRUE(ColumnSetDictionary::instance()->containsTableOrView(
      QualName(dbODBC, "SALES", "APP", "CUSTOMERS").getFullyQualifiedName()))
      << "Cancel keeps the session";
  // Cancel at the question stops the load but does not bring the start-up window back.
  EXPECT_EQ(StartupWindow::current(), nullptr);
}

TEST_F(Startup, NewStartsTheGuideOnAnEmptySession) {
  useModel(Host::none);
  SessionView* view = openView();
  chooseMenuItemAndWait(view, kCmdNew);
  EXPECT_NE(guideBook(), nullptr);
}

TEST_F(Startup, GuideClassRaisesTheOpenGuide) {
  useModel(Host::none);
  SessionView* view = openView();
  chooseMenuItemAndWait(view, kCmdGuide);
  IFrameWindow* book = guideBook();
  ASSERT_NE(book, nullptr);
  chooseMenuItemAndWait(view, kCmdGuide);
  EXPECT_EQ(guideBook(), book);
  unsigned long books = 0;
  for (IFrameWindow* frame : ViewList::fOpenedViews) books += frame == book;
  EXPECT_EQ(books, 1u);
}


// Help in the start-up window and in the options dialog shows each one's
// own page of the help library; F1 in either shows the same.
TEST_F(Startup, HelpShowsTheWindowsOwnPage) {
  useModel(Host::none);
  SessionView* view = openView();
  struct Case {
    const char* window;
    unsigned long command;
    // A function rather than a pointer, because the dialog exists only after its command has run.
    std::function<KivDialog*()> opened;
  };
  const Case cases[] = {
      {"start-up window", kCmdStartupWindow, [] { return static_cast<KivDialog*>(StartupWindow::current()); }},
      {"options dialog", kCmdGenerateOptions,
       [] { return static_cast<KivDialog*>(OptionsDialog::openDialogOf(KivSettings::instance())); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    chooseMenuItemAndWait(view, c.command);
    KivDialog* dialog = c.opened();
    ASSERT_NE(dialog, nullptr);
    auto* bar = static_cast<KivBasicButtons*>(static_cast<KivClient*>(dialog)->buttonBar());
    // Empties the record so that the count of one below belongs to this click alone.
    boxes.clear();
    QTest::mouseClick(bar->helpButton(), Qt::LeftButton);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
    IHelpWindow* help = IHelpWindow::helpWindow(dialog);
    ASSERT_NE(help, nullptr);
    const IString page = help->panelFile(boxes.last().number);
    EXPECT_FALSE(page.isEmpty()) << "panel " << boxes.last().number;
    EXPECT_TRUE(std::filesystem::exists(page.str())) << page;
    // Kept before the record is cleared, to compare with the panel that F1 asks for.
    const unsigned long panel = boxes.last().number;
    boxes.clear();
    // The key goes to a widget inside the client, not to the dialog, so it has to find its way up
    // to the dialog's help.
    QTest::keyClick(dialog->client()->widget()->findChildren<QWidget*>().front(), Qt::Key_F1);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u) << "F1";
    EXPECT_EQ(boxes.last().kind, IBoxRequest::help);
    EXPECT_EQ(boxes.last().number, panel);
    dialog->close();
    kivtest::processEvents();
  }
}

}  // namespace
