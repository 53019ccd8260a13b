// statementview.hpp - the fields of the method notebooks that hold a
// method's statement or procedure.
//
// MethodStatementView shows the SQL of a predefined query (its where clause,
// after the class's fixed part) or of a user-defined method (its whole
// statement) with a Validate button. Validation runs on the model's
// background executor; while it runs every frame is disabled. On completion
// the view gives the method a new statement holding the typed text and asks
// the notebook to rebuild the method's parameters from the result columns
// and SQL parameters that the database reported. Until the text has been
// validated the notebook may not apply.
//
// UDMMultiRowsPropertyView is the check box "returns more than one row" of a
// user-defined method (checked while several-row changes are not allowed).
//
// SPNameListPropertyView chooses the registered stored procedure that a new
// call invokes, with a button to the database's procedure summary.
#pragma once

#include "core/catalog/rdbmgrdll.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

class AddInSQLChanged;
class ClassInfo;
class DbInfo;
class KivPushButton;
class MethodNotebookControl;
class SqlStatementBasedMethodObject;
class StoredProcedureCall;
class UserDefinedMethod;
class ValidatedParams;

class MethodStatementView : public PropertyLabeledMle, public ICommandHandler, public KivWindowObserver {
public:
  static constexpr unsigned long validateCommand = 11049;

  MethodStatementView(KivClient* owner, IWindow* parentControl, MethodNotebookControl* notebook,
                      MngColInfoSeq& columns, ValidatedParams& params, SqlStatementBasedMethodObject* method,
                      bool predefinedQuery);
  ~MethodStatementView() override;

  IWindow* createClientControls() override;
  // Starts a validation of the typed text; the answer comes as a
  // notification of the model root.
  void performAction() override;
  void controlChanged() override {}
  void fieldEdited() override;
  void fieldEmptied() override;
  IString property() const override;
  void setProperty(const IString&) override {}
  virtual bool isSqlValid() const { return validated_; }

  KivPushButton* validateButton() const { return validateButton_; }
  bool isValidating() const { return validating_; }

  void windowNotification(const INotificationEvent& event) override;
  // The end of the statement's own validation.
  bool concernsWindows(const INotificationEvent& event) const override;

protected:
  bool command(ICommandEvent& event) override;

private:
  void validated(bool accepted);
  void failed(const IException& failure);

  KivClient* owner_;
  IWindow* parentControl_;
  ClassInfo* class_;
  KivPushButton* validateButton_ = nullptr;
  bool validated_ = false;
  bool validating_ = false;
  SqlStatementBasedMethodObject* method_;
  bool predefinedQuery_;
  MngColInfoSeq& columns_;
  ValidatedParams& params_;
  MethodNotebookControl* notebook_;
};

class UDMMultiRowsPropertyView : public PropertyCheckBox {
public:
  UDMMultiRowsPropertyView(IWindow* parentControl, KivClient* owner, UserDefinedMethod* method);

  IString property() const override;
  void setProperty(const IString& text) override;

private:
  UserDefinedMethod* method_;
};

class SPNameListPropertyView : public PropertyLabeledCombo, public KivWindowObserver, public ICommandHandler {
public:
  static constexpr unsigned long summaryCommand = 7904;

  SPNameListPropertyView(KivClient* owner, IWindow* parentControl, DbInfo* db, StoredProcedureCall* call,
                         AddInSQLChanged* listener);
  ~SPNameListPropertyView() override;

  IWindow* createClientControls() override;
  IString property() const override;
  ISequence<IString>& propertySequence() override;
  // Sets the procedure of that name on the call and tells the listener;
  // the procedure the call has already changes nothing.
  void setProperty(const IString& name) override;
  // A procedure chosen in the list is the call's at once: the listener
  // rebuilds the parameters, and OK needs no other page opened first.
  void fieldEdited() override;
  void windowNotification(const INotificationEvent& event) override;

  IPushButton* summaryButton() const { return summaryButton_; }

protected:
  bool command(ICommandEvent& event) override;

private:
  StoredProcedureCall* call_;
  IWindow* parentControl_;
  DbInfo* db_;
  ISequence<IString> choices_{100};
  AddInSQLChanged* listener_;
  IPushButton* summaryButton_ = nullptr;
};
