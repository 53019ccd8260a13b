// Tests of the fields bound to model objects: what the name, display-name
// and cursor-count fields accept and refuse, and how name fields follow
// their item.
#include "core/model/infoitem.hpp"
#include "core/model/kivmessages.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "framework/cursorcount.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivdialog.hpp"
#include "framework/propertyfields.hpp"
#include "resources/guiids.hpp"
#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis/iexception.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <climits>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Leading blanks are skipped and digits are read up to the first other character, so "7abc" gives
// 7 and a text without digits gives 0. A sign is refused even where the number would be harmless,
// as in " -0".
TEST(CursorCount, DigitsAreReadAndASignOrAnOverflowIsRefused) {
  struct Case {
    const char* text;
    // A count is not negative, so -1 is free to mark refusal; the text "-1" is itself among the
    // refused ones.
    long value;  // -1: refused
  };
  // The largest value accepted is LONG_MAX, here that of a 64-bit long: 9223372036854775807 is
  // read and the number one higher is refused instead of wrapping round.
  for (Case c : {Case{"3", 3}, Case{"  12", 12}, Case{"7abc", 7}, Case{"abc", 0}, Case{"", 0},
                 Case{"2147483647", 2147483647L}, Case{"9223372036854775807", LONG_MAX}, Case{"-1", -1},
                 Case{"+1", -1}, Case{" -0", -1}, Case{"9223372036854775808", -1},
                 Case{"99999999999999999999999", -1}}) {
    SCOPED_TRACE(c.text);
    if (c.value < 0)
      EXPECT_THROW(cursorCountFromText(c.text), IException);
    else
      EXPECT_EQ(cursorCountFromText(c.text), c.value);
  }
}

// A dialog with a Java item's name and display name and a query's cursor
// count, all written at once, and the property bar.
struct ModelDialog : KivDialog {
  // The dialog keeps plain pointers to the item and the query and owns neither; both must outlive
  // it.
  ModelDialog(InfoCheckNameItem* item, PreDefinedQuery* query)
      : KivDialog("Model", "", 0, 0, IWindow::desktopWindow()), item(item), query(query) {}
  KivButtonBar* createButtonBar() override { return bar = new KivPropertyButtons(this, this); }
  // Unlike a deferred field, these fields are left in their immediate mode, so leaving one writes
  // its value to the model without Apply.
  IWindow* createClientControls() override {
    auto* canvas = new IMultiCellCanvas(0, this);
    name = new ItemNamePV(this, canvas, item, kTextName);
    display = new DisplayNamePV(this, canvas, item, true);
    cursors = new PdqCursors(this, canvas, query);
    unsigned long row = 0;
    // The casts give the three field types a common pointer type, without which the list could not
    // be deduced. The order in the list is the order of the rows.
    for (PropertyLabeledField* f :
         {static_cast<PropertyLabeledField*>(name), static_cast<PropertyLabeledField*>(display),
          static_cast<PropertyLabeledField*>(cursors)}) {
      // Each field is filled before its label and entry controls are taken for the canvas.
      f->populateView();
      fields.emplace_back(f);
      // Raised before use, so the first field lands in row 1.
      ++row;
      canvas->addToCell(f->labelControl(), 1, row).addToCell(f->entryField(), 2, row);
    }
    return canvas;
  }
  InfoCheckNameItem* item;
  PreDefinedQuery* query;
  ItemNamePV* name = nullptr;
  DisplayNamePV* display = nullptr;
  PdqCursors* cursors = nullptr;
  KivPropertyButtons* bar = nullptr;
  std::vector<std::unique_ptr<KivClient>> fields;  // deleted before their controls
};

class ModelFields : public ::testing::Test {
protected:
  void SetUp() override { kivtest::guiApplication(); }
  kivtest::ScriptedBoxService boxes;
};

