// parmeditcontrols.hpp - the parameter pages of the method notebooks.
//
// A method parameter has an SQL side and an object side. The editors here
// list a method's parameters and let the user change the selected one
// through two working copies, one per side, bound to the page's fields;
// Modify writes both back. They rebuild the list when the method's
// statement was validated (queries, user-defined methods) or another stored
// procedure was chosen (calls).
//
// The method's parameters follow its statement or procedure, so these
// editors do not offer the list operations (Delete, Copy, Move): the list
// buttons stay hidden, and only Modify is placed.
#pragma once

#include "core/model/ooparaminfo.hpp"
#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "methods/parmeditcontrol.hpp"
#include "resources/guiids.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class ClassInfo;
class ItemNamePV;
class OOAttrNamePropertyView;
class OOParmNamePropertyView;
class OOParmStylePropertyView;
class OOParmTypePropertyView;
class PreDefinedQuery;
class SQLParmTypePropertyView;
class StoredProcedureCall;
class StoredProcedureInfo;
class UserDefinedMethod;
class IGroupBox;
class IEntryField;
class IStaticText;

class OOParmEditControl : public ParmEditControl, public KivWindowObserver {
public:
  OOParmEditControl(IWindow* parent, KivClient* parentClient, ClassInfo* cls, bool withModifyButton);
  ~OOParmEditControl() override;

  void enableChange(bool enable) override;
  void disableChange() override;
  KivButtonBar* createButtonBar() override;
  void modifyAction() override;
  void listSelectionChanged(ParamCnrObject* row) override;
  void refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) override;
  void windowNotification(const INotificationEvent& event) override;

  ModifiedOOParamInfo* ooWorkingParameter() const { return ooWorking_.get(); }
  OOParmNamePropertyView* ooNameView() const { return ooNameView_.get(); }
  OOParmTypePropertyView* ooTypeView() const { return ooTypeView_.get(); }
  OOAttrNamePropertyView* attrNameView() const { return attrNameView_.get(); }
  OOParmTypePropertyView* returnTypeView() const { return returnTypeView_.get(); }
  OOParmStylePropertyView* styleView() const { return styleView_.get(); }
  ItemNamePV* sqlNameField() const { return sqlNameField_.get(); }
  SQLParmTypePropertyView* sqlTypeView() const { return ooSqlTypeView_.get(); }

protected:
  // Whether the selected parameter is a default method's, which its class
  // makes from the attributes: the page shows it, and Modify stays off.
  bool editsKeptMethod() const;
  // The grid of the user-defined-method and call editors.
  void layOutMethodGrid();
  // Empties the container and fills it with rows from fill, with drawing
  // suspended and the selection handler quiet; then nothing is selected.
  template <class Fill>
  void refill(Fill&& fill);

  ClassInfo* class_;
  // Before the views that edit it, so that it outlives them.
  std::unique_ptr<ModifiedOOParamInfo> ooWorking_;
  std::unique_ptr<OOParmNamePropertyView> ooNameView_;
  std::unique_ptr<OOParmTypePropertyView> ooTypeView_;
  std::unique_ptr<OOAttrNamePropertyView> attrNameView_;
  std::unique_ptr<OOParmTypePropertyView> returnTypeView_;
  std::unique_ptr<OOParmStylePropertyView> styleView_;
  std::unique_ptr<ItemNamePV> sqlNameField_;
  std::unique_ptr<SQLParmTypePropertyView> ooSqlTypeView_;
  bool withModifyButton_;
};

class KIV_GUI_API UdmParmEditControl : public OOParmEditControl {
public:
  UdmParmEditControl(IWindow* parent, KivClient* parentClient, UserDefinedMethod* method);
  ~UdmParmEditControl() override;

  IWindow* createClientControls() override;
  unsigned long helpId() override { return kHelpUserMethodParameters; }
  void refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) override;

private:
  void fillRows();
  UserDefinedMethod* method_;
};

class KIV_GUI_API PdqParmEditControl : public OOParmEditControl {
public:
  PdqParmEditControl(IWindow* parent, KivClient* parentClient, PreDefinedQuery* query);
  ~PdqParmEditControl() override;

  IWindow* createClientControls() override;
  unsigned long helpId() override { return kHelpQueryParameters; }
  void enableChange(bool enable) override;
  void disableChange() override;
  // Gives the query the validated parameters, less those of its value
  // object's own statement, and lists them.
  void refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) override;

private:
  PreDefinedQuery* query_;
};

class KIV_GUI_API SpcParmEditControl : public OOParmEditControl {
public:
  SpcParmEditControl(IWindow* parent, KivClient* parentClient, StoredProcedureCall* call);
  ~SpcParmEditControl() override;

  IWindow* createClientControls() override;
  unsigned long helpId() override { return kHelpCallParameters; }
  void windowNotification(const INotificationEvent& event) override;
  virtual std::unique_ptr<OOParmStylePropertyView> createStyleControl();
  // Lists the call's parameters, or makes them from the procedure when the
  // call has none.
  void resetContents(StoredProcedureInfo* procedure);
  void modifyAction() override;

  StoredProcedureCall* call() const { return call_; }
  // Shown while no result column of the call maps to an attribute.
  IStaticText* unmappedNote() const { return unmappedNote_; }

protected:
  StoredProcedureCall* call_;

private:
  void watchProcedure(StoredProcedureInfo* procedure);
  void showWhetherColumnsAreMapped();
  StoredProcedureInfo* procedure_ = nullptr;
  IStaticText* unmappedNote_ = nullptr;
};

// A call of the manager class: no parameter maps an attribute of an object.
class KIV_GUI_API SpcSetParmEditControl : public SpcParmEditControl {
public:
  SpcSetParmEditControl(IWindow* parent, KivClient* parentClient, StoredProcedureCall* call);
  std::unique_ptr<OOParmStylePropertyView> createStyleControl() override;
};

// The SQL side of a user-defined method's parameters, on its mapping page.
class KIV_GUI_API UdmSqlParmControl : public ParmEditControl, public KivWindowObserver {
public:
  UdmSqlParmControl(IWindow* parent, KivClient* parentClient, UserDefinedMethod* method);
  ~UdmSqlParmControl() override;

  IWindow* createClientControls() override;
  unsigned long helpId() override { return kHelpUserMethodParameters; }
  void enableChange(bool enable) override;
  void disableChange() override;
  void refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params) override;
  void windowNotification(const INotificationEvent& event) override;

  ItemNamePV* sqlNameField() const { return sqlNameField_.get(); }
  IEntryField* directionDisplay() const { return directionDisplay_; }
  SQLParmTypePropertyView* typeView() const { return typeView_.get(); }

private:
  void fillRows();
  UserDefinedMethod* method_;
  std::unique_ptr<ItemNamePV> sqlNameField_;
  IEntryField* directionDisplay_ = nullptr;
  std::unique_ptr<SQLParmTypePropertyView> typeView_;
};

// Told by the stored-procedure name field that the call has another
// procedure.
class AddInSQLChanged {
public:
  virtual ~AddInSQLChanged() = default;
  virtual void SQLChanged() = 0;
};
