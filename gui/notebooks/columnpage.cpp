// columnpage.cpp - one database column shown read-only.
#include "notebooks/columnpage.hpp"

#include "core/model/colinfo.hpp"
#include "notebooks/nbcommon.hpp"
#include "resources/guiids.hpp"

// Shows one database column as label and value pairs on a canvas. ColumnPage::createClientControls
// makes and populates the field objects, then asks fields() for those that exist and gives each a
// row of cells. A field class supplies a label text id and a property() that turns one attribute
// of the column into text. The page and its fields share one plain pointer to the column and do
// not own it, so the column must stay alive as long as property() can be called.
ColumnStaticField::ColumnStaticField(KivClient* parent, IWindow* parentControl, colInfo* column,
                                     unsigned long labelId)
    : PropertyStaticField(parent, parentControl, nbText(labelId)), column_(column) {
  setImmediateAction(false);
}

ColumnNameField::ColumnNameField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPageName) {}
IString ColumnNameField::property() const { return column()->getName(); }

ColumnSqlTypeField::ColumnSqlTypeField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPageSqlType) {}
IString ColumnSqlTypeField::property() const { return column()->getColumnType().getType(); }

ColumnWidthField::ColumnWidthField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPageLength) {}
IString ColumnWidthField::property() const {
  const columnType& type = column()->getColumnType();
  // One getter serves both kinds of size, so a type with precision 10 and scale 2 shows 10 here
  // and again in the precision field.
  if (type.hasPrecisionOrScale() || type.hasLength())
    return IString(column()->getLengthOrPrecision());
  // A type without any size gives a single blank, not a number that would have no meaning for it.
  return " ";
}

ColumnNullsField::ColumnNullsField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPageNulls) {}
IString ColumnNullsField::property() const { return column()->getNulls(); }

ColumnPrecisionField::ColumnPrecisionField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPagePrecision) {}
IString ColumnPrecisionField::property() const { return IString(column()->getLengthOrPrecision()); }

ColumnScaleField::ColumnScaleField(KivClient* parent, IWindow* parentControl, colInfo* column)
    : ColumnStaticField(parent, parentControl, column, kTextColumnPageScale) {}
IString ColumnScaleField::property() const { return IString(column()->getScale()); }

ColumnPage::ColumnPage(KivClient* parent, IWindow* parentWindow, colInfo* column)
    : IMultiCellCanvas(nbNextId(), parentWindow), KivClient(parent), parent_(parent), parentWindow_(parentWindow),
      column_(column) {}

ColumnPage::~ColumnPage() = default;

std::vector<PropertyStaticField*> ColumnPage::fields() const {
  std::vector<PropertyStaticField*> all;
  // Fields that were not built are left out, so the list holds six entries for a type with
  // precision or scale, four for other types and none before createClientControls has run.
  for (PropertyStaticField* field : std::initializer_list<PropertyStaticField*>{
           name_.get(), sqlType_.get(), width_.get(), nulls_.get(), precision_.get(), scale_.get()})
    if (field)
      all.push_back(field);
  return all;
}

IWindow* ColumnPage::createClientControls() {
  (name_ = std::make_unique<ColumnNameField>(this, this, column_))->populateView();
  (sqlType_ = std::make_unique<ColumnSqlTypeField>(this, this, column_))->populateView();
  (width_ = std::make_unique<ColumnWidthField>(this, this, column_))->populateView();
  (nulls_ = std::make_unique<ColumnNullsField>(this, this, column_))->populateView();
  // Must be the same test for both fields: they appear together or not at all, and their pointers
  // stay null otherwise.
  if (column_->getColumnType().hasPrecisionOrScale()) {
    (precision_ = std::make_unique<ColumnPrecisionField>(this, this, column_))->populateView();
    (scale_ = std::make_unique<ColumnScaleField>(this, this, column_))->populateView();
  }
  // Every field takes one row and leaves the next one empty: four fields land in rows 2, 4, 6 and
  // 8, six go on to row 12.
  unsigned long row = 2;
  for (PropertyStaticField* field : fields()) {
    addToCell(field->labelControl(), 2, row, 12, 1);
    addToCell(field->valueControl(), 15, row, 12, 1);
    row += 2;
  }
  nbDefaultColumns(this, 15, 27, true);
  return this;
}
