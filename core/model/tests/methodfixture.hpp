// methodfixture.hpp - scaffolding of the method tests: a C++ class over an
// ODBC table with a few attributes, and builders for SQL parameters,
// method parameters and statements.
#ifndef CORE_MODEL_TESTS_METHODFIXTURE_HPP
#define CORE_MODEL_TESTS_METHODFIXTURE_HPP

#include "core/model/ooparaminfo.hpp"
#include "core/model/predefinedquery.hpp"
#include "core/model/sqlparaminfo.hpp"
#include "core/model/sqlstatementinfo.hpp"
#include "core/model/storedprocedurecall.hpp"
#include "core/model/storedprocedureinfo.hpp"
#include "core/model/userdefinedmethod.hpp"
#include "modelfixture.hpp"

class MethodTest : public ModelTest {
protected:
  // A C++ ODBC class with attributes ID (INTEGER, data identifier) and NAME
  // (CHAR).
  ClassInfo* cppClass(const IString& name = "Stock") {
    tableInfo* t = table(IString(name).upperCase(), "INV", dbODBC);
    ClassInfo* cls = GlobClass::instance()->createClass(name, t, langCpp, apiODBC);
    attribute(cls, column(t, "ID", tINTEGER, "N"), true);
    attribute(cls, column(t, "NAME", tCHAR, "N", 20));
    cls->setDirty(false);
    return cls;
  }
  static SqlParamInfo* sql(const IString& name, short code = tINTEGER, OODirection direction = dirInput) {
    return new SqlParamInfo(name, columnType(code, dbODBC), 10, 0, "N", "", direction);
  }
  // A user-defined method whose statement holds the given SQL parameters.
  static UserDefinedMethod* udm(ClassInfo* cls, const IString& name, std::initializer_list<SqlParamInfo*> params = {}) {
    auto* statement = new SqlStatementInfo(name, "UPDATE T SET A = ?", "");
    for (SqlParamInfo* p : params) statement->addParameter(p);
    return new UserDefinedMethod(name, statement, cls);
  }
  static OOParamInfo* arg(MethodObject* method, const IString& name, SqlParamInfo* sql, OODirection direction,
                          MappingStyle style = styleArgument, const IString& type = "") {
    auto* param = new OOParamInfo(name, sql, method, type, direction, style);
    method->addParameter(param);
    return param;
  }
};

#endif
