// The GUI class library stand-in: user actions become events, code-set
// values stay silent, the system Close can be refused, exceptions stay out
// of Qt's event loop, canvases place children as the class library does, and
// a modal frame runs until it is closed.
#include "testing/gui_support.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis-gui/imsgbox.hpp"
#include "trellis-gui/inotebook.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Drives real widgets with simulated keys, clicks and close requests and checks what arrives at
// handlers attached to the frame. Recorder turns each event it is given into a line of text, so
// one comparison of its list covers which events came and in what order. The fixture sets up the
// application object before each test, and the tests build their own windows, so none is shared
// between them. Where a result may depend on queued events, such as a deletion or a layout, the
// test runs the event loop before it looks.
struct Recorder : ICommandHandler, ISelectHandler, IEditHandler {
  std::vector<std::string> seen;
  bool refuseClose = false;
  // The three bases each bring a handleEventsFor, so the calls must be qualified. Attaching to the
  // frame is enough: the events of the controls inside it arrive here too.
  void attach(IWindow* w) {
    ICommandHandler::handleEventsFor(w);
    ISelectHandler::handleEventsFor(w);
    IEditHandler::handleEventsFor(w);
  }
  bool command(ICommandEvent& e) override {
    seen.push_back("command " + std::to_string(e.commandId()));
    return true;
  }
  bool systemCommand(ICommandEvent& /*e*/) override {
    seen.push_back("close");
    // True counts as handled and keeps the frame open; false lets the close go ahead.
    return refuseClose;
  }
  bool selected(IControlEvent& e) override {
    seen.push_back("select " + std::to_string(e.controlWindow()->id()));
    return true;
  }
  bool edit(IControlEvent& e) override {
    seen.push_back("edit " + std::to_string(e.controlWindow()->id()));
    return true;
  }
};

class TrellisGui : public ::testing::Test {
protected:
  // Qt needs its application object before the first widget is made, so this runs ahead of each
  // test body.
  void SetUp() override { kivtest::guiApplication(); }
};

TEST_F(TrellisGui, UserActionsReachTheFrameAndCodeSetValuesStaySilent) {
  auto* frame = new IFrameWindow(100);
  // Nothing deletes this frame by hand; with this setting the close() at the end of the test does
  // it.
  frame->setAutoDeleteObject();
  frame->setTitle("Controls");
  auto* canvas = new IMultiCellCanvas(101, frame);
  auto* entry = new IEntryField(102, canvas);
  auto* mle = new IMultiLineEdit(103, canvas);
  auto* check = new I3StateCheckBox(104, canvas, "Three states");
  auto* combo = new IComboBox(105, canvas, IComboBox::dropDownList);
  auto* button = new IPushButton(11001, canvas, nullptr, "OK");
  canvas->addToCell(entry, 1, 1).addToCell(mle, 1, 2).addToCell(check, 1, 3).addToCell(combo, 1, 4);
  canvas->addToCell(button, 2, 5);
  frame->setClient(canvas);
  Recorder rec;
  // Attached before the setters run, so that an event raised by one of them would be recorded and
  // fail the empty check.
  rec.attach(frame);

  entry->setText("from code");
  mle->setText("from code");
  check->setState(I3StateCheckBox::indeterminate);
  combo->addAsLast("one");
  combo->addAsLast("two");
  combo->select(1);
  EXPECT_TRUE(rec.seen.empty());
  // Silence alone would also pass if setState did nothing, so the state is read back.
  EXPECT_EQ(check->state(), I3StateCheckBox::indeterminate);

  frame->show();
  QTest::keyClicks(entry, "x");
  QTest::keyClicks(mle, "y");
  QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2));  // on the indicator
  QTest::mouseClick(button, Qt::LeftButton);
  // The lines follow the order of the four actions. The combo box was changed by code only, so
  // there is no line for 105, and the button reports its id 11001 as the command.
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"edit 102", "edit 103", "select 104", "command 11001"}));
  // The typed x goes in after the text set by code: "from code" becomes "from codex".
  EXPECT_EQ(entry->text(), IString("from codex"));

  unsigned long col, row, cs, rs;
  // The four variables start without a value, so the test must stop here if the button is not
  // found. Column comes before row, as in addToCell(button, 2, 5).
  ASSERT_TRUE(canvas->cellOf(button, col, row, cs, rs));
  EXPECT_EQ(col, 2u);
  EXPECT_EQ(row, 5u);
  kivtest::saveShot(frame, "platform.trellis-gui.controls");
  frame->close();
}

