// The guide book, its bridge onto the guide frame, and the page base.
#include "guidebook.hpp"

#include "core/model/codaenv.hpp"
#include "framework/kivhelp.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "pages.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"
#include "wfmodel.hpp"
#include "wizardtext.hpp"

#include <QPointer>
#include <QWidget>

namespace {

using kivwizard::text;

using kivwizard::errorStyle;

// Tab texts of the pages.
enum : unsigned long { tabOverview = 16059, tabPath = 16059, tabDatabase = 16061,
                       tabComment = 16113, tabAccess = 16279 };

}  // namespace

// ---- XIWFBridgeGuideBook

XIWFBridgeGuideBook::XIWFBridgeGuideBook(const IString& title, unsigned long id, IWindow* owner)
    : Wayfarer(id, owner) {
  // This title is used as given; the constructors below take a resource id and load its text.
  setTitle(title);
}

XIWFBridgeGuideBook::XIWFBridgeGuideBook(const IResourceId& title, unsigned long id, IWindow* owner)
    : Wayfarer(id, owner) {
  setTitle(text(title));
}

XIWFBridgeGuideBook::XIWFBridgeGuideBook(const IResourceId& title, unsigned long id, Wayfarer& parent)
    : Wayfarer(id, parent) {
  setTitle(text(title));
}

XIWFBridgeGuideBook::XIWFBridgeGuideBook(const IResourceId& title, unsigned long id)
    : Wayfarer(id, IWindow::desktopWindow()) {
  // Without an owner or a parent the desktop window becomes the owner.
  setTitle(text(title));
}

XIWFBridgeGuideBook& XIWFBridgeGuideBook::addFirstPage(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab) {
  // The tab text serves as a first title; a page whose doLayout() sets its own, as DataBasePage
  // does, replaces it afterwards.
  page->setPageTitle(tab);
  Wayfarer::addFirstPage(page);
  return *this;
}

XIWFBridgeGuideBook& XIWFBridgeGuideBook::addLastPage(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab) {
  page->setPageTitle(tab);
  Wayfarer::addLastPage(page);
  return *this;
}

XIWFBridgeGuideBook& XIWFBridgeGuideBook::addPageBefore(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab,
                                                        WFPage* before) {
  page->setPageTitle(tab);
  Wayfarer::addPageBefore(page, before);
  return *this;
}

XIWFBridgeGuideBook& XIWFBridgeGuideBook::addPageAfter(XIWFBridgeGenericGuideBookPage* page, const IResourceId& tab,
                                                       WFPage* after) {
  page->setPageTitle(tab);
  Wayfarer::addPageAfter(page, after);
  return *this;
}

// These two only supply the texts. KivGuideBook's open() and openExternal() pass them to the frame
// once the book is built.
IString XIWFBridgeGuideBook::cancelFlyOverText() { return text(kTextGuideCancelHint); }
IString XIWFBridgeGuideBook::doneFlyOverText() { return text(kTextGuideDoneHint); }

// ---- XIWFBridgeGenericGuideBookPage

XIWFBridgeGenericGuideBookPage::XIWFBridgeGenericGuideBookPage(unsigned long pageId, XIWFBridgeGuideBook* book)
    : WFPage(*book), canvas_(new IMultiCellCanvas(pageId, clientOwner())) {
  // The canvas exists from here on, so the constructors of derived pages can create their controls
  // on it.
  setPageClient(canvas_);
}

XIWFBridgeGenericGuideBookPage::~XIWFBridgeGenericGuideBookPage() = default;

XIWFBridgeGenericGuideBookPage& XIWFBridgeGenericGuideBookPage::setPageTitle(const IResourceId& id) {
  // The text is kept as well as shown, because taskDefinition() returns it.
  title_ = text(id);
  WFPage::setPageTitle(title_);
  return *this;
}

XIWFBridgeGenericGuideBookPage& XIWFBridgeGenericGuideBookPage::setPageDescription(const IResourceId& id) {
  description_ = text(id);
  WFPage::setPageDescription(description_);
  return *this;
}

// ---- GuidePage

GuidePage::GuidePage(unsigned long pageId, KivGuideBook* book, WFModel& model)
    : XIWFBridgeGuideBookFullPage(pageId, book, false), book_(book), model_(model) {
  // Selections made in controls on the canvas reach the derived page's selected() this way;
  // AccessPage relies on it for its radio buttons and registers nothing itself.
  ISelectHandler::handleEventsFor(canvas_);
}

