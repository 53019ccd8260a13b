// Tests of the client tree, dialogs, notebooks and button bars.
#include "framework/kivbuttonbar.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/ifont.hpp"

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// A client that records its apply and may refuse it.
struct Recorder : KivClient {
  // The log is held by reference and shared by the recorders of one test, so its order is the
  // order in which the whole tree was applied; it has to outlive them. The parent pointer is what
  // makes a recorder part of the tree.
  Recorder(KivClient* parent, std::string name, std::vector<std::string>& log, bool fails = false)
      : KivClient(parent), name(std::move(name)), log(log), fails(fails) {}
  IWindow* createClientControls() override { return nullptr; }
  // A leaf applies like a property view: it leaves the change state to
  // the clients above it.
  void performAction() override {
    // Children are applied before the client's own name is logged, so a name appears after those
    // of its descendants. A child's exception passes straight through here and skips the rest of
    // the method.
    if (!children().isEmpty())
      KivClient::performAction();
    // Thrown ahead of the push_back, so the log holds just the clients whose apply went through.
    if (fails)
      throw IException("refused");
    log.push_back(name);
  }
  std::string name;
  std::vector<std::string>& log;
  // Read at each apply, so a test can clear it and apply the same tree again.
  bool fails;
};

// A text property kept in a plain string: the model of the dialog tests.
struct TextField : PropertyLabeledField {
  // The field belongs to a client (parent) while its controls belong to a window (canvas). The
  // model string is bound by reference and must outlive the field.
  TextField(KivClient* parent, IWindow* canvas, IString& model, const Style& style = defaultStyle())
      : PropertyLabeledField(parent, canvas, "Name", style), model(model) {}
  IString property() const override { return model; }
  // Writes straight into the test's own string, so a test can compare that string without asking
  // the dialog, even once the dialog is gone.
  void setProperty(const IString& value) override { model = value; }
  IString& model;
};

// A dialog with two deferred fields on a canvas and the property bar.
struct FieldDialog : KivDialog {
  // Tests make this dialog with new because it is deleted after its close. The two strings are
  // referred to, not copied, and must live until then.
  FieldDialog(IString& first, IString& second)
      : KivDialog("Fields", "", 0, 0, IWindow::desktopWindow()), first(first), second(second) {}
  // Keeps the bar on the way out; until this has run, bar is null.
  KivButtonBar* createButtonBar() override { return bar = new KivPropertyButtons(this, this); }
  IWindow* createClientControls() override {
    canvas = new IMultiCellCanvas(0, this);
    f1 = new TextField(this, canvas, first);
    f2 = new TextField(this, canvas, second);
    // Deferral is set before the field is filled, and populateView() comes before the controls are
    // asked for and placed in cells. A deferred field keeps its typed text to itself until the
    // dialog applies.
    for (TextField* f : {f1, f2}) {
      f->setImmediateAction(false);
      f->populateView();
      fields.emplace_back(f);
    }
    canvas->addToCell(f1->labelControl(), 1, 1).addToCell(f1->entryField(), 2, 1);
    canvas->addToCell(f2->labelControl(), 1, 2).addToCell(f2->entryField(), 2, 2);
    return canvas;
  }
  IString& first;
  IString& second;
  // These pointers own nothing and stay null until the create methods have run; f1 and f2 are
  // deleted through the fields vector.
  IMultiCellCanvas* canvas = nullptr;
  TextField* f1 = nullptr;
  TextField* f2 = nullptr;
  KivPropertyButtons* bar = nullptr;
  // Members of a derived class are destroyed ahead of its base, so the fields go while the dialog
  // still has its windows.
  std::vector<std::unique_ptr<KivClient>> fields;  // deleted before their controls
};

// Boxes are answered from a script and recorded, so a dialog can ask its question without a user
// and the test can then look at what was asked.
class Dialogs : public ::testing::Test {
protected:
  void SetUp() override { kivtest::guiApplication(); }
  kivtest::ScriptedBoxService boxes;
};

