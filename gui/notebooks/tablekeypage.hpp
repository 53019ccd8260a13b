// tablekeypage.hpp - the foreign keys of a table, read-only.
//
// A list of the table's foreign keys; for the chosen key its delete rule,
// the table it references and its pairs of referencing and referenced
// columns, one row a pair, as many rows as the key has columns. The key is
// found by its position in the list, not by its name: a catalog may report
// keys without names (SQLite does), and several unnamed keys must each
// show their own columns.
#pragma once

#include "framework/guiapi.hpp"
#include "framework/kivclient.hpp"
#include "trellis-gui/icanvas.hpp"
#include "trellis-gui/icontrols.hpp"
#include "trellis-gui/ihandlers.hpp"

#include <vector>

class tableInfo;
class INotebook;

class KIV_GUI_API TableKeyPage : public IMultiCellCanvas, public KivClient, public ISelectHandler {
public:
  static constexpr unsigned long keyListId = 8010;

  TableKeyPage(KivClient* parent, INotebook* notebook, tableInfo* table);
  ~TableKeyPage() override;

  IWindow* createClientControls() override;
  // Shows the key chosen in the list.
  void fkEdit();

  IComboBox* keyList() const { return keyList_; }
  IRadioButton* restrictButton() const { return restrict_; }
  IRadioButton* cascadeButton() const { return cascade_; }
  IRadioButton* setNullButton() const { return setNull_; }
  IStaticText* referencedSchema() const { return refSchema_; }
  IStaticText* referencedTable() const { return refTable_; }
  // The rows now shown: foreign-key column label ("name =") and the
  // referenced column's label.
  struct Row {
    IStaticText* foreignKeyColumn;
    IStaticText* referencedColumn;
  };
  const std::vector<Row>& rows() const { return rows_; }
  IMultiCellCanvas* columnCanvas() const { return columns_; }

protected:
  bool selected(IControlEvent& event) override;

private:
  void removeRows();

  KivClient* parent_;
  INotebook* notebook_;
  tableInfo* table_;
  std::vector<Row> rows_;
  IComboBox* keyList_ = nullptr;
  IRadioButton* restrict_ = nullptr;
  IRadioButton* cascade_ = nullptr;
  IRadioButton* setNull_ = nullptr;
  IStaticText* refSchema_ = nullptr;
  IStaticText* refTable_ = nullptr;
  IMultiCellCanvas* columns_ = nullptr;
};