GuidePage::~GuidePage() { ISelectHandler::stopHandlingEventsFor(canvas_); }

void GuidePage::doLayout() { ITrace::write("To be implemented in the derived classes"); }

ISize GuidePage::clientSize() {
  ITrace::write("To be implemented in the derived classes");
  // This is the size the last measure() stored, so it means something only after a doLayout() that
  // ends with measure().
  return clientSize_;
}

void GuidePage::place(IWindow* control, unsigned long column, unsigned long row, unsigned long columns,
                      unsigned long rows) {
  // The font is set before the control gets its cell, so that the canvas works out its minimum
  // size with the font that is shown.
  control->widget()->setFont(textFont().font());
  canvas_->addToCell(control, column, row, columns, rows);
}

void GuidePage::showHelp(unsigned long panel) {
  // Without a help window for the page's frame the request is dropped quietly.
  if (IHelpWindow* help = IHelpWindow::helpWindow(canvas_)) help->show(IResourceId(panel));
}

void GuidePage::measure() {
  // The size is a snapshot: controls placed later count only after another measure().
  clientSize_ = canvas_->minimumSizeOf();
  ITrace::write("clientSize = " + IString(clientSize_.width()) + "," + IString(clientSize_.height()));
  ITrace::write("height = " + IString(clientSize_.height()));
  ITrace::write("width = " + IString(clientSize_.width()));
}

// ---- KivGuideBookEscHandler

KivGuideBookEscHandler::KivGuideBookEscHandler(KivGuideBook* book) : book_(book) { handleEventsFor(book); }

KivGuideBookEscHandler::~KivGuideBookEscHandler() = default;

bool KivGuideBookEscHandler::virtualKeyPress(IKeyboardEvent& event) {
  // Other keys are left to the control that has the focus.
  if (event.virtualKey() != IKeyboardEvent::esc) return false;
  book_->closeGuideBook();
  // Esc counts as handled even when closeGuideBook() leaves the book open.
  return true;
}

// ---- KivGuideBookHelpHandler

KivGuideBookHelpHandler::KivGuideBookHelpHandler(KivGuideBook* book) : book_(book) { handleEventsFor(book); }

KivGuideBookHelpHandler::~KivGuideBookHelpHandler() = default;

bool KivGuideBookHelpHandler::help(IHelpEvent&) {
  book_->pressHelp();
  return true;
}

// ---- KivGuideBook

KivGuideBook* KivGuideBook::fKivGuideBookInt = nullptr;
// Set while an external book is on show; the open() overloads for a host look here before they
// build another, and the destructor clears it.
KivGuideBook* KivGuideBook::fKivGuideBookExt = nullptr;
WFModel* KivGuideBook::fKivWfModel = nullptr;

KivGuideBook::KivGuideBook(IWindow* owner, WFModel* model)
    : XIWFBridgeGuideBook(IResourceId(kTextGuideTitle), kTextGuideTitle, owner), model_(model) {
  construct();
}

KivGuideBook::KivGuideBook(Wayfarer& parent, WFModel* model)
    : XIWFBridgeGuideBook(IResourceId(kTextGuideTitle), kTextGuideTitle, parent), model_(model) {
  construct();
}

