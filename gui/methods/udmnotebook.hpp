// udmnotebook.hpp - the notebook of a user-defined method: its whole
// statement, the statement's SQL parameters, the method's parameters
// (rebuilt from each validation: the inputs, then the result columns) and
// its comment.
#ifndef GUI_METHODS_UDMNOTEBOOK_HPP
#define GUI_METHODS_UDMNOTEBOOK_HPP

#include "core/catalog/rdbmgrdll.hpp"
#include "framework/guiapi.hpp"
#include "methods/methodnotebook.hpp"

#include <memory>

class DisplayNamePV;
class ItemNamePV;
class MethodStatementView;
class UDMMultiRowsPropertyView;
class UdmMappingPage;
class UdmParameterPage;
class UdmParmEditControl;
class UdmSqlParmControl;
class UdmStatementPage;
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

class KIV_GUI_API UdmNotebookControl : public MethodNotebookControl {
public:
  UdmNotebookControl(IWindow* parent, KivClient* owner, ClassInfo* cls, UserDefinedMethod* method);

  IWindow* createClientControls() override;
  void performAction() override;
  void enableChange(bool enable) override;
  // Replaces the method's parameters with the validated inputs and result
  // columns, then refills both parameter pages.
  void refreshAfterValidate() override;

  UserDefinedMethod* getUDM() const;
  MngColInfoSeq& getMngColInfoSeq();
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq();
  UdmStatementPage* statementPage() const { return statementPage_; }
  UdmMappingPage* mappingPage() const { return mappingPage_; }
  UdmParameterPage* parameterPage() const { return parameterPage_; }
  MethodCommentPage* commentPage() const { return commentPage_; }

private:
  UdmStatementPage* statementPage_ = nullptr;
  UdmMappingPage* mappingPage_ = nullptr;
  UdmParameterPage* parameterPage_ = nullptr;
  MethodCommentPage* commentPage_ = nullptr;
};

class UdmStatementPage : public IMultiCellCanvas, public KivClient {
public:
  UdmStatementPage(KivClient* owner, IWindow* parent, UdmNotebookControl* notebook, ClassInfo* cls,
                   UserDefinedMethod* method);
  ~UdmStatementPage() override;

  IWindow* createClientControls() override;
  bool isSqlValid() const;
  // Trims the name field first.
  bool isMethodNameEmpty() const;
  MngColInfoSeq& getMngColInfoSeq() { return columns_; }
  SqlParamInfoPtrSeq& getSqlParamInfoPtrSeq() { return params_; }

  ItemNamePV* nameField() const { return nameField_.get(); }
  DisplayNamePV* displayNameField() const { return displayNameField_.get(); }
  MethodStatementView* statementView() const { return statementView_.get(); }
  UDMMultiRowsPropertyView* multiRowsField() const { return multiRows_.get(); }

private:
  UdmNotebookControl* notebook_;
  std::unique_ptr<UDMMultiRowsPropertyView> multiRows_;
  std::unique_ptr<MethodStatementView> statementView_;
  std::unique_ptr<ItemNamePV> nameField_;
  std::unique_ptr<DisplayNamePV> displayNameField_;
  MngColInfoSeq columns_{100};
  SqlParamInfoPtrSeq params_{100};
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

#endif
