// parmeditcontrols.cpp - the parameter pages of the method notebooks.
#include "methods/parmeditcontrols.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/guitext.hpp"
#include "framework/propertyfields.hpp"
#include "framework/schemares.hpp"
#include "methods/ooparmviews.hpp"
#include "methods/paramcontainer.hpp"
#include "methods/paramrules.hpp"
#include "methods/sqlparmviews.hpp"
#include "trellis/itrace.hpp"

namespace {

using kivgui::guiText;

// A null class gives a null database, so a page built without a method can still make its SQL type
// view.
DbInfo* databaseOf(ClassInfo* cls) { return cls ? cls->getDbInfo() : nullptr; }

}  // namespace

// ------------------------------------------------------- OOParmEditControl

OOParmEditControl::OOParmEditControl(IWindow* parent, KivClient* parentClient, ClassInfo* cls, bool withModifyButton)
    : ParmEditControl(parent, parentClient), class_(cls),
      ooWorking_(std::make_unique<ModifiedOOParamInfo>(working_.get(), cls)), withModifyButton_(withModifyButton) {}

// Runs after the subclass destructor has stopped its own handling and before any member is
// destroyed, so both copies are silenced while the views bound to them still exist.
OOParmEditControl::~OOParmEditControl() {
  working_->disableNotification();
  ooWorking_->disableNotification();
}

// Only the list bar is returned. The Modify button stays a separate child that the subclass's grid
// places, and modifyButton_ stays null when the page was built without one, which is why its users
// test it first.
KivButtonBar* OOParmEditControl::createButtonBar() {
  if (withModifyButton_) modifyButton_ = new KivEditModifyButton(this, this);
  listButtons_ = new KivListEditButtons(this, this);
  listButtons_->hide();
  return listButtons_;
}

// Switching off is handled before the other tests, so it works with no row selected and for a
// default method too. Switching on needs a Modify button and a selected row, and then enables
// Modify and marks the page changed together.
void OOParmEditControl::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  // A field edited while no row is selected changes nothing that Modify
  // could write, so the page is not marked changed either; nor does an
  // edit of a default method's parameter, which the model refuses (599).
  if (editsKeptMethod()) return;
  if (modifyButton_ && methodSelected()) {
    modifyButton_->itemSelected();
    KivClient::enableChange(true);
  }
}

void OOParmEditControl::disableChange() {
  if (modifyButton_) modifyButton_->noSelection();
  KivClient::disableChange();
}

// Asks the parameter behind the working copy, not the row in the container, so the answer follows
// the last row loaded. A parameter without a method object counts as not kept.
bool OOParmEditControl::editsKeptMethod() const {
  const MethodObject* method = ooWorking_->original()->getMethodObject();
  return method != nullptr && method->isKeptByClass();
}

// The order matters. Text still pending in the fields goes into the copies first, then both copies
// are written back. The page is marked changed while the row is still selected, and the reload
// that follows turns Modify off again; the other way round, Modify would stay enabled with nothing
// left to write.
void OOParmEditControl::modifyAction() {
  if (editsKeptMethod()) return;
  commitPendingEdits();
  working_->commitChanges();
  ooWorking_->commitChanges();
  enableChange(true);
  listSelectionChanged(nullptr);
  // The rows show the parameters just written, so the list is drawn again.
  if (container_) container_->refresh();
}

