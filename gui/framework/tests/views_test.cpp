// Tests of the property views in a dialog: when a user's edit reaches the
// model, which erased fields count as changes, the combo box's choice of
// item after a refill, the collection list's refill and the wrapping static
// text.
#include "framework/collectionlistview.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivdialog.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/propertyfields.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/ifont.hpp"

#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Views over plain strings: the model of these tests.
struct Entry : PropertyLabeledField {
  // The base is given only the label and style. The string is bound by reference, so each view
  // works on a variable of the test body, which has to outlive the view.
  Entry(KivClient* parent, IWindow* canvas, IString& model, const Style& style)
      : PropertyLabeledField(parent, canvas, "Entry", style), model(model) {}
  IString property() const override { return model; }
  void setProperty(const IString& value) override { model = value; }
  // What setProperty stores here is visible to the test at once, without asking the view.
  IString& model;
};

struct Mle : PropertyLabeledMle {
  Mle(KivClient* parent, IWindow* canvas, IString& model, const Style& style)
      : PropertyLabeledMle(parent, canvas, "Comment", style), model(model) {}
  IString property() const override { return model; }
  void setProperty(const IString& value) override { model = value; }
  IString& model;
};

// The flag travels as text: a checked box writes "1" and an unchecked one "0".
struct Check : PropertyCheckBox {
  Check(KivClient* parent, IWindow* canvas, IString& model) : PropertyCheckBox(parent, canvas, "Flag"), model(model) {}
  IString property() const override { return model; }
  void setProperty(const IString& value) override { model = value; }
  IString& model;
};

struct Combo : PropertyLabeledCombo {
  Combo(KivClient* parent, IWindow* canvas, IString& model, IComboBox::Kind kind)
      : PropertyLabeledCombo(parent, canvas, "Choice", kind), model(model) {}
  IString property() const override { return model; }
  void setProperty(const IString& value) override { model = value; }
  // choices_ comes from the base class. The view reads its items through this call.
  ISequence<IString>& propertySequence() override { return choices_; }
  // Changes the sequence only. The box shows the new items after the next populateView or
  // updateComboList, so a test calls this before place() or follows it with a refill.
  void setChoices(const std::vector<const char*>& texts) {
    choices_.removeAll();
    for (const char* t : texts)
      choices_.addAsLast(t);
  }
  IString& model;
};

// A dialog with the property bar whose views the test makes on its canvas,
// one row each.
struct ViewDialog : KivDialog {
  using Maker = std::function<void(ViewDialog&)>;
  // Only stores the maker. It cannot run yet, because the views need a canvas as parent and that
  // is made in createClientControls.
  explicit ViewDialog(Maker make) : KivDialog("Views", "", 0, 0, IWindow::desktopWindow()), make(std::move(make)) {}
  // The bar is kept so that the helpers below can read and click its buttons. They may be called
  // only once the dialog has made it.
  KivButtonBar* createButtonBar() override { return bar = new KivPropertyButtons(this, this); }
  // Runs during the dialog's populateView, so the view pointers that a test captures are null
  // until that call returns. The canvas member has to be set before make runs, since the makers
  // pass d.canvas to the constructors.
  IWindow* createClientControls() override {
    canvas = new IMultiCellCanvas(0, this);
    make(*this);
    return canvas;
  }
  // Takes the view, populates it and places its controls in the next row.
  template <class V> V* place(V* view, bool immediate) {
    // Ownership goes to the dialog. The pointer handed back is for use by the test while the
    // dialog exists.
    views.emplace_back(view);
    view->setImmediateAction(immediate);
    view->populateView();
    // Raised before use because the canvas counts its cells from 1: the first view lands in row 1.
    ++row;
    // A view type without a labelControl leaves column 1 of its row empty.
    if constexpr (requires { view->labelControl(); })
      canvas->addToCell(view->labelControl(), 1, row);
    canvas->addToCell(view->clientControl(), 2, row);
    return view;
  }
  bool okEnabled() const { return bar->okButton()->isEnabled(); }
  bool applyEnabled() const { return bar->applyButton()->isEnabled(); }
  // A real click, so the dialog's own handling runs. Qt ignores a click on a disabled button.
  void apply() { QTest::mouseClick(bar->applyButton(), Qt::LeftButton); }
  // The events are processed at the end so that work queued by the close can run while the strings
  // bound to the views still exist.
  void dispose() {
    resetControls();
    close();
    kivtest::processEvents();
  }

