// pdqnotebook.hpp - the notebook of a predefined query: a where clause
// after the fixed part that the class supplies, its parameters (derived
// from the validated statement) and its comment.
#ifndef GUI_METHODS_PDQNOTEBOOK_HPP
#define GUI_METHODS_PDQNOTEBOOK_HPP

#include "core/catalog/rdbmgrdll.hpp"
#include "framework/guiapi.hpp"
#include "methods/methodnotebook.hpp"

#include <memory>

class DisplayNamePV;
class IMultiLineEdit;
class ItemNamePV;
class MethodStatementView;
class PdqCursors;
class PdqParameterPage;
class PdqParmEditControl;
class PdqStatementPage;
class PreDefinedQuery;

class KIV_GUI_API PdqNotebook : public MethodNotebookFrame {
public:
  // query null: a new query.
  static PdqNotebook* open(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query);

  PdqNotebook(IWindow* owner, ClassInfo* cls, PreDefinedQuery* query);
  IWindow* createClientControls() override;
};

class KIV_GUI_API PdqNotebookControl : public MethodNotebookControl {
public:
  PdqNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, PreDefinedQuery* query);

  IWindow* createClientControls() override;
  // Hands a new query to the class, or commits the working copy.
  void performAction() override;
  void enableChange(bool enable) override;
  void refreshAfterValidate() override;

  PreDefinedQuery* getPDQ() const;
  MngColInfoSeq& getMngColInfoSeq();
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq();
  PdqStatementPage* statementPage() const { return statementPage_; }
  PdqParameterPage* parameterPage() const { return parameterPage_; }
  PdqCommentPage* commentPage() const { return commentPage_; }

private:
  PdqStatementPage* statementPage_ = nullptr;
  PdqParameterPage* parameterPage_ = nullptr;
  PdqCommentPage* commentPage_ = nullptr;
};

class PdqStatementPage : public IMultiCellCanvas, public KivClient {
public:
  PdqStatementPage(KivClient* owner, IWindow* parent, PdqNotebookControl* notebook, ClassInfo* cls,
                   PreDefinedQuery* query);
  ~PdqStatementPage() override;

  IWindow* createClientControls() override;
  bool isSqlValid() const;
  // The name entry is empty; the text is not trimmed.
  bool isMethodNameEmpty() const;
  MngColInfoSeq& getMngColInfoSeq() { return columns_; }
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq() { return params_; }

  ItemNamePV* nameField() const { return nameField_.get(); }
  DisplayNamePV* displayNameField() const { return displayNameField_.get(); }
  IMultiLineEdit* fixedPart() const { return fixedPart_; }
  MethodStatementView* statementView() const { return statementView_.get(); }
  PdqCursors* cursorsField() const { return cursorsField_.get(); }

private:
  PdqNotebookControl* notebook_;
  ClassInfo* class_;
  IMultiLineEdit* fixedPart_ = nullptr;
  std::unique_ptr<MethodStatementView> statementView_;
  std::unique_ptr<ItemNamePV> nameField_;
  std::unique_ptr<DisplayNamePV> displayNameField_;
  std::unique_ptr<PdqCursors> cursorsField_;
  MngColInfoSeq columns_{100};
  SqlParamInfoPtrSeq params_{100};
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

#endif