// With a null row the container's first selected row is taken. A row that has no object side is
// treated as no selection.
void OOParmEditControl::listSelectionChanged(ParamCnrObject* row) {
  // While the list is being refilled, rows come and go, and loading one of them could leave the
  // copies on a parameter about to disappear.
  if (selectionSuppressed_) return;
  if (!row) row = selectedRow();
  if (row && row->ooParam()) {
    ooWorking_->setObjectToModify(row->ooParam());
    // The object-side copy is tied to the SQL working copy rather than to the row's own SQL
    // parameter, so edits made through either side stay in the copies until Modify.
    ooWorking_->setSqlParam(working_.get());
    working_->setObjectToModify(row->sqlParam());
    if (listButtons_) listButtons_->itemSelected();
    // Modify goes off after the loading, since a row that was only chosen has nothing to write
    // back.
    if (modifyButton_) modifyButton_->noSelection();
    // Each page makes only some of these views, hence the null test; the query page, for one, has
    // no attribute, return type or style view. Clearing the flags keeps the values just loaded
    // from counting as edits by the user.
    for (PropertyView* view :
         std::initializer_list<PropertyView*>{ooNameView_.get(), ooTypeView_.get(), attrNameView_.get(),
                                              returnTypeView_.get(), styleView_.get(), sqlNameField_.get()})
      if (view) view->resetFieldChanged();
    resetViewFlags();
    if (ooSqlTypeView_) ooSqlTypeView_->resetFieldChanged();
  } else {
    // The copies keep the values of the last row loaded; only the buttons tell that nothing is
    // selected.
    if (listButtons_) listButtons_->noSelection();
    if (modifyButton_) modifyButton_->noSelection();
  }
}

// The call page keeps this empty version, because its rows come from the stored procedure and not
// from a validated statement.
void OOParmEditControl::refreshAfterValidate(const MngColInfoSeq&, const SqlParamInfoPtrSeq&) {}

// Pages that observe their working copies without overriding this end up here, as do the events
// the call page does not handle itself.
void OOParmEditControl::windowNotification(const INotificationEvent&) {}

// The container is already empty when fill runs, so fill may delete the parameters the old rows
// stood for. The body lives in this source file, so only code here can instantiate it.
template <class Fill>
void OOParmEditControl::refill(Fill&& fill) {
  selectionSuppressed_ = true;
  suspendDrawing();
  container_->deleteAllObjects();
  fill();
  resumeDrawing();
  container_->refresh();
  // Has to be cleared before the call below, which would otherwise return at once and leave the
  // buttons as they were for the old selection.
  selectionSuppressed_ = false;
  listSelectionChanged(nullptr);
}

// Needs the container and the name, type, attribute, return type and style views to exist, as it
// uses them untested; only the Modify button may be absent.
void OOParmEditControl::layOutMethodGrid() {
  // Both boxes lie under every control they surround, the Modify button
  // too (made before the list): a box above a control takes its clicks.
  auto* group = new IGroupBox(0, this, guiText(ParamText::groupParameters));
  auto* frame = new IGroupBox(0, this);
  // The frame is lowered first, so that lowering the group box afterwards puts it beneath the
  // frame as well.
  frame->lower();
  group->lower();
  // Cells are given as column, row, width and height: the group covers columns 1 to 18 and rows 1
  // to 15, the frame inside it columns 2 to 17 and rows 4 to 13.
  addToCell(group, 1, 1, 18, 15);
  addToCell(frame, 2, 4, 16, 10);
  addToCell(container_, 2, 3, 16, 1);
  setRowHeight(2, 14, false);  // room for the group box's title
  setRowHeight(3, 0, true);

  // The style buttons under their heading.
  addToCell(styleView_->groupBox(), 3, 6, 4, 5);
  // The enum value is also the row offset, so the styles must be numbered without gaps: value 2
  // lands on row 6 + 2 = 8. The surrounding box covers rows 6 to 10, so a value above 4 would fall
  // outside it.
  for (int style = styleArgument; style <= styleNotMapped; ++style)
    addToCell(styleView_->button(static_cast<MappingStyle>(style)), 3, 6 + style, 4, 1);

  addToCell(ooNameView_->labelControl(), 8, 6, 4, 1);
  addToCell(ooNameView_->entryField(), 8, 7, 4, 1);
  addToCell(ooTypeView_->labelControl(), 13, 6, 4, 1);
  addToCell(ooTypeView_->comboBox(), 13, 7, 4, 1);
  addToCell(attrNameView_->comboBox(), 8, 8, 4, 1);
  addToCell(attrNameView_->typeField(), 13, 8, 4, 1);
  addToCell(returnTypeView_->comboBox(), 13, 9, 4, 1);
  // These two labels get no cell in the grid, so they are hidden instead of being left unplaced on
  // the canvas.
  attrNameView_->labelControl()->hide();
  returnTypeView_->labelControl()->hide();
  if (modifyButton_) addToCell(modifyButton_, 3, 12, 4, 1);

  // The two field columns share the spare width, while column 19, just beyond the group box, is a
  // fixed margin.
  setColumnWidth(8, 0, true);
  setColumnWidth(13, 0, true);
  setColumnWidth(19, 8, false);
}