  Maker make;
  // The views go before the controls they handle (the frame's children).
  std::vector<std::unique_ptr<KivClient>> views;
  IMultiCellCanvas* canvas = nullptr;
  KivPropertyButtons* bar = nullptr;
  unsigned long row = 0;
};

// Sends the event straight to the widget, so a commit can be tested without a second control or an
// active window. sendEvent returns after the event is handled and does not take ownership, which
// is why it may live on the stack.
void loseFocus(IWindow* control) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(control->widget(), &out);
}

// Works through key presses, so the view sees a user's edit. Setting the text from code would not
// count as one.
void eraseAll(QWidget* control) {
  QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(control, Qt::Key_Delete);
}

class Views : public ::testing::Test {
protected:
  // Qt widgets need an application object, so it is ensured before any dialog is made.
  void SetUp() override { kivtest::guiApplication(); }
  // Records the message boxes shown; tests check that shown() stays empty.
  kivtest::ScriptedBoxService boxes;
};

// Runs three triggers in both modes. Losing focus or clicking writes at once in an immediate view
// and waits for Apply in a deferred one. Enter ends in the model either way, because it goes on to
// OK.
TEST_F(Views, AnImmediateViewWritesOnCommitADeferredOneOnApply) {
  enum Trigger { focusLoss, enter, click };
  struct Case {
    Trigger trigger;
    bool immediate;
  };
  for (Case c : {Case{focusLoss, true}, Case{focusLoss, false}, Case{enter, true}, Case{enter, false},
                 Case{click, true}, Case{click, false}}) {
    // The trigger is printed as its number: "0 deferred" is focus loss, "1" is Enter and "2" is
    // the click.
    SCOPED_TRACE(std::to_string(c.trigger) + (c.immediate ? " immediate" : " deferred"));
    IString text = "alpha", flag = "0";
    Entry* entry = nullptr;
    Check* check = nullptr;
    // The captures are by reference, so populateView below fills in entry and check.
    auto* dialog = new ViewDialog([&](ViewDialog& d) {
      entry = d.place(new Entry(&d, d.canvas, text, Entry::defaultStyle()), c.immediate);
      check = d.place(new Check(&d, d.canvas, flag), c.immediate);
    });
    dialog->populateView();
    // One round of the six takes the picture, since they would all write the same name.
    if (c.trigger == focusLoss && c.immediate)
      kivtest::saveShot(dialog, "propertyviews-entry-and-check");
    IString& model = c.trigger == click ? flag : text;
    // Typing goes to the end of the filled field, so "alpha" and the key x give "alphax".
    const IString expected = c.trigger == click ? "1" : "alphax";

    if (c.trigger == click) {
      // Aims near the left edge at half height, where the box is drawn. The middle of a widget
      // stretched by its cell can lie outside the part of a check box that reacts to clicks.
      QTest::mouseClick(check->checkBox(), Qt::LeftButton, {}, QPoint(6, check->checkBox()->height() / 2));
    } else {
      QTest::keyClicks(entry->entryField(), "x");
      EXPECT_TRUE(dialog->okEnabled());
      EXPECT_EQ(model, "alpha") << "an edit is not a commit";
      if (c.trigger == focusLoss) {
        loseFocus(entry->entryField());
      } else {
        // Enter commits and goes on to OK, which applies and closes.
        QSignalSpy returned(entry->entryField(), &QLineEdit::returnPressed);
        QTest::keyClick(entry->entryField(), Qt::Key_Return);
        EXPECT_EQ(returned.count(), 1) << "Enter that commits goes on to the dialog";
        EXPECT_EQ(model, expected);
        EXPECT_FALSE(dialog->isVisible()) << "OK closes the dialog";
        // The dialog has closed itself, so neither it nor its views are touched after this.
        kivtest::processEvents();
        EXPECT_TRUE(boxes.shown().empty());
        // Skips the Apply checks and dispose() below, which need an open dialog.
        continue;
      }
    }
    EXPECT_TRUE(dialog->okEnabled());
    EXPECT_TRUE(dialog->applyEnabled());
    // This is where the modes differ: an immediate view has written by now, while a deferred one
    // still leaves "alpha" or "0" until the Apply that follows.
    EXPECT_EQ(model, c.immediate ? expected : IString(c.trigger == click ? "0" : "alpha"));
    dialog->apply();
    EXPECT_EQ(model, expected);
    EXPECT_FALSE(dialog->okEnabled());
    EXPECT_TRUE(boxes.shown().empty());
    dialog->dispose();
  }
}

