// dataidkey.cpp - whether a class's data identifier holds a key of its table.
#include "core/model/dataidkey.hpp"

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"

#include <algorithm>

// Tests whether the attributes in a class's data identifier cover every column of the primary key
// or of one unique index, comparing columns by name. Attributes listed as leaving count as already
// gone, which lets dataIdLosesKey compare the state before and after an edit.
bool dataIdHoldsKey(const ClassInfo& cls, const std::vector<const attrInfo*>& leaving) {
  columnSetInfo* set = cls.getColumnSet();
  if (!set->isTableInfo()) return false;
  const tableInfo* table = set->asTableInfo();
  const std::vector<attrInfo*>& attributes = cls.getAttributes();
  auto inDataId = [&](const colInfo* column) {
    return std::any_of(attributes.begin(), attributes.end(), [&](const attrInfo* a) {
      return a->isDataId() && a->getColumn()->getName() == column->getName() &&
             std::find(leaving.begin(), leaving.end(), a) == leaving.end();
    });
  };
  auto held = [&](const PrimaryKey& key) {
    const std::vector<colInfo*>& columns = key.getColumns();
    // all_of is true for an empty range, so without the first test a table with no primary key
    // would count as held.
    return !columns.empty() && std::all_of(columns.begin(), columns.end(), inDataId);
  };
  const std::vector<SecondaryIndex>& unique = table->getUniqueIndices();
  return held(table->getPrimaryKey()) || std::any_of(unique.begin(), unique.end(), held);
}

bool dataIdLosesKey(const ClassInfo& cls, const std::vector<const attrInfo*>& leaving) {
  // With key (A, B) and both in the identifier, B leaving gives true. An identifier already short
  // of every key gives false, since nothing is lost.
  return dataIdHoldsKey(cls) && !dataIdHoldsKey(cls, leaving);
}
