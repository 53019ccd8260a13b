// udmnotebook.cpp - the user-defined-method notebook.
#include "methods/udmnotebook.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/statementview.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

namespace {

// One observer serves every notebook opened through open(). It is created on first use and never
// deleted, so no destructor of it runs at program end, when frames or methods might still refer to
// it.
ObjectViewObserver& openMethodFrames() {
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

}  // namespace

// Opens a notebook, or returns null when showViews() reports that the method already has one, so
// null here does not mean failure. A null method skips that lookup: each such call builds another
// frame in add mode, and the observer gets no entry for it.
UdmNotebook* UdmNotebook::open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                               UserDefinedMethod* method) {
  KIV_ASSERT(cls != nullptr);
  if (method && openMethodFrames().showViews(method)) return nullptr;
  auto* frame = new UdmNotebook(owner, cls, subTitle, title, method);
  frame->populateView();
  if (method)
    openMethodFrames().addView(method, frame);
  else
    frame->registerAddMode();
  return frame;
}

UdmNotebook::UdmNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                         UserDefinedMethod* method)
    : MethodNotebookFrame(title, subTitle, owner, cls, method) {}

IWindow* UdmNotebook::createClientControls() {
  // The cast holds because both open() and the constructor take a UserDefinedMethod. A null
  // method_ stays null and makes the control start a new method.
  notebook_ = new UdmNotebookControl(this, this, class_, static_cast<UserDefinedMethod*>(method_));
  notebook_->populateView();
  // A named method with a statement opens ready to apply.
  notebook_->enableChange(true);
  return notebook_;
}

// ------------------------------------------------------ notebook client

UdmNotebookControl::UdmNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, UserDefinedMethod* method)
    : StatementNotebookControl(parent, owner, cls, method) {
  if (method) {
    ITrace::write("modifying an existing method");
    // Edits go to a working copy, and the method itself changes only when performAction() commits.
    setMethod(new ModifiedUserDefinedMethod(method));
  } else {
    ITrace::write("creating a new method");
    auto* created = new UserDefinedMethod("method", new SqlStatementInfo(IString(), IString(), IString()), cls);
    // The constructor is given a name, which is cleared at once so that the user starts without
    // one.
    created->clearName();
    setMethod(created);
  }
}

UserDefinedMethod* UdmNotebookControl::getUDM() const { return static_cast<UserDefinedMethod*>(heldMethod()); }

// The mapping, parameter and comment pages take their method from getUDM(), so the constructor
// must have called setMethod() before this runs. Until it has run, the page pointers are null.
IWindow* UdmNotebookControl::createClientControls() {
  statementPage_ = addPage(new UdmStatementPage(this, this, this), kTextStatementPage);
  mappingPage_ = addPage(new UdmMappingPage(this, this, this, classInfo()), kTextSqlParametersPage);
  parameterPage_ = addPage(new UdmParameterPage(this, this, this, classInfo()), kTextParametersPage);
  commentPage_ = addPage(new MethodCommentPage(this, this, getUDM()), kTextCommentPage);
  return this;
}

// Gathers what the pages still hold, then either adds the new method to the class or commits the
// working copy. Parameter edits and the comment must come first, since both branches pass on the
// method as it stands.
void UdmNotebookControl::performAction() {
  applyParameterEdits();
  // The comment as the page shows it, though the focus never left it
  // (OK by its letter takes no focus).
  if (commentPage_) commentPage_->commentField()->performAction();
  UserDefinedMethod* method = getUDM();
  if (!method) return;
  ITrace::write("method comment= " + method->getComment());
  if (isAddMode()) {
    // The name is checked before addUDM(), while the class does not yet list the method.
    generatedNames::refuseIf(method->getName(), generatedNames::methodNameFault(*classInfo(), method->getName(),
                                                                         method->getMethodType(), nullptr));
    classInfo()->addUDM(method);
    handedOver();
  } else {
    method->commitChanges();
  }
  disableChange();
}