TEST_F(Views, LeavingAnUneditedFieldWritesNothingAndEnablesNothing) {
  IString text = "alpha";
  int writes = 0;
  // Counts the calls of setProperty, because comparing the string alone cannot tell a write of an
  // equal value from no write.
  struct Counting : Entry {
    using Entry::Entry;
    void setProperty(const IString& value) override {
      ++*writes;
      Entry::setProperty(value);
    }
    int* writes = nullptr;
  };
  Counting* entry = nullptr;
  auto* dialog = new ViewDialog([&](ViewDialog& d) {
    entry = new Counting(&d, d.canvas, text, Entry::defaultStyle());
    // The inherited constructor takes no counter, so it is set here, before place() populates the
    // view; setProperty dereferences it.
    entry->writes = &writes;
    d.place(entry, true);
  });
  dialog->populateView();
  // A text set by code is no user edit, so the loss of focus neither enables OK nor writes "from
  // code" to the model.
  entry->entryField()->setText("from code");
  loseFocus(entry->entryField());
  EXPECT_FALSE(dialog->okEnabled());
  EXPECT_EQ(text, "alpha");

  // A commit of the model's own value writes nothing but still counts.
  entry->entryField()->setText("alpha");
  // The field now holds "alpha ", which the commit trims back to "alpha". That equals the model,
  // so setProperty is not called, yet the edit leaves OK enabled.
  QTest::keyClicks(entry->entryField(), " ");
  loseFocus(entry->entryField());
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(entry->entryField()->text(), "alpha") << "the commit trims the text";
  EXPECT_TRUE(dialog->okEnabled());
  dialog->dispose();
}

TEST_F(Views, AnErasedFieldCountsAsAChangeOnlyWhereEmptyIsValid) {
  enum Kind { entryKind, mleKind };
  struct Case {
    const char* what;
    Kind kind;
    unsigned long style;
    bool immediate;
    bool emptyIsChange;
  };
  // The style decides whether empty is a value. A default entry refuses it and emptyValid allows
  // it; the multi-line field allows it with immediateAction and refuses it with no bits set.
  for (Case c : {Case{"entry, default style", entryKind, PropertyView::immediateAction, true, false},
                 Case{"entry, empty valid", entryKind, PropertyLabeledField::emptyValid, true, true},
                 Case{"comment, default style", mleKind, PropertyView::immediateAction, true, true},
                 Case{"statement, deferred with no bits", mleKind, 0, false, false}}) {
    SCOPED_TRACE(c.what);
    IString text = "alpha", other = "beta";
    PropertyView* view = nullptr;
    Entry* second = nullptr;
    auto* dialog = new ViewDialog([&](ViewDialog& d) {
      if (c.kind == entryKind)
        view = d.place(new Entry(&d, d.canvas, text, c.style), c.immediate);
      else
        view = d.place(new Mle(&d, d.canvas, text, c.style), c.immediate);
      // Deferred, so "beta2" reaches its string only through Apply, whatever the view under test
      // does.
      second = d.place(new Entry(&d, d.canvas, other, Entry::defaultStyle()), false);
    });
    dialog->populateView();
    QWidget* control = view->clientControl()->widget();

    // Another field's change enables OK; erasing this one disables it for
    // the whole dialog unless empty is a value here.
    QTest::keyClicks(second->entryField(), "2");
    ASSERT_TRUE(dialog->okEnabled());
    eraseAll(control);
    EXPECT_EQ(dialog->okEnabled(), c.emptyIsChange);
    EXPECT_EQ(dialog->applyEnabled(), c.emptyIsChange);
    EXPECT_EQ(view->isFieldChanged(), c.emptyIsChange);
    loseFocus(view->clientControl());
    // An empty text is written on focus loss only if it is valid and the view is immediate. In the
    // refused cases the model keeps "alpha".
    EXPECT_EQ(text, c.emptyIsChange && c.immediate ? "" : "alpha");

    QTest::keyClicks(control, "g");
    EXPECT_TRUE(dialog->okEnabled()) << "typing again enables OK";
    // In the three immediate cases this writes "g" already; in the deferred one the Apply after it
    // does.
    loseFocus(view->clientControl());
    dialog->apply();
    EXPECT_EQ(text, "g");
    EXPECT_EQ(other, "beta2");
    dialog->dispose();
  }
}