// Each case starts with a new item and query holding "Alpha", "Shown" and 2. Where one of these is
// the expected stored value, the typed text did not reach the model.
TEST_F(ModelFields, EachFieldAcceptsWhatItsModelTakesAndKeepsARefusedValueToCorrect) {
  enum Field { name, display, cursors };
  struct Case {
    Field field;
    const char* typed;
    const char* stored;  // the model's value afterwards, as text
    const char* shown;   // the field's text afterwards: a refused value stays to be corrected
    unsigned long refusal;  // message number; 0: none
  };
  // The largest cursor count as text. It is used as an accepted value and again as the limit named
  // in the refusal of a larger one.
  const char* L = "9223372036854775807";
  for (const Case& c : {
           // Where shown differs from typed, the value was accepted and the field refilled from
           // the model: "  Gamma " is trimmed and "5 x" turns into 5. A cursor text without
           // digits, "abc", is accepted as 0, while an erased name or display name leaves the
           // model alone and raises no box.
           Case{name, "Beta", "Beta", "Beta", 0},
           Case{name, "  Gamma ", "Gamma", "Gamma", 0},
           Case{name, "$x_1", "$x_1", "$x_1", 0},
           Case{name, "1abc", "Alpha", "1abc", 506},
           Case{name, "class", "Alpha", "class", 506},
           Case{name, "a b", "Alpha", "a b", 506},
           Case{name, "", "Alpha", "", 0},  // erased: no change at all
           Case{display, "Any text, 1 with spaces", "Any text, 1 with spaces", "Any text, 1 with spaces", 0},
           Case{display, "  padded  ", "padded", "padded", 0},
           Case{display, "", "Shown", "", 0},
           Case{cursors, "12", "12", "12", 0},
           Case{cursors, " 7", "7", "7", 0},
           Case{cursors, "0", "0", "0", 0},
           Case{cursors, "abc", "0", "0", 0},
           Case{cursors, "5 x", "5", "5", 0},
           Case{cursors, "-1", "2", "-1", 540},
           Case{cursors, "+3", "2", "+3", 540},
           Case{cursors, L, L, L, 0},
           Case{cursors, "9223372036854775808", "2", "9223372036854775808", 540},
       }) {
    SCOPED_TRACE(c.typed);
    // The item's language decides what a name may be: under Java "$x_1" is a valid identifier,
    // while "1abc" and the keyword "class" are not.
    InfoCheckNameItem item("Alpha", langJava);
    item.setDisplayName("Shown");
    auto query = std::make_unique<PreDefinedQuery>("q", new SqlStatementInfo("q", "SELECT", ""), nullptr);
    // Set to 2 so that a stored 0 can be told from a count that was not touched.
    query->setNumberOfCursors(2);
    auto* dialog = new ModelDialog(&item, query.get());
    dialog->populateView();
    if (c.field == name && c.refusal)
      kivtest::saveShot(dialog, "modelfields");
    PropertyLabeledField* field = c.field == name ? static_cast<PropertyLabeledField*>(dialog->name)
                                  : c.field == display ? static_cast<PropertyLabeledField*>(dialog->display)
                                                       : static_cast<PropertyLabeledField*>(dialog->cursors);
    IEntryField* entry = field->entryField();
    boxes.clear();
    // Select, delete and type as a user would, so that the changes count as edits. For an empty
    // typed text the deletion is the whole edit.
    QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, c.typed);
    // Leaving the field is the step that writes or refuses the value; until then the model is
    // unchanged.
    kivtest::leaveField(entry);

    // Read from the model itself, not from the dialog, with the count turned into text so that the
    // three kinds compare alike.
    IString stored = c.field == name      ? item.getName()
                     : c.field == display ? item.getDisplayName()
                                          : IString(query->getNumberOfCursors());
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(entry->text(), c.shown);
    // The buttons look at whether there is text, not at whether it is valid: a refused "1abc"
    // leaves OK enabled.
    EXPECT_EQ(dialog->bar->okButton()->isEnabled(), *c.typed != '\0') << "an erased field disables OK";
    if (c.refusal) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      // The expected reason is built the way the field has to build it: an invalid name gives the
      // language, the name and what is wrong with it, a count gives its upper limit.
      IString reason = c.refusal == 506 ? KivMessages::instance()->loadString(kMsgInvalidName, "Java", c.typed,
                                                                              InfoCheckNameItem::invalidNameReason(
                                                                                  c.typed, langJava))
                                        : KivMessages::instance()->loadString(kMsgCursorCountRange, L);
      // The refusal names the field and the value refused.
      EXPECT_EQ(boxes.last().text,
                KivMessages::instance()->loadString(kMsgFieldRefused, field->fieldLabel(), c.typed, reason));
      EXPECT_TRUE(boxes.last().style.has(IMessageBox::errorIcon));
    } else {
      EXPECT_TRUE(boxes.shown().empty());
    }
    // The item and the query end with this turn of the loop while the dialog points to both, so
    // the fields are reset, the dialog closed and its events run here.
    dialog->resetControls();
    dialog->close();
    kivtest::processEvents();
  }
}