// ------------------------------------------------------ UdmParmEditControl

UdmParmEditControl::UdmParmEditControl(IWindow* parent, KivClient* parentClient, UserDefinedMethod* method)
    : OOParmEditControl(parent, parentClient, method ? method->getClassInfo() : nullptr, true), method_(method) {
  handleNotificationsFor(*working_);
  handleNotificationsFor(*ooWorking_);
}

// The handling started in the constructor ends here, while both working copies still exist; the
// base class destroys them later.
UdmParmEditControl::~UdmParmEditControl() {
  stopHandlingNotificationsFor(*working_);
  stopHandlingNotificationsFor(*ooWorking_);
}

// The rows come last: the refill ends by loading the selection into the views and setting the
// buttons, so these have to be in place. Without a method the page is built with an empty list.
IWindow* UdmParmEditControl::createClientControls() {
  setParamContainer(new ParamCnrControl(this, this));
  ooNameView_ = makePopulated<OOParmNamePropertyView>(this, this, ooWorking_.get());
  ooTypeView_ =
      makePopulated<OOParmTypePropertyView>(this, this, class_, ooWorking_.get(), working_.get(), styleArgument);
  attrNameView_ = makePopulated<OOAttrNamePropertyView>(this, this, class_, ooWorking_.get(), working_.get());
  // A second type view on the same two copies, this one for the return value style, so argument
  // and return type each have their own combo box.
  returnTypeView_ =
      makePopulated<OOParmTypePropertyView>(this, this, class_, ooWorking_.get(), working_.get(), styleReturnValue);
  styleView_ = makePopulated<OOParmStylePropertyView>(this, this, method_, ooWorking_.get(), working_.get(), false);
  layOutMethodGrid();
  if (method_) refill([this] { fillRows(); });
  return this;
}

// Callers must have checked method_. The rows are built on the method's own parameters, so the
// list has to be refilled whenever the method replaces them.
void UdmParmEditControl::fillRows() {
  for (OOParamInfo* param : method_->getParameters())
    container_->addRow(new ParamCnrObject(param->getSqlParam(), param));
}

// The two sequences are only traced. The rows are read from the method, which must therefore hold
// its new parameters before this is called.
void UdmParmEditControl::refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) {
  ITrace::write("columns " + IString(columns.numberOfElements()) + ", parameters " +
                IString(params.numberOfElements()) + ": populate sql params");
  if (method_) refill([this] { fillRows(); });
}

// ------------------------------------------------------ PdqParmEditControl

PdqParmEditControl::PdqParmEditControl(IWindow* parent, KivClient* parentClient, PreDefinedQuery* query)
    : OOParmEditControl(parent, parentClient, query ? query->getClassInfo() : nullptr, true), query_(query) {
  // Only the SQL copy is observed here, and the destructor undoes just that.
  handleNotificationsFor(*working_);
}

PdqParmEditControl::~PdqParmEditControl() { stopHandlingNotificationsFor(*working_); }

