// spdialogs.hpp - the dialogs that add and edit a registered stored
// procedure: its name and its parameter list.
//
// The edit dialog works on a working copy of the procedure and commits it
// on OK; the add dialog builds a new procedure and registers it with the
// database on OK. Cancel leaves the database as it was in both. An add
// dialog closes when its database goes, so that OK never reaches a freed
// database.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivdialog.hpp"
#include "framework/windowobserver.hpp"
#include "methods/parmeditcontrol.hpp"
#include "resources/guiids.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class DbInfo;
class ItemNamePV;
class ModifiedStoredProcedureInfo;
class SqlParmDirectionPropertyView;
class StoredProcedureDlgCtrl;
class StoredProcedureInfo;
class StoredProcedureParamEditButtons;

class KIV_GUI_API StoredProcedureEditDlg : public KivDialog, public KivWindowObserver {
public:
  static constexpr unsigned long frameId = 7401;
  static constexpr unsigned long helpTable = 7450;

  // One frame per procedure: an open one is brought forward.
  static void open(IWindow* owner, DbInfo* db, StoredProcedureInfo* procedure);

  StoredProcedureEditDlg(IWindow* owner, DbInfo* db, StoredProcedureInfo* procedure);
  ~StoredProcedureEditDlg() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpStoredProcedure; }
  void windowNotification(const INotificationEvent& event) override;

  StoredProcedureDlgCtrl* control() const { return control_; }
  ModifiedStoredProcedureInfo* workingCopy() const { return copy_.get(); }

private:
  DbInfo* db_;
  StoredProcedureDlgCtrl* control_ = nullptr;
  IWindow* owner_;
  std::unique_ptr<ModifiedStoredProcedureInfo> copy_;
};

class KIV_GUI_API StoredProcedureAddDlg : public KivDialog, public KivWindowObserver {
public:
  static constexpr unsigned long frameId = 7401;
  static constexpr unsigned long helpTable = 7450;

  // A new frame every time.
  static StoredProcedureAddDlg* open(IWindow* owner, DbInfo* db);

  StoredProcedureAddDlg(IWindow* owner, DbInfo* db);
  ~StoredProcedureAddDlg() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  unsigned long helpId() override { return kHelpStoredProcedure; }
  // The database going closes the dialog at once.
  void windowNotification(const INotificationEvent& event) override;

  StoredProcedureDlgCtrl* control() const { return control_; }

private:
  DbInfo* db_;
  StoredProcedureDlgCtrl* control_ = nullptr;
  IWindow* owner_;
};

class SPParmEditControl;

// The name field and the parameter editor; performAction is the
// subclasses'.
class StoredProcedureDlgCtrl : public IMultiCellCanvas, public KivClient {
public:
  static constexpr unsigned long windowId = 32776;

  StoredProcedureDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db, StoredProcedureInfo* procedure);
  ~StoredProcedureDlgCtrl() override;

  IWindow* createClientControls() override;
  // OK follows a change only while the (trimmed) name is not empty.
  void enableChange(bool enable) override;

  ItemNamePV* nameField() const { return nameField_.get(); }
  SPParmEditControl* parameterEditor() const { return editor_.get(); }
  StoredProcedureInfo* procedure() const { return procedure_; }

protected:
  DbInfo* db_;
  StoredProcedureInfo* procedure_;
  // A new procedure until the database takes it. Declared before the
  // editor and the name field, which use it, so that it outlives them.
  std::unique_ptr<StoredProcedureInfo> newProcedure_;
  // Also a child window of this control; it goes here, before the
  // procedure it edits, rather than with the window.
  std::unique_ptr<SPParmEditControl> editor_;
  std::unique_ptr<ItemNamePV> nameField_;
};

class StoredProcedureModifyDlgCtrl : public StoredProcedureDlgCtrl {
public:
  StoredProcedureModifyDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db, ModifiedStoredProcedureInfo* copy);
  void performAction() override;

private:
  ModifiedStoredProcedureInfo* copy_;
};

class StoredProcedureAddDlgCtrl : public StoredProcedureDlgCtrl {
public:
  // Owns the new procedure until OK hands it to the database.
  StoredProcedureAddDlgCtrl(IWindow* parent, KivClient* owner, DbInfo* db,
                            std::unique_ptr<StoredProcedureInfo> procedure);
  void performAction() override;

  bool isRegistered() const { return registered_; }

private:
  bool registered_ = false;
};

class SPParmEditControl : public ParmEditControl {
public:
  SPParmEditControl(IWindow* parent, KivClient* owner, DbInfo* db, StoredProcedureInfo* procedure);
  ~SPParmEditControl() override;

  KivButtonBar* createButtonBar() override;
  IWindow* createClientControls() override;
  unsigned long helpId() override { return kHelpStoredProcedure; }
  void enableChange(bool enable) override;
  void disableChange() override;
  // Adds a parameter made from the working parameter to the procedure.
  void addAction() override;
  void deleteAction() override;
  void moveUpAction() override;
  void moveDownAction() override;

  StoredProcedureParamEditButtons* editButtons() const { return editButtons_; }
  SqlParmDirectionPropertyView* directionView() const { return directionView_.get(); }
  PropertyView* nameView() const { return sqlNameView_.get(); }
  PropertyView* typeView() const { return sqlTypeView_.get(); }

private:
  DbInfo* db_;
  StoredProcedureInfo* procedure_;
  std::unique_ptr<SqlParmDirectionPropertyView> directionView_;
  StoredProcedureParamEditButtons* editButtons_ = nullptr;
};

// Add and Modify of the procedure's parameter editor; Add stays off for a
// second return value.
class StoredProcedureParamEditButtons : public KivEditButtonsWatchingField {
public:
  StoredProcedureParamEditButtons(IWindow* parent, KivEditClient* client, PropertyLabeledField* field,
                                  const StoredProcedureInfo* procedure, const SqlParamInfo* working);
  void itemSelected() override;
  void noSelection() override;

private:
  void refuseSecondReturnValue();
  const StoredProcedureInfo* procedure_;
  const SqlParamInfo* working_;
};
