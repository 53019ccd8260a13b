// keyrecords.cpp - the keys of a table.
#include "core/model/keyrecords.hpp"

#include "core/model/colinfo.hpp"

bool PrimaryKey::containsColumn(const IString& name) const {
  for (colInfo* column : columns_)
    if (column->getName() == name) return true;
  return false;
}