// Rebuilds the parameters in two passes: first the statement gets the inputs and then the result
// columns, then the method gets one parameter for each entry the statement lists. Both pages must
// already exist, as they are used without a null check.
void UdmNotebookControl::refreshAfterValidate() {
  UserDefinedMethod* method = getUDM();
  if (!method) return;
  // The old parameters go first, so a second validation does not pile new ones on top of them.
  method->delAllParameters();
  SqlStatementInfo* statement = method->getSqlStatementInfo();
  ITrace::write("new statement = " + statement->getStatementClause() + " " + statement->getWhereClause());
  SqlParamInfoPtrSeq& params = getSqlParamInfoPtrSeq();
  for (SqlParamInfo* param : params) statement->addParameter(param);
  for (const IMngElemPointer<colInfo>& column : getMngColInfoSeq())
    statement->addParameter(new SqlParamInfo(column->getName(), column->getColumnType(),
                                             column->getLengthOrPrecision(), column->getScale(), column->getNulls(),
                                             IString(), dirResultColumn));
  unsigned long inputs = params.numberOfElements();
  unsigned long position = 0;
  // A working copy's statement lists copies; the copies are what its
  // parameters refer to.
  std::vector<SqlParamInfo*> sqls = method->getSqlStatementInfo()->getParameters();
  for (SqlParamInfo* sql : sqls) {
    // Direction follows from position alone, so the statement must list the inputs first and in
    // front of everything else. With two inputs and three columns, positions 0 and 1 become
    // dirInput and 2 to 4 dirResultColumn.
    OODirection direction = position++ < inputs ? dirInput : dirResultColumn;
    // The name is asked for inside the loop, when the earlier parameters are already on the
    // method, so two columns with the same name can be told apart.
    method->addParameter(
        new OOParamInfo(method->uniqueOOName(sql->getName()), sql, method, IString(), direction, styleArgument));
  }
  // The pages refill last, once the method's parameter list is complete.
  mappingPage_->refreshAfterValidate();
  parameterPage_->refreshAfterValidate();
}

// --------------------------------------------------------- statement page

UdmStatementPage::UdmStatementPage(KivClient* owner, IWindow* parent, UdmNotebookControl* notebook)
    : MethodStatementPage(owner, parent, notebook) {}

// The name fields and statement view must be created before their controls are placed in cells.
IWindow* UdmStatementPage::createClientControls() {
  createNameFields(kTextMethodName);
  createStatementView(false);
  ITrace::write("populated view");
  multiRows_ = std::make_unique<UDMMultiRowsPropertyView>(this, this, static_cast<UserDefinedMethod*>(method()));
  multiRows_->populateView();
  addToCell(nameField()->labelControl(), 2, 2);
  addToCell(nameField()->entryField(), 4, 2, 36, 1);
  addToCell(displayNameField()->labelControl(), 2, 4);
  addToCell(displayNameField()->entryField(), 4, 4, 36, 1);
  addToCell(statementView()->labelControl(), 2, 6, 10, 1);
  addToCell(statementView()->validateButton(), 30, 6, 10, 1);
  // The statement covers columns 2 to 39 and rows 8 to 12. Row 8 and column 13 are the ones that
  // stretch, so it takes up the extra space when the window grows.
  addToCell(statementView()->editControl(), 2, 8, 38, 5);
  addToCell(multiRows_->checkBox(), 2, 14, 20, 1);
  setRowHeight(8, 0, true);
  setRowHeight(15, 0, false);
  setColumnWidth(40, 0, false);
  setColumnWidth(13, 0, true);
  return this;
}

// Though const, this query changes the field: a name of blanks only is trimmed to nothing before
// the base class tests it.
bool UdmStatementPage::isMethodNameEmpty() const {
  nameField()->trimProperty();
  return MethodStatementPage::isMethodNameEmpty();
}

// ------------------------------------------------- SQL and object pages

UdmMappingPage::UdmMappingPage(KivClient* owner, IWindow* parent, UdmNotebookControl* notebook, ClassInfo*)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook) {}

IWindow* UdmMappingPage::createClientControls() {
  editor_ = new UdmSqlParmControl(this, this, notebook_->getUDM());
  editor_->populateView();
  // Spans columns 1 to 39, which include the stretching column 13.
  addToCell(editor_, 1, 1, 39, 1);
  setColumnWidth(13, 0, true);
  setColumnWidth(41, 0, false);
  setRowHeight(1, 0, true);
  setRowHeight(2, 0, false);
  return this;
}

void UdmMappingPage::refreshAfterValidate() {
  editor_->refreshAfterValidate(notebook_->getMngColInfoSeq(), notebook_->getSqlParamInfoPtrSeq());
}

// The notebook comes first here but last in UdmMappingPage. The notebook passes itself for all
// three arguments, so the difference does not show at the calls.
UdmParameterPage::UdmParameterPage(UdmNotebookControl* notebook, KivClient* owner, IWindow* parent, ClassInfo*)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook) {}

IWindow* UdmParameterPage::createClientControls() {
  editor_ = new UdmParmEditControl(this, this, notebook_->getUDM());
  editor_->populateView();
  addToCell(editor_, 2, 2, 39, 1);
  setRowHeight(2, 0, true);
  setColumnWidth(41, 0, false);
  setColumnWidth(13, 0, true);
  return this;
}

// Runs after the notebook has rebuilt the method's parameters; the editor must have been created
// by then.
void UdmParameterPage::refreshAfterValidate() {
  editor_->refreshAfterValidate(notebook_->getMngColInfoSeq(), notebook_->getSqlParamInfoPtrSeq());
}
