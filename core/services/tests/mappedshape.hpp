// The shape of the orders sample once mapped: one line per class naming its
// column set, each attribute with its SQL type, its Java type and "key" for
// a data identifier, and a table's foreign keys with their rules. The class-creation suite compares the session with
// it on each database; it is also what a mapping file of the sample holds.
#pragma once

#include "core/model/attrinfo.hpp"
#include "core/model/classinfo.hpp"
#include "core/model/colinfo.hpp"
#include "core/model/columnsetinfo.hpp"
#include "core/model/keyrecords.hpp"
#include "core/model/globclass.hpp"

#include "kiv/testing/odbc_world.h"

#include <algorithm>
#include <string>
#include <vector>

namespace creationsuite {

inline std::vector<std::string> shapeOf(const GlobClass& classes) {
  std::vector<std::string> lines;
  for (const auto& [name, cls] : classes.getClsDict()) {
    std::string line = name.str() + " (" + cls->getColumnSet()->getQualNameObject().getName().str() + "):";
    for (const attrInfo* attribute : cls->getAttributes()) {
      line += " " + attribute->getName().str() + " " + attribute->getSqlType().getName().str() + " " +
              attribute->getType().str();
      if (attribute->isDataId()) line += " key";
      line += ",";
    }
    line.pop_back();
    // Foreign keys in name order of the referenced table: catalogs list
    // them in orders of their own.
    std::vector<std::string> keys;
    columnSetInfo* set = cls->getColumnSet();
    if (set->isTableInfo())
      for (const ForeignKey& key : set->asTableInfo()->getForeignKeys()) {
        std::string text = "; references " + key.getReferencedTable().getName().str() + " by";
        for (const colInfo* column : key.getColumns()) text += " " + column->getName().str();
        keys.push_back(text + " delete " + key.getDeleteRule() + " update " + key.getUpdateRule());
      }
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) line += key;
    lines.push_back(line);
  }
  return lines;
}

// SQLite's driver reports CHAR and TEXT columns as VARCHAR and a query's
// columns as nullable, and DECIMAL as VARCHAR too, though its type name
// keeps the declaration that the mapping takes; PostgreSQL keeps the
// declared types.
inline std::vector<std::string> sampleShape(kiv::testing::SampleDatabase database) {
  if (database == kiv::testing::SampleDatabase::Sqlite)
    return {
        "Customers (customers): customer_id INTEGER int key, name VARCHAR String, email VARCHAR String, "
        "country VARCHAR String, phone VARCHAR String, credit_limit DECIMAL BigDecimal, birth_date DATE java.sql.Date, "
        "created_at TIMESTAMP Timestamp, notes VARCHAR String",
        "Order_lines (order_lines): order_id BIGINT long key, line_no SMALLINT short key, product_id INTEGER int, "
        "quantity INTEGER int, unit_price DECIMAL BigDecimal; references orders by order_id delete C update N; "
        "references products by product_id delete R update C",
        "Orders (orders): order_id BIGINT long key, customer_id INTEGER int, order_date DATE java.sql.Date, "
        "delivery_time TIME Time, shipped_at TIMESTAMP Timestamp, status VARCHAR String, discount DECIMAL BigDecimal, "
        "remark VARCHAR String; references customers by customer_id delete R update N",
        "Query (Query): order_id BIGINT Long, order_date DATE java.sql.Date, name VARCHAR String",
    };
  return {
      "Customers (customers): customer_id INTEGER int key, name VARCHAR String, email VARCHAR String, "
      "country CHAR String, phone CHAR String, credit_limit NUMERIC BigDecimal, birth_date DATE java.sql.Date, "
      "created_at TIMESTAMP Timestamp, notes LONGVARCHAR String",
      "Order_lines (order_lines): order_id BIGINT long key, line_no SMALLINT short key, product_id INTEGER int, "
      "quantity INTEGER int, unit_price NUMERIC BigDecimal; references orders by order_id delete C update N; "
      "references products by product_id delete R update C",
      "Orders (orders): order_id BIGINT long key, customer_id INTEGER int, order_date DATE java.sql.Date, "
      "delivery_time TIME Time, shipped_at TIMESTAMP Timestamp, status CHAR String, discount NUMERIC BigDecimal, "
      "remark VARCHAR String; references customers by customer_id delete R update N",
      "Query (Query): order_id BIGINT long, order_date DATE java.sql.Date, name VARCHAR String",
  };
}

}  // namespace creationsuite
