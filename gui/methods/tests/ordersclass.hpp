// The class the method windows' tests edit: the sample database's orders
// table, mapped through the catalog of a data source into a fresh model.
#pragma once

#include "core/model/classinfo.hpp"
#include "core/model/globclass.hpp"
#include "core/services/codamodel.hpp"
#include "core/services/kivcreateclass.hpp"

namespace methodtest {

// Resets the model and maps the table orders of the data source dsn;
// null when the catalog lists no such table or no class was made of it.
inline ClassInfo* mapOrdersClass(const char* dsn) {
  codaModel::instance()->reset();
  KivCreateClass creator;
  creator.setDbType("ODBC");
  creator.connectDb(dsn);
  creator.queryTableNames(dsn, "*", "%", "TABLE");
  QualNameSeq all, picked;
  creator.getAllTableNames(all);
  for (const QualName& table : all)
    if (table.getName() == "orders") picked.addAsLast(table);
  if (picked.numberOfElements() != 1u) return nullptr;
  creator.createPO(picked);
  return GlobClass::instance()->findClass("Orders", false);
}

}  // namespace methodtest
