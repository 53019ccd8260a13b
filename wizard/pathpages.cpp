// The overview page and the path page of the mapping guide.
#include "core/model/kivmessages.hpp"
#include "framework/kivsettings.hpp"
#include "framework/schemares.hpp"
#include "pages.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"
#include "wfmodel.hpp"
#include "wizardtext.hpp"

namespace {
using kivwizard::text;
// Takes the next id from the counter that the query page draws on too: at 500 it returns 500 and
// leaves 501. It suits texts that are reached by pointer, not by id.
unsigned long runTimeId() { return SchemaRes::fNextResourceId++; }
}  // namespace

// ---- OverviewPage

OverviewPage::OverviewPage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  // One text for each entry of the paragraphs array in doLayout, which indexes lines_ with the
  // same 0 and 1.
  for (int i = 0; i < 2; ++i) lines_.push_back(new IStaticText(runTimeId(), canvas_));
  check_ = new ICheckBox(checkBoxId, canvas_);
}

void OverviewPage::doLayout() {
  setPageTitle(IResourceId(kTextGuideWelcomeTitle));
  setPageDescription(IResourceId(kTextGuideWelcomeDescription));
  // Two paragraphs, each wrapped as a whole: what the guide does, and how
  // to move through it and leave it. The catalog keeps the sentences in
  // pieces.
  static const std::vector<unsigned long> paragraphs[2] = {
      {kTextGuideWelcomeLine1, kTextGuideWelcomeLine2, kTextGuideWelcomeLine3, kTextGuideWelcomeLine4},
      {kTextGuideWelcomeDone, kTextGuideWelcomeCancel, kTextGuideWelcomeMove, kTextGuideWelcomeHelp}};
  // One empty line after each paragraph; the room the page has beyond its
  // text goes below the check box.
  IFont font = textFont();
  const long wrapWidth = 72 * font.avgCharWidth();
  for (int i = 0; i < 2; ++i) {
    IString paragraph;
    // The first piece finds the paragraph empty and gets no blank before it; each later piece is
    // joined with one.
    for (unsigned long id : paragraphs[i]) paragraph += (paragraph.isEmpty() ? IString() : IString(" ")) + text(id);
    lines_[i]->setText(paragraph);
    lines_[i]->setWrapWidth(wrapWidth);
    // Texts take the even rows and spacers the odd ones: i = 0 uses rows 2 and 3, i = 1 rows 4 and
    // 5. That leaves row 6 for the check box, so a third paragraph would mean moving it.
    place(lines_[i], 3, 2 + 2 * i, 55, 1);
    // All of its lines, in the page's font, whatever room the grid offers.
    lines_[i]->setMinimumHeight(lines_[i]->heightForWidth(int(wrapWidth)));
    canvas_->setRowHeight(3 + 2 * i, font.maxCharHeight(), false);
  }
  check_->setText(text(kTextGuideStartHere));
  check_->IWindow::setMinimumSize(ISize(30, 18));
  place(check_, 3, 6, 42, 1);
  canvas_->setRowHeight(7, 0, true);
  bool on = KivSettings::instance()->hasOverview();
  check_->select(on);
  // The model starts from the stored setting, the same value that isChanged compares it with
  // later.
  model_.skipOverview(on);
  measure();
}

bool OverviewPage::selected(IControlEvent& event) {
  ITrace::write("control selected = " + IString(event.controlWindow()->id()));
  if (event.controlWindow() == check_) {
    model_.skipOverview(check_->isSelected());
    ITrace::write("skipOverview? = " + IString(model_.isOverviewSelected() ? 1 : 0));
  }
  return false;
}

bool OverviewPage::isChanged() const {
  // Both sides are reduced to bool, so differing nonzero values count as equal. Ticking the box
  // and clearing it again leaves the page unchanged.
  return bool(model_.isOverviewSelected()) != bool(KivSettings::instance()->hasOverview());
}

// ---- PathPage

