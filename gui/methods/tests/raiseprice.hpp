// The user-defined method the parameter-editor tests edit: raisePrice of
// the sample's Products class, as validating its statement makes it.
#pragma once

#include "core/model/classinfo.hpp"
#include "core/model/ooparaminfo.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/userdefinedmethod.hpp"

namespace methodtest {

// raisePrice(BigDecimal param1, String param2), added to products, which
// owns it.
inline UserDefinedMethod* raisePrice(ClassInfo* products) {
  auto* statement =
      new SqlStatementInfo("raisePrice", "UPDATE products SET price = price + ? WHERE name = ?", IString());
  auto* amount = new SqlParamInfo("param1", columnType(short(3), dbODBC), 10, 2, "N", "", dirInput);
  auto* name = new SqlParamInfo("param2", columnType(short(12), dbODBC), 60, 0, "N", "", dirInput);
  statement->addParameter(amount);
  statement->addParameter(name);
  auto* method = new UserDefinedMethod("raisePrice", statement, products);
  method->addParameter(new OOParamInfo("param1", amount, method, "", dirInput, styleArgument));
  method->addParameter(new OOParamInfo("param2", name, method, "", dirInput, styleArgument));
  products->addUDM(method);
  return method;
}

}  // namespace methodtest
