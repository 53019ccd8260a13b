// parmeditcontrol.hpp - the editor of an ordered list of parameters.
//
// ParmEditControl shows parameters as rows of a container and keeps one
// working copy of the selected parameter's SQL side, to which the page's
// field views are bound: the views edit the copy, never the parameter, and
// Modify writes the copy back. It drives the list buttons (Delete, Copy,
// Move up, Move down) and a separate Modify button, keeps SQL names unique
// and enables the buttons from the selection. Subclasses make the container
// and the views and fill the rows from their model object.
//
// The list buttons are made but not shown: an editor that offers the list
// operations places the buttons itself. The base operations reorder and
// remove rows only, so an editor that shows them must also make them act
// on its model.
//
// KivEditButtonsWatchingField is the Add/Modify bar that enables its
// buttons only while one entry field holds a non-blank text.
#pragma once

#include "core/catalog/rdbmgrdll.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "framework/guiapi.hpp"
#include "framework/kivbuttonbar.hpp"
#include "framework/kivclient.hpp"
#include "trellis-gui/icanvas.hpp"

#include <memory>

class ParamCnrControl;
class ParamCnrObject;
class PropertyLabeledField;
class PropertyView;

class KIV_GUI_API ParmEditControl : public IMultiCellCanvas, public KivEditClient {
public:
  static constexpr unsigned long windowId = 32776;

  ParmEditControl(IWindow* parent, KivClient* parentClient);
  ~ParmEditControl() override;

  virtual void updateMoveButtonState();
  virtual void updateCopyButtonState();
  virtual ParamCnrControl* paramContainer() const { return container_; }
  // Loads the working parameter from a row (or, with none, keeps it) and
  // sets the buttons.
  virtual void listSelectionChanged(ParamCnrObject* row);
  virtual bool isSqlNameUnique(const IString& name) const;
  virtual IString uniqueSqlName(const IString& base) const;
  // Called after the method's statement was validated; the editors that
  // derive their rows from the statement rebuild them.
  virtual void refreshAfterValidate(const MngColInfoSeq& columns, const SqlParamInfoPtrSeq& params);
  // Writes back the edit of the selected row that Modify is enabled for,
  // if any, so that the notebook's OK and Apply take what the page shows
  // instead of dropping it.
  void applyPendingEdit();

  KivButtonBar* createButtonBar() override;
  void addAction() override;
  void modifyAction() override;
  void deleteAction() override;
  void copyAction() override;
  void moveUpAction() override;
  void moveDownAction() override;

  bool methodSelected() const;
  // The first selected row in container order, or null.
  ParamCnrObject* selectedRow() const;
  ModifiedSqlParamInfo* workingParameter() const { return working_.get(); }
  KivListEditButtons* listButtons() const { return listButtons_; }
  KivEditButtonBar* modifyButton() const { return modifyButton_; }

protected:
  // The container the subclass made, after its columns.
  void setParamContainer(ParamCnrControl* container);
  // Suspends drawing while rows are added or removed.
  void suspendDrawing();
  void resumeDrawing();
  void resetViewFlags();
  // Commits every field of the editor that holds an edit no Enter or focus
  // change has committed yet, so that Modify takes what the fields show.
  void commitPendingEdits();
  // Modify enabled or disabled, when there is a Modify button.
  void setModifyEnabled(bool enabled);

  // Before the views that edit it, so that it outlives them.
  std::unique_ptr<ModifiedSqlParamInfo> working_;
  ParamCnrControl* container_ = nullptr;
  std::unique_ptr<PropertyView> sqlNameView_;
  std::unique_ptr<PropertyView> sqlTypeView_;
  std::unique_ptr<PropertyView> lengthView_;
  std::unique_ptr<PropertyView> precisionView_;
  std::unique_ptr<PropertyView> scaleView_;
  KivListEditButtons* listButtons_ = nullptr;
  KivEditButtonBar* modifyButton_ = nullptr;
  bool selectionSuppressed_ = false;
};

class KIV_GUI_API KivEditButtonsWatchingField : public KivBasicEditButtons {
public:
  KivEditButtonsWatchingField(IWindow* parent, KivEditClient* client, PropertyLabeledField* field);

  void itemSelected() override;
  void noSelection() override;

private:
  bool fieldIsEmpty();
  PropertyLabeledField* field_;
};
