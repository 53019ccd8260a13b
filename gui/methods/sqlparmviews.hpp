// sqlparmviews.hpp - the fields that show and edit the SQL side of one
// parameter: its name, type, direction, precision, length and scale.
//
// Each view observes the parameter it was given (the editors give their
// working copy) and writes a committed edit to it at once. A restricted
// parameter, whose type the database described, keeps its type and sizes
// unless its original type was unknown; the type view then offers only the
// parameter's own type, and the size views stay disabled.
#pragma once

#include "core/model/sqlparaminfo.hpp"
#include "framework/guiapi.hpp"
#include "framework/propertyfields.hpp"
#include "framework/windowobserver.hpp"
#include "methods/paramrules.hpp"

class DbInfo;
class ParmEditControl;
class StoredProcedureInfo;

class KIV_GUI_API SQLParmNamePropertyView : public PropertyLabeledField, public KivWindowObserver {
public:
  SQLParmNamePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param);
  ~SQLParmNamePropertyView() override;

  IWindow* createClientControls() override;
  IString property() const override;
  // A name another row has is refused with GUI text 7943.
  void setProperty(const IString& name) override;
  void windowNotification(const INotificationEvent& event) override;

private:
  ParmEditControl* editor_;
  SqlParamInfo* param_;
};

class SQLParmTypePropertyView : public PropertyLabeledCombo, public KivWindowObserver {
public:
  SQLParmTypePropertyView(ParmEditControl* editor, IWindow* parent, DbInfo* db, SqlParamInfo* param,
                          bool restricted);
  ~SQLParmTypePropertyView() override;

  IWindow* createClientControls() override;
  IString property() const override;
  void setProperty(const IString& typeName) override;
  ISequence<IString>& propertySequence() override;
  void windowNotification(const INotificationEvent& event) override;

private:
  ParmEditControl* editor_;
  DbInfo* db_;
  SqlParamInfo* param_;
  bool restricted_;
};

// The direction of a stored procedure's parameter.
class KIV_GUI_API SqlParmDirectionPropertyView : public PropertyLabeledCombo, public KivWindowObserver {
public:
  SqlParmDirectionPropertyView(KivClient* owner, IWindow* parent, ModifiedSqlParamInfo* param,
                               const StoredProcedureInfo* procedure);
  ~SqlParmDirectionPropertyView() override;

  IString property() const override;
  void setProperty(const IString& text) override;
  ISequence<IString>& propertySequence() override;
  void windowNotification(const INotificationEvent& event) override;

private:
  ModifiedSqlParamInfo* param_;
  const StoredProcedureInfo* procedure_;
};

// Precision, length and scale share everything but the property.
class KIV_GUI_API SQLParmSizePropertyView : public PropertyLabeledField, public KivWindowObserver {
public:
  ~SQLParmSizePropertyView() override;

  IString property() const override;
  void setProperty(const IString& text) override;
  void windowNotification(const INotificationEvent& event) override;

  // The digits at the start of a text as a number, 0 when there are none.
  static long leadingNumber(const IString& text);

protected:
  SQLParmSizePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param, bool restricted,
                          ParamRules::SizeProperty property, unsigned long labelId);

private:
  ParmEditControl* editor_;
  SqlParamInfo* param_;
  bool restricted_;
  ParamRules::SizeProperty property_;
};

class SQLParmPrecisionPropertyView : public SQLParmSizePropertyView {
public:
  SQLParmPrecisionPropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param, bool restricted);
};

class SQLParmLengthPropertyView : public SQLParmSizePropertyView {
public:
  SQLParmLengthPropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param, bool restricted);
};

class SQLParmScalePropertyView : public SQLParmSizePropertyView {
public:
  SQLParmScalePropertyView(ParmEditControl* editor, IWindow* parent, SqlParamInfo* param, bool restricted);
};

// Sets a control's minimum width to what the sample text needs, or to what
// its own text needs when that is more.
void setMinimumWidthForText(IWindow* control, const char* sample);