// The tree is top with the children page and after, and page with the children inner and failing.
// An apply from top therefore visits inner, failing, page, after and finally top itself.
TEST_F(Dialogs, ApplyRunsTheTreeDepthFirstInBuildOrderAndAFailureStopsIt) {
  std::vector<std::string> log;
  Recorder top(nullptr, "top", log);
  Recorder page(&top, "page", log);
  Recorder inner(&page, "inner", log);
  Recorder failing(&page, "failing", log, true);
  Recorder after(&top, "after", log);
  for (Recorder* r : {&inner, &failing, &page, &after})
    r->populateView();
  // No control takes keystrokes here, so the changed state is set by hand. It has to survive the
  // failed apply and be cleared by the complete one.
  top.enableChange(true);
  EXPECT_THROW(top.performAction(), IException);
  // The failing client throws before it logs, and the exception leaves page and top unfinished, so
  // after is not reached either.
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  EXPECT_TRUE(top.isChanged()) << "a failed apply leaves the dialog changed";

  // The second apply starts from the beginning of the tree: inner, already applied once, is
  // applied again.
  failing.fails = false;
  log.clear();
  top.performAction();
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "failing", "page", "after", "top"}));
  EXPECT_FALSE(top.isChanged());
}

TEST_F(Dialogs, OkAndApplyFollowTheUsersEditsNotTheCodes) {
  IString first = "alpha", second = "beta";
  auto* dialog = new FieldDialog(first, second);
  dialog->populateView();
  kivtest::saveShot(dialog, "kivdialog-fields");
  unsigned long col, row, cs, rs;
  // cellOf() returns the column, the row and the two spans through its arguments; the second
  // field's entry sits in column 2 of row 2.
  ASSERT_TRUE(dialog->canvas->cellOf(dialog->f2->entryField(), col, row, cs, rs));
  EXPECT_EQ(col, 2u);
  EXPECT_EQ(row, 2u);
  EXPECT_FALSE(dialog->bar->okButton()->isEnabled());
  EXPECT_FALSE(dialog->bar->applyButton()->isEnabled());
  // The tab stop follows the usable button: Cancel has it while OK is disabled, and OK takes it
  // over once an edit enables it.
  EXPECT_TRUE(dialog->bar->cancelButton()->isTabStop());

  // Text set from code replaces "alpha" in the control but does not count as an edit. The cursor
  // ends up behind it, so the x typed next gives "from codex".
  dialog->f1->entryField()->setText("from code");
  EXPECT_FALSE(dialog->bar->okButton()->isEnabled());

  QTest::keyClicks(dialog->f1->entryField(), "x");
  EXPECT_TRUE(dialog->bar->okButton()->isEnabled());
  EXPECT_TRUE(dialog->bar->applyButton()->isEnabled());
  EXPECT_TRUE(dialog->bar->okButton()->isTabStop());
  EXPECT_FALSE(dialog->bar->cancelButton()->isTabStop());
  EXPECT_EQ(first, "alpha") << "a deferred field waits for Apply";

  // Apply writes the field's whole text, including the part that came from code, and clears the
  // changed state, which disables both buttons again.
  QTest::mouseClick(dialog->bar->applyButton(), Qt::LeftButton);
  EXPECT_EQ(first, "from codex");
  EXPECT_EQ(second, "beta");
  EXPECT_FALSE(dialog->bar->okButton()->isEnabled());
  EXPECT_FALSE(dialog->bar->applyButton()->isEnabled());
  EXPECT_TRUE(dialog->close());
  kivtest::processEvents();
}

TEST_F(Dialogs, ClosingAChangedDialogAsks524) {
  // For each answer: whether the edit reaches the model, and whether the dialog goes away. Yes
  // does both, no drops the edit and closes, cancel does neither.
  struct Case {
    IMessageBox::Response answer;
    bool applied;
    bool closed;
  };
  for (Case c : {Case{IMessageBox::yes, true, true}, Case{IMessageBox::no, false, true},
                 Case{IMessageBox::cancel, false, false}}) {
    SCOPED_TRACE(int(c.answer));
    IString first = "a", second = "b";
    auto* dialog = new FieldDialog(first, second);
    dialog->populateView();
    // Becomes null when the dialog is destroyed. The raw pointer would dangle then, so after the
    // Escape key the dialog is used only behind a check of this one.
    QPointer<QWidget> alive(dialog);
    QTest::keyClicks(dialog->f1->entryField(), "z");
    boxes.clear();
    // The answer must be in place before the key is sent, because the box is shown and answered
    // while the key is handled.
    boxes.answer(c.answer);
    QTest::keyClick(dialog, Qt::Key_Escape);
    kivtest::processEvents();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().number, 524u);
    EXPECT_TRUE(boxes.last().style.has(IMessageBox::yesNoCancelButton));
    // The field starts with the model's "a" and the typed z is added behind it, so an applied edit
    // reads "az".
    EXPECT_EQ(first, c.applied ? "az" : "a");
    EXPECT_EQ(alive.isNull(), c.closed);
    if (alive) {
      EXPECT_TRUE(dialog->isChanged());
      dialog->close();
      kivtest::processEvents();
    }
  }
  // Unchanged: no question.
  IString first = "a", second = "b";
  auto* dialog = new FieldDialog(first, second);
  dialog->populateView();
  boxes.clear();
  static_cast<KivClient*>(dialog)->closeDialog();
  // Asked before the events are processed, since the dialog may be deleted while they run.
  EXPECT_TRUE(dialog->userClosed());
  kivtest::processEvents();
  EXPECT_TRUE(boxes.shown().empty());
}