TEST_F(TrellisGui, SystemCloseAsksTheHandlersAndCanBeRefused) {
  // A QPointer turns null when its object is destroyed, which lets the test ask afterwards whether
  // the frame deleted itself.
  QPointer<IFrameWindow> frame = new IFrameWindow(200);
  frame->setAutoDeleteObject();
  Recorder rec;
  rec.attach(frame);
  frame->show();

  rec.refuseClose = true;
  // QWidget::close is not virtual, so the pointer's type decides: this takes Qt's path, the one a
  // user's close takes, and not IFrameWindow::close.
  QWidget* asQt = frame;
  asQt->close();  // as the title bar's close button does
  // Queued events run first, so that a deletion that was merely put off would show in the next
  // check.
  kivtest::processEvents();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->isVisible());

  rec.refuseClose = false;
  asQt->close();
  kivtest::processEvents();
  EXPECT_FALSE(frame);  // closed and deleted itself
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"close", "close"}));
}

// A modal frame serves the events of the loop it runs (here, the timer
// that ends it) and returns once it is closed, hidden or destroyed, by code
// or by the user's Close, and not before.
TEST_F(TrellisGui, ShowModallyReturnsOnceTheFrameIsClosedHiddenOrDestroyed) {
  // destroyed says whether the frame is gone afterwards. These frames do not delete themselves on
  // close, so it is true just for the ending that calls delete.
  struct Ending {
    const char* name;
    std::function<void(IFrameWindow*)> end;
    bool destroyed;
  };
  const Ending endings[] = {
      {"close from code", [](IFrameWindow* f) { f->close(); }, false},
      {"the user's Close", [](IFrameWindow* f) { static_cast<QWidget*>(f)->close(); }, false},
      {"hidden", [](IFrameWindow* f) { f->hide(); }, false},
      {"deleted", [](IFrameWindow* f) { delete f; }, true},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    QPointer<IFrameWindow> frame = new IFrameWindow(210);
    std::vector<std::string> steps;
    // Queued before showModally(), because that call blocks; a zero timer fires once the frame's
    // own loop runs.
    QTimer::singleShot(0, [&] {
      steps.push_back(frame->isVisible() && frame->isModal() ? "shown modal" : "not shown");
      // The ending waits for a later turn of the loop. If showModally() came back too early,
      // "returned" would stand before "ended" in the list.
      QTimer::singleShot(0, [&] {
        steps.push_back("ended");
        ending.end(frame);
      });
    });
    frame->showModally();
    steps.push_back("returned");
    EXPECT_EQ(steps, (std::vector<std::string>{"shown modal", "ended", "returned"}));
    EXPECT_EQ(frame.isNull(), ending.destroyed);
    // After three of the endings the frame still exists, hidden, and is deleted here; after the
    // fourth the pointer is null.
    if (frame) {
      EXPECT_FALSE(frame->isVisible());
      delete frame.data();
    }
  }
}

TEST_F(TrellisGui, OnlyTheApplicationsThreadMayTouchAWindow) {
  EXPECT_TRUE(IWindow::isGuiThread());
  // Starts as true, so that the check fails unless the worker really stored false.
  bool onWorker = true;
  std::thread([&] { onWorker = IWindow::isGuiThread(); }).join();
  EXPECT_FALSE(onWorker);
  // Every build stops at the window operation itself, the frame's and the
  // controls' that observers use.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the threadsafe style each death test runs this test again in a child process up to its own
  // statement. The child builds its own frame and dies with it, while the frame here lives on.
  auto* frame = new IFrameWindow(220);
  EXPECT_DEATH(std::thread([&] { frame->close(); }).join(), "IFrameWindow::close: a window operation off the GUI thread");
  auto* text = new IStaticText(221, frame);
  auto* tree = new IContainerControl(222, frame);
  struct Offending {
    const char* operation;
    std::function<void()> call;
  } offending[] = {
      {"IWindow::enable", [&] { frame->enable(false); }},
      {"IStaticText::setText", [&] { text->setText("late"); }},
      {"IContainerControl::removeAllObjects", [&] { tree->removeAllObjects(); }},
      {"IMessageBox::show", [&] { IMessageBox(frame).show("late", IMessageBox::Style()); }},
  };
  // The operation's name begins the expected message: "IWindow::enable" must give
  // "IWindow::enable: a window operation off the GUI thread" on the child's error output.
  for (const Offending& o : offending)
    EXPECT_DEATH(std::thread(o.call).join(), std::string(o.operation) + ": a window operation off the GUI thread");
  delete frame;
}

