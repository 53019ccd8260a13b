// voparmpage.hpp - the parameters of a query, in the query's notebook.
//
// A parameter-list editor with a container without a direction column,
// the SQL name, type, length, precision and scale of the chosen parameter,
// and a single Modify button that writes them into the query's parameter
// at once. Its changes never reach the notebook's bar: the notebook stays
// read-only (Close and Help).
#pragma once

#include "methods/parmeditcontrol.hpp"

class ValueObjectInfo;

class VOParmPage : public ParmEditControl {
public:
  VOParmPage(KivClient* parent, IWindow* parentWindow, ValueObjectInfo* query);
  ~VOParmPage() override;

  IWindow* createClientControls() override;
  KivButtonBar* createButtonBar() override;
  void enableChange(bool enable) override;
  void disableChange() override;
  // Writes the working values, then no row is selected.
  void modifyAction() override;

  PropertyView* nameView() const { return sqlNameView_.get(); }
  PropertyView* typeView() const { return sqlTypeView_.get(); }
  PropertyView* lengthView() const { return lengthView_.get(); }
  PropertyView* precisionView() const { return precisionView_.get(); }
  PropertyView* scaleView() const { return scaleView_.get(); }

private:
  KivClient* parent_;
  IWindow* parentWindow_;
  ValueObjectInfo* query_;
};