// Of "1a-2 +3" the field keeps "123", so signs and blanks are dropped as well as letters.
// Backspace then leaves "12". The default entry takes the same keys unfiltered.
TEST_F(Views, DigitsOnlyFieldSwallowsEveryOtherCharacter) {
  IString digits = "", plain = "";
  Entry *numeric = nullptr, *free = nullptr;
  auto* dialog = new ViewDialog([&](ViewDialog& d) {
    numeric = d.place(new Entry(&d, d.canvas, digits, PropertyLabeledField::digitsOnly), true);
    free = d.place(new Entry(&d, d.canvas, plain, Entry::defaultStyle()), true);
  });
  dialog->populateView();
  for (Entry* e : {numeric, free})
    QTest::keyClicks(e->entryField(), "1a-2 +3");
  QTest::keyClick(numeric->entryField(), Qt::Key_Backspace);  // editing keys still work
  EXPECT_EQ(numeric->entryField()->text(), "12");
  EXPECT_EQ(free->entryField()->text(), "1a-2 +3");
  dialog->dispose();
}

TEST_F(Views, TheComboSelectsTheModelsValueElseThePreviousChoiceElseTheFirst) {
  IString model = "b";
  Combo* combo = nullptr;
  auto* dialog = new ViewDialog([&](ViewDialog& d) {
    combo = new Combo(&d, d.canvas, model, IComboBox::dropDownList);
    // Has to come before place(), which populates the view from these choices.
    combo->setChoices({"a", "b", "c"});
    d.place(combo, true);
  });
  dialog->populateView();
  IComboBox* box = combo->comboBox();
  EXPECT_EQ(box->count(), 3u);

  // updateEntryField selects the model's value and counts as a change on
  // purpose; a value that is not a choice is added to the list and shown,
  // so that OK writes back what is stored, never another choice.
  combo->updateEntryField();
  EXPECT_EQ(box->text(), "b");
  EXPECT_TRUE(dialog->okEnabled());
  dialog->apply();
  // Moves the selection to "c", so that the "zz" checked below can only come from
  // updateEntryField.
  box->select(2);
  model = "zz";
  combo->updateEntryField();
  EXPECT_EQ(box->text(), "zz");
  EXPECT_EQ(box->count(), 4u);
  dialog->apply();
  EXPECT_EQ(model, "zz");

  struct Case {
    std::vector<const char*> choices;
    const char* model;
    const char* selected;  // null: none
  };
  // The rounds depend on each other, as each starts from the selection the last one left. The
  // first selects "b"; the second finds no "zz" and keeps "b"; the third has neither and takes
  // "x"; the last has nothing to select.
  for (const Case& c : {Case{{"a", "b", "c", "d"}, "b", "b"},  // the model's value
                        Case{{"d", "b", "x"}, "zz", "b"},     // the previous choice
                        Case{{"x", "y"}, "zz", "x"},          // the first
                        Case{{}, "x", nullptr}}) {
    SCOPED_TRACE(c.model);
    model = c.model;
    combo->setChoices(c.choices);
    combo->updateComboList();
    // Unlike updateEntryField, a refill does not add a missing model value: "zz" leaves the count
    // at the number of choices.
    EXPECT_EQ(box->count(), c.choices.size());
    if (c.selected)
      EXPECT_EQ(box->text(), c.selected);
    else
      EXPECT_EQ(box->selection(), IIndex::notFound);
  }

  // A user's pick is written on commit only.
  combo->setChoices({"p", "q"});
  // Nothing was selected and the model's "x" is not a choice, so "p" is taken as the first. Apply
  // then clears any pending change before the key press is tested.
  combo->updateComboList();
  dialog->apply();
  model = "p";
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(box->text(), "q");
  EXPECT_TRUE(dialog->okEnabled());
  EXPECT_EQ(model, "p");
  loseFocus(box);
  EXPECT_EQ(model, "q");
  kivtest::saveShot(dialog, "propertyviews-combo");
  dialog->dispose();
}

