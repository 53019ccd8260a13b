// benchmapping.hpp - the mapping that the generation benches measure:
// classes made through the model's class creation (mapCreate, default
// methods included) from tables of 12 columns of six kinds with a
// two-column primary key, left in the model.
#pragma once

#include "core/model/colinfo.hpp"
#include "core/model/columnsetdictionary.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/services/codamodel.hpp"

namespace bench {

constexpr int kColumns = 12;

inline void mapOrderLines(int classes, genLanguage language, genDataAPI api) {
  codaModel* model = codaModel::instance();
  model->reset();
  model->setBatchUpdate(true);
  const short types[] = {4, 12, 3, 93, 12, 91};  // INTEGER VARCHAR DECIMAL TIMESTAMP VARCHAR DATE
  for (int t = 0; t < classes; ++t) {
    IString name = "ORDER_LINE" + IString(t);
    auto* table = new tableInfo(QualName(name, "SALES", "STORES", dbODBC, "", "", "", false),
                                "Lines of order book " + IString(t), false);
    ColumnSetDictionary::instance()->createTable(table);
    ISequence<IString> key;
    for (int c = 0; c < kColumns; ++c) {
      IString column = "COLUMN" + IString(c);
      table->addColumn(new colInfo(column, columnType(types[c % 6], dbODBC), c < 2 ? "N" : "Y", 20, 2,
                                   "Column " + IString(c) + " of " + name, 0));
      if (c < 2) key.addAsLast(column);
    }
    table->setPrimaryKey(key);
    model->mapCreate(table, language, api, "Order line " + IString(t));
  }
  model->setBatchUpdate(false);
}

}  // namespace bench
