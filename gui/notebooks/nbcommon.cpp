// nbcommon.cpp - helpers shared by the property notebooks' pages.
#include "notebooks/nbcommon.hpp"

#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "framework/schemares.hpp"
#include "resources/guiids.hpp"
#include "trellis-gui/icanvas.hpp"

// Gives the notebook pages their texts, icons and window ids from SchemaRes, and holds the shared
// rules for showing a column's size, choosing its key icon and sizing a range of canvas cells. The
// functions keep no state of their own; the id counter is a static member of SchemaRes, so
// nbNextId() changes it for all its users.
IString nbText(unsigned long id) { return SchemaRes::instance()->loadString(id); }

IIconHandle nbIcon(unsigned long id) { return SchemaRes::instance()->loadIcon(id); }

unsigned long nbNextId() { return SchemaRes::fNextResourceId++; }

ColumnSizeTexts columnSizeTexts(const colInfo& column) {
  ColumnSizeTexts texts;
  const columnType& type = column.getColumnType();
  // Precision and scale are tested first and exclude the length. Values 10 and 2 give precision
  // "10", scale "2" and an empty length.
  if (type.hasPrecisionOrScale()) {
    texts.precision = IString(column.getLengthOrPrecision());
    texts.scale = IString(column.getScale());
  } else if (type.hasLength()) {
    texts.length = IString(column.getLengthOrPrecision());
  }
  return texts;
}

// A type CHAR with length 20 becomes "CHAR[20]", and DECIMAL with 10 and 2 becomes
// "DECIMAL[10,2]".
IString columnTypeWithSize(const colInfo& column) {
  const columnType& type = column.getColumnType();
  IString text = type.getType();
  if (type.hasLength())
    text += "[" + IString(column.getLengthOrPrecision()) + "]";
  else if (type.hasPrecisionOrScale())
    text += "[" + IString(column.getLengthOrPrecision()) + "," + IString(column.getScale()) + "]";
  return text;
}

unsigned long columnKeyIcon(const colInfo& column, columnSetInfo* columnSet) {
  if (!columnSet || !columnSet->isTableInfo())
    return kIconColumn;
  tableInfo* table = columnSet->asTableInfo();
  // The primary key is tested first, so a column that is in both keys shows the primary key icon.
  if (table->isColumnInPrimaryKey(column.getName()))
    return kIconPrimaryKeyColumn;
  if (table->isColumnInForeignKey(column.getName()))
    return kIconForeignKeyColumn;
  return kIconColumn;
}

void nbDefaultColumns(IMultiCellCanvas* canvas, unsigned long first, unsigned long last, bool expandable) {
  long width = canvas->defaultCell().width();
  // Both ends are included: 15 to 27 sets thirteen columns. Nothing is set if first is greater
  // than last.
  for (unsigned long column = first; column <= last; ++column)
    canvas->setColumnWidth(column, width, expandable);
}

void nbDefaultRows(IMultiCellCanvas* canvas, unsigned long first, unsigned long last, bool expandable) {
  long height = canvas->defaultCell().height();
  for (unsigned long row = first; row <= last; ++row)
    canvas->setRowHeight(row, height, expandable);
}