TEST_F(Views, AnEditableComboShowsTheModelsTextAndRefusesAnEmptyOne) {
  IString model = "free text";
  Combo* combo = nullptr;
  auto* dialog = new ViewDialog([&](ViewDialog& d) {
    combo = new Combo(&d, d.canvas, model, IComboBox::dropDown);
    combo->setChoices({"one", "two"});
    d.place(combo, true);
  });
  dialog->populateView();
  // The text is shown although it is not one of the choices, and here the call leaves OK disabled,
  // unlike with the drop-down list kind.
  combo->updateEntryField();
  EXPECT_EQ(combo->comboBox()->text(), "free text");
  EXPECT_FALSE(dialog->okEnabled());
  QTest::keyClicks(combo->comboBox(), " more ");
  EXPECT_TRUE(dialog->okEnabled());
  // An empty text is no valid value here, so erasing takes back the change that typing had
  // enabled.
  eraseAll(combo->comboBox());
  EXPECT_FALSE(dialog->okEnabled());
  // The blanks around the word are trimmed on commit, so the model gets "new".
  QTest::keyClicks(combo->comboBox(), " new ");
  loseFocus(combo->comboBox());
  EXPECT_EQ(model, "new");
  dialog->dispose();
}

TEST_F(Views, CheckBoxShowsTheModelsNumber) {
  struct Case {
    const char* model;
    bool checked;
  };
  // Any number other than zero checks the box, negative ones included. Text that is no number,
  // such as "yes" or the empty string, counts as zero.
  for (Case c : {Case{"1", true}, Case{"7", true}, Case{"-2", true}, Case{"0", false}, Case{"yes", false},
                 Case{"", false}}) {
    SCOPED_TRACE(c.model);
    IString model = c.model;
    Check* check = nullptr;
    auto* dialog = new ViewDialog([&](ViewDialog& d) { check = d.place(new Check(&d, d.canvas, model), true); });
    dialog->populateView();
    EXPECT_EQ(check->checkBox()->isSelected(), c.checked);
    // The control's value is reduced to "1" or "0", so a model of "7" reads back as "1".
    EXPECT_EQ(check->controlValue(), c.checked ? "1" : "0");
    dialog->dispose();
  }
}

// A list over a vector of strings with an edit bar that records its state.
struct Names : CollectionListView {
  Names(KivClient* parent, IWindow* canvas, unsigned long style)
      : CollectionListView(parent, canvas, "Names", style), canvas(canvas) {}
  KivButtonBar* createButtonBar() override { return bar = new KivEditButtons(canvas, this); }
  // Rebuilds the sequence on each call, so a change to strings shows in the list box only after
  // the next refill.
  ISequence<IString>& itemSequence() override {
    items().removeAll();
    for (const char* s : strings)
      items().addAsLast(s);
    return items();
  }
  // Counts how often the list asks to open an entry.
  void modifyAction() override { ++opened; }
  IWindow* canvas;
  KivEditButtons* bar = nullptr;
  std::vector<const char*> strings;
  int opened = 0;
};

