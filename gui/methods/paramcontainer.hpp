// paramcontainer.hpp - the containers that list a method's parameters, and
// their rows.
//
// A parameter list editor shows one row per parameter. A row holds the
// texts of its parameter's SQL side (name, type with its sizes, direction)
// and, for method parameters, of its object side (name, type, mapping
// style, validity icon), and keeps them current by observing both sides.
// The four containers differ only in their columns; the handler passes the
// user's selection to the editor. The direction texts and their reverse
// live with OOParmDirectionPropertyView, the scope the field views share.
#pragma once

#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "framework/guiapi.hpp"
#include "framework/windowobserver.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/ihandlers.hpp"
#include "trellis/inotifier.hpp"

#include <memory>

class ParmEditControl;

class OOParmDirectionPropertyView {
public:
  // The GUI text of a direction; another code fails an assertion.
  static IString OODirToString(OODirection direction);
  // The direction of a GUI text, compared exactly; another text fails an
  // assertion.
  static OODirection StringToOODir(const IString& text);

  OOParmDirectionPropertyView() = delete;
};

class ParamCnrObject : public IContainerObject, public KivWindowObserver {
public:
  // Either side may be null; the row observes those that are given.
  ParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo);
  ~ParamCnrObject() override;

  virtual void refreshFromObjects();
  virtual void setSQLName();
  virtual void setSQLType();
  virtual void setDirection();
  // Also refreshes the object-side name, type and icon.
  virtual void setStyle();
  virtual void setOOName();
  virtual void setOOType();
  virtual void setValidity();

  OODirection getSqlDirection() const;
  static IString appendPrecisionScale(long first, long scale);

  void windowNotification(const INotificationEvent& event) override;
  IString textForColumn(unsigned long column) const override;

  SqlParamInfo* sqlParam() const { return sql_; }
  OOParamInfo* ooParam() const { return oo_; }
  const IString& sqlNameText() const { return sqlName_; }
  const IString& sqlTypeText() const { return sqlType_; }
  const IString& directionText() const { return direction_; }
  const IString& styleText() const { return style_; }
  const IString& ooNameText() const { return ooName_; }
  const IString& ooTypeText() const { return ooType_; }
  unsigned long iconId() const { return iconId_; }

  // The container that shows the row, told by the container when it adds
  // the row, so that a changed row is redrawn.
  void setContainer(IContainerControl* container) { container_ = container; }

protected:
  void setIconId(unsigned long id);
  // What each column shows; the container variants pick from these.
  enum class Column { ooName, ooType, style, sqlName, sqlType, direction };
  virtual IString columnText(unsigned long column) const;
  IString textOf(Column column) const;
  void redraw();

  IString sqlName_, sqlType_, direction_, style_, ooName_, ooType_;

private:
  SqlParamInfo* sql_;
  OOParamInfo* oo_;
  IContainerControl* container_ = nullptr;
  unsigned long iconId_ = 0;
};

// A row without an object side; its icon text is the SQL name.
class SqlOnlyParamCnrObject : public ParamCnrObject {
public:
  SqlOnlyParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo);
  void setSQLName() override;
  void setValidity() override;

protected:
  IString columnText(unsigned long column) const override;
};

// A row of a predefined query's parameters.
class PdqParamCnrObject : public ParamCnrObject {
public:
  PdqParamCnrObject(SqlParamInfo* sql, OOParamInfo* oo);
  void setOOName() override;

protected:
  IString columnText(unsigned long column) const override;
};


class ParamCnrHandler : public ICnrHandler {
public:
  ParamCnrHandler(ParmEditControl* editor, IWindow* window);

protected:
  bool selectedChanged(ICnrEvent& event) override;

private:
  ParmEditControl* editor_;
  IWindow* window_;
};

class KIV_GUI_API ParamCnrControl : public IContainerControl {
public:
  ParamCnrControl(IWindow* parent, ParmEditControl* editor);
  ~ParamCnrControl() override;

  // Makes the columns; called once by the editor.
  virtual void populateView();

  // Adds a row at the end and lets it redraw itself here.
  void addRow(ParamCnrObject* row);
  std::vector<ParamCnrObject*> rows() const;
  std::vector<ParamCnrObject*> selectedRows() const;
  // The column headings, for the editors' tests and pictures.
  unsigned long columnCount() const { return static_cast<unsigned long>(columnCount_); }
  IString heading(unsigned long column) const;

protected:
  void column(unsigned long textId);
  void iconColumn();

private:
  std::unique_ptr<ParamCnrHandler> handler_;
  int columnCount_ = 0;
};

class SqlOnlyParamCnrControl : public ParamCnrControl {
public:
  using ParamCnrControl::ParamCnrControl;
  void populateView() override;
};

class KIV_GUI_API SqlOnlyNoDirParamCnrControl : public ParamCnrControl {
public:
  using ParamCnrControl::ParamCnrControl;
  void populateView() override;
};

class PdqParamCnrControl : public ParamCnrControl {
public:
  using ParamCnrControl::ParamCnrControl;
  void populateView() override;
};