// This page has no attribute, return type or style view, so those members stay null. It edits the
// SQL type and sizes instead, and has a wider grid of its own in place of the shared method grid.
IWindow* PdqParmEditControl::createClientControls() {
  setParamContainer(new PdqParamCnrControl(this, this));
  ooNameView_ = makePopulated<OOParmNamePropertyView>(this, this, ooWorking_.get());
  ooTypeView_ =
      makePopulated<OOParmTypePropertyView>(this, this, class_, ooWorking_.get(), working_.get(), styleArgument);
  ooSqlTypeView_ = makePopulated<SQLParmTypePropertyView>(this, this, databaseOf(class_), working_.get(), true);
  lengthView_ = makePopulated<SQLParmLengthPropertyView>(this, this, working_.get(), true);
  precisionView_ = makePopulated<SQLParmPrecisionPropertyView>(this, this, working_.get(), true);
  scaleView_ = makePopulated<SQLParmScalePropertyView>(this, this, working_.get(), true);
  for (PropertyView* view : {lengthView_.get(), precisionView_.get(), scaleView_.get()}) view->setImmediateAction(true);

  // Under every control, as in the method grid.
  auto* group = new IGroupBox(0, this, guiText(ParamText::groupParameters));
  auto* frame = new IGroupBox(0, this);
  frame->lower();
  group->lower();
  addToCell(group, 1, 1, 37, 11);
  addToCell(frame, 2, 4, 35, 7);
  addToCell(container_, 2, 3, 35, 1);
  setRowHeight(2, 14, false);  // room for the group box's title
  setRowHeight(3, 0, true);
  // The base class holds the size views as plain PropertyView, which does not offer the label and
  // entry field. The casts are unchecked, so a replacement for any of these views must still be a
  // PropertyLabeledField.
  auto* length = static_cast<PropertyLabeledField*>(lengthView_.get());
  auto* precision = static_cast<PropertyLabeledField*>(precisionView_.get());
  auto* scale = static_cast<PropertyLabeledField*>(scaleView_.get());
  addToCell(ooNameView_->labelControl(), 3, 5, 10, 1);
  addToCell(ooNameView_->entryField(), 3, 6, 10, 1);
  addToCell(ooTypeView_->labelControl(), 14, 5, 8, 1);
  addToCell(ooTypeView_->comboBox(), 14, 6, 10, 1);
  addToCell(ooSqlTypeView_->labelControl(), 3, 7, 10, 1);
  addToCell(ooSqlTypeView_->comboBox(), 3, 8, 10, 1);
  addToCell(length->labelControl(), 14, 7, 6, 1);
  addToCell(length->entryField(), 14, 8, 6, 1);
  addToCell(precision->labelControl(), 21, 7, 6, 1);
  addToCell(precision->entryField(), 21, 8, 6, 1);
  addToCell(scale->labelControl(), 28, 7, 6, 1);
  addToCell(scale->entryField(), 28, 8, 6, 1);
  if (modifyButton_) addToCell(modifyButton_, 3, 10, 10, 1);
  // Column 13 is the gap between the name field, columns 3 to 12, and the type field, which starts
  // at 14, so it takes no share of the spare width.
  for (unsigned long column = 3; column <= 30; ++column)
    if (column != 13 && column != 22) setColumnWidth(column, 0, true);
  setColumnWidth(32, 8, false);

  if (query_)
    refill([this] {
      for (OOParamInfo* param : query_->getParameters())
        container_->addRow(new PdqParamCnrObject(param->getSqlParam(), param));
    });
  return this;
}

// An empty name only turns Modify off: a change already marked on the page stays marked, because
// KivClient::disableChange is not called on that path.
void PdqParmEditControl::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  if (!modifyButton_) return;
  // A query's parameter needs a name: Modify waits for one.
  if (!methodSelected() || ooNameView_ == nullptr || ooNameView_->entryField()->isEmpty()) {
    modifyButton_->noSelection();
    return;
  }
  modifyButton_->itemSelected();
  KivClient::enableChange(true);
}

void PdqParmEditControl::disableChange() { OOParmEditControl::disableChange(); }

// Unlike the user-defined method's page, this one changes the model: the query's parameters are
// rebuilt from params, and the rows are made from the result. The columns are only traced.
void PdqParmEditControl::refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) {
  ITrace::write("columns " + IString(columns.numberOfElements()) + ", parameters " +
                IString(params.numberOfElements()) + ": populate sql params");
  if (!query_) return;
  // Capturing by reference is sound because refill calls the function before it returns.
  refill([&] {
    // The old rows are gone before their parameters are deleted.
    for (OOParamInfo* param : ParamRules::rebuildQueryParameters(*query_, params))
      container_->addRow(new PdqParamCnrObject(param->getSqlParam(), param));
  });
}

// ------------------------------------------------------ SpcParmEditControl

