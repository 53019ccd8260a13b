// nbcommon.hpp - small helpers shared by the property notebooks' pages.
//
// GUI texts and icons by number, the next run-time window id, and the way
// a column's size is shown: a type with precision or scale shows its
// length-or-precision value as precision and its scale as scale, a type
// with a length shows that value as length, any other type shows none.
#pragma once

#include "framework/guiapi.hpp"
#include "trellis-gui/iframe.hpp"
#include "trellis/istring.hpp"

class colInfo;
class IMultiCellCanvas;

KIV_GUI_API IString nbText(unsigned long id);
IIconHandle nbIcon(unsigned long id);
unsigned long nbNextId();

struct ColumnSizeTexts {
  IString length;
  IString precision;
  IString scale;
};
ColumnSizeTexts columnSizeTexts(const colInfo& column);

// The SQL type of a column with its size: "TYPE[length]" or
// "TYPE[precision,scale]", or the type alone.
IString columnTypeWithSize(const colInfo& column);

// Key icon of a column of a table: 5003 primary key, 5004 foreign key,
// 5033 neither; a view's or query's columns always 5033.
unsigned long columnKeyIcon(const colInfo& column, class columnSetInfo* columnSet);

// Columns first..last of a canvas get the default cell width (expandable).
void nbDefaultColumns(IMultiCellCanvas* canvas, unsigned long first, unsigned long last, bool expandable);
void nbDefaultRows(IMultiCellCanvas* canvas, unsigned long first, unsigned long last, bool expandable);
