// pdqnotebook.hpp - the notebook of a predefined query: a where clause
// after the fixed part that the class supplies, its parameters (derived
// from the validated statement) and its comment.
#pragma once

#include "framework/guiapi.hpp"
#include "methods/methodnotebook.hpp"

#include <memory>

class IMultiLineEdit;
class PdqCursors;
class PdqNotebookControl;
class PdqParameterPage;
class PdqParmEditControl;
class PreDefinedQuery;

class KIV_GUI_API PdqNotebook : public MethodNotebookFrame {
public:
  // query null: a new query.
  static PdqNotebook* open(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query);

  PdqNotebook(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query);
  IWindow* createClientControls() override;
};

class PdqStatementPage : public MethodStatementPage {
public:
  PdqStatementPage(KivClient* owner, IWindow* parent, PdqNotebookControl* notebook, ClassInfo* cls);

  IWindow* createClientControls() override;

  IMultiLineEdit* fixedPart() const { return fixedPart_; }
  PdqCursors* cursorsField() const { return cursorsField_.get(); }

private:
  ClassInfo* class_;
  IMultiLineEdit* fixedPart_ = nullptr;
  std::unique_ptr<PdqCursors> cursorsField_;
};

class KIV_GUI_API PdqNotebookControl : public StatementNotebookControl {
public:
  PdqNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, PreDefinedQuery* query);

  IWindow* createClientControls() override;
  // Hands a new query to the class, or commits the working copy.
  void performAction() override;
  void refreshAfterValidate() override;

  PreDefinedQuery* getPDQ() const;
  PdqStatementPage* statementPage() const { return static_cast<PdqStatementPage*>(statementPage_); }
  PdqParameterPage* parameterPage() const { return parameterPage_; }
  PdqCommentPage* commentPage() const { return commentPage_; }

private:
  PdqParameterPage* parameterPage_ = nullptr;
  PdqCommentPage* commentPage_ = nullptr;
};

class PdqParameterPage : public IMultiCellCanvas, public KivClient {
public:
  PdqParameterPage(PdqNotebookControl* notebook, KivClient* owner, IWindow* parent, ClassInfo* cls);
  IWindow* createClientControls() override;
  void refreshAfterValidate();
  PdqParmEditControl* editor() const { return editor_; }

private:
  PdqParmEditControl* editor_ = nullptr;
  PdqNotebookControl* notebook_;
};
