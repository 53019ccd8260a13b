// The query clause page of the mapping guide: the query's name, its clause
// and its validation, and a helper that lists the tables chosen on the
// database page (or, with none chosen, every table its Connect listed) and
// the columns of the one chosen in it.
#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/kivmessages.hpp"
#include "framework/kivmsgbox.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "pages.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/ifont.hpp"
#include "trellis/itrace.hpp"
#include "wfmodel.hpp"
#include "wizardtext.hpp"

namespace {
using kivwizard::text;
using kivwizard::errorStyle;
using kivwizard::noticeStyle;

bool isWhiteSpace(IString value) { return value.strip().isEmpty(); }

// The clause on one line: each "\r\n", then each "\n", becomes a blank.
IString oneLine(IString clause) {
  std::string value = clause.c_str();
  for (std::size_t at; (at = value.find("\r\n")) != std::string::npos;) value.replace(at, 2, " ");
  for (std::size_t at; (at = value.find('\n')) != std::string::npos;) value.replace(at, 1, " ");
  return IString(value.c_str());
}
// Wraps a hint to that width and fixes its height to the lines it takes
// there, so the page keeps a plain grid rather than one laid out height
// for width, which would hand the hint's spare lines to other rows.
void wrapTo(IStaticText* hint, long width) {
  hint->setWrapWidth(width);
  QSizePolicy policy = hint->sizePolicy();
  policy.setHeightForWidth(false);
  hint->setSizePolicy(policy);
  hint->setFixedHeight(hint->heightForWidth(int(width)));
}
}  // namespace

QueryClausePage::QueryClausePage(KivGuideBook* book, WFModel& model) : GuidePage(pageId, book, model) {
  dbLine_ = new IStaticText(16261, canvas_);
  nameLabel_ = new IStaticText(16111, canvas_);
  name_ = new IEntryField(nameFieldId, canvas_);
  name_->setLimit(32);
  line1_ = new IStaticText(16036, canvas_);
  line2_ = new IStaticText(SchemaRes::fNextResourceId++, canvas_);
  clause_ = new IMultiLineEdit(clauseId, canvas_);
  // A statement needs no tab characters: Tab leads on to the tables and
  // columns beside it, as it does from every other field of the page.
  clause_->setTabChangesFocus(true);
  validate_ = new IPushButton(validateId, canvas_, canvas_);
  tableLabel_ = new IStaticText(16032, canvas_);
  tableBox_ = new IComboBox(tableBoxId, canvas_, IComboBox::dropDownList);
  columnLabel_ = new IStaticText(16033, canvas_);
  columns_ = new IListBox(columnListId, canvas_);
  status_ = new IMultiLineEdit(statusId, canvas_);
  status_->enableDataUpdate(false);
  // The labels' letters lead to their fields.
  nameLabel_->setBuddy(name_);
  line1_->setBuddy(clause_);
  tableLabel_->setBuddy(tableBox_);
  columnLabel_->setBuddy(columns_);
  tableGroup_ = new IGroupBox(16244, canvas_);
  IFocusHandler::handleEventsFor(clause_);
  ICommandHandler::handleEventsFor(canvas_);
  IEditHandler::handleEventsFor(clause_);
  IEditHandler::handleEventsFor(tableBox_);
  IEditHandler::handleEventsFor(name_);
  ISelectHandler::handleEventsFor(tableBox_);
}

QueryClausePage::~QueryClausePage() {
  stopHandlingNotificationsFor(model_);
  IFocusHandler::stopHandlingEventsFor(clause_);
  IFocusHandler::stopHandlingEventsFor(name_);
  ICommandHandler::stopHandlingEventsFor(canvas_);
  IEditHandler::stopHandlingEventsFor(clause_);
  IEditHandler::stopHandlingEventsFor(tableBox_);
  IEditHandler::stopHandlingEventsFor(name_);
  ISelectHandler::stopHandlingEventsFor(tableBox_);
}