void KivGuideBook::construct() {
  exceptionHandler_ = std::make_unique<IExceptionHandler>(this);
  helpWindow_ = std::make_unique<KivHelpWindow>(IResourceId(helpTableId), this);
  escHandler_ = std::make_unique<KivGuideBookEscHandler>(this);
  helpHandler_ = std::make_unique<KivGuideBookHelpHandler>(this);
  setIcon(SchemaRes::instance()->loadIcon(kIconApplication));
  enableNotification();
  // The model learns of its window before the pages, which work on the same model, are built.
  model_->setBookWindow(this);

  // All six pages are built whatever the variant, because poPath(), voPath() and pageControl() add
  // and remove them later. The query page is in neither starting order, and the access page is
  // left out for Java.
  path_ = std::make_unique<PathPage>(this, *model_);
  database_ = std::make_unique<DataBasePage>(this, *model_);
  query_ = std::make_unique<QueryClausePage>(this, *model_);
  overview_ = std::make_unique<OverviewPage>(this, *model_);
  comment_ = std::make_unique<CommentClausePage>(this, *model_);
  access_ = std::make_unique<AccessPage>(this, *model_);

  if (codaEnv::isJava()) {
    ITrace::write("isJava");
    addFirstPage(overview_.get(), tabOverview);
    addLastPage(path_.get(), tabPath);
    addLastPage(database_.get(), tabDatabase);
    addLastPage(comment_.get(), tabComment);
  } else {
    ITrace::write("isCPP");
    addFirstPage(overview_.get(), tabOverview);
    addLastPage(path_.get(), tabPath);
    addLastPage(access_.get(), tabAccess);
    addLastPage(database_.get(), tabDatabase);
    addLastPage(comment_.get(), tabComment);
  }

  // Pages that are not in the book are laid out too, as nothing lays them out when they are added
  // later.
  overview_->doLayout();
  database_->doLayout();
  path_->doLayout();
  access_->doLayout();
  query_->doLayout();
  comment_->doLayout();

  // The query page sets the size of the whole frame, although it is not in the book yet, so its
  // doLayout() has to come before this line.
  sizeToClient(query_->clientSize(), 0);
  showNavButton(0);
  // The cast gives both branches of the choice one type, since the two pages are different
  // classes.
  turnToPage(KivSettings::instance()->hasOverview() ? static_cast<WFPage*>(overview_.get()) : path_.get());
  // The frame deletes the book after it closes, so a book must be created with new and not deleted
  // blindly; openExternal() shows how to do it.
  setAutoDeleteObject();
}

KivGuideBook::~KivGuideBook() {
  // The static pointer is cleared only if it means this book. Left in place, it would make the
  // next open() use a deleted window.
  if (fKivGuideBookInt == this) {
    ViewList::instance()->removeView(this);
    fKivGuideBookInt = nullptr;
  }
  if (fKivGuideBookExt == this) {
    ViewList::instance()->removeView(this);
    fKivGuideBookExt = nullptr;
  }
  // The model may have been given another book's window since, which must stay.
  if (model_ && model_->bookWindow() == this) model_->setBookWindow(nullptr);
  // The session stays as it is, under every session root: the internal
  // book's classes belong to the running session, and a host commits the
  // external book's mapping after the book has closed.
}

void KivGuideBook::open(IWindow* owner) {
  // A second request raises the book that is open, and its owner argument goes unused.
  if (fKivGuideBookInt) {
    fKivGuideBookInt->bringToFront();
    return;
  }
  fKivWfModel = new WFModel;
  fKivGuideBookInt = new KivGuideBook(owner, fKivWfModel);
  fKivGuideBookInt->setCancelFlyOverText(fKivGuideBookInt->cancelFlyOverText());
  fKivGuideBookInt->setDoneFlyOverText(fKivGuideBookInt->doneFlyOverText());
  fKivGuideBookInt->bringToFront();
  ViewList::instance()->addView(fKivGuideBookInt);
}

void KivGuideBook::openExternal(KivGuideBook* book) {
  // The pointer is set before showModally(), which returns only when the book has closed; an
  // open() that comes in meanwhile then finds this book.
  fKivGuideBookExt = book;
  book->setCancelFlyOverText(book->cancelFlyOverText());
  book->setDoneFlyOverText(book->doneFlyOverText());
  ViewList::instance()->addView(book);
  // QPointer turns null if the book was deleted during the modal run, and the delete below then
  // does nothing. A plain pointer would be deleted twice.
  QPointer<KivGuideBook> shown(book);
  book->showModally();
  // The host frees the session, and the model the pages observe, as soon
  // as the run returns: the book goes now, not on a later turn of the
  // event loop, and a next run opens a book of its own.
  delete shown.data();
}

void KivGuideBook::open(WFModel* model) { open(IWindow::desktopWindow(), model); }

void KivGuideBook::open(IWindow* owner, WFModel* model) {
  // While an external book exists it is shown again, and the model passed in is not used.
  if (fKivGuideBookExt) {
    fKivGuideBookExt->showModally();
    return;
  }
  openExternal(new KivGuideBook(owner, model));
}

void KivGuideBook::open(Wayfarer& parent, WFModel* model) {
  if (fKivGuideBookExt) {
    fKivGuideBookExt->showModally();
    return;
  }
  openExternal(new KivGuideBook(parent, model));
}