SpcParmEditControl::SpcParmEditControl(IWindow* parent, KivClient* parentClient, StoredProcedureCall* call)
    : OOParmEditControl(parent, parentClient, call ? call->getClassInfo() : nullptr, true), call_(call) {
  handleNotificationsFor(*working_);
  handleNotificationsFor(*ooWorking_);
  // The call is watched so that its deletion clears call_, and its procedure so that a change to
  // the parameter list rebuilds the rows.
  if (call_) {
    handleNotificationsFor(*call_);
    watchProcedure(call_->getSP());
  }
}

SpcParmEditControl::~SpcParmEditControl() {
  stopHandlingNotificationsFor(*working_);
  stopHandlingNotificationsFor(*ooWorking_);
  if (call_) {
    stopHandlingNotificationsFor(*call_);
    if (procedure_) stopHandlingNotificationsFor(*procedure_);
  }
}

// Watching the same procedure again does nothing, so it is never registered twice. The old one is
// released before the pointer is replaced, and null simply ends the watching.
void SpcParmEditControl::watchProcedure(StoredProcedureInfo* procedure) {
  if (procedure == procedure_) return;
  if (procedure_) stopHandlingNotificationsFor(*procedure_);
  procedure_ = procedure;
  if (procedure_) handleNotificationsFor(*procedure_);
}

// Called from createClientControls and not from the constructor, where a subclass's override would
// not be reached yet. The view comes back unpopulated; the caller populates it.
std::unique_ptr<OOParmStylePropertyView> SpcParmEditControl::createStyleControl() {
  return std::make_unique<OOParmStylePropertyView>(this, this, call_, ooWorking_.get(), working_.get(), false);
}

SpcSetParmEditControl::SpcSetParmEditControl(IWindow* parent, KivClient* parentClient, StoredProcedureCall* call)
    : SpcParmEditControl(parent, parentClient, call) {}

// Differs from the base page only in the last argument, which is true for a call of the manager
// class.
std::unique_ptr<OOParmStylePropertyView> SpcSetParmEditControl::createStyleControl() {
  return std::make_unique<OOParmStylePropertyView>(this, this, call_, ooWorking_.get(), working_.get(), true);
}

IWindow* SpcParmEditControl::createClientControls() {
  setParamContainer(new ParamCnrControl(this, this));
  // Made and bound to the SQL copy but hidden, and given no cell in the grid.
  sqlNameField_ = makePopulated<ItemNamePV>(this, this, working_.get(), ParamText::sqlNameLabel, true);
  sqlNameField_->labelControl()->hide();
  sqlNameField_->entryField()->hide();
  ooNameView_ = makePopulated<OOParmNamePropertyView>(this, this, ooWorking_.get());
  ooTypeView_ =
      makePopulated<OOParmTypePropertyView>(this, this, class_, ooWorking_.get(), working_.get(), styleArgument);
  attrNameView_ = makePopulated<OOAttrNamePropertyView>(this, this, class_, ooWorking_.get(), working_.get());
  returnTypeView_ =
      makePopulated<OOParmTypePropertyView>(this, this, class_, ooWorking_.get(), working_.get(), styleReturnValue);
  styleView_ = createStyleControl();
  styleView_->populateView();
  layOutMethodGrid();
  // Under the list, inside the group: a call that reads rows into nothing
  // runs with success, so the page says so where the columns are mapped.
  unmappedNote_ = new IStaticText(0, this, guiText(ParamText::resultColumnsNotMapped));
  // A width and height of its own: the notebook's pages do not ask their
  // window for the height a wrapped text needs at the width it is given.
  const int wrapWidth = unmappedNote_->fontMetrics().averageCharWidth() * 64;
  // The height is worked out for the same width the text wraps at, so the two must change
  // together. With an average character width of 7, the text wraps at 7 * 64 = 448 and gets the
  // height it needs there.
  unmappedNote_->setWrapWidth(wrapWidth);
  unmappedNote_->setMinimumHeight(unmappedNote_->heightForWidth(wrapWidth));
  // Row 14 is the one just below the frame, which ends at row 13, and still inside the group box,
  // which ends at row 15.
  addToCell(unmappedNote_, 2, 14, 16, 1);
  // Has to follow the making of the note, because it ends by showing or hiding it, and of the
  // views, because the refill loads the selection into them.
  resetContents(call_ ? call_->getSP() : nullptr);
  return this;
}