// The placement is plain arithmetic on two rectangles, so no application object is needed. A frame
// is moved and keeps its size: x from -50 to 150 becomes 0 to 200, still 200 wide. A frame 1200
// wide on a desktop of 1000 cannot fit and is set to start at 0.
TEST(DialogPlacement, AFramePartlyOffTheDesktopIsMovedBackInside) {
  const IRectangle desktop(0, 0, 1000, 800);
  struct Case {
    IRectangle frame, expected;
  };
  for (Case c : {Case{{-50, 10, 150, 110}, {0, 10, 200, 110}},      // too far left
                 Case{{900, 10, 1100, 110}, {800, 10, 1000, 110}},  // too far right
                 Case{{10, -30, 210, 70}, {10, 0, 210, 100}},       // too high
                 Case{{10, 750, 210, 850}, {10, 700, 210, 800}},    // too low
                 Case{{-20, 780, 180, 880}, {0, 700, 200, 800}},    // left and low
                 Case{{-100, 0, 1100, 100}, {0, 0, 1200, 100}},     // wider than the desktop: left wins
                 Case{{100, 100, 200, 200}, {100, 100, 200, 200}}}) {
    SCOPED_TRACE(c.frame.asString().c_str());
    EXPECT_EQ(KivDialog::keepOnDesktop(c.frame, desktop), c.expected);
  }
}

struct Pages : KivNotebookControl {
  // The titles are stored because the pages are made later, in createClientControls().
  Pages(IWindow* parent, std::vector<IString> tabs) : KivNotebookControl(parent, nullptr), tabs(std::move(tabs)) {}
  IWindow* createClientControls() override {
    for (const IString& tab : tabs)
      addLastPage(new ICanvas(0, this), tab);
    // The notebook is its own client control; the canvases added above are its children.
    return this;
  }
  std::vector<IString> tabs;
};

TEST(Notebooks, MajorTabsAreAtLeast86WideAndFitTheWidestText) {
  kivtest::guiApplication();
  IFrameWindow frame;
  auto* narrow = new Pages(&frame, {"A", "B"});
  narrow->populateView();
  IFont font(narrow);
  EXPECT_EQ(narrow->id(), 32776u);
  // The width is the widest title plus 6, but not under 86, so a title takes effect from 80 pixels
  // of text on. "A" and "B" stay below that; the long title does not.
  EXPECT_EQ(narrow->calcMajorTabSize(), ISize(86, font.maxCharHeight() + 6));
  IString wide = "A rather long page title for a tab";
  auto* broad = new Pages(&frame, {"A", wide});
  broad->populateView();
  EXPECT_EQ(broad->calcMajorTabSize().width(), font.textWidth(wide) + 6);
  frame.setClient(broad);
  // The picture shows the broad notebook alone, wide enough for its tabs.
  static_cast<QWidget*>(narrow)->hide();
  frame.show();  // the tabs take their smallest width when shown
  kivtest::processEvents();
  // The width comes from the tab bar's own size hint, so it is read after the frame is shown and
  // the pending events have run.
  frame.sizeClientTo(ISize(broad->tabBar()->sizeHint().width(), 100));
  kivtest::saveShot(&frame, "kivnotebook-tabs");
}

// An edit client that counts its actions.
struct Actions : KivEditClient {
  // The client stands alone, without parent or window, and several bars can share it. Each action
  // adds a word to the log, which shows the action a button leads to.
  Actions() : KivEditClient(nullptr) {}
  IWindow* createClientControls() override { return nullptr; }
  void addAction() override { log.push_back("add"); }
  void modifyAction() override { log.push_back("modify"); }
  void deleteAction() override { log.push_back("delete"); }
  void copyAction() override { log.push_back("copy"); }
  void toggleAction() override { log.push_back("toggle"); }
  void moveUpAction() override { log.push_back("up"); }
  void moveDownAction() override { log.push_back("down"); }
  std::vector<std::string> log;
};

