// spnotebook.hpp - the notebooks of stored-procedure calls, of the manager
// class (SpmNotebook) and of the persistent object (SpcNotebook): the
// call's name and procedure, its parameters (made from the procedure's)
// and its comment. A new call chooses its procedure from those the
// database registers; choosing another one replaces every parameter.
#pragma once

#include "framework/guiapi.hpp"
#include "methods/methodnotebook.hpp"
#include "methods/parmeditcontrols.hpp"

#include <memory>

class DisplayNamePV;
class ObjectViewObserver;
class ItemNamePV;
class SPNameListPropertyView;
class SpcNamePage;
class SpcParameterPage;
class StoredProcedureCall;
class StoredProcedureInfo;

class KIV_GUI_API SpNbCtrl : public MethodNotebookControl {
public:
  // call null: add mode; objectMethod true for the persistent object.
  SpNbCtrl(IWindow* parent, KivClient* owner, ClassInfo* cls, StoredProcedureCall* call, bool objectMethod);

  IWindow* createClientControls() override;
  void performAction() override;
  void enableChange(bool enable) override;

  StoredProcedureCall* getSpc() const;
  void resetParamContent(StoredProcedureInfo* procedure);
  SpcNamePage* namePage() const { return namePage_; }
  SpcParameterPage* parameterPage() const { return parameterPage_; }
  SpCommentPage* commentPage() const { return commentPage_; }

private:
  SpcNamePage* namePage_ = nullptr;
  SpcParameterPage* parameterPage_ = nullptr;
  SpCommentPage* commentPage_ = nullptr;
};

// The frames differ in their sub-title and in the kind of call they make.
class KIV_GUI_API SpNotebookFrame : public MethodNotebookFrame {
public:
  SpNotebookFrame(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                  StoredProcedureCall* call, bool objectMethod);
  ~SpNotebookFrame() override;
  IWindow* createClientControls() override;

protected:
  // Add mode: under the new call; modify mode: under the call.
  template <class Frame>
  static Frame* openIn(ObjectViewObserver& frames, IWindow* owner, ClassInfo* cls, const IString& subTitle,
                       const IString& title, StoredProcedureCall* call);

private:
  bool objectMethod_;
};

class KIV_GUI_API SpmNotebook : public SpNotebookFrame {
public:
  static SpmNotebook* open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                           StoredProcedureCall* call);
  SpmNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
              StoredProcedureCall* call);
};

class KIV_GUI_API SpcNotebook : public SpNotebookFrame {
public:
  static SpcNotebook* open(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
                           StoredProcedureCall* call);
  SpcNotebook(IWindow* owner, ClassInfo* cls, const IString& subTitle, const IString& title,
              StoredProcedureCall* call);
};

class SpcChangedHandler : public AddInSQLChanged {
public:
  explicit SpcChangedHandler(SpNbCtrl* notebook) : notebook_(notebook) {}
  // The call's parameters go; the new procedure's come.
  void SQLChanged() override;

private:
  SpNbCtrl* notebook_;
};

class KIV_GUI_API SpcNamePage : public IMultiCellCanvas, public KivClient {
public:
  SpcNamePage(KivClient* owner, IWindow* parent, SpNbCtrl* notebook, ClassInfo* cls, StoredProcedureCall* call);
  ~SpcNamePage() override;

  IWindow* createClientControls() override;
  SPNameListPropertyView* prProcName() const { return procedureList_.get(); }
  bool isPrProcNameEmpty() const;
  bool isMethodNameEmpty() const;

  ItemNamePV* nameField() const { return nameField_.get(); }
  ItemNamePV* procedureNameField() const { return procedureName_.get(); }
  DisplayNamePV* displayNameField() const { return displayNameField_.get(); }

private:
  SpNbCtrl* notebook_;
  ClassInfo* class_;
  // Before the procedure list that calls it, so that it outlives the list.
  std::unique_ptr<SpcChangedHandler> changedHandler_;
  std::unique_ptr<ItemNamePV> nameField_;
  std::unique_ptr<DisplayNamePV> displayNameField_;
  std::unique_ptr<ItemNamePV> procedureName_;
  std::unique_ptr<SPNameListPropertyView> procedureList_;
};

class SpcParameterPage : public IMultiCellCanvas, public KivClient {
public:
  SpcParameterPage(SpNbCtrl* notebook, KivClient* owner, IWindow* parent, ClassInfo* cls);
  IWindow* createClientControls() override;
  void resetParamContent(StoredProcedureInfo* procedure);
  SpcParmEditControl* editor() const { return editor_; }

private:
  SpNbCtrl* notebook_;
  SpcParmEditControl* editor_ = nullptr;
};
