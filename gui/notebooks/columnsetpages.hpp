// columnsetpages.hpp - the read-only pages of a table, view or query.
//
// ViewInfoPage (tables and views) and VOInfoPage (queries) show the kind,
// name, database and schema of the column set and its comment or, for a
// query, its SQL statement. ViewColumnPage lists every column with its
// type, size, nulls and comment, with a key icon for a table's columns.
// All three read the column set once, when the notebook builds them.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/icontainer.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"

#include <memory>

class colInfo;
class columnSetInfo;

class ViewInfoPage : public IMultiCellCanvas, public KivClient {
public:
  ViewInfoPage(KivClient* parent, IWindow* parentWindow, columnSetInfo* columnSet);
  IWindow* createClientControls() override;

  // Kind text, then the three label-value pairs in their order.
  IStaticText* kindText() const { return kind_; }
  IStaticText* nameText() const { return name_; }
  IStaticText* databaseText() const { return database_; }
  IStaticText* schemaText() const { return schema_; }
  IMultiLineEdit* textArea() const { return text_; }

protected:
  // The kind's text id (0 for none), the label over the text area, and
  // the text it shows.
  virtual unsigned long kindTextId() const;
  virtual unsigned long textLabelId() const { return kTextCommentLabel; }
  virtual IString areaText() const;
  columnSetInfo* columnSet() const { return columnSet_; }

private:
  KivClient* parent_;
  IWindow* parentWindow_;
  columnSetInfo* columnSet_;
  IStaticText* kind_ = nullptr;
  IStaticText* name_ = nullptr;
  IStaticText* database_ = nullptr;
  IStaticText* schema_ = nullptr;
  IMultiLineEdit* text_ = nullptr;
};

class VOInfoPage : public ViewInfoPage {
public:
  using ViewInfoPage::ViewInfoPage;

protected:
  unsigned long kindTextId() const override { return kTextQueryLabel; }
  unsigned long textLabelId() const override { return kTextSqlStatementLabel; }
  IString areaText() const override;
};

// One column of the list; the name is the icon text.
class ColumnContainerObject : public IContainerObject {
public:
  // Details columns: 1 icon text (the name), then type, length, precision,
  // scale, nulls and comment.
  enum Column : unsigned long { name = 1, type, length, precision, scale, nulls, comment };

  ColumnContainerObject(const IIconHandle& icon, const IString& name, const IString& type, const IString& length,
                        const IString& precision, const IString& scale, const IString& comment,
                        const IString& nulls, colInfo* column, unsigned long helpId);

  // With an icon column (tables), the details columns shift right by one:
  // column 1 shows only the icon.
  void setIconColumn(bool iconColumn) { iconColumn_ = iconColumn; }

  IString textForColumn(unsigned long columnNumber) const override;
  colInfo* column() const { return column_; }
  unsigned long helpId() const { return helpId_; }
  unsigned long iconId() const { return iconId_; }
  void setIconId(unsigned long id) { iconId_ = id; }

private:
  IString name_, type_, length_, precision_, scale_, comment_, nulls_;
  colInfo* column_;
  unsigned long helpId_;
  unsigned long iconId_ = 0;
  bool iconColumn_ = false;
};

// Help asked on the column list: panel 2013 for a table, 2023 otherwise,
// in the help window of the page's frame. Enter or a double click on a
// row opens that column's notebook, as on a column's node in the tree.
class ColumnPageCnrHandler : public IHelpHandler {
public:
  ColumnPageCnrHandler(KivClient* parent, IWindow* window, bool isTable);
  unsigned long helpPanel() const { return isTable_ ? kHelpTable : kHelpView; }
  bool dispatchHandlerEvent(IEvent& event) override;

protected:
  bool help(IHelpEvent& event) override;
  bool enter(ICnrEvent& event);

private:
  KivClient* parent_;
  IWindow* window_;
  bool isTable_;
};

class KIV_GUI_API ViewColumnPage : public IMultiCellCanvas, public KivClient {
public:
  ViewColumnPage(KivClient* parent, IWindow* parentWindow, columnSetInfo* columnSet);
  ~ViewColumnPage() override;
  IWindow* createClientControls() override;

  IContainerControl* container() const { return container_; }
  ColumnPageCnrHandler* helpHandler() const { return handler_.get(); }
  std::vector<ColumnContainerObject*> rows() const;

private:
  KivClient* parent_;
  IWindow* parentWindow_;
  columnSetInfo* columnSet_;
  IContainerControl* container_ = nullptr;
  std::unique_ptr<ColumnPageCnrHandler> handler_;
};