// Does nothing until the note has been made, and hides it when there is no call.
void SpcParmEditControl::showWhetherColumnsAreMapped() {
  if (unmappedNote_) unmappedNote_->setVisible(call_ && call_->mapsNoResultColumn());
}

// The parameters are written back first, since the answer depends on the mappings that Modify may
// just have changed.
void SpcParmEditControl::modifyAction() {
  OOParmEditControl::modifyAction();
  showWhetherColumnsAreMapped();
}

// Without a call the list is emptied and nothing new is watched. Otherwise the procedure given
// here becomes the watched one before the rows are made, so later changes to its parameters come
// back to this method.
void SpcParmEditControl::resetContents(StoredProcedureInfo* procedure) {
  if (call_) watchProcedure(procedure);
  refill([&] {
    if (!call_) return;
    for (OOParamInfo* param : ParamRules::callParameters(*call_, procedure))
      container_->addRow(new ParamCnrObject(param->getSqlParam(), param));
  });
  showWhetherColumnsAreMapped();
}

void SpcParmEditControl::windowNotification(const INotificationEvent& event) {
  INotificationId id = event.notificationId();
  if (id == StoredProcedureInfo::spChangedId || id == StoredProcedureInfo::spParameterAddedId ||
      id == StoredProcedureInfo::spParameterDeletedId || id == StoredProcedureInfo::spParameterListOrderChangedId) {
    // The cast is unchecked: these ids must come from a StoredProcedureInfo and from no other
    // notifier.
    resetContents(static_cast<StoredProcedureInfo*>(&event.notifier()));
    return;
  }
  if (id == IStandardNotifier::deleteId) {
    // The addresses are compared as INotifier pointers, because that base may lie at another
    // address than the whole object. Only the identity is used; nothing is called on the object
    // being deleted.
    INotifier* notifier = &event.notifier();
    if (call_ && notifier == static_cast<INotifier*>(call_)) call_ = nullptr;
    // A procedure that goes is not watched any more.
    if (procedure_ && notifier == static_cast<INotifier*>(procedure_)) procedure_ = nullptr;
    return;
  }
  OOParmEditControl::windowNotification(event);
}

// ------------------------------------------------------- UdmSqlParmControl

UdmSqlParmControl::UdmSqlParmControl(IWindow* parent, KivClient* parentClient, UserDefinedMethod* method)
    : ParmEditControl(parent, parentClient), method_(method) {
  handleNotificationsFor(*working_);
}

// The copy is silenced while the views bound to it still exist; they go before the base class
// destroys it.
UdmSqlParmControl::~UdmSqlParmControl() {
  stopHandlingNotificationsFor(*working_);
  working_->disableNotification();
}

