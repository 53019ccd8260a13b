// The access-method page (C++ variant) and the class comment page.
#include "framework/schemares.hpp"
#include "pages.hpp"
#include "resources/guiids.hpp"
#include "wfmodel.hpp"
#include "wizardtext.hpp"

namespace {
using kivwizard::text;
}  // namespace

// ---- AccessPage

AccessPage::AccessPage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  dbLine_ = new IStaticText(16267, canvas_);
  group_ = new IGroupBox(16268, canvas_);
  esql_ = new IRadioButton(esqlId, canvas_);
  cli_ = new IRadioButton(cliId, canvas_);
}

// Undoes the handleNotificationsFor() of doLayout(), so the model no longer has this page as an
// observer once the page is gone.
AccessPage::~AccessPage() { stopHandlingNotificationsFor(model_); }

void AccessPage::doLayout() {
  setPageTitle(IResourceId(kTextGuideAccessTitle));
  setPageDescription(IResourceId(kTextGuideAccessDescription));
  dbLine_->setText(text(kTextGuideDatabasePrefix));
  group_->setText(text(kTextGuideAccessMethod));
  esql_->setText(text(kTextGuideEsql));
  cli_->setText(text(kTextGuideCli));
  for (IWindow* control : {static_cast<IWindow*>(dbLine_), static_cast<IWindow*>(group_),
                           static_cast<IWindow*>(esql_), static_cast<IWindow*>(cli_)})
    control->IWindow::setMinimumSize(ISize(30, 18));
  place(dbLine_, 2, 1, 42, 1);
  place(group_, 2, 4, 42, 6);
  // The group covers rows 4 to 9, so with both buttons on the page the row that takes spare height
  // is 10, just below the frame.
  unsigned long growingRow = 10;
  if (model_.getDbType() == dbODBC) {
    // ODBC leaves nothing to choose. The buttons get no cell here, and dispatchNotificationEvent()
    // later tells from that whether it has to place them.
    model_.setAccessMethod(apiODBC);
    esql_->disable();
    cli_->disable();
    esql_->hide();
    cli_->hide();
    growingRow = 7;
  } else {
    esql_->select();
    model_.setAccessMethod(apiESQL);
    place(esql_, 3, 7, 40, 1);
    place(cli_, 3, 8, 40, 1);
  }
  canvas_->setRowHeight(growingRow, canvas_->defaultCell().height(), true);
  // Observing starts once the controls have their texts and cells, so a notification finds a
  // finished page.
  handleNotificationsFor(model_);
  measure();
}

bool AccessPage::selected(IControlEvent& event) {
  if (event.controlWindow() == esql_)
    model_.setAccessMethod(apiESQL);
  else if (event.controlWindow() == cli_)
    model_.setAccessMethod(apiCLI);
  return false;
}

IObserver& AccessPage::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == WFModel::dbSelectedId) {
    // The prefix is loaded afresh, so a second database name replaces the first instead of
    // following it.
    dbLine_->setText(text(kTextGuideDatabasePrefix) + model_.dbName());
  } else if (id == WFModel::odbcAccessOnlyId) {
    esql_->disable();
    cli_->disable();
    model_.setAccessMethod(apiODBC);
  } else if (id == WFModel::allAccessMethodsId) {
    esql_->enable();
    cli_->enable();
    // Buttons left off the page for an ODBC database join it now.
    unsigned long column, row, columns, rows;
    // Asking for esql_ alone is enough, since both buttons are placed together, here and in
    // doLayout().
    if (!canvas_->cellOf(esql_, column, row, columns, rows)) {
      place(esql_, 3, 7, 40, 1);
      place(cli_, 3, 8, 40, 1);
      esql_->show();
      cli_->show();
    }
    // The choice starts over at apiESQL whatever was picked before; button and model are set
    // together so that they agree.
    esql_->select();
    model_.setAccessMethod(apiESQL);
  }
  return *this;
}

// ---- CommentClausePage

CommentClausePage::CommentClausePage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  comment_ = new IMultiLineEdit(commentId, canvas_);
  IEditHandler::handleEventsFor(comment_);
}

CommentClausePage::~CommentClausePage() { IEditHandler::stopHandlingEventsFor(comment_); }

void CommentClausePage::doLayout() {
  setPageDescription(IResourceId(kTextGuideCommentDescription));
  comment_->setText(model_.getClassComment());
  comment_->IWindow::setMinimumSize(ISize(30, 18));
  place(comment_, 1, 1);
  canvas_->setColumnWidth(1, 500, false);
  canvas_->setRowHeight(1, 250, false);
  measure();
}

IString CommentClausePage::changeLine() const {
  // With the title "Comment" and the text "Orders" this gives "Comment: Orders"; an empty field
  // gives the title alone.
  return comment_->text().isEmpty() ? pageTitle() : pageTitle() + ": " + comment_->text();
}

bool CommentClausePage::edit(IControlEvent& event) {
  if (event.controlWindow() != comment_) return false;
  typed_ = true;
  // Each edit goes to the model at once, so leaving the page needs no copying step.
  model_.setClassComment(comment_->text());
  return true;
}