void QueryClausePage::doLayout() {
  setPageTitle(IResourceId(kTextGuideQueryTitle));
  setPageDescription(text(kTextGuideQueryDescription) + text(kTextGuideValidateFirst));
  IFont font = textFont();
  dbLine_->setText(text(kTextGuideDatabasePrefix));
  place(dbLine_, 1, 1, 42, 1);
  nameLabel_->setText(text(kTextGuideClassNameLabel));
  place(nameLabel_, 1, 3, 15, 1);
  remembered_ = model_.getVoName();
  name_->setText(remembered_);
  name_->IWindow::setMinimumSize(ISize(8 * font.avgCharWidth(), font.maxCharHeight() + 6));
  place(name_, 1, 4, 15, 1);
  IFocusHandler::handleEventsFor(name_);
  // The two hints sit over the clause, left of the tables frame, wrapped
  // to the clause's width rather than running under the frame.
  const long clauseWidth = font.textWidth("1234567890123456789012345");
  line1_->setText(text(kTextGuideTypeStatement));
  place(line1_, 1, 6, 15, 1);
  wrapTo(line1_, clauseWidth);
  line2_->setText(text(kTextGuideValidateChecks));
  place(line2_, 1, 7, 15, 1);
  wrapTo(line2_, clauseWidth);
  clause_->IWindow::setMinimumSize(ISize(clauseWidth, 4 * font.maxCharHeight()));
  place(clause_, 1, 8, 15, 6);
  validate_->setText(text(kTextGuideValidate));
  validate_->IWindow::setMinimumSize(ISize(30, 36));
  validate_->disable();
  place(validate_, 1, 15, 15, 1);
  place(status_, 1, 17, 36, 1);
  status_->widget()->setFont(nameLabel_->font());
  status_->IWindow::setMinimumSize(ISize(100, 2 * IFont(nameLabel_).maxCharHeight() + 8));
  handleNotificationsFor(model_);
  tableGroup_->setText(text(kTextGuideTablesAndColumns));
  place(tableGroup_, 18, 3, 19, 13);
  tableLabel_->setText(text(kTextGuideTableLabel));
  tableLabel_->IWindow::setMinimumSize(ISize(30, 25));
  place(tableLabel_, 19, 4, 8, 1);
  tableBox_->IWindow::setMinimumSize(ISize(font.textWidth("123456789012345") + 24, font.maxCharHeight() + 8));
  tableBox_->setMaxVisibleItems(4);
  place(tableBox_, 19, 5, 17, 5);
  canvas_->grid()->setAlignment(tableBox_, Qt::AlignTop);
  columnLabel_->setText(text(kTextGuideColumnsLabel));
  place(columnLabel_, 19, 7, 15, 1);
  // Row 7 is as tall as the wrapped hint beside it: the label sits at its
  // foot, over the list it names.
  canvas_->grid()->setAlignment(columnLabel_, Qt::AlignBottom | Qt::AlignLeft);
  place(columns_, 19, 8, 17, 8);
  for (unsigned long row = 7; row <= 12; ++row) canvas_->setRowHeight(row, canvas_->defaultCell().height(), true);
  for (unsigned long column = 1; column <= 15; ++column)
    canvas_->setColumnWidth(column, canvas_->defaultCell().width(), true);
  canvas_->setColumnWidth(43, canvas_->defaultCell().width(), false);
  canvas_->setRowHeight(17, canvas_->defaultCell().height(), false);
  measure();
}

QualName QueryClausePage::prospectiveName() {
  QualNameSeq tables = model_.qnTableList();
  QualName name = tables.isEmpty() ? QualName() : tables.firstElement();
  name.setName(model_.getVo().getName());
  return name;
}

void QueryClausePage::showFailure(const IException& failure) {
  KivMessageBox(canvas_, failure, text(kTextGuideValueObject) + " - " + name_->text(), errorStyle, 0);
}

bool QueryClausePage::edit(IControlEvent& event) {
  IWindow* control = event.controlWindow();
  if (control == clause_ || control == name_) typed_ = true;
  if (control == clause_) {
    if (clause_->text().isEmpty())
      validate_->disable();
    else
      validate_->enable();
    // What Validate said was of the statement as it stood then.
    if (clause_->text().strip() != validated_) status_->setText(IString());
    return true;
  }
  if (control == name_) {
    ITrace::write("entering vo name field " + name_->text());
    model_.setVoName(name_->text());
    return true;
  }
  if (control == tableBox_) getColumns();
  return false;
}

bool QueryClausePage::selected(IControlEvent& event) {
  ITraceScope scope("QueryClausePage::selected(IControlEvent&)", __LINE__);
  // A table chosen from the box's list: its columns, as for an edit.
  if (event.controlWindow() == tableBox_) getColumns();
  return false;
}

bool QueryClausePage::enter(IControlEvent& event) {
  if (event.controlWindow() != tableBox_) return false;
  ITrace::write("user double click a table");
  getColumns();
  return true;
}

bool QueryClausePage::lostFocus(IControlEvent& event) {
  IWindow* control = event.controlWindow();
  if (control == clause_) {
    IString clause = clause_->text().strip();
    if (!clause.isEmpty()) {
      ITrace::write("inside clause mle");
      validate_->enable();
      if (clause != validated_) status_->setText(IString());
    } else {
      validate_->disable();
    }
  } else if (control == name_) {
    IString value = name_->text();
    ITrace::write("length = " + IString(value.length()));
    ITrace::write("str = " + value);
    if (isWhiteSpace(value)) {
      model_.setVoName(remembered_);
      name_->setText(remembered_);
    } else if (!isAppliedName(value) &&
               ColumnSetDictionary::instance()->containsTableOrView(prospectiveName().getFullyQualifiedName())) {
      KivMessageBox(canvas_, KivMessages::instance()->loadString(kMsgQueryExists),
                    text(kTextGuideValueObject) + " - " + value, noticeStyle, 0);
      model_.setVoName(remembered_);
      name_->setText(remembered_);
    } else {
      userName_ = true;
      model_.setVoName(value);
      remembered_ = value;
    }
  }
  return false;
}