PathPage::PathPage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  po_ = new IRadioButton(poButtonId, canvas_);
  vo_ = new IRadioButton(voButtonId, canvas_);
  heading_ = new IStaticText(16213, canvas_);
  pathHeading_ = new IStaticText(16214, canvas_);
  productLabel_ = new IStaticText(16011, canvas_);
  products_ = new IComboBox(productBoxId, canvas_);
  databases_ = new IListBox(dbListId, canvas_);
  databaseLabel_ = new IStaticText(16014, canvas_);
  // The labels' letters lead to their fields.
  productLabel_->setBuddy(products_);
  databaseLabel_->setBuddy(databases_);
  for (int i = 0; i < 3; ++i) lines_.push_back(new IStaticText(runTimeId(), canvas_));
  // The product box is registered with two handlers, since a product can be typed or picked from
  // the list. One choice may therefore be reported twice, which productChosen tolerates.
  IEditHandler::handleEventsFor(products_);
  ISelectHandler::handleEventsFor(databases_);
  ISelectHandler::handleEventsFor(po_);
  ISelectHandler::handleEventsFor(vo_);
  ISelectHandler::handleEventsFor(products_);
  // Subscribed before doLayout calls allDbProducts, so a refreshDbTypesId sent during that call
  // already reaches this page.
  handleNotificationsFor(model_);
}

// Undoes the constructor's registrations one for one, with both handler bases for products_. A
// control registered there needs its counterpart here.
PathPage::~PathPage() {
  stopHandlingNotificationsFor(model_);
  IEditHandler::stopHandlingEventsFor(products_);
  ISelectHandler::stopHandlingEventsFor(databases_);
  ISelectHandler::stopHandlingEventsFor(po_);
  ISelectHandler::stopHandlingEventsFor(vo_);
  ISelectHandler::stopHandlingEventsFor(products_);
}

void PathPage::doLayout() {
  setPageTitle(IResourceId(kTextGuidePathTitle));
  setPageDescription(IResourceId(kTextGuidePathDescription));
  heading_->setText(text(kTextGuideChooseDatabase));
  place(heading_, 1, 1, 42, 1);
  productLabel_->setText(text(kTextGuideProductLabel));
  place(productLabel_, 3, 2, 17, 1);
  IFont font = textFont();
  products_->IWindow::setMinimumSize(ISize(font.textWidth("123456789012345") + 24, font.maxCharHeight() + 8));
  products_->setMaxVisibleItems(4);
  place(products_, 3, 3, 17, 4);
  // The box spans four grid rows but is only about one line tall; aligned to the top it stays
  // right under its label.
  canvas_->grid()->setAlignment(products_, Qt::AlignTop);
  databaseLabel_->setText(text(kTextGuideDatabaseLabel));
  place(databaseLabel_, 22, 2, 22, 1);
  databases_->IWindow::setMinimumSize(ISize(25 * font.avgCharWidth(), 4 * font.maxCharHeight()));
  place(databases_, 22, 3, 22, 3);
  pathHeading_->setText(text(kTextGuideChoosePath));
  pathHeading_->IWindow::setMinimumSize(ISize(55, 18));
  place(pathHeading_, 1, 8, 55, 1);
  po_->setText(text(kTextGuideTablesPath));
  place(po_, 3, 9, 52, 1);
  lines_[0]->setText(text(kTextGuideTablesPathHint));
  place(lines_[0], 5, 10, 42, 1);
  vo_->setText(text(kTextGuideQueryPath));
  place(vo_, 3, 12, 52, 1);
  lines_[1]->setText(text(kTextGuideQueryPathHint1));
  lines_[1]->IWindow::setMinimumSize(ISize(55, 18));
  place(lines_[1], 5, 13, 55, 1);
  lines_[2]->setText(text(kTextGuideQueryPathHint2));
  lines_[2]->IWindow::setMinimumSize(ISize(55, 18));
  place(lines_[2], 5, 14, 55, 1);
  canvas_->setColumnWidth(43, canvas_->defaultCell().width(), false);
  canvas_->setRowHeight(14, canvas_->defaultCell().height(), true);
  // Tables are the default path, so isChanged looks only at vo_ to notice a switch.
  po_->select();
  // Asked for once the controls are placed and before the page is measured, because the answer
  // fills the product box.
  model_.allDbProducts();
  measure();
}