TEST_F(TrellisGui, AThrowingHandlerReachesTheExceptionFunctionNotTheEventLoop) {
  struct Thrower : ICommandHandler {
    bool command(ICommandEvent&) override { throw IInvalidRequest("boom"); }
  } thrower;
  struct Catcher : IWindow::ExceptionFn {
    std::string text;
    bool handleException(IException& e, IEvent&) override {
      text = e.text();
      return true;
    }
  } catcher;
  // The function is set for all windows and catcher is a local, so the old one is kept and put
  // back before catcher goes out of scope.
  IWindow::ExceptionFn* old = IWindow::setExceptionFunction(&catcher);
  auto* frame = new IFrameWindow(300);
  auto* button = new IPushButton(301, frame, nullptr, "Throw");
  frame->setClient(button);
  thrower.handleEventsFor(static_cast<IWindow*>(frame));
  frame->show();
  // An exception that got past the window code would leave through this call instead of filling
  // catcher.text.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(catcher.text, "boom");
  IWindow::setExceptionFunction(old);
  delete frame;
}

TEST_F(TrellisGui, SetCanvasDealsChildrenIntoDecksAndRadioButtonsClear) {
  auto* frame = new IFrameWindow(400);
  auto* set = new ISetCanvas(401, frame);
  set->setDeckOrientation(ISetCanvas::verticalDecks).setDeckCount(2);
  std::vector<IRadioButton*> radios;
  for (int i = 0; i < 3; ++i) radios.push_back(new IRadioButton(402 + i, set, IString("Choice ") + IString(i + 1)));
  frame->setClient(set);
  frame->show();
  QGridLayout* grid = set->grid();
  int r, c, rs, cs;
  // Qt reports the row first and the column second, the other way round from cellOf().
  grid->getItemPosition(grid->indexOf(radios[1]), &r, &c, &rs, &cs);
  // With two vertical decks the child with index i sits in row i / 2, column i % 2: index 1 gives
  // (0, 1), and index 2 starts the next row at (1, 0).
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(0, 1));  // second child: second deck
  grid->getItemPosition(grid->indexOf(radios[2]), &r, &c, &rs, &cs);
  EXPECT_EQ(std::make_pair(r, c), std::make_pair(1, 0));

  radios[0]->select();
  // Qt does not let setChecked(false) clear the checked button of an exclusive group, so
  // deselecting the current choice is the hard case: it must leave no button selected.
  radios[0]->deselect();
  for (auto* rb : radios) EXPECT_FALSE(rb->isSelected());
  kivtest::saveShot(frame, "platform.trellis-gui.set-canvas");
  delete frame;
}

TEST_F(TrellisGui, ContainerAndNotebookReportOnlyTheUsersChoices) {
  struct CnrRec : ICnrHandler, IPageHandler {
    std::vector<IContainerObject*> selections;
    unsigned long helpPage = 0;
    bool selectedChanged(ICnrEvent& e) override {
      selections.push_back(e.object());
      return true;
    }
    bool help(IPageHelpEvent& e) override {
      helpPage = e.pageNumber();
      return true;
    }
  } rec;
  auto* frame = new IFrameWindow(500);
  auto* book = new INotebook(501, frame);
  auto* cnr = new IContainerControl(502, book);
  cnr->addColumn("Name");
  cnr->addColumn("Type");
  cnr->showDetailsView();
  cnr->setMultipleSelection();
  // The container hands back these same addresses later, so the objects must outlive it; the
  // frame, and the container with it, is deleted before they go out of scope.
  IContainerObject a("alpha"), b("beta");
  cnr->addObject(&a).addObject(&b);
  book->addLastPage(cnr, "Objects", 0);
  auto* second = new IStaticText(0, book, "Second page");
  // Pages count from 1, so the second page gets number 2. The last argument, 4711, is the page's
  // user data, read back below with userData(2).
  EXPECT_EQ(book->addLastPage(second, "Second", 4711), 2u);
  frame->setClient(book);
  rec.ICnrHandler::handleEventsFor(static_cast<IWindow*>(frame));
  rec.IPageHandler::handleEventsFor(static_cast<IWindow*>(frame));
  frame->show();

  cnr->setSelected(&a);
  cnr->setSelected(&b);
  EXPECT_TRUE(rec.selections.empty());
  // Both stay selected because multiple selection was switched on above.
  EXPECT_EQ(cnr->selectedObjects().size(), 2u);
  // Starts again from no selection, so that the click on b has a change to report.
  cnr->deselectAll();
  // visualItemRect() answers in the viewport's coordinates, which is why the click goes to
  // viewport() and not to the container.
  QRect itemRect = cnr->visualItemRect(cnr->itemOf(&b));
  QTest::mouseClick(cnr->viewport(), Qt::LeftButton, {}, itemRect.center());
  ASSERT_FALSE(rec.selections.empty());
  // Only the last report is compared, so one click may give more than one.
  EXPECT_EQ(rec.selections.back(), &b);
  kivtest::saveShot(frame, "platform.trellis-gui.container");

  book->turnToPage(2);
  EXPECT_EQ(book->userData(2), 4711u);
  QTest::keyClick(book, Qt::Key_F1);
  // helpPage began as 0, so the 2 can only have come from the help event, which names the page
  // turned to above.
  EXPECT_EQ(rec.helpPage, 2u);
  delete frame;
}