TEST_F(ModelFields, NameFieldsFollowTheItemAndADisplayOnlyOneShowsAnyLength) {
  auto item = std::make_unique<InfoCheckNameItem>("Alpha", langCpp);
  IFrameWindow frame;
  auto* canvas = new IMultiCellCanvas(0, &frame);
  // A bare root client: the fields need a parent in the client tree, but no window comes with it.
  struct Top : KivClient {
    Top() : KivClient(nullptr) {}
    IWindow* createClientControls() override { return nullptr; }
  } top;
  // Both fields stand on the same item. They are declared after the frame and are therefore
  // destroyed before it and the controls on it.
  ItemNamePV editable(&top, canvas, item.get(), kTextSqlName);
  ItemNamePV shown(&top, canvas, item.get(), kTextQueryName, true);
  editable.populateView();
  shown.populateView();
  canvas->addToCell(editable.labelControl(), 1, 1).addToCell(editable.entryField(), 2, 1);
  canvas->addToCell(shown.labelControl(), 1, 2).addToCell(shown.entryField(), 2, 2);
  frame.setClient(canvas);

  EXPECT_FALSE(editable.entryField()->isReadOnly());
  EXPECT_TRUE(shown.entryField()->isReadOnly());
  const QPalette& system = QApplication::palette();
  EXPECT_EQ(shown.entryField()->palette().color(QPalette::Base), system.color(QPalette::Window))
      << "a display-only field looks read-only";
  EXPECT_EQ(editable.entryField()->palette().color(QPalette::Base), system.color(QPalette::Base));

  // One n and 300 x make 301 characters, more than the 256 an editable field holds.
  IString longName = "n";
  for (int i = 0; i < 300; ++i)
    longName += "x";
  // No call to the fields follows: the item's change reaches both of them by itself. The editable
  // field cuts what it shows; the item keeps its full name.
  item->setName(longName);
  EXPECT_EQ(shown.entryField()->text(), longName);
  EXPECT_EQ(editable.entryField()->text().length(), 256u) << "an entry field holds 256 characters";
  kivtest::saveShot(&frame, "itemname-fields");

  item->setName("Beta");
  EXPECT_EQ(editable.entryField()->text(), "Beta");
  // The field outlives its item. It notices the deletion, and property() then gives an empty text
  // instead of reading the deleted object.
  item.reset();
  EXPECT_EQ(editable.property(), "");
  editable.resetControls();
  EXPECT_EQ(editable.entryField()->text(), "");
  // Return would write the name if there were an item; here the typed text simply stays.
  QTest::keyClicks(editable.entryField(), "Gone");
  QTest::keyClick(editable.entryField(), Qt::Key_Return);  // the item is gone: nothing happens
  EXPECT_EQ(editable.entryField()->text(), "Gone");
}

// A name changed on a worker (a background mapping renames items) reaches
// its field on the GUI thread, while the worker waits.
TEST_F(ModelFields, ANameChangedOnAWorkerReachesItsFieldOnTheGuiThread) {
  auto item = std::make_unique<InfoCheckNameItem>("Alpha", langCpp);
  IFrameWindow frame;
  auto* canvas = new IMultiCellCanvas(0, &frame);
  struct Top : KivClient {
    Top() : KivClient(nullptr) {}
    IWindow* createClientControls() override { return nullptr; }
  } top;
  ItemNamePV name(&top, canvas, item.get(), kTextName);
  name.populateView();
  std::vector<QThread*> changedOn;
  // A lambda connected without a receiver object runs directly in the thread that emits the
  // signal, so this records where the text was really changed.
  QObject::connect(name.entryField(), &QLineEdit::textChanged, [&] { changedOn.push_back(QThread::currentThread()); });

  // Set once setName() has returned. The GUI thread must keep processing events until then,
  // because the worker waits for it inside setName(); calling join() at once would leave each
  // waiting for the other.
  std::atomic<bool> done = false;
  std::thread worker([&] {
    item->setName("Beta");
    done = true;
  });
  while (!done) kivtest::processEvents();
  worker.join();
  EXPECT_EQ(name.entryField()->text(), "Beta");
  // The one entry shows both that the text changed a single time and that it happened on this
  // thread.
  EXPECT_EQ(changedOn, std::vector<QThread*>{QThread::currentThread()});
}

}  // namespace