bool QueryClausePage::command(ICommandEvent& event) {
  if (event.commandId() != validateId) return false;
  try {
    model_.connectDb();
    validate_->disable();
    status_->setText(IString());
    model_.validateVO(oneLine(clause_->text()));
  } catch (IException& failure) {
    showFailure(failure);
  }
  return true;
}

void QueryClausePage::validateOK(validateState state) {
  switch (state) {
    case valid:
      validate_->disable();
      status_->setText(text(kTextGuideStatementValid));
      validated_ = clause_->text().strip();
      break;
    case validEmpty:
      validate_->disable();
      status_->setText(text(kTextGuideStatementHasNoColumns));
      break;
    case failed:
      status_->setText(IString());
      break;
  }
}

// Done makes the query under the name the page accepted, and the field
// may lose the focus only after that (Alt+D pressed in it): the query found
// then is the guide's own.
bool QueryClausePage::isAppliedName(const IString& name) const {
  for (const VoObject& applied : model_.appliedVos())
    if (applied.getName() == name) return true;
  return false;
}

QualNameSeq QueryClausePage::offeredTables() const {
  QualNameSeq chosen = model_.getTableSelection(true);
  return chosen.isEmpty() ? model_.listedTables() : chosen;
}

// Refilling the box reads no columns: the tables change on the database
// page, and the columns are read when this page is turned to.
void QueryClausePage::refreshTblNames() {
  IEditHandler::stopHandlingEventsFor(tableBox_);
  ISelectHandler::stopHandlingEventsFor(tableBox_);
  tableBox_->removeAll();
  columns_->removeAll();
  for (const QualName& table : offeredTables()) tableBox_->addAsLast(table.getQualName());
  IEditHandler::handleEventsFor(tableBox_);
  ISelectHandler::handleEventsFor(tableBox_);
}

void QueryClausePage::pageSelected() {
  if (columns_->count() == 0 && !tableBox_->text().isEmpty()) getColumns();
}

void QueryClausePage::getColumns() {
  ITrace::write("table selected: " + tableBox_->text());
  BusyCursor busy;
  try {
    colInfoSeq found;
    bool known = false;
    for (const QualName& table : offeredTables()) {
      if (table.getQualName() != tableBox_->text()) continue;
      ITrace::write(table.getQualName());
      model_.getColNames(table, found);
      known = true;
      break;
    }
    if (known && !found.isEmpty()) {
      columns_->removeAll();
      for (colInfo* column : found) columns_->addAsLast(column->getName());
    }
    // The catalog's column objects are only read here.
    for (colInfo* column : found) delete column;
  } catch (IException& failure) {
    showFailure(failure);
  }
}

// The query class by the name typed for it.
IString QueryClausePage::changeLine() const {
  return name_->text().isEmpty() ? pageTitle() : pageTitle() + ": " + name_->text();
}

IBoolean QueryClausePage::isComplete(IString& message) {
  IString clause = clause_->text().strip();
  if (clause_->text().isEmpty()) {
    message = KivMessages::instance()->loadString(kMsgEnterQueryClause);
    return false;
  }
  if (clause != validated_) {
    status_->setText(IString());
    message = KivMessages::instance()->loadString(kMsgValidateClause);
    return false;
  }
  ITrace::write("current vo name = " + model_.getVo().getName());
  if (model_.getVo().getName().isEmpty()) {
    ITrace::write("blank field");
    message = KivMessages::instance()->loadString(kMsgEnterQueryClassName);
    return false;
  }
  if (ColumnSetDictionary::instance()->containsTableOrView(prospectiveName().getFullyQualifiedName())) {
    message = KivMessages::instance()->loadString(kMsgQueryExists);
    return false;
  }
  model_.applyVo();
  return true;
}

IObserver& QueryClausePage::dispatchNotificationEvent(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == WFModel::validateOKId) {
    validateOK(valid);
  } else if (id == WFModel::validateOKEmptyId) {
    validateOK(validEmpty);
  } else if (id == WFModel::validateFailedId) {
    validateOK(failed);
  } else if (id == WFModel::dbSelectedId) {
    dbLine_->setText(text(kTextGuideDatabasePrefix) + model_.dbName());
    if (name_->text().isEmpty()) {
      remembered_ = model_.getVoName();
      name_->setText(remembered_);
    }
  } else if (id == WFModel::refreshTblNamesId) {
    refreshTblNames();
  } else if (id == WFModel::tblSelectChangedId) {
    refreshTblNames();
    if (!model_.getTableSelection(true).isEmpty()) {
      if (!userName_) remembered_ = model_.getVoName();
      name_->setText(remembered_);
    }
  }
  return *this;
}