// Branches go in whole, each in its place by the ordering, as one insertion
// and one reordering of the view's model; what was there keeps its
// expansion, selection and cursor; new objects are expanded as asked.
TEST_F(TrellisGui, ContainerBranchesGoInWholeInTheirPlaces) {
  auto* frame = new IFrameWindow(602);
  auto* cnr = new IContainerControl(603, frame);
  cnr->showTreeView();
  frame->setClient(cnr);
  IContainerObject root("root"), b("b"), d("d"), dChild("d1"), a("a"), aChild("a1"), aLeaf("a1x"), c("c"), e("e");
  cnr->addObject(&root);
  cnr->addObjects({&b, &d}, &root);
  cnr->addObject(&dChild, &d);
  // Expansion of root and d and the selection of b are the state that the insertion further down
  // must leave alone.
  cnr->expand(&root).expand(&d);
  cnr->setSelected(&b);
  frame->show();
  kivtest::processEvents();

  using Branch = IContainerControl::Branch;
  auto byText = [](const IContainerObject* x, const IContainerObject* y) { return x->iconText() < y->iconText(); };
  const std::vector<Branch> none{{&c}, {nullptr}};
  EXPECT_THROW(cnr->addBranches(none, &root, byText), IInvalidParameter);
  // The first branch, c, is valid and comes before the null one. The count still stands at root,
  // b, d and d1, so nothing of the refused call went in.
  EXPECT_EQ(cnr->objectCount(), 4u);

  // Both spies are made after the set-up, so they count the signals of the one addBranches call
  // alone.
  QSignalSpy inserted(cnr->model(), &QAbstractItemModel::rowsInserted);
  QSignalSpy reordered(cnr->model(), &QAbstractItemModel::layoutChanged);
  // A Branch is written as object, children, expand flag. Here a holds a1, which holds a1x, and
  // both a and a1 ask to be expanded. The order e, a, c is unsorted on purpose, so the ordering
  // has work to do.
  const std::vector<Branch> branches{{&e}, {&a, {{&aChild, {{&aLeaf}}, true}}, true}, {&c}};
  cnr->addBranches(branches, &root, byText);
  // Five new objects in three branches, yet the view hears of one insertion and one new layout.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(reordered.count(), 1);
  EXPECT_EQ(cnr->childrenOf(&root), (std::vector<IContainerObject*>{&a, &b, &c, &d, &e}));
  // objects() lists a parent ahead of its children, depth first, so a1 and a1x stand between a and
  // b.
  EXPECT_EQ(cnr->objects(), (std::vector<IContainerObject*>{&root, &a, &aChild, &aLeaf, &b, &c, &d, &dChild, &e}));
  EXPECT_EQ(cnr->parentOf(&aLeaf), &aChild);
  // root and d were expanded beforehand and have kept it through the reordering; a and a1 asked
  // for it in their branches.
  for (IContainerObject* o : {&root, &a, &aChild, &d}) EXPECT_TRUE(cnr->itemOf(o)->isExpanded()) << o->iconText();
  for (IContainerObject* o : {&b, &c, &e}) EXPECT_FALSE(cnr->itemOf(o)->isExpanded()) << o->iconText();
  EXPECT_EQ(cnr->selectedObjects(), std::vector<IContainerObject*>{&b});
  EXPECT_EQ(cnr->cursoredObject(), &b);

  // Without an ordering they go after the children, as they come; the
  // view shows them once it has laid itself out.
  IContainerObject f("f"), g("0");
  cnr->addBranches({{&f}, {&g}}, &root);
  // The text "0" sorts before "a", so g would stand first if an ordering were applied.
  EXPECT_EQ(cnr->childrenOf(&root).back(), &g);
  kivtest::processEvents();
  // A row has a valid rectangle only while its ancestors are expanded, so this also covers root, a
  // and a1.
  EXPECT_TRUE(cnr->visualItemRect(cnr->itemOf(&aLeaf)).isValid());
  EXPECT_TRUE(cnr->visualItemRect(cnr->itemOf(&g)).isValid());
  kivtest::saveShot(frame, "platform.trellis-gui.container-branches");
  delete frame;
}