TEST_F(Views, ARefillKeepsTheSelectedEntryWhenItIsStillThere) {
  IFrameWindow frame;
  auto* canvas = new IMultiCellCanvas(0, &frame);
  // Declared after the frame and so destroyed before it, while the controls it handles still
  // exist.
  Names names(nullptr, canvas, CollectionListView::listNotInitialized);
  names.strings = {"a", "b", "c"};
  names.populateView();
  IListBox* list = names.listBox();
  canvas->addToCell(names.labelControl(), 1, 1).addToCell(list, 1, 2).addToCell(names.bar, 2, 2);
  frame.setClient(canvas);
  EXPECT_EQ(list->count(), 0u) << "not filled until asked";

  struct Case {
    std::vector<const char*> strings;
    long select;  // the user's choice before the refill; -1: none
    long selected;  // after it; -1: none
  };
  // The rounds build on each other, and the entry is found again by its text, not its place. In
  // the third, index 2 of {"x", "b", "c"} is "c", which is at 1 in the new list. In the sixth, the
  // second "x" of {"d", "x", "x"} is chosen and the first "x" of the new list gets selected.
  for (const Case& c : {Case{{"a", "b", "c"}, -1, 0},       // first fill: the first entry
                        Case{{"x", "b", "c"}, 1, 1},        // kept
                        Case{{"x", "c"}, 2, 1},             // kept, moved
                        Case{{"y", "z"}, 1, 0},             // gone: the first
                        Case{{"d", "x", "x"}, -1, 0},       //
                        Case{{"x", "d", "x"}, 2, 0},        // a twin: the first of them
                        Case{{}, 0, -1}}) {                 // empty: nothing selected
    SCOPED_TRACE(::testing::PrintToString(c.strings));
    // The index refers to the list of the round before, which is still shown at this point.
    if (c.select >= 0)
      list->select(static_cast<unsigned long>(c.select));
    names.strings = c.strings;
    names.updateCollection();
    ASSERT_EQ(list->count(), c.strings.size());
    EXPECT_EQ(list->selection(), c.selected < 0 ? IIndex::notFound : static_cast<unsigned long>(c.selected));
    // Modify and Delete act on an entry, so they are enabled only while one is selected.
    EXPECT_EQ(names.bar->modifyButton()->isEnabled(), c.selected >= 0);
    EXPECT_EQ(names.bar->deleteButton()->isEnabled(), c.selected >= 0);
  }

  names.strings = {"a", "b"};
  // Refilled after the empty round, the list selects "a" at index 0, from which the Down key moves
  // to 1.
  names.updateCollection();
  kivtest::saveShot(&frame, "collectionlist");
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->selection(), 1u);
  EXPECT_TRUE(names.isChanged()) << "the user's choice is a change";
  EXPECT_EQ(names.opened, 0);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(names.opened, 1) << "Enter opens the entry";
}

TEST(StaticText, AMultiLineTextIsAsHighAsItsLinesAtTheWidth) {
  // This test does not use the Views fixture, so it ensures the application itself.
  kivtest::guiApplication();
  IFrameWindow frame;
  auto* canvas = new IMultiCellCanvas(0, &frame);
  auto* text = new KivStaticText(0, canvas, canvas);
  // Taken from the control's own font, so that the expected heights hold whatever font is
  // installed.
  const long line = IFont(text).maxCharHeight();
  text->setText("Short");
  ISize single = text->calcMinimumSize();
  // The given width is kept even for a short text: "Short" needs one line but still measures 400
  // wide.
  text->setMultiLine(400);
  EXPECT_EQ(text->calcMinimumSize(), ISize(400, line));

  IString words;
  // Forty words of eight letters are far too long for one line of 200 pixels. strip() then removes
  // the last blank.
  for (int i = 0; i < 40; ++i)
    words += "wrapping ";
  text->setText(words.strip());
  text->setMultiLine(200);
  ISize wrapped = text->calcMinimumSize();
  EXPECT_EQ(wrapped.width(), 200);
  EXPECT_GE(wrapped.height(), 3 * line);
  // The height has to be a whole number of lines, with no part of a line left over.
  EXPECT_EQ(wrapped.height() % line, 0);
  EXPECT_GT(single.width(), 0);
  canvas->addToCell(text, 1, 1);
  frame.setClient(canvas);
  kivtest::saveShot(&frame, "kivstatictext-wrapped");
}

}  // namespace