void PathPage::refreshProdBox() {
  ISequence<IString> products = model_.seqDbTypes();
  // With no products the box keeps what it shows, and the model's product stays as it was.
  if (products.isEmpty()) return;
  products_->removeAll();
  for (const IString& product : products) products_->addAsLast(product);
  products_->select(0);
  book_->pageControl();
  // Filling the box chooses its first product, as a choice of the user's
  // would: the database list shows that product's databases at once.
  productChosen();
}

void PathPage::refreshDbListBox() {
  // Emptying the list also drops its selection, so isComplete is false until a database is chosen
  // again.
  databases_->removeAll();
  for (const IString& name : model_.seqDbNames()) databases_->addAsLast(name);
}

void PathPage::productChosen() {
  IString product = products_->text();
  // The model's type tells whether the choice is new. When edit and selected both report the same
  // product, the second call stops here and does not empty the database list again.
  if (product == model_.dbType()) return;
  // Emptied before the model learns the product: setDbType can lead to refreshDbNamesId, and
  // clearing the list after that would wipe out the new names.
  databases_->removeAll();
  model_.setDbType(product);
  book_->pageControl();
}

bool PathPage::edit(IControlEvent& event) {
  if (event.controlWindow() != products_ || products_->text() == model_.dbType()) return false;
  // Recorded before productChosen, which makes the model's type equal to the box's text; after
  // that the choice could no longer be told from no change.
  productPicked_ = true;
  productChosen();
  return true;
}

bool PathPage::selected(IControlEvent& event) {
  IWindow* control = event.controlWindow();
  if (control == databases_) {
    unsigned long at = databases_->selection();
    // Without a selection the model keeps the database name it had.
    if (at != IIndex::notFound) model_.setDbName(databases_->itemText(at));
  } else if (control == products_) {
    // A product chosen from the box's list.
    if (products_->text() != model_.dbType()) productPicked_ = true;
    productChosen();
  } else if (control == po_ || control == vo_) {
    // The path follows the button that is on, not the one that sent the event, so an event from
    // the button being switched off still leads to the right path.
    if (po_->isSelected())
      book_->poPath();
    else if (vo_->isSelected())
      book_->voPath();
  }
  return false;
}

IBoolean PathPage::isComplete(IString& message) {
  // The message is loaded even when the page is complete, so it has meaning only with a false
  // result.
  message = KivMessages::instance()->loadString(kMsgSelectDatabase);
  return databases_->selection() != IIndex::notFound;
}

bool PathPage::isChanged() const {
  // productPicked_ is never reset: choosing another product and then going back to the first still
  // counts as a change. The product filled in by refreshProdBox itself is no reason to set it
  // there.
  return productPicked_ || databases_->selection() != IIndex::notFound || vo_->isSelected();
}

// The data source chosen, when one is.
IString PathPage::changeLine() const {
  // The name comes from the model, not from the list's selection. With a title of "Path" and a
  // database named SAMPLE the line reads "Path: SAMPLE"; with no name it is the title alone.
  return model_.dbName().isEmpty() ? pageTitle() : pageTitle() + ": " + model_.dbName();
}

IObserver& PathPage::dispatchNotificationEvent(const INotificationEvent& event) {
  // New types refill the product box and so may set a product in the model; new names only refill
  // the database list. Other ids are ignored.
  if (event.notificationId() == WFModel::refreshDbTypesId)
    refreshProdBox();
  else if (event.notificationId() == WFModel::refreshDbNamesId)
    refreshDbListBox();
  return *this;
}
