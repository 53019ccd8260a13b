// udmnotebook.hpp - the notebook of a user-defined method: its whole
// statement, the statement's SQL parameters, the method's parameters
// (rebuilt from each validation: the inputs, then the result columns) and
// its comment.
#pragma once

#include "framework/guiapi.hpp"
#include "methods/methodnotebook.hpp"

#include <memory>

class UDMMultiRowsPropertyView;
class UdmMappingPage;
class UdmNotebookControl;
class UdmParameterPage;
class UdmParmEditControl;
class UdmSqlParmControl;
class UserDefinedMethod;

class KIV_GUI_API UdmNotebook : public MethodNotebookFrame {
public:
  // method null: a new method.
  static UdmNotebook* open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                           UserDefinedMethod* method);

  UdmNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
              UserDefinedMethod* method);
  IWindow* createClientControls() override;
};

class UdmStatementPage : public MethodStatementPage {
public:
  UdmStatementPage(KivClient* owner, IWindow* parent, UdmNotebookControl* notebook);

  IWindow* createClientControls() override;
  // Trims the name field first.
  bool isMethodNameEmpty() const override;

  UDMMultiRowsPropertyView* multiRowsField() const { return multiRows_.get(); }

private:
  std::unique_ptr<UDMMultiRowsPropertyView> multiRows_;
};

class KIV_GUI_API UdmNotebookControl : public StatementNotebookControl {
public:
  UdmNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, UserDefinedMethod* method);

  IWindow* createClientControls() override;
  void performAction() override;
  // Replaces the method's parameters with the validated inputs and result
  // columns, then refills both parameter pages.
  void refreshAfterValidate() override;

  UserDefinedMethod* getUDM() const;
  UdmStatementPage* statementPage() const { return static_cast<UdmStatementPage*>(statementPage_); }
  UdmMappingPage* mappingPage() const { return mappingPage_; }
  UdmParameterPage* parameterPage() const { return parameterPage_; }
  MethodCommentPage* commentPage() const { return commentPage_; }

private:
  UdmMappingPage* mappingPage_ = nullptr;
  UdmParameterPage* parameterPage_ = nullptr;
  MethodCommentPage* commentPage_ = nullptr;
};

class UdmMappingPage : public IMultiCellCanvas, public KivClient {
public:
  UdmMappingPage(KivClient* owner, IWindow* parent, UdmNotebookControl* notebook, ClassInfo* cls);
  IWindow* createClientControls() override;
  void refreshAfterValidate();
  UdmSqlParmControl* editor() const { return editor_; }

private:
  UdmSqlParmControl* editor_ = nullptr;
  UdmNotebookControl* notebook_;
};

class UdmParameterPage : public IMultiCellCanvas, public KivClient {
public:
  UdmParameterPage(UdmNotebookControl* notebook, KivClient* owner, IWindow* parent, ClassInfo* cls);
  IWindow* createClientControls() override;
  void refreshAfterValidate();
  UdmParmEditControl* editor() const { return editor_; }

private:
  UdmParmEditControl* editor_ = nullptr;
  UdmNotebookControl* notebook_;
};