// Qt lists children in the order they were added, so the ids come out in the order the bar made
// its buttons. The cast holds as long as each push button directly in the bar is a KivPushButton.
std::vector<unsigned long> buttonIds(QWidget* bar) {
  std::vector<unsigned long> ids;
  for (QPushButton* b : bar->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    ids.push_back(static_cast<KivPushButton*>(b)->id());
  return ids;
}

TEST(ButtonBars, EachBarHasItsButtonsInOrderAndFollowsTheSelection) {
  kivtest::guiApplication();
  IFrameWindow frame;
  Actions client;
  using V = std::vector<unsigned long>;
  EXPECT_EQ(buttonIds(new KivPropertyButtons(&frame, &client)),
            (V{KivCommand::ok, KivCommand::cancel, KivCommand::apply, KivCommand::help}));
  EXPECT_EQ(buttonIds(new KivRoPropertyButtons(&frame, &client)), (V{KivCommand::close, KivCommand::help}));
  EXPECT_EQ(buttonIds(new KivBasicButtons(&frame, &client)), (V{KivCommand::ok, KivCommand::cancel, KivCommand::help}));

  auto* edit = new KivEditToggleButtons(&frame, &client);
  EXPECT_EQ(buttonIds(edit),
            (V{KivCommand::add, KivCommand::modify, KivCommand::remove, KivCommand::copy, KivCommand::toggle}));
  EXPECT_TRUE(edit->addButton()->isEnabled());
  // Add needs no selection; the other four act on a selected item and wait for itemSelected().
  for (auto* b : {edit->modifyButton(), edit->deleteButton(), edit->copyButton(), edit->toggleButton()})
    EXPECT_FALSE(b->isEnabled());
  edit->itemSelected();
  for (auto* b : {edit->modifyButton(), edit->deleteButton(), edit->copyButton(), edit->toggleButton()})
    EXPECT_TRUE(b->isEnabled());
  // A disabled button takes no click, so this has to follow itemSelected(). The clicks go in
  // creation order, which is why the log can be compared as a sequence.
  for (auto* b : edit->findChildren<QPushButton*>())
    QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(client.log, (std::vector<std::string>{"add", "modify", "delete", "copy", "toggle"}));

  auto* basic = new KivBasicEditButtons(&frame, &client);
  EXPECT_EQ(buttonIds(basic), (V{KivCommand::add, KivCommand::modify}));
  EXPECT_FALSE(basic->modifyButton()->isEnabled());
  auto* modify = new KivEditModifyButton(&frame, &client);
  EXPECT_EQ(buttonIds(modify), (V{KivCommand::modify}));
  modify->itemSelected();
  EXPECT_TRUE(modify->modifyButton()->isEnabled());
  EXPECT_EQ(buttonIds(new KivEditButtons(&frame, &client)),
            (V{KivCommand::add, KivCommand::modify, KivCommand::remove, KivCommand::copy}));
}

// Position 1 allows a move down, 3 a move up and 2 both; 0 and the out-of-range 7 allow neither.
TEST(ButtonBars, MoveButtonsFollowThePosition) {
  kivtest::guiApplication();
  IFrameWindow frame;
  Actions client;
  auto* bar = new KivListEditButtons(&frame, &client);
  EXPECT_EQ(buttonIds(bar), (std::vector<unsigned long>{KivCommand::remove, KivCommand::copy, KivCommand::moveUp,
                                                        KivCommand::moveDown}));
  struct Case {
    std::uint8_t position;
    bool up, down;
  };
  for (Case c : {Case{0, false, false}, Case{1, false, true}, Case{2, true, true}, Case{3, true, false},
                 Case{7, false, false}}) {
    // Converted to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(int(c.position));
    bar->setMovePosition(c.position);
    EXPECT_EQ(bar->moveUpButton()->isEnabled(), c.up);
    EXPECT_EQ(bar->moveDownButton()->isEnabled(), c.down);
  }
  bar->itemSelected();
  // Copy can be withdrawn on its own after a selection has enabled it; Delete keeps its state.
  bar->enableCopyButton(false);
  EXPECT_FALSE(bar->copyButton()->isEnabled());
  EXPECT_TRUE(bar->deleteButton()->isEnabled());
  frame.addExtension(bar);
  kivtest::saveShot(&frame, "kivlisteditbuttons");
}

}  // namespace
