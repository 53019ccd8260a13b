// pdqnotebook.cpp - the predefined-query notebook.
#include "methods/pdqnotebook.hpp"

#include "core/model/classinfo.hpp"
#include "core/model/codadebug.hpp"
#include "core/model/generatednames.hpp"
#include "core/model/generatedsuffixes.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "framework/kivstatictext.hpp"
#include "framework/schemares.hpp"
#include "framework/viewlist.hpp"
#include "methods/parmeditcontrols.hpp"
#include "methods/statementview.hpp"
#include "resources/guiids.hpp"
#include "trellis/itrace.hpp"

namespace {

// Shows a predefined query in a notebook with statement, parameter and comment pages. Opening a
// query that already has views brings those up; otherwise a frame is built whose control holds the
// method that the pages share. That held method is a working copy of an existing query or a
// freshly made one, and it is set in the control's constructor, before the pages are created from
// it. On OK, pending page edits are applied first, then the query is added to its class or the
// working copy is committed.
ObjectViewObserver& openQueryFrames() {
  // Made on the first call and not destroyed at exit, so a frame that goes late can still reach
  // it.
  static ObjectViewObserver* observer = new ObjectViewObserver;
  return *observer;
}

}  // namespace

// A null result means that views of this query were already open and no second frame was built.
PdqNotebook* PdqNotebook::open(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query) {
  KIV_ASSERT(cls != nullptr);
  if (query && openQueryFrames().showViews(query)) return nullptr;
  auto* frame = new PdqNotebook(owner, cls, query);
  frame->populateView();
  // A null query cannot serve as a key, so an add frame is registered separately and the check
  // above does not look for it.
  if (query)
    openQueryFrames().addView(query, frame);
  else
    frame->registerAddMode();
  return frame;
}

PdqNotebook::PdqNotebook(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query)
    : MethodNotebookFrame(SchemaRes::instance()->loadString(kTextPredefinedQuery), generatedSuffixes::managerOf(cls->getName()), owner,
                          cls, query) {}

IWindow* PdqNotebook::createClientControls() {
  // The cast holds because the frame's constructor accepts only a PreDefinedQuery; null passes
  // through and selects the new-query branch of the control.
  notebook_ = new PdqNotebookControl(this, this, class_, static_cast<PreDefinedQuery*>(method_));
  notebook_->populateView();
  return notebook_;
}

// ------------------------------------------------------ notebook client

PdqNotebookControl::PdqNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, PreDefinedQuery* query)
    : StatementNotebookControl(parent, owner, cls, query) {
  if (query) {
    setMethod(new ModifiedPreDefinedQuery(query));
  } else {
    // clearName runs before any page is built from the query, so the name given here does not
    // reach the name field.
    auto* created = new PreDefinedQuery("method", new SqlStatementInfo(IString(), IString(), IString()), cls);
    created->clearName();
    setMethod(created);
  }
}

// The unchecked cast relies on the constructor, which holds a PreDefinedQuery or a
// ModifiedPreDefinedQuery.
PreDefinedQuery* PdqNotebookControl::getPDQ() const { return static_cast<PreDefinedQuery*>(heldMethod()); }

IWindow* PdqNotebookControl::createClientControls() {
  statementPage_ = addPage(new PdqStatementPage(this, this, this, classInfo()), kTextStatementPage);
  parameterPage_ = addPage(new PdqParameterPage(this, this, this, classInfo()), kTextParametersPage);
  commentPage_ = addPage(new PdqCommentPage(this, this, getPDQ()), kTextCommentPage);
  return this;
}

void PdqNotebookControl::performAction() {
  applyParameterEdits();
  // The comment as the page shows it, though the focus never left it
  // (OK by its letter takes no focus).
  if (commentPage_) commentPage_->commentField()->performAction();
  PreDefinedQuery* query = getPDQ();
  if (!query) return;
  if (isAddMode()) {
    // The check runs while the class does not yet list this query, so the query cannot clash with
    // itself.
    generatedNames::refuseIf(query->getName(), generatedNames::methodNameFault(*classInfo(), query->getName(),
                                                                         query->getMethodType(), nullptr));
    classInfo()->addPDQ(query);
    // Reached only once addPDQ has returned; if that throws, the query does not count as handed
    // over.
    handedOver();
  } else {
    query->commitChanges();
  }
}