// Fills a submenu while it is being shown, as a window does for a menu
// whose items depend on the selection.
struct Refiller : IMenuHandler {
  std::vector<unsigned long> shown, ended;
  bool menuShowing(IMenuEvent& e, ISubmenu& submenu) override {
    shown.push_back(e.menuItemId());
    // Emptied first, because the same submenu is filled at each showing and its items would
    // otherwise pile up.
    submenu.removeAllItems();
    submenu.addItem(7001, "first").addSeparator().addItem(7002, "second");
    return true;
  }
  bool menuEnded(IMenuEvent& e) override {
    ended.push_back(e.menuItemId());
    return true;
  }
};

// Objects added together land where objects added one by one would, filled
// the same; a null one among them leaves the container as it was.
TEST_F(TrellisGui, ContainerObjectsAddedTogetherKeepTheirOrderParentAndText) {
  auto* frame = new IFrameWindow(600);
  auto* cnr = new IContainerControl(601, frame);
  cnr->showTreeView();
  frame->setClient(cnr);
  IContainerObject root("root"), a("alpha"), b("beta"), c("gamma"), d("delta"), e("epsilon");
  cnr->addObject(&root);
  cnr->addObjects({&a, &b}, &root);
  cnr->addObject(&c, &root);
  // Without a parent the objects go to the top level, after root.
  cnr->addObjects({&d, &e});
  EXPECT_EQ(cnr->childrenOf(&root), (std::vector<IContainerObject*>{&a, &b, &c}));
  EXPECT_EQ(cnr->childrenOf(nullptr), (std::vector<IContainerObject*>{&root, &d, &e}));
  EXPECT_EQ(cnr->objects(), (std::vector<IContainerObject*>{&root, &a, &b, &c, &d, &e}));
  EXPECT_EQ(cnr->parentOf(&b), &root);
  EXPECT_EQ(cnr->itemOf(&b)->text(0), QString("beta"));
  EXPECT_EQ(cnr->objectOf(cnr->itemOf(&e)), &e);

  IContainerObject f("zeta");
  // f is valid and stands before the null, so a container that added objects as it went would
  // already hold f.
  EXPECT_THROW(cnr->addObjects({&f, nullptr}, &root), IInvalidParameter);
  EXPECT_FALSE(cnr->containsObject(&f));
  EXPECT_EQ(cnr->objectCount(), 6u);

  cnr->expand(&root);
  frame->show();
  kivtest::saveShot(frame, "platform.trellis-gui.container-tree");
  // Takes a, b and c out along with their parent. The objects themselves live on as locals and are
  // added again below.
  cnr->removeObject(&root);
  EXPECT_EQ(cnr->objects(), (std::vector<IContainerObject*>{&d, &e}));

  // An object added with its children, under a shown parent or at the top.
  EXPECT_THROW(cnr->addObjectWithChildren(&root, nullptr, {&a, nullptr}), IInvalidParameter);
  // Still d and e: neither root nor the valid child a went in.
  EXPECT_EQ(cnr->objectCount(), 2u);
  // The arguments are the object, its parent (null for the top level) and its children. So c goes
  // under d, and a and b under c, which puts d, c, a, b ahead of e.
  cnr->addObjectWithChildren(&c, &d, {&a, &b});
  cnr->addObjectWithChildren(&root, nullptr, {&f});
  EXPECT_EQ(cnr->objects(), (std::vector<IContainerObject*>{&d, &c, &a, &b, &e, &root, &f}));
  EXPECT_EQ(cnr->parentOf(&a), &c);
  EXPECT_EQ(cnr->parentOf(&c), &d);
  cnr->expand(&d).expand(&c);
  EXPECT_TRUE(cnr->itemOf(&c)->isExpanded());

  // A refresh tells the view, which then shows the new text.
  cnr->setCursoredObject(&b);
  // A persistent index follows its row and reads the text from the model, as a view does.
  QPersistentModelIndex shown = cnr->currentIndex();
  EXPECT_EQ(shown.data().toString(), QString("beta"));
  QSignalSpy changed(cnr->model(), &QAbstractItemModel::dataChanged);
  b.setIconText("bravo");
  cnr->refresh(&b);
  // Changing the text and refreshing come to a single notice for the view.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(shown.data().toString(), QString("bravo"));
  delete frame;
}