// This page edits the SQL copy alone. The direction is no bound view but a plain field closed to
// input, which windowNotification keeps in step.
IWindow* UdmSqlParmControl::createClientControls() {
  setParamContainer(new SqlOnlyParamCnrControl(this, this));
  auto* directionLabel = new IStaticText(0, this, guiText(ParamText::directionLabel));
  // The id is drawn from a shared counter, so each control made this way gets a number of its own.
  directionDisplay_ = new IEntryField(SchemaRes::fNextResourceId++, this);
  directionDisplay_->enableDataUpdate(false);
  directionLabel->setBuddy(directionDisplay_);
  setMinimumWidthForText(directionDisplay_, "0123456789");
  // The first text is set by hand, because the notification only reports later changes.
  directionDisplay_->setText(OOParmDirectionPropertyView::OODirToString(working_->getDirection()));
  sqlNameField_ = makePopulated<ItemNamePV>(this, this, working_.get(), ParamText::sqlNameLabel, true);
  typeView_ = makePopulated<SQLParmTypePropertyView>(
      this, this, databaseOf(method_ ? method_->getClassInfo() : nullptr), working_.get(), true);
  lengthView_ = makePopulated<SQLParmLengthPropertyView>(this, this, working_.get(), true);
  precisionView_ = makePopulated<SQLParmPrecisionPropertyView>(this, this, working_.get(), true);
  scaleView_ = makePopulated<SQLParmScalePropertyView>(this, this, working_.get(), true);
  for (PropertyView* view : {lengthView_.get(), precisionView_.get(), scaleView_.get()}) view->setImmediateAction(true);
  // The size fields take their enabled state from a type notification.
  working_->setColumnType(working_->getColumnType());

  auto* frame = new IGroupBox(0, this);
  addToCell(frame, 2, 4, 18, 10);
  frame->lower();
  addToCell(container_, 2, 2, 18, 1);
  setRowHeight(2, 0, true);
  auto* length = static_cast<PropertyLabeledField*>(lengthView_.get());
  auto* precision = static_cast<PropertyLabeledField*>(precisionView_.get());
  auto* scale = static_cast<PropertyLabeledField*>(scaleView_.get());
  addToCell(directionLabel, 3, 5, 3, 1);
  addToCell(directionDisplay_, 3, 6, 4, 1);
  addToCell(sqlNameField_->labelControl(), 8, 5, 3, 1);
  addToCell(sqlNameField_->entryField(), 8, 6, 4, 1);
  addToCell(typeView_->labelControl(), 13, 5, 3, 1);
  addToCell(typeView_->comboBox(), 13, 6, 4, 1);
  addToCell(length->labelControl(), 3, 8, 3, 1);
  addToCell(length->entryField(), 3, 9, 4, 1);
  addToCell(precision->labelControl(), 8, 8, 3, 1);
  addToCell(precision->entryField(), 8, 9, 4, 1);
  addToCell(scale->labelControl(), 13, 8, 3, 1);
  addToCell(scale->entryField(), 13, 9, 4, 1);
  if (modifyButton_) addToCell(modifyButton_, 3, 11, 4, 1);
  for (unsigned long column : {3, 8, 13}) setColumnWidth(column, 0, true);
  setColumnWidth(19, 8, false);

  if (method_) fillRows();
  return this;
}

// Follows the same steps as refill, which belongs to OOParmEditControl and is not inherited here.
// The rows get a null object side, so they suit the base class's selection handling but not that
// of OOParmEditControl, which would take them for no selection.
void UdmSqlParmControl::fillRows() {
  selectionSuppressed_ = true;
  suspendDrawing();
  container_->deleteAllObjects();
  for (OOParamInfo* param : method_->getParameters())
    container_->addRow(new SqlOnlyParamCnrObject(param->getSqlParam(), nullptr));
  resumeDrawing();
  container_->refresh();
  selectionSuppressed_ = false;
  listSelectionChanged(nullptr);
}

// An edit counts only while a row is selected and there is a Modify button; otherwise neither the
// button nor the page's changed mark is touched.
void UdmSqlParmControl::enableChange(bool enable) {
  if (!enable) {
    disableChange();
    return;
  }
  if (modifyButton_ && methodSelected()) {
    modifyButton_->itemSelected();
    KivClient::enableChange(true);
  }
}

void UdmSqlParmControl::disableChange() {
  if (modifyButton_) modifyButton_->noSelection();
  KivClient::disableChange();
}

// As on the object-side page, the arguments are only traced and the rows are read from the method.
void UdmSqlParmControl::refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) {
  ITrace::write("columns " + IString(columns.numberOfElements()) + ", parameters " +
                IString(params.numberOfElements()) + ": populate sql params");
  if (method_) fillRows();
}

// Observing starts in the constructor, before the direction field is made, hence the null test.
// The text is taken from the working copy, not from the event, and other notifications are
// ignored.
void UdmSqlParmControl::windowNotification(const INotificationEvent& event) {
  if (event.notificationId() == SqlParamInfo::DirectionChangedId && directionDisplay_)
    directionDisplay_->setText(OOParmDirectionPropertyView::OODirToString(working_->getDirection()));
}