IBoolean KivGuideBook::done() {
  try {
    ITrace::write("overview setting in wfModel = " + IString(model_->isOverviewSelected() ? 1 : 0));
    // The overview choice is stored before any class is created, so it is kept even if the
    // creation fails.
    KivSettings::instance()->setOverview(model_->isOverviewSelected());
    if (model_->isPO())
      model_->createPO();
    else if (model_->isVO())
      model_->createVO();
    // Reached only when the creation threw nothing; the catch records the opposite for whoever
    // asks the model.
    model_->setExitOnDone(true);
  } catch (IException& failure) {
    KivMessageBox(owner() ? owner() : IWindow::desktopWindow(), failure, IString(), errorStyle, 0);
    model_->setExitOnDone(false);
  }
  // A mapping in the background ends before the book closes, so that a
  // host that commits once the book has returned saves every class.
  GuideMapAllObserver::instance()->waitForEnd();
  handBackKeyboard();
  // The answer is true after a failure as well; the message box has told the user, and the model
  // holds the outcome.
  return true;
}

// The owner's window takes the keyboard again, with the control it had
// focused (the session's tree): focusing the owner's frame itself would
// leave the keys with a window that answers none.
void KivGuideBook::handBackKeyboard() {
  IWindow* ownerWindow = owner();
  if (!ownerWindow || !ownerWindow->widget()) return;
  // The visibility test is about the top-level window, not the owner's own widget, which may be a
  // child in it. A hidden window is not activated.
  QWidget* frame = ownerWindow->widget()->window();
  if (frame->isVisible()) frame->activateWindow();
}

// It is derived from the same lines the question shows, so the book does not ask without something
// to name.
bool KivGuideBook::isChanged() const { return !changeLines().isEmpty(); }

IString KivGuideBook::changeLines() const {
  IString lines;
  // pages() gives the pages now in the book, so work on a page that was taken out is not counted.
  // The leading line break lets the result follow the message text directly, as in "\nTables: A,
  // B\nComment: Orders".
  for (WFPage* page : pages())
    if (auto* guidePage = dynamic_cast<GuidePage*>(page); guidePage && guidePage->isChanged())
      lines += "\n" + guidePage->changeLine();
  return lines;
}

void KivGuideBook::closeGuideBook() {
  // An external book skips both the question and the closing, and just gives the keyboard back.
  if (!fKivGuideBookExt) {
    if (IString changes = changeLines(); !changes.isEmpty()) {
      IMessageBox box(this);
      box.setMessageSource(kMsgApplyGuideChanges);
      const IMessageBox::Response answer =
          box.show(kivMessageText(kMsgApplyGuideChanges) + changes,
                   IMessageBox::yesNoCancelButton | KivWarningBox::fixedStyle, 0);
      if (answer == IMessageBox::yes) {
        // Done asks the top page first; the book stays when it refuses.
        pressDone();
        return;
      }
      // Cancel, or any other answer that is not No, keeps the book open with its work and its
      // focus.
      if (answer != IMessageBox::no) return;
    }
    close();
  }
  handBackKeyboard();
}

void KivGuideBook::pageControl() {
  if (codaEnv::isJava()) return;
  // The isAdded() checks let this run after each database change: a page already in the book is
  // not added twice, and one that is out is not removed again.
  if (model_->getDbType() != dbODBC) {
    if (!access_->isAdded()) addPageAfter(access_.get(), tabAccess, path_.get());
  } else if (access_->isAdded()) {
    removePage(access_.get());
  }
}

void KivGuideBook::poPath() {
  if (query_->isAdded()) removePage(query_.get());
  if (!database_->isAdded()) addPageAfter(database_.get(), tabDatabase, path_.get());
  // The path is set in the model once the book's pages already match it.
  model_->setPath(WFModel::poPath);
}

void KivGuideBook::voPath() {
  // The database page stays in the book on this path, and the query page follows it.
  if (!query_->isAdded()) addPageAfter(query_.get(), kTextGuideQueryTab, database_.get());
  model_->setPath(WFModel::voPath);
}

IWindow& KivGuideBook::enable(IBoolean on) {
  // Both directions go through this method, so a caller with a flag, such as enable(false), ends
  // up in disable().
  if (!on) return disable();
  IFrameWindow::enable(true);
  if (client()) client()->enable(true);
  enableSystemClose(true);
  return *this;
}

IWindow& KivGuideBook::disable() {
  // Only the client and the system close are switched off, not the frame itself. enable() restores
  // both, and the two methods must be kept in step.
  if (client()) client()->disable();
  enableSystemClose(false);
  return *this;
}