void PdqNotebookControl::refreshAfterValidate() {
  if (parameterPage_) parameterPage_->refreshAfterValidate();
  // Parameters of a value object's own statement were left out; no
  // statement took them.
  SqlStatementInfo* statement = getPDQ() ? getPDQ()->getSqlStatementInfo() : nullptr;
  // Without a statement the list is empty, so no parameter counts as taken. The parameter page has
  // read the results by now.
  validatedParams().releaseTaken(statement ? statement->getParameters() : std::vector<SqlParamInfo*>{});
}

// --------------------------------------------------------- statement page

PdqStatementPage::PdqStatementPage(KivClient* owner, IWindow* parent, PdqNotebookControl* notebook, ClassInfo* cls)
    : MethodStatementPage(owner, parent, notebook), class_(cls) {}

IWindow* PdqStatementPage::createClientControls() {
  createNameFields(kTextQueryName);
  fixedPart_ = new IMultiLineEdit(0, this);
  fixedPart_->enableWordWrap();
  fixedPart_->setText(class_->getFixedPdqPart());
  fixedPart_->enableDataUpdate(false);
  createStatementView(true);
  // For other interfaces cursorsField_ stays null, which the layout below has to test.
  if (class_->getGenDataAPI() == apiESQL) {
    cursorsField_ = std::make_unique<PdqCursors>(this, this, static_cast<PreDefinedQuery*>(method()));
    cursorsField_->populateView();
  }
  // The numbers are column, row, column span and row span: 13 with span 28 ends at column 40, as
  // does 2 with span 39.
  addToCell(nameField()->labelControl(), 2, 2, 10, 1);
  addToCell(nameField()->entryField(), 13, 2, 28, 1);
  addToCell(displayNameField()->labelControl(), 2, 4, 10, 1);
  addToCell(displayNameField()->entryField(), 13, 4, 28, 1);
  addToCell(fixedPart_, 2, 6, 39, 3);
  addToCell(statementView()->labelControl(), 2, 10, 10, 1);
  addToCell(statementView()->validateButton(), 30, 10, 10, 1);
  addToCell(statementView()->editControl(), 2, 12, 39, 5);
  if (cursorsField_) {
    addToCell(cursorsField_->labelControl(), 2, 18, 10, 1);
    addToCell(cursorsField_->entryField(), 13, 18, 28, 1);
  }
  setRowHeight(6, 0, true);
  setRowHeight(12, 0, true);
  // The closing row lies below the last control, so it moves from 18 to 19 when the cursor field
  // occupies row 18.
  setRowHeight(cursorsField_ ? 19 : 18, 0, false);
  setColumnWidth(41, 0, false);
  setColumnWidth(13, 0, true);
  return this;
}

// --------------------------------------------------------- parameter page

PdqParameterPage::PdqParameterPage(PdqNotebookControl* notebook, KivClient* owner, IWindow* parent, ClassInfo*)
    : IMultiCellCanvas(SchemaRes::fNextResourceId++, parent), KivClient(owner), notebook_(notebook) {}

IWindow* PdqParameterPage::createClientControls() {
  // The editor gets the query that the notebook holds, so its edits land in the object that
  // performAction adds or commits.
  editor_ = new PdqParmEditControl(this, this, notebook_->getPDQ());
  editor_->populateView();
  addToCell(editor_, 1, 1, 40, 1);
  setRowHeight(1, 0, true);
  setRowHeight(2, 0, false);
  setColumnWidth(41, 0, false);
  setColumnWidth(13, 0, true);
  return this;
}

// The editor must exist by now, so createClientControls has to come first.
void PdqParameterPage::refreshAfterValidate() {
  editor_->refreshAfterValidate(notebook_->getMngColInfoSeq(), notebook_->getSqlParamInfoPtrSeq());
}