TEST_F(TrellisGui, ASubmenuIsRefilledWhenShownAndTheSystemCloseCanBeSwitchedOff) {
  QPointer<IFrameWindow> frame = new IFrameWindow(201);
  auto* bar = new IMenuBar(frame);
  IMenu* menu = bar->addSubmenu(500, "Node");
  menu->addItem(6000, "old");
  EXPECT_EQ(bar->submenu(500), menu);
  // An id that no submenu has gives null.
  EXPECT_EQ(bar->submenu(501), nullptr);
  Refiller refiller;
  refiller.handleEventsFor(static_cast<IWindow*>(frame.data()));
  frame->show();

  // Two rounds, because items left over from the first would show up as doubles in the second.
  for (int round = 0; round < 2; ++round) {
    // popup() returns at once, so the events are run before the menu is hidden again.
    menu->popup(QPoint(0, 0));
    kivtest::processEvents();
    menu->hide();
    kivtest::processEvents();
  }
  // The id in both events is that of the submenu, 500, as given to addSubmenu().
  EXPECT_EQ(refiller.shown, (std::vector<unsigned long>{500, 500}));
  EXPECT_EQ(refiller.ended, (std::vector<unsigned long>{500, 500}));
  EXPECT_FALSE(menu->containsItem(6000));
  ASSERT_EQ(menu->actions().size(), 3);  // two items and one separator, not twice
  EXPECT_TRUE(menu->actions()[1]->isSeparator());

  frame->enableSystemClose(false);
  static_cast<QWidget*>(frame.data())->close();
  kivtest::processEvents();
  // No handler here refuses a close, so it is the switch alone that keeps the frame open.
  EXPECT_TRUE(frame->isVisible());
  frame->enableSystemClose(true);
  // Set just for the last close, which then has to free the frame, as the test holds no delete of
  // its own.
  frame->setAutoDeleteObject();
  static_cast<QWidget*>(frame.data())->close();
  kivtest::processEvents();
  EXPECT_FALSE(frame);
}

// The file dialogs show a folder's files in detail with names, sizes,
// types and dates whole: their pictures pass the text-fit check once the
// folder has been read.
TEST_F(TrellisGui, TheFileDialogsShowTheirColumnsWhole) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"orders.kiv", "orders-with-a-rather-long-name-for-its-mapping.kiv", "notes.txt"}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each file holds 12 * 1024 + 345 = 12633 bytes, so the size column has a real figure to show.
    file.write(QByteArray(12 * 1024 + 345, 'x'));
  }
  QDir(folder.path()).mkdir("generated");
  struct Case {
    IBoxRequest::Kind kind;
    const char* shot;
    QString text;
  };
  const Case cases[] = {{IBoxRequest::saveFile, "file-dialog-save", folder.filePath("new.kiv")},
                        {IBoxRequest::openFile, "file-dialog-open", folder.filePath("orders.kiv")},
                        {IBoxRequest::folder, "file-dialog-folder", folder.path()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    IBoxRequest request;
    request.kind = c.kind;
    request.title = "Save mapping as";
    request.text = fromQString(c.text);
    if (c.kind != IBoxRequest::folder) request.filter = "Mapping files (*.kiv)";
    std::unique_ptr<QFileDialog> dialog = IQtBoxService::makeFileDialog(request);
    // The model is the dialog's own and tells when the folder has been read, so the test cannot go
    // on without it.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    dialog->show();
    // The folder is read in the background and the signal may already have come during show().
    // wait() would then wait for another one, so the count is looked at first.
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait());
    // Lets the view lay out the rows just loaded before the picture is taken.
    kivtest::processEvents();
    kivtest::saveShot(dialog.get(), c.shot);
  }
}

}  // namespace
